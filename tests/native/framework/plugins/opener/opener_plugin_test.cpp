/*
 * Tests the opener plug-in's commands without a desktop: it is built with the path of a log file,
 * and the calls it accepts show up there as lines. Addresses are checked against a UrlScope, items
 * to reveal against the file-system scope of the host. Each test compares the replies and then the
 * whole log, so a call that was refused but still carried out would be noticed.
 */
#include "framework/plugins/opener/opener_plugin.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/plugin_call_host.hpp"
#include "support/temp_home.hpp"

namespace {

// The addresses the program lets its pages open.
fw::UrlScope web_mail_and_phone() {
  fw::UrlScope scope;
  // The two slashes are part of the web patterns, so "https:/missing-slash" matches none of them.
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) scope.allow(pattern);
  return scope;
}

class OpenerPluginTest : public testing::Test {
 protected:
  OpenerPluginTest() {
    std::vector<std::unique_ptr<fw::Plugin>> plugins;
    plugins.push_back(std::make_unique<fw::OpenerPlugin>(web_mail_and_phone(), log_.string()));
    host_ = std::make_unique<test::PluginCallHost>(std::move(plugins));
    // Only this folder may be revealed from. It is not created here; a test that needs items in it
    // makes it first.
    host_->app().fs_scope().allow_directory(home_.root() / "exports", true);
  }

  std::vector<std::string> logged() const {
    // A log that was never written fails to open and gives an empty list, the same as an empty
    // one.
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // log_ is built from home_, so home_ has to come first. host_ is last and therefore destroyed
  // first, while the folder still exists.
  test::TempHome home_;
  std::filesystem::path log_ = home_.root() / "opener.log";
  std::unique_ptr<test::PluginCallHost> host_;
};

TEST_F(OpenerPluginTest, OpensOnlyAddressesInsideItsScope) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://www.gebco.net/data_and_products/gridded_bathymetry_data/", true},
      {"https://example.com/a?b=c#d", true},
      {"http://127.0.0.1:8080/", true},
      {"mailto:support@example.com", true},
      {"tel:+33123456789", true},
      {"ftp://ftp.example.com/pub/file.zip", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"velmora://localhost/index.html", false},
      {"https:/missing-slash", false},
      {" https://example.com/", false},
      {"", false},
  };
  // Collects a line for each accepted address, so the one comparison at the end checks their order
  // and that the refused ones left no trace.
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto reply = host_->call("plugin:opener|open_url", {{"url", c.url}});
    EXPECT_EQ(reply.ok, c.opened) << reply.error;
    if (c.opened) {
      EXPECT_EQ(reply.value, nullptr);
      expected.push_back(std::string("open_url ") + c.url);
    } else {
      // The address is quoted exactly as sent, leading space included; for the empty one the
      // message ends right after "url ".
      EXPECT_EQ(reply.error, std::string("Not allowed to open url ") + c.url);
    }
  }
  EXPECT_EQ(logged(), expected);
}

TEST_F(OpenerPluginTest, RevealsExistingItemsByTheirAbsolutePaths) {
  const auto folder = home_.root() / "exports";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "dive.mp4") << "x";
  EXPECT_EQ(host_->value("plugin:opener|reveal_item_in_dir", {{"paths", {(folder / "dive.mp4").string()}}}), nullptr);
  // The folder sub does not exist, so looking the path up as written would fail. It has to be
  // shortened as text first: exports/sub/../dive.mp4 becomes exports/dive.mp4.
  EXPECT_EQ(host_->value("plugin:opener|reveal_item_in_dir",
                         {{"paths", {folder.string(), (folder / "sub/../dive.mp4").string()}}}),
            nullptr);
  // The log runs on over both calls, with one line per item in the order given. A folder counts as
  // an item too.
  EXPECT_EQ(logged(), (std::vector<std::string>{"reveal " + (folder / "dive.mp4").string(), "reveal " + folder.string(),
                                                "reveal " + (folder / "dive.mp4").string()}));
}

TEST_F(OpenerPluginTest, RefusesBadArgumentsAndMissingItems) {
  const std::string missing = (home_.root() / "exports/gone.pdf").string();
  // Outside the scope, whether the item exists or not, the answer is the same refusal.
  const std::string outside = (home_.root() / "opener.log").string();
  // This is the very file the plug-in logs to. Creating it empty gives an existing item outside
  // the scope and still leaves no lines for the check at the end.
  std::ofstream(outside) << "";
  struct Case {
    const char* command;
    fw::Json args;
    std::string error;
  };
  // The rows also fix the order of the checks. A list of "/tmp" and 3 is reported as a bad
  // argument although /tmp is outside the scope, and a missing file in /etc is refused rather than
  // reported as missing. Only inside the scope does the system's "No such file" come through.
  const Case cases[] = {
      {"open_url", fw::Json::object(),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {"open_url", {{"url", 42}}, "invalid args `url` for command `open_url`: expected a string"},
      {"reveal_item_in_dir", fw::Json::object(),
       "invalid args `paths` for command `reveal_item_in_dir`: command reveal_item_in_dir missing required key paths"},
      {"reveal_item_in_dir",
       {{"paths", "/tmp"}},
       "invalid args `paths` for command `reveal_item_in_dir`: expected a list of one or more paths"},
      {"reveal_item_in_dir",
       {{"paths", fw::Json::array()}},
       "invalid args `paths` for command `reveal_item_in_dir`: expected a list of one or more paths"},
      {"reveal_item_in_dir",
       {{"paths", {"relative/file"}}},
       "invalid args `paths` for command `reveal_item_in_dir`: expected absolute paths"},
      {"reveal_item_in_dir",
       {{"paths", {"/tmp", 3}}},
       "invalid args `paths` for command `reveal_item_in_dir`: expected absolute paths"},
      {"reveal_item_in_dir",
       {{"paths", {missing}}},
       "Revealing " + missing + " failed: No such file or directory (os error 2)"},
      {"reveal_item_in_dir", {{"paths", {outside}}}, "forbidden path: " + outside},
      {"reveal_item_in_dir", {{"paths", {"/etc/no-such-file"}}}, "forbidden path: /etc/no-such-file"},
      {"reveal_item_in_dir", {{"paths", {"/etc/passwd"}}}, "forbidden path: /etc/passwd"},
      {"open_path", {{"path", "/tmp"}}, "Command plugin:opener|open_path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_EQ(host_->error("plugin:opener|" + std::string(c.command), c.args), c.error);
  }
  EXPECT_EQ(logged(), std::vector<std::string>{}) << "a refused call reached the desktop";
}

}  // namespace

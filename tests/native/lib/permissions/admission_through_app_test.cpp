/*
 * Sends page messages from two windows through a fully built application and checks which commands
 * get past the built-in context to a handler. Echoing plugins and a program-wide invoke handler
 * put their own mark on the reply text, so it shows who answered. The setup callback posts every
 * case and asks the app to exit; after the run, replies are read from the recording backend and
 * matched to cases by message id.
 */
#include <gtest/gtest.h>

#include "framework/core/app.hpp"
#include "lib/app_config.hpp"
#include "support/recording_backend.hpp"
#include "support/temp_home.hpp"

namespace {

// Answers every command with its own name, so a call that gets through is plain to see.
class EchoPlugin : public fw::Plugin {
 public:
  explicit EchoPlugin(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  bool handle(fw::App&, const std::string& command, const fw::InvocationPtr& call) override {
    call->resolve(name_ + " " + command);
    return true;
  }

 private:
  std::string name_;
};

TEST(AdmissionThroughApp, TheBuiltInContextGuardsPluginCallsButNotTheProgramsOwn) {
  test::TempHome home;
  auto context = velmora::build_context(fw::AssetTable());
  // The setup callback looks up a window labelled "video", so its configuration is added here with
  // create switched on.
  auto video = velmora::video_window_config();
  video.create = true;
  context.app_config.windows.push_back(video);

  auto backend = std::make_unique<test::RecordingBackend>();
  // The owning pointer is moved into build below, so this raw one is kept for reading the replies
  // afterwards.
  auto* recording = backend.get();
  fw::AppBuilder builder;
  for (const char* name : {"dialog", "updater", "fs"}) builder.plugin(std::make_unique<EchoPlugin>(name));
  builder.invoke_handler([](fw::App&, const fw::InvocationPtr& call) {
    call->resolve("program " + call->command());
    return true;
  });
  // The window matters as much as the command: dialog|open is refused from "video" but answered
  // for "main". Commands without the "plugin:" prefix reach the program's handler even from
  // "video".
  const struct {
    const char* label;
    const char* command;
    bool ok;
    const char* text;
  } cases[] = {
      {"video", "plugin:dialog|open", false, "Command plugin:dialog|open not allowed by ACL"},
      {"main", "plugin:dialog|open", true, "dialog open"},
      {"main", "plugin:updater|check", false, "Command plugin:updater|check not allowed by ACL"},
      {"video", "plugin:fs|read_file", true, "fs read_file"},
      {"video", "plugin:fs|write_file", false, "Command plugin:fs|write_file not allowed by ACL"},
      {"video", "gebco_fetch_subset", true, "program gebco_fetch_subset"},
      {"video", "updates_check", true, "program updates_check"},
  };
  builder.setup([&](fw::App& app) {
    // Ids start at 1 and follow the order of the cases; the checking loop counts the same way to
    // pair them up again.
    std::uint64_t id = 0;
    for (const auto& c : cases) {
      fw::Json message = {{"id", ++id}, {"cmd", c.command}, {"args", fw::Json::object()}};
      app.handle_page_message(app.window(c.label), nullptr, message.dump());
    }
    app.exit(0);
  });
  auto app = builder.build(std::move(context), std::move(backend));
  app->run(nullptr);

  std::map<std::uint64_t, fw::Json> replies;
  for (std::size_t window = 0; window < 2; ++window)
    for (const auto& item : recording->transport(window).items) replies[item["id"].get<std::uint64_t>()] = item;
  // Stops here if a reply is absent, because the operator[] lookup below would quietly insert a
  // null entry for its id.
  ASSERT_EQ(replies.size(), std::size(cases));
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + c.label);
    const auto& reply = replies[++id];
    EXPECT_EQ(reply["ok"], c.ok);
    EXPECT_EQ(reply[c.ok ? "value" : "error"], c.text);
  }
}

}  // namespace

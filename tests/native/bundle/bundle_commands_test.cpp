/*
 * Sends the program's file commands through the whole dispatcher and checks both the replies the
 * page receives and what is left on disk. The calls of a batch go in as page messages, in an app
 * whose file-system scope holds one folder, and the step is done when at least as many replies
 * have arrived as calls were sent. Reply ids are call positions counted from 1, so the order of a
 * call list ties a reply to its expectation. One test covers the round trip and the error text,
 * the other the border between admitted and refused paths.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "dispatcher_harness.hpp"
#include "lib/program_modules.hpp"
#include "support/temp_home.hpp"

namespace {

using fw::Json;

// Sends `calls` ({command, args}) together, with `data` in the file-system scope, and returns
// what the page received.
test::Received run_calls(const std::vector<std::pair<std::string, Json>>& calls, const std::filesystem::path& data,
                         const std::function<void(fw::App&)>& prepare = {}) {
  test::States states;
  return test::run_app(states, velmora::make_program_commands(),
                       {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
                          // The scope, and whatever `prepare` adds to it, must be in place before
                          // the first message is handled, because the commands are judged against
                          // them.
                          app.fs_scope().allow_directory(data, true);
                          if (prepare) prepare(app);
                          // The id is the position plus one: calls[0] is answered as reply(1).
                          for (std::size_t i = 0; i < calls.size(); ++i)
                            app.handle_page_message(main, nullptr,
                                                    test::page_message(i + 1, calls[i].first, calls[i].second.dump()));
                        },
                        [&](const test::Received& r) { return r.reply_count() >= calls.size(); }});
}

// The program's own bodies answer the page: bytes as compact arrays, failures as the bare system
// text. Calls are independent tasks, so the read goes out only after the write has answered.
TEST(BundleCommands, AnswerThePageThroughTheDispatcher) {
  test::TempHome home;
  // The test does not create this folder, so the first write also has to make the chain down to
  // a/b.
  const std::string root = (home.root() / "bundle").string();
  const std::string file = root + "/a/b/data.bin";

  test::Received written = run_calls({{"bundle_write_file", Json{{"path", file}, {"bytes", {0, 1, 254, 255}}}}}, root);
  ASSERT_NE(written.reply(1), nullptr);
  EXPECT_EQ((*written.reply(1))["value"], nullptr) << written.raw;

  test::Received received = run_calls({
      {"bundle_read_file", Json{{"path", file}}},
      {"bundle_copy_file", Json{{"from", root + "/missing/x"}, {"to", root + "/y"}}},
      {"bundle_copy_file", Json{{"from", file}, {"to", root + "/copy/data.bin"}}},
  }, root);
  // Compared with the raw text, since a parsed reply would no longer show how compactly the bytes
  // were written.
  EXPECT_NE(received.raw.find(R"("id":1,"ok":true,"bytes":[0,1,254,255]})"), std::string::npos) << received.raw;
  ASSERT_NE(received.reply(2), nullptr);
  // Here the folder "missing" is absent, not just the file x in it, hence error 3 and not 2.
  EXPECT_EQ((*received.reply(2))["error"], "No such file or directory (os error 3)");
  ASSERT_NE(received.reply(3), nullptr);
  EXPECT_EQ((*received.reply(3))["value"], nullptr) << received.raw;
  EXPECT_EQ(std::filesystem::file_size(root + "/copy/data.bin"), 4u);
}

// Each refused call answers "forbidden path: <path>" and leaves nothing behind: no file, no folder.
TEST(BundleCommands, RefuseWhatLiesOutsideTheScopeAndThePicks) {
  test::TempHome home;
  const std::filesystem::path data = home.root() / "data", outside = home.root() / "outside",
                              picked = home.root() / "picked";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(outside);
  // Only "export" will be recorded as picked; its parent stays outside, which the "sibling" case
  // relies on.
  std::filesystem::create_directories(picked / "export");
  std::ofstream(data / "a.bin") << "abc";
  // A path through this link starts with the allowed folder but ends up in `outside`, so comparing
  // the leading text alone would admit it.
  std::filesystem::create_symlink(outside, data / "link");
  // The pipe lies inside the scope, yet must be refused: opening a pipe for reading waits for a
  // writer, and the call might then not answer.
  ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0600), 0);
  const std::string d = data.string(), o = outside.string(), p = picked.string();

  // For a call with two paths, `refused` names the one at fault, spelled as the page sent it.
  const struct {
    const char* command;
    Json args;
    std::string refused;  // empty: admitted
  } cases[] = {
      {"bundle_read_file", Json{{"path", "/etc/passwd"}}, "/etc/passwd"},
      {"bundle_read_file", Json{{"path", d + "/pipe"}}, d + "/pipe"},
      {"bundle_copy_file", Json{{"from", d + "/pipe"}, {"to", d + "/pipe-copy"}}, d + "/pipe"},
      {"bundle_copy_file", Json{{"from", "/etc/passwd"}, {"to", d + "/passwd"}}, "/etc/passwd"},
      {"bundle_copy_file", Json{{"from", d + "/a.bin"}, {"to", o + "/new/a.bin"}}, o + "/new/a.bin"},
      {"bundle_write_file", Json{{"path", o + "/new/b.bin"}, {"bytes", {1}}}, o + "/new/b.bin"},
      {"bundle_write_file", Json{{"path", d + "/link/new/c.bin"}, {"bytes", {1}}}, d + "/link/new/c.bin"},
      {"write_export_file", Json{{"path", o + "/x.glb"}, {"bytes", {1}}}, o + "/x.glb"},
      {"encode_video_from_frames", Json{{"framesDir", o}, {"fps", 30}, {"outputPath", d + "/v.mp4"}}, o},
      {"encode_video_from_frames", Json{{"framesDir", d}, {"fps", 30}, {"outputPath", o + "/v.mp4"}}, o + "/v.mp4"},
      {"bundle_write_file", Json{{"path", p + "/export/site/d.bin"}, {"bytes", {1}}}, ""},
      {"bundle_copy_file", Json{{"from", d + "/a.bin"}, {"to", p + "/export/a.bin"}}, ""},
      {"bundle_write_file", Json{{"path", p + "/sibling/e.bin"}, {"bytes", {1}}}, p + "/sibling/e.bin"},
  };
  std::vector<std::pair<std::string, Json>> calls;
  for (const auto& c : cases) calls.emplace_back(c.command, c.args);
  test::Received received =
      run_calls(calls, data, [&](fw::App& app) { app.picked_paths().record("main", picked / "export", true); });

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].command) + " " + cases[i].args.dump());
    const Json* reply = received.reply(i + 1);
    ASSERT_NE(reply, nullptr);
    if (cases[i].refused.empty())
      EXPECT_EQ((*reply)["value"], nullptr) << reply->dump();
    else
      EXPECT_EQ((*reply)["error"], "forbidden path: " + cases[i].refused);
  }
  // This also covers the write through data/link, whose "new" folder would have appeared here.
  EXPECT_TRUE(std::filesystem::is_empty(outside));
  EXPECT_FALSE(std::filesystem::exists(data / "passwd"));
  EXPECT_FALSE(std::filesystem::exists(data / "pipe-copy"));
  EXPECT_FALSE(std::filesystem::exists(picked / "sibling"));
  EXPECT_TRUE(std::filesystem::exists(picked / "export" / "site" / "d.bin"));
  // The three bytes of "abc" from a.bin.
  EXPECT_EQ(std::filesystem::file_size(picked / "export" / "a.bin"), 3u);
}

}  // namespace

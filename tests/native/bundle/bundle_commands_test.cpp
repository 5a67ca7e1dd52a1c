#include <gtest/gtest.h>

#include <filesystem>

#include "dispatcher_harness.hpp"
#include "lib/commands/program_commands.hpp"
#include "support/temp_home.hpp"

namespace {

using fw::Json;

// Sends `calls` ({command, args}) together and returns what the page received.
test::Received run_calls(const std::vector<std::pair<std::string, Json>>& calls) {
  test::States states;
  return test::run_app(states, velmora::make_program_commands(),
                       {[&](fw::App& app, const std::shared_ptr<fw::Window>& main) {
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
  const std::string root = (home.root() / "bundle").string();
  const std::string file = root + "/a/b/data.bin";

  test::Received written = run_calls({{"bundle_write_file", Json{{"path", file}, {"bytes", {0, 1, 254, 255}}}}});
  ASSERT_NE(written.reply(1), nullptr);
  EXPECT_EQ((*written.reply(1))["value"], nullptr) << written.raw;

  test::Received received = run_calls({
      {"bundle_read_file", Json{{"path", file}}},
      {"bundle_copy_file", Json{{"from", root + "/missing/x"}, {"to", root + "/y"}}},
      {"bundle_copy_file", Json{{"from", file}, {"to", root + "/copy/data.bin"}}},
  });
  EXPECT_NE(received.raw.find(R"("id":1,"ok":true,"value":[0,1,254,255]})"), std::string::npos) << received.raw;
  ASSERT_NE(received.reply(2), nullptr);
  EXPECT_EQ((*received.reply(2))["error"], "No such file or directory (os error 3)");
  ASSERT_NE(received.reply(3), nullptr);
  EXPECT_EQ((*received.reply(3))["value"], nullptr) << received.raw;
  EXPECT_EQ(std::filesystem::file_size(root + "/copy/data.bin"), 4u);
}

}  // namespace

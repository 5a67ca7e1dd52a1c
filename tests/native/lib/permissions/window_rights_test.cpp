/*
 * Runs the application on a recording backend with both windows, sends messages as if from their
 * pages and compares the replies and events that were recorded. A test lists calls with the error
 * it expects, or none, and hands them to run(), which numbers them from 1 in list order and
 * returns once the answers are in or time is up. The test then counts through its cases the same
 * way to find each reply by id. What was recorded is read after run(), through the backend that
 * app_ keeps alive.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "command_kit/command_table.hpp"
#include "framework/core/app.hpp"
#include "framework/plugins/event_plugin.hpp"
#include "framework/plugins/fs/fs_plugin.hpp"
#include "lib/app_config.hpp"
#include "lib/program_modules.hpp"
#include "lib/dispatcher.hpp"
#include "lib/permissions/configured_scopes.hpp"
#include "lib/permissions/resolved_grants.hpp"
#include "support/recording_backend.hpp"
#include "support/temp_home.hpp"

namespace fs = std::filesystem;

namespace {

// The program's rights for its two windows, with the real event and file plug-ins and the
// dispatcher; each call is sent from one window and its reply read back from that window.
class WindowRights : public testing::Test {
 protected:
  struct Call {
    const char* label;
    std::string command;
    fw::Json args;
  };

  void SetUp() override {
    // The files exist before the application starts, so a refused read is down to rights and not
    // to a missing file. Each stream is a temporary that closes at the end of its statement, which
    // puts the content on disk at once.
    data_ = fs::path(home_.data()) / velmora::kIdentifier;
    fs::create_directories(data_ / "projects/p1/traces/t1");
    std::ofstream(data_ / "projects/p1/traces/t1/video.mp4") << "mp4";
    std::ofstream(data_ / "projects/p1/project.json") << "{}";
    std::ofstream(data_ / "velmora3.db") << "db";
  }

  // Sends every call, then runs the loop until each has an answer (or 10 s passed).
  void run(const std::vector<Call>& calls) {
    auto context = velmora::build_context(fw::AssetTable());
    auto video = velmora::video_window_config();
    // Marked for creation so that the window is there when the calls are sent, and pushed last so
    // that it takes index 1, which events() relies on.
    video.create = true;
    context.app_config.windows.push_back(video);
    auto backend = std::make_unique<test::RecordingBackend>();
    backend_ = backend.get();
    fw::AppBuilder builder;
    // Names the video window and its ready event. The event test below shows the effect: what that
    // window emits stays in it, except for this one event, which reaches both windows.
    builder.plugin(std::make_unique<fw::EventPlugin>(std::vector<std::string>{velmora::kVideoWindowLabel},
                                                     std::vector<std::string>{velmora::kVideoWindowReadyEvent}));
    builder.plugin(std::make_unique<fw::FsPlugin>());
    builder.manage(velmora::make_program_commands());
    builder.invoke_handler(&velmora::app_invoke_handler);
    builder.setup([&](fw::App& app) {
      // Scopes are set before the loop below, as the calls it sends are checked against them.
      velmora::apply_configured_scopes(app);
      // This opens the whole data folder in the application's scope, so when video is refused
      // project.json, the refusal comes from that window's narrower rights.
      app.fs_scope().allow_directory(data_, true);  // as the project storage does at start
      std::uint64_t id = 0;
      for (const auto& c : calls) {
        // The first call gets id 1, the second 2, and so on. Replies carry the id back, so they
        // may arrive in any order.
        fw::Json message = {{"id", ++id}, {"cmd", c.command}, {"args", c.args}};
        app.handle_page_message(app.window(c.label), nullptr, message.dump());
      }
      struct Poll {
        fw::App* app;
        WindowRights* self;
        std::size_t count;
        std::chrono::steady_clock::time_point until;
      };
      // Lives on the heap because the timer callback is a plain function pointer without captures
      // and runs after this lambda has returned. The callback deletes it on its last run.
      auto* poll = new Poll{&app, this, calls.size(), std::chrono::steady_clock::now() + std::chrono::seconds(10)};
      g_timeout_add(
          5,
          [](gpointer data) -> gboolean {
            auto* p = static_cast<Poll*>(data);
            // TRUE keeps the timer going for another 5 ms round, FALSE removes it. Running out of
            // time is not reported here: the loop just ends, and the test fails later on the id it
            // cannot find.
            if (p->self->replies().size() < p->count && std::chrono::steady_clock::now() < p->until) return TRUE;
            p->app->exit(0);
            delete p;
            return FALSE;
          },
          poll);
    });
    app_ = builder.build(std::move(context), std::move(backend));
    // Blocks until the timer asks for exit, so the locals that the setup lambda captured by
    // reference stay alive for as long as it needs them.
    app_->run(nullptr);
  }

  // Looks through the transports of both windows together, so it does not tell which window an
  // answer reached. A second item with the same id replaces the first, which means size() counts
  // answered calls, not messages.
  std::map<std::uint64_t, fw::Json> replies() const {
    std::map<std::uint64_t, fw::Json> found;
    for (const auto& transport : backend_->transports)
      for (const auto& item : transport->items)
        if (item.contains("id")) found[item["id"].get<std::uint64_t>()] = item;
    return found;
  }

  // The events window `index` (0 main, 1 video) got.
  std::vector<std::string> events(std::size_t index) const {
    std::vector<std::string> names;
    for (const auto& item : backend_->transport(index).items)
      if (item.contains("event")) names.push_back(item["event"].get<std::string>());
    return names;
  }

  // Members are destroyed in reverse order, so app_ goes before home_ and the application does not
  // outlive its temporary folder.
  test::TempHome home_;
  fs::path data_;
  // Not owned: the backend moves into the application in run(), so this pointer is good only while
  // app_ lives.
  test::RecordingBackend* backend_ = nullptr;
  std::unique_ptr<fw::App> app_;
};

TEST_F(WindowRights, TheVideoWindowReadsOnlyRecordingsAndCallsNoProgramCommand) {
  const std::string recording = (data_ / "projects/p1/traces/t1/video.mp4").string();
  const std::string database = (data_ / "velmora3.db").string();
  const std::string project = (data_ / "projects/p1/project.json").string();
  // No error means the call has to succeed; otherwise the text must match exactly. The database is
  // read from both windows, refused for video and allowed for main, so the window decides and not
  // the file.
  const struct {
    Call call;
    std::optional<std::string> error;
  } cases[] = {
      {{"main", "greet", {{"name", "crew"}}}, std::nullopt},
      {{"video", "greet", {{"name", "crew"}}}, "Command greet not allowed by ACL"},
      {{"video", "udp_send", {{"host", "127.0.0.1"}, {"port", 9}, {"message", "x"}}},
       "Command udp_send not allowed by ACL"},
      {{"video", "plugin:fs|read_file", {{"path", recording}}}, std::nullopt},
      {{"video", "plugin:fs|exists", {{"path", recording}}}, std::nullopt},
      {{"video", "plugin:fs|read_file", {{"path", database}}}, "forbidden path: " + database},
      {{"video", "plugin:fs|read_file", {{"path", project}}}, "forbidden path: " + project},
      {{"video", "plugin:fs|stat", {{"path", "/etc/passwd"}}}, "forbidden path: /etc/passwd"},
      {{"main", "plugin:fs|read_file", {{"path", database}}}, std::nullopt},
      {{"main", "plugin:fs|read_file", {{"path", recording}}}, std::nullopt},
  };
  std::vector<Call> calls;
  for (const auto& c : cases) calls.push_back(c.call);
  run(calls);
  const auto got = replies();
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.command + " " + c.call.args.dump() + " from " + c.call.label);
    // Cases are visited in the order they were sent, so the third one looks for id 3. A missing
    // reply ends the test because the iterator is dereferenced next.
    auto reply = got.find(++id);
    ASSERT_NE(reply, got.end());
    EXPECT_EQ(reply->second["ok"], !c.error) << reply->second.dump();
    if (c.error) {
      EXPECT_EQ(reply->second["error"], *c.error);
    }
  }
}

TEST_F(WindowRights, EventsStayInTheVideoWindowAndNoPageSpeaksForTheHost) {
  // One character over the limit, so the text alone is too long before any JSON around it is
  // counted. The list case further down cuts two pieces of 600000 from it: each is below 1 MiB
  // (1048576), but together they are 1200000, which shows that the limit covers the whole payload.
  const std::string big(fw::kEventPayloadMax + 1, 'x');
  const struct {
    Call call;
    std::optional<std::string> error;
  } cases[] = {
      {{"video", "plugin:event|emit", {{"event", "from-video"}, {"payload", 1}}}, std::nullopt},
      {{"video", "plugin:event|emit_to", {{"target", "main"}, {"event", "to-main"}}},
       "invalid args `target` for command `emit_to`: this window may only emit to itself"},
      {{"video", "plugin:event|emit_to", {{"target", "video"}, {"event", "to-self"}}}, std::nullopt},
      // Its announcement reaches every window, but carries nothing.
      {{"video", "plugin:event|emit", {{"event", "video-window-ready"}, {"payload", {{"x", 1}}}}}, std::nullopt},
      {{"video", "plugin:event|emit_to", {{"target", "main"}, {"event", "video-window-ready"}}},
       "invalid args `target` for command `emit_to`: this window may only emit to itself"},
      {{"main", "plugin:event|emit", {{"event", "from-main"}}}, std::nullopt},
      {{"video", "plugin:event|emit", {{"event", "close-requested"}}},
       "invalid args `event` for command `plugin:event|emit`: the name close-requested is reserved for the program"},
      {{"main", "plugin:event|emit_to", {{"target", "main"}, {"event", "close-requested"}}},
       "invalid args `event` for command `plugin:event|emit_to`: the name close-requested is reserved for the program"},
      {{"main", "plugin:event|emit", {{"event", "resized"}}},
       "invalid args `event` for command `plugin:event|emit`: the name resized is reserved for the program"},
      {{"main", "plugin:event|emit", {{"event", "udp://message"}}},
       "invalid args `event` for command `plugin:event|emit`: the name udp://message is reserved for the program"},
      {{"video", "plugin:event|emit", {{"event", "velmora://open-window"}}},
       "invalid args `event` for command `plugin:event|emit`: the name velmora://open-window is reserved for the program"},
      {{"main", "plugin:event|emit", {{"event", "big"}, {"payload", {{"text", big}}}}},
       "invalid args `payload` for command `plugin:event|emit`: an event carries at most 1 MiB"},
      {{"main", "plugin:event|emit", {{"event", "big-list"}, {"payload", fw::Json::array({big.substr(0, 600000),
                                                                                      big.substr(0, 600000)})}}},
       "invalid args `payload` for command `plugin:event|emit`: an event carries at most 1 MiB"},
  };
  std::vector<Call> calls;
  for (const auto& c : cases) calls.push_back(c.call);
  run(calls);
  const auto got = replies();
  std::uint64_t id = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.command + " from " + c.call.label);
    auto reply = got.find(++id);
    ASSERT_NE(reply, got.end());
    EXPECT_EQ(reply->second["ok"], !c.error);
    if (c.error) {
      EXPECT_EQ(reply->second["error"], *c.error);
    }
  }
  // Main sees neither from-video nor to-self, while from-main is in both lists. Refused calls
  // leave no trace in either list, and events keep the order of the calls.
  EXPECT_EQ(events(0), (std::vector<std::string>{"video-window-ready", "from-main"}));
  EXPECT_EQ(events(1), (std::vector<std::string>{"from-video", "to-self", "video-window-ready", "from-main"}));
  // The announcement was sent with the payload {"x":1}, yet it must arrive as null in both
  // windows, the sender's own included.
  for (std::size_t window : {0, 1})
    for (const auto& item : backend_->transport(window).items)
      if (item.value("event", "") == "video-window-ready") EXPECT_TRUE(item["payload"].is_null()) << item.dump();
}

}  // namespace

/*
 * Runs the bodies of the video commands without a page or a real encoder. The fixture finds a
 * command's body through its declaration and calls it with arguments built in the test, against
 * one VideoProcessState. The frame, file and device tests read the reply or the error text and
 * then the state or the disk. The window tests need a live event loop, so RunningApp runs an
 * application on its own thread, over a backend that records what it is asked to do.
 */
#include "video/commands/video_commands.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "framework/core/app.hpp"
#include "lib/app_config.hpp"
#include "support/recording_backend.hpp"
#include "support/temp_home.hpp"
#include "video/commands/video_window.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"
#include "video/process/video_process_state.hpp"
#include "video_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class VideoCommands : public ::testing::Test {
 protected:
  // The program's own bodies, called with arguments built here.
  template <class Declaration, class Args>
  velmora::Reply call(const Declaration& declaration, const Args& args) {
    // body_of gives a null pointer for a command that belongs to another declaration, so the loop
    // goes on until one matches.
    for (const auto& command : commands_)
      if (const auto* body = declaration.body_of(command)) return (*body)(args);
    // Not an fw::Error, so error_of does not turn a missing command into an error text to compare;
    // the test fails instead.
    throw std::logic_error("no body");
  }
  template <class Declaration, class Args>
  std::string error_of(const Declaration& declaration, const Args& args) {
    try {
      call(declaration, args);
      return "";
    } catch (const fw::Error& e) {
      return e.what();
    }
  }

  // Declared first, so the temporary home is set up before the commands and the state are built,
  // and is taken down after them.
  test::TempHome home_;
  std::vector<velmora::Command> commands_ = velmora::video_commands();
  velmora::VideoProcessState state_;
};

TEST_F(VideoCommands, GrabFrameIsNullBeforeAnyFrameAndTheLastOneAfter) {
  auto before = call(velmora::video_grab_frame, velmora::VideoGrabFrameArgs{state_});
  EXPECT_EQ(before.kind(), velmora::Reply::Kind::Value);
  EXPECT_TRUE(before.value().is_null());
  auto server = state_.ensure_mjpeg_server();
  // A server without a frame must answer the same as no server at all: a null value, not empty
  // bytes.
  EXPECT_TRUE(call(velmora::video_grab_frame, velmora::VideoGrabFrameArgs{state_}).value().is_null());
  server->publish({0xFF, 0xD8, 0x01, 0xFF, 0xD9});
  server->publish({0xFF, 0xD8, 0x02, 0xFF, 0xD9});
  // Stopping the encoder must not drop the last frame; the grab below still expects the second of
  // the two published.
  state_.stop_encoder();
  auto after = call(velmora::video_grab_frame, velmora::VideoGrabFrameArgs{state_});
  EXPECT_EQ(after.kind(), velmora::Reply::Kind::Bytes);
  EXPECT_EQ(after.byte_data(), (std::vector<std::uint8_t>{0xFF, 0xD8, 0x02, 0xFF, 0xD9}));
}

TEST_F(VideoCommands, FileCommandsRefusePathsOutsideTheirPlaces) {
  // Mirrors the usual choice of temporary folder, TMPDIR if set and /tmp otherwise, so that the
  // staging path passes the command's own check.
  fs::path temp = "/tmp";
  if (const char* dir = std::getenv("TMPDIR")) temp = dir;
  fs::path staging = temp / video_test::staging_name();
  fs::path data = home_.root() / "data" / "com.velmora3.app";
  fs::path good_final = data / "projects" / "p" / "traces" / "t" / "video.mp4";
  fs::path victim = home_.root() / "victim.txt";
  std::ofstream(victim) << "keep me";
  const struct {
    const char* name;
    std::string staging, final;
    std::string error;
  } cases[] = {
      {"staging outside the temporary folder", victim.string(), good_final.string(),
       "Checking the recording path failed: " + victim.string() +
           " is not a velmora3-video-<uuid>.mp4 file directly in the temporary folder"},
      {"final outside the project folders", staging.string(), (home_.root() / "elsewhere.mp4").string(),
       "Checking the final recording path failed: " + (home_.root() / "elsewhere.mp4").string() +
           " is not <application data>/projects/<id>/traces/<id>/video.mp4"},
  };
  // The staged file really exists, so in the second case the final path is the one thing left to
  // refuse.
  std::ofstream(staging) << "recorded";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of(velmora::video_finalize_recording, velmora::VideoFinalizeRecordingArgs{c.staging, c.final}),
              c.error);
  }
  EXPECT_FALSE(fs::exists(data));  // refused before any folder is created
  EXPECT_EQ(
      error_of(velmora::video_discard_staged_recording, velmora::VideoDiscardStagedRecordingArgs{victim.string()}),
      cases[0].error);
  EXPECT_TRUE(fs::exists(victim));

  // Uses the same staged file after both refusals, which shows that a refused call leaves it in
  // place and a correct pair of paths still works.
  EXPECT_EQ(error_of(velmora::video_finalize_recording,
                     velmora::VideoFinalizeRecordingArgs{staging.string(), good_final.string()}),
            "");
  EXPECT_TRUE(fs::exists(good_final));
  EXPECT_EQ(
      error_of(velmora::video_discard_staged_recording, velmora::VideoDiscardStagedRecordingArgs{staging.string()}),
      "");  // now missing: null
}

// Takes the place of a running encoder. Its stop does nothing but set the test's flag, which shows
// whether a command ended the session.
class WatchedEncoder : public velmora::EncoderProcess {
 public:
  explicit WatchedEncoder(bool& stopped) : stopped_(stopped) {}
  void stop(bool) noexcept override { stopped_ = true; }

 private:
  bool& stopped_;
};

TEST_F(VideoCommands, ADeviceStartWhoseLookupFailsLeavesTheSessionRunning) {
  // The test binary has no ffmpeg beside it, so the listing itself fails; either way the lookup
  // comes before anything is stopped.
  auto app = fw::AppBuilder().build(fw::AppContext{}, std::make_unique<test::RecordingBackend>());
  bool stopped = false;
  // An encoder in the slot and a raised recording flag make the state look like a recording in
  // progress, which both commands below must leave as it is.
  state_.process.with([&](auto& slot) { slot = std::make_unique<WatchedEncoder>(stopped); });
  state_.recording.with([](bool& flag) { flag = true; });
  // Lies in the application's own temporary folder under a valid name, so the recording command
  // fails at the lookup and not at the path.
  fs::path staging = fs::path(app->paths().temp().value()) / video_test::staging_name();
  // Only the start of the message is looked for, as the text after it is left open here.
  EXPECT_NE(error_of(velmora::video_start_avfoundation_preview,
                     velmora::VideoStartAvfoundationPreviewArgs{*app, state_, "Cam"})
                .find("ffmpeg sidecar not available: "),
            std::string::npos);
  EXPECT_NE(error_of(velmora::video_start_avfoundation_recording,
                     velmora::VideoStartAvfoundationRecordingArgs{*app, state_, "Cam", staging.string()})
                .find("ffmpeg sidecar not available: "),
            std::string::npos);
  EXPECT_FALSE(stopped);
  EXPECT_TRUE(state_.recording.with([](bool& flag) { return flag; }));
  EXPECT_TRUE(state_.process.with([](auto& slot) { return slot != nullptr; }));
}

// Lets a test choose the backend's name. The two window tests differ in this name and expect
// different behaviour: "gtk" opens a window, while "serve" sends a request to the page.
class NamedBackend : public test::RecordingBackend {
 public:
  explicit NamedBackend(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }

 private:
  std::string name_;
};

// Runs an application on a thread of its own until the test ends.
struct RunningApp {
  explicit RunningApp(const std::string& backend_name) {
    auto backend = std::make_unique<NamedBackend>(backend_name);
    // Kept before ownership moves into the application, so that tests can still read the backend's
    // records. The pointer is good only as long as app lives.
    this->backend = backend.get();
    fw::AppContext context;
    fw::WindowConfig main;
    context.app_config.windows.push_back(main);
    // The video window is listed apart from the main one, as a window to be opened at run time,
    // and video_open_window opens it later.
    context.app_config.runtime_windows.push_back(velmora::video_window_config());
    std::promise<void> ready;
    auto started = ready.get_future();
    app = fw::AppBuilder().setup([&](fw::App&) { ready.set_value(); }).build(std::move(context), std::move(backend));
    loop = std::thread([this] { app->run([](fw::App&, fw::RunEvent, const std::string&) {}); });
    // The setup callback fulfils the promise, so the constructor goes on as soon as the
    // application has come up, and tests can use it right away.
    started.wait_for(10s);
  }
  ~RunningApp() {
    // The thread is inside app->run, so it has to be told to leave and then joined before the
    // members go. Destroying a thread that is still joinable would end the program.
    app->exit(0);
    loop.join();
  }
  std::unique_ptr<fw::App> app;
  NamedBackend* backend;
  std::thread loop;
};

TEST_F(VideoCommands, OpenWindowCreatesTheVideoWindowOnce) {
  RunningApp running("gtk");
  // The second call finds the window already there and must succeed without opening another, so
  // the log below holds a single "open video".
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(error_of(velmora::video_open_window, velmora::VideoOpenWindowArgs{*running.app}), "");
  auto opened = std::count(running.backend->log.begin(), running.backend->log.end(), "open video");
  EXPECT_EQ(opened, 1);
  auto window = running.app->window("video");
  ASSERT_TRUE(window);
  const auto& config = window->config();
  EXPECT_EQ(config.title, "Velmora 3 - Video");
  EXPECT_EQ(config.url, "video.html");
  EXPECT_EQ(std::tuple(config.width, config.height, *config.min_width, *config.min_height),
            std::tuple(960, 540, 320, 180));
  EXPECT_TRUE(config.decorations);
}

TEST_F(VideoCommands, OpenWindowInServeModeAsksTheMainPage) {
  RunningApp running("serve");
  EXPECT_EQ(error_of(velmora::video_open_window, velmora::VideoOpenWindowArgs{*running.app}), "");
  EXPECT_FALSE(running.app->window("video"));
  auto& items = running.backend->transport(0).items;
  bool asked = false;
  // The event may reach the page after the command has returned, so the test looks repeatedly.
  // Each round posts a task and waits for it, which gives the loop a turn before the items are
  // read. 100 rounds with pauses of 10 ms add up to about a second of sleeping.
  for (int i = 0; i < 100 && !asked; ++i) {
    std::promise<void> flushed;
    running.app->loop().post([&] { flushed.set_value(); });
    flushed.get_future().wait_for(1s);
    // Both the event name and the whole payload must match, so other events sent to the main page
    // are passed over.
    for (const auto& item : items)
      asked = asked || (item.value("event", "") == velmora::kOpenWindowRequestEvent &&
                        item["payload"] == fw::Json{{"label", "video"}, {"url", "video.html"}});
    if (!asked) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(asked);
}

}  // namespace

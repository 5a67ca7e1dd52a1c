/*
 * Checks when the encoder held in the shared video state is stopped: at the Exit event, and when
 * the main window's page says hello again. A stub in the encoder slot logs how it was stopped,
 * which tells a recording being finished from a preview being killed. The first tests call
 * on_run_event directly, while the last one runs the application with it as the loop's callback.
 * Test and application share the state, so the slot and the flag can be inspected from outside.
 */
#include <gtest/gtest.h>

#include "framework/core/app.hpp"
#include "lib/run_events.hpp"
#include "support/recording_backend.hpp"
#include "video/process/video_process_state.hpp"

namespace {

// Holds a reference to the test's log, so the log must outlive the stub. The tests declare the log
// before the state that comes to own the stub.
class StubEncoder : public velmora::EncoderProcess {
 public:
  explicit StubEncoder(std::vector<std::string>& log) : log_(log) {}
  void stop(bool finish_recording) noexcept override { log_.push_back(finish_recording ? "q then stop" : "kill"); }

 private:
  std::vector<std::string>& log_;
};

std::unique_ptr<fw::App> app_with(std::shared_ptr<velmora::VideoProcessState> video) {
  fw::AppBuilder builder;
  builder.manage(std::move(video));
  return builder.build(fw::AppContext{}, std::make_unique<test::RecordingBackend>());
}

void hold_encoder(velmora::VideoProcessState& video, std::vector<std::string>& log, bool recording) {
  video.process.with([&](auto& slot) { slot = std::make_unique<StubEncoder>(log); });
  // The flag decides how a later stop is made: true leads to "q then stop", false to "kill".
  video.recording.with([&](bool& flag) { flag = recording; });
}

TEST(RunEvents, OfTheLoopsOwnEventsOnlyExitStopsTheRunningEncoder) {
  const struct {
    bool recording;
    fw::RunEvent event;
    std::vector<std::string> expected;
  } cases[] = {
      {false, fw::RunEvent::Ready, {}},
      {false, fw::RunEvent::ExitRequested, {}},
      {false, fw::RunEvent::Exit, {"kill"}},
      {true, fw::RunEvent::Exit, {"q then stop"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    auto video = std::make_shared<velmora::VideoProcessState>();
    hold_encoder(*video, log, c.recording);
    auto app = app_with(video);
    velmora::on_run_event(*app, c.event, {});
    EXPECT_EQ(log, c.expected);
    bool stopped = c.event == fw::RunEvent::Exit;
    // A stop also empties the slot and clears the flag. For recording with Exit the expected flag
    // is true && !true, so false; after Ready the encoder is still there.
    EXPECT_EQ(video->process.with([](auto& slot) { return slot == nullptr; }), stopped);
    EXPECT_EQ(video->recording.with([](bool& flag) { return flag; }), c.recording && !stopped);
  }
}

TEST(RunEvents, ExitWithoutAnEncoderChangesNothing) {
  auto video = std::make_shared<velmora::VideoProcessState>();
  auto app = app_with(video);
  // The slot is still null here, and Exit has to pass over it without leaving the state poisoned.
  velmora::on_run_event(*app, fw::RunEvent::Exit, {});
  EXPECT_FALSE(video->recording.with([](bool& flag) { return flag; }));
  EXPECT_FALSE(video->process.poisoned());
}

// Through the running application: the backend's windows say hello as their pages load, and a
// page loaded again says hello again (a reload, or the reload after its web process died).
TEST(RunEvents, APageLoadedAgainInTheMainWindowStopsTheEncoderItLeftBehind) {
  const struct {
    const char* window;
    bool recording;
    std::vector<std::string> expected;
  } cases[] = {
      {"main", true, {"q then stop"}},
      {"main", false, {"kill"}},
      {"video", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + (c.recording ? ", recording" : ", preview"));
    std::vector<std::string> log, at_hello;
    bool still_held = false;
    auto video = std::make_shared<velmora::VideoProcessState>();
    fw::AppContext context;
    context.app_config.identifier = "com.example.test";
    fw::WindowConfig video_window;
    video_window.label = "video";
    // The default configuration serves as the main window, so its label has to be "main" for the
    // lookup by c.window to find it.
    context.app_config.windows = {fw::WindowConfig{}, video_window};
    fw::AppBuilder builder;
    builder.manage(video);
    test::RecordingTransport reloaded;  // outlives the application, which keeps it as the page
    builder.setup([&](fw::App& app) {
      // Both pages said hello at their first load, before any encoder ran.
      hold_encoder(*video, log, c.recording);
      // A hello on a new transport plays the reloaded page. The log is copied straight afterwards,
      // before exit can add a stop of its own, so the two causes can be told apart.
      app.handle_page_message(app.window(c.window), &reloaded, R"({"hello":1})");
      at_hello = log;
      still_held = video->process.with([](auto& slot) { return slot != nullptr; });
      app.exit(0);
    });
    auto app = builder.build(std::move(context), std::make_unique<test::RecordingBackend>());
    app->run(&velmora::on_run_event);
    EXPECT_EQ(at_hello, c.expected);
    // In the main rows the hello makes the single log entry and exit finds the slot empty. In the
    // video row the hello adds nothing and exit makes the entry.
    EXPECT_EQ(still_held, c.expected.empty());
    // The video window's encoder is still ended at exit, as always.
    EXPECT_EQ(log.size(), 1u);
  }
}

}  // namespace

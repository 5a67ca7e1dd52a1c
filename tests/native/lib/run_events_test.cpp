#include <gtest/gtest.h>

#include "framework/core/app.hpp"
#include "lib/run_events.hpp"
#include "support/recording_backend.hpp"
#include "video/process/video_process_state.hpp"

namespace {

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

TEST(RunEvents, OnlyTheExitEventStopsTheRunningEncoder) {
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
    video->process.with([&](auto& slot) { slot = std::make_unique<StubEncoder>(log); });
    video->recording.with([&](bool& flag) { flag = c.recording; });
    auto app = app_with(video);
    velmora::on_run_event(*app, c.event);
    EXPECT_EQ(log, c.expected);
    bool stopped = c.event == fw::RunEvent::Exit;
    EXPECT_EQ(video->process.with([](auto& slot) { return slot == nullptr; }), stopped);
    EXPECT_EQ(video->recording.with([](bool& flag) { return flag; }), c.recording && !stopped);
  }
}

TEST(RunEvents, ExitWithoutAnEncoderChangesNothing) {
  auto video = std::make_shared<velmora::VideoProcessState>();
  auto app = app_with(video);
  velmora::on_run_event(*app, fw::RunEvent::Exit);
  EXPECT_FALSE(video->recording.with([](bool& flag) { return flag; }));
  EXPECT_FALSE(video->process.poisoned());
}

}  // namespace

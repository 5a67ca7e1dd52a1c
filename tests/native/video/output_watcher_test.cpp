/*
 * Drives an OutputWatcher by hand with chunks of encoder output, so no process has to run. Text
 * given to on_stderr or the end reported by on_end settles a shared StartSignal, which the tests
 * then read through wait_for. Bytes given to on_stdout come out as whole JPEG frames on an
 * MjpegServer. The tests pass either the signal or the server and leave the other null.
 */
#include "video/process/output_watcher.hpp"

#include <gtest/gtest.h>

#include "video/mjpeg_server/mjpeg_server.hpp"

namespace {

using namespace std::chrono_literals;
using velmora::OutputWatcher;
using velmora::StartSignal;

TEST(OutputWatcher, FindsTheFirstProgressLineByTheTailRules) {
  const std::string long_noise(4090, 'x');
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    bool started;
  } cases[] = {
      {"in one chunk", {"Input #0\nframe=    1 fps=0.0"}, true},
      {"split across chunks", {"Stream mapping\nfra", "me=   1"}, true},
      {"split over three chunks", {"f", "rame", "="}, true},
      {"only other output", {"Input #0, rtsp\n", "Stream #0:0: Video: h264\n"}, false},
      // The chunk brings the tail to 4097 bytes: it is cut to the last 256 first, losing "frame=".
      {"lost in the cut", {"frame=" + long_noise + "z"}, false},
      {"kept by the cut", {long_noise + "frame=z"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto signal = std::make_shared<StartSignal>();
    OutputWatcher watcher(nullptr, signal);
    for (const auto& chunk : c.chunks) watcher.on_stderr(chunk);
    // A wait of zero only reads what is already there, so on_stderr must have settled the signal
    // before it returned.
    auto value = signal->wait_for(0ms);
    EXPECT_EQ(value.has_value(), c.started);
    if (value) {
      EXPECT_GT(*value, 1.6e12);  // wall-clock milliseconds, after 2020
    }
  }
}

TEST(OutputWatcher, TheCutNeverSplitsACharacter) {
  auto signal = std::make_shared<StartSignal>();
  OutputWatcher watcher(nullptr, signal);
  // 1366 three-byte characters: the cut at 4098 - 256 lands on a continuation byte and moves on.
  std::string chunk;
  // 1366 * 3 = 4098 bytes. The cut falls at 3842, the third byte of a character, so it moves on to
  // 3843 and leaves 4098 - 3843 = 255 bytes.
  for (int i = 0; i < 1366; ++i) chunk += "\xE2\x82\xAC";
  watcher.on_stderr(chunk);
  EXPECT_EQ(watcher.tail().size(), 255u);
  EXPECT_EQ(static_cast<unsigned char>(watcher.tail()[0]), 0xE2);
}

TEST(OutputWatcher, OutputEndingFirstFailsTheWaitAtOnce) {
  auto signal = std::make_shared<StartSignal>();
  OutputWatcher watcher(nullptr, signal);
  watcher.on_stderr("rtsp://x: Connection refused\n");
  watcher.on_end();
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(signal->wait_for(5s));
  // The bound lies far below the 5 s timeout, which tells a wait ended by on_end from one that ran
  // out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST(OutputWatcher, PublishesFramesFromStandardOutput) {
  auto server = velmora::MjpegServer::start();
  OutputWatcher watcher(server, nullptr);
  watcher.on_stdout(std::string("\xFF\xD8\x01\xFF", 4));
  EXPECT_FALSE(server->latest_frame());
  // The end marker FF D9 is split over the two chunks. The second also opens a new frame, which
  // must stay unpublished until its own end arrives.
  watcher.on_stdout(std::string("\xD9\xFF\xD8\x02", 4));
  auto latest = server->latest_frame();
  ASSERT_TRUE(latest);
  EXPECT_EQ(**latest, (std::vector<std::uint8_t>{0xFF, 0xD8, 0x01, 0xFF, 0xD9}));
  watcher.on_stderr("frame=1");  // a preview never looks at standard error
}

}  // namespace

/*
 * Exercises starting, switching, stopping and exiting a capture session with real child processes,
 * an RTSP peer and files on disk. A test starts sessions on the fixture's state object, then looks
 * at what they left there: the encoder slot, the recording flag and the latest frame. It checks
 * those against outside evidence, namely the process table and the probed length of the recorded
 * file. Encoder pids are read before the step that should end the process, because the slot no
 * longer gives them afterwards. Fixed sleeps give a recording enough length to measure.
 */
#include "video/process/capture_session.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "framework/core/app.hpp"
#include "lib/run_events.hpp"
#include "support/recording_backend.hpp"
#include "video/commands/recording_files.hpp"
#include "video/mjpeg_server/mjpeg_server.hpp"
#include "video/process/ffmpeg_encoder.hpp"
#include "video/process/output_watcher.hpp"
#include "video_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using velmora::VideoProcessState;
using velmora::VideoSource;

// Member order matters here: environment_ is built from ffmpeg_.path(), so ffmpeg_ must be
// declared before it. state_ comes last and is therefore destroyed first, while the folders it
// worked with still exist.
class CaptureSession : public ::testing::Test {
 protected:
  // The peer is started once for the whole suite and shared by its tests. gtest builds a new
  // fixture object for each test, so a plain member would start a new peer every time.
  static void SetUpTestSuite() { peer_ = new video_test::RtspPeer(); }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  // Runs even when an ASSERT has left the test body early, so no encoder stays behind to be
  // counted by running_ffmpeg_children() in a later test.
  void TearDown() override { state_.stop_encoder(); }

  VideoSource stream() const { return VideoSource{VideoSource::Kind::Rtsp, peer_->url()}; }
  fs::path staging() const { return temp_.path() / video_test::staging_name(); }

  // Polls every 50 ms until the limit. The latest frame survives a stop, so after an earlier
  // session has delivered a picture this returns true at once and says nothing about the new
  // session.
  bool wait_for_frame(std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      if (state_.latest_frame()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // Gives 0 when the slot is empty or holds something other than an FfmpegEncoder. process_gone(0)
  // is then false, since kill with pid 0 addresses the caller's own process group, so a missing
  // encoder fails those checks instead of passing them.
  pid_t encoder_pid() {
    return state_.process.with([](auto& slot) {
      auto* encoder = dynamic_cast<velmora::FfmpegEncoder*>(slot.get());
      return encoder ? encoder->pid() : pid_t(0);
    });
  }
  bool has_encoder() { return state_.process.with([](auto& slot) { return slot != nullptr; }); }
  bool recording() { return state_.recording.with([](bool& flag) { return flag; }); }

  static inline video_test::RtspPeer* peer_ = nullptr;
  video_test::TempDir temp_;
  video_test::SidecarDir ffmpeg_{video_test::real_ffmpeg()};
  velmora::CaptureEnvironment environment_{ffmpeg_.path()};
  VideoProcessState state_;
};

// Signal 0 delivers nothing and just tests whether the pid exists. An ended child that nobody has
// waited for still exists, so true means the encoder was reaped as well as ended. ESRCH keeps a
// permission error from counting as gone.
bool process_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Our own running children named ffmpeg (the RTSP peer's encoder is the peer's child).
int running_ffmpeg_children() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Skips entries without a readable stat file, which includes a process that ended after the
    // folder was listed.
    if (!std::getline(stat, line)) continue;
    // The command name sits in parentheses and may itself contain spaces or parentheses, so the
    // fields are counted from the last one. For "123 (ffmpeg) S 45 ...", close + 2 leaves "S 45
    // ...", which gives state S and parent 45.
    auto close = line.rfind(')');
    if (close == std::string::npos || line.find("(ffmpeg)") == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    // A zombie has already stopped running, so it does not count here; process_gone() is the check
    // that also demands reaping.
    if (parent == ::getpid() && state != 'Z') ++count;
  }
  return count;
}

// The start must not wait for a picture: the port comes back while latest_frame() is still empty,
// and the frame follows within ten seconds.
TEST_F(CaptureSession, APreviewReturnsItsPortBeforeAnyFrame) {
  auto result = velmora::start_capture_session(state_, stream(), std::nullopt, environment_);
  EXPECT_FALSE(state_.latest_frame());
  EXPECT_FALSE(result.recording_started_at_ms);
  auto server = state_.ensure_mjpeg_server();
  EXPECT_EQ(result.port, server->port());
  EXPECT_TRUE(has_encoder());
  EXPECT_FALSE(recording());
  ASSERT_TRUE(wait_for_frame(10s));
  auto pid = encoder_pid();
  state_.stop_encoder();
  EXPECT_FALSE(has_encoder());
  EXPECT_TRUE(process_gone(pid));
  auto frame = state_.latest_frame();  // the last frame survives the stop
  ASSERT_TRUE(frame);
  // 0xFF 0xD8 is the JPEG start-of-image marker, so the kept frame is cut at the beginning of an
  // image.
  EXPECT_EQ((**frame)[0], 0xFF);
  EXPECT_EQ((**frame)[1], 0xD8);
  // The server outlives the session: the next one publishes on the same port.
  EXPECT_EQ(velmora::start_capture_session(state_, stream(), std::nullopt, environment_).port, result.port);
}

// Four threads start a preview on the same state at once. Whatever order they get through in, each
// later start must end the encoder it replaces; a lost one would show up as a count above 1.
TEST_F(CaptureSession, ConcurrentStartsLeaveOneEncoderRunning) {
  std::vector<std::thread> starts;
  for (int i = 0; i < 4; ++i)
    starts.emplace_back([&] { velmora::start_capture_session(state_, stream(), std::nullopt, environment_); });
  // Joining first means no start is still under way when the children are counted.
  for (auto& start : starts) start.join();
  EXPECT_EQ(running_ffmpeg_children(), 1);
  state_.stop_encoder();
  EXPECT_EQ(running_ffmpeg_children(), 0);
}

// One state goes through preview, recording and preview again. Each switch must end the old
// process, keep the port and set or clear the recording flag.
TEST_F(CaptureSession, SwitchesPreviewRecordingPreview) {
  auto preview = velmora::start_capture_session(state_, stream(), std::nullopt, environment_);
  auto first_pid = encoder_pid();
  auto path = staging();
  // Taken before the call, so that together with the clock read after it the reported start time
  // is bracketed from both sides.
  double before = velmora::wall_clock_ms();
  auto recorded = velmora::start_recording(state_, stream(), path, environment_);
  ASSERT_TRUE(recorded.recording_started_at_ms);
  EXPECT_GE(*recorded.recording_started_at_ms, before);
  EXPECT_LE(*recorded.recording_started_at_ms, velmora::wall_clock_ms());
  EXPECT_EQ(recorded.port, preview.port);
  EXPECT_TRUE(process_gone(first_pid));
  EXPECT_TRUE(recording());
  // Leaves enough material for the check at the end, which needs more than one second in the file.
  std::this_thread::sleep_for(2s);
  auto recording_pid = encoder_pid();
  velmora::start_capture_session(state_, stream(), std::nullopt, environment_);
  EXPECT_TRUE(process_gone(recording_pid));
  EXPECT_FALSE(recording());
  EXPECT_TRUE(has_encoder());
  // The recording got "q" and closed its file before the new preview started.
  EXPECT_GT(video_test::probe_duration(path), 1.0);
}

TEST_F(CaptureSession, AnUnreachableSourceFailsARecordingAtOnce) {
  // Nothing is expected to listen on loopback port 1, so the connection is refused immediately
  // instead of timing out.
  VideoSource refused{VideoSource::Kind::Rtsp, "rtsp://127.0.0.1:1/stream"};
  auto started = std::chrono::steady_clock::now();
  try {
    velmora::start_recording(state_, refused, staging(), environment_);
    ADD_FAILURE() << "started";
  } catch (const fw::Error& e) {
    EXPECT_STREQ(e.what(), velmora::kStartNotConfirmedText);
  }
  // A refused source must surface as an error quickly, without a long wait for a start that cannot
  // come.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  // A failed start has to clean up after itself: neither an encoder in the slot nor a raised
  // recording flag may remain.
  EXPECT_FALSE(has_encoder());
  EXPECT_FALSE(recording());
  // A preview of the same source succeeds; no picture ever comes.
  EXPECT_NO_THROW(velmora::start_capture_session(state_, refused, std::nullopt, environment_));
}

TEST_F(CaptureSession, StartFailuresGiveTheirTexts) {
  video_test::TempDir empty;
  // A regular file used as a parent folder. Creating "file/sub" then fails with ENOTDIR, error 20,
  // while the empty sidecar folder of the other case gives ENOENT, error 2.
  fs::path blocker = temp_.path() / "file";
  std::ofstream(blocker) << "x";
  const struct {
    const char* name;
    fs::path sidecar_dir;
    std::optional<std::string> recording_path;
    std::string error;
  } cases[] = {
      {"no sidecar", empty.path(), std::nullopt, "ffmpeg sidecar not available: No such file or directory (os error 2)"},
      {"recording folder", ffmpeg_.path(), (blocker / "sub" / "x.mp4").string(),
       "Failed to create recording directory: Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      velmora::start_capture_session(state_, stream(), c.recording_path, velmora::CaptureEnvironment{c.sidecar_dir});
      ADD_FAILURE() << "started";
    } catch (const fw::Error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    // Both failures must leave the slot empty, which also lets the next case begin from a clean
    // state.
    EXPECT_FALSE(has_encoder());
  }
}

TEST_F(CaptureSession, StopWaitsForASlowEncoderAndTheFileIsComplete) {
  video_test::SidecarDir slow(video_test::standin("slow_quit_ffmpeg"));
  auto path = staging();
  // Taken before the start call; it gives the upper bound for the file's length below.
  double called = velmora::wall_clock_ms();
  auto recorded = velmora::start_recording(state_, stream(), path, velmora::CaptureEnvironment{slow.path()});
  std::this_thread::sleep_for(3s);
  double stop_called = velmora::wall_clock_ms();
  auto started = std::chrono::steady_clock::now();
  state_.stop_encoder();
  // Shows that stop_encoder() blocks until the encoder has finished, not merely until it has been
  // asked to quit.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
  // "q" reached the real encoder 3 s after the stop began. The file starts with the packets read
  // while the encoder probed the stream, before its first progress line set the start time, so
  // its length lies between the span since that start time and the span since the call.
  double quit_ms = stop_called + 3000;
  double duration = video_test::probe_duration(path);
  // Example: start called at 0 s, start time reported at 1 s, stop called at 4 s. "q" arrives at 7
  // s, so the length must lie between 6 - 0.5 and 7 + 0.5 seconds.
  EXPECT_GE(duration, (quit_ms - *recorded.recording_started_at_ms) / 1000 - 0.5);
  EXPECT_LE(duration, (quit_ms - called) / 1000 + 0.5);
}

// The finalize call races with a restart that is still closing the recording. It must wait for the
// old encoder, otherwise it would move a file whose end is not yet written.
TEST_F(CaptureSession, FinalizeRightAfterAStopWaitsForTheFinishingEncoder) {
  video_test::SidecarDir slow(video_test::standin("slow_quit_ffmpeg"));
  video_test::TempDir data(fs::current_path());
  auto path = staging();
  fs::path final = data.path() / "projects" / "p" / "traces" / "t" / "video.mp4";
  velmora::start_recording(state_, stream(), path, velmora::CaptureEnvironment{slow.path()});
  std::this_thread::sleep_for(2s);
  // Stopping a dive restarts the preview while the old encoder still closes the file.
  std::thread restart([&] { velmora::start_capture_session(state_, stream(), std::nullopt, environment_); });
  // No pause: the file counts as being written from the encoder's start, so even a finalize that
  // arrives before the restart has sent "q" waits.
  velmora::finalize_recording(path, final);
  // The thread uses state_ and environment_ by reference and must be joined before they go away.
  restart.join();
  EXPECT_FALSE(fs::exists(path));
  // Two seconds of sleep plus the three seconds before "q" takes effect make about five. A file
  // taken at the moment of the restart would hold only about two.
  EXPECT_GT(video_test::probe_duration(final), 4.0);
}

TEST_F(CaptureSession, ExitDuringARecordingLeavesACompleteFileAndNoEncoder) {
  // The deleter does nothing because state_ belongs to the fixture. The app can share it through
  // the pointer without destroying it a second time.
  auto video = std::shared_ptr<VideoProcessState>(&state_, [](VideoProcessState*) {});
  fw::AppBuilder builder;
  builder.manage(video);
  auto app = builder.build(fw::AppContext{}, std::make_unique<test::RecordingBackend>());
  auto path = staging();
  velmora::start_recording(state_, stream(), path, environment_);
  std::this_thread::sleep_for(2s);
  auto pid = encoder_pid();
  // The checks follow directly, so the exit handler must have stopped the encoder and let it close
  // the file by the time it returns.
  velmora::on_run_event(*app, fw::RunEvent::Exit, {});
  EXPECT_TRUE(process_gone(pid));
  EXPECT_FALSE(has_encoder());
  EXPECT_GT(video_test::probe_duration(path), 1.0);
}

TEST_F(CaptureSession, ACaptureDeviceRecordsThroughVideo4Linux2) {
  video_test::SidecarDir v4l2(video_test::standin("v4l2_ffmpeg"));
  // The variable is set before the start because the child process takes its environment from this
  // one at launch.
  auto log = temp_.path() / "argv.log";
  ::setenv("VELMORA_STANDIN_LOG", log.c_str(), 1);
  auto path = staging();
  auto recorded = velmora::start_recording(state_, VideoSource{VideoSource::Kind::Device, "2"}, path,
                                           velmora::CaptureEnvironment{v4l2.path()});
  ::unsetenv("VELMORA_STANDIN_LOG");
  EXPECT_TRUE(recorded.recording_started_at_ms);
  EXPECT_TRUE(wait_for_frame(10s));
  std::this_thread::sleep_for(1s);
  state_.stop_encoder();
  std::ifstream in(log);
  std::string argv;
  // The first logged line holds the arguments separated by tabs, so the searches below also prove
  // that the options are neighbours in this order.
  std::getline(in, argv);
  EXPECT_NE(argv.find("-f\tv4l2\t-framerate\t30\t-video_size\t1920x1080\t-input_format\tmjpeg\t"), std::string::npos);
  // Device id "2" becomes /dev/video2, and the preview output follows the input directly.
  EXPECT_NE(argv.find("-i\t/dev/video2\t-f\tmjpeg"), std::string::npos);
  auto probe = fw::run_to_completion({(video_test::real_ffmpeg().parent_path() / "ffprobe").string(), "-v", "error",
                                      "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height,pix_fmt",
                                      "-of", "csv=p=0", path.string()});
  // The recording is encoded as H.264 at the requested size, unlike an RTSP recording, whose
  // streams are copied.
  EXPECT_EQ(probe.stdout_bytes, "h264,1920,1080,yuv420p\n");
}

}  // namespace

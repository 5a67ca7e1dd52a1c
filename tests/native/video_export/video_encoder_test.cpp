#include "video_export/video_encoder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "fake_ffmpeg.hpp"
#include "framework/core/util/error.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Turns the outcome into text that can be compared: the error's message, or "succeeded" when
// nothing was thrown. Only fw::Error is caught, so an exception of another type escapes and fails
// the test.
std::string failure_of(const std::function<void()>& act) {
  try {
    act();
  } catch (const fw::Error& e) {
    return e.what();
  }
  return "succeeded";
}

// The full arguments of a trial encode: two generated black frames whose output is thrown away by
// the null format. The "lavfi" argument is what makes the fake script label the call as a probe.
Args probe_call(const std::string& codec) {
  return {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=black:s=320x180:r=30", "-frames:v", "2",
          "-c:v", codec, "-pix_fmt", "yuv420p", "-f", "null", "-"};
}

// The full arguments of a real encode. The frame rate is fixed at 24, so callers must encode at
// that rate. Only the rate control depends on the codec: mpeg4 gets "-q:v 3", any other codec
// "-b:v 12M".
Args encode_call(const std::string& codec, const std::string& pattern, const std::string& output) {
  const bool mpeg4 = codec == "mpeg4";
  return {"-framerate", "24", "-i", pattern, "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1", "-c:v", codec,
          mpeg4 ? "-q:v" : "-b:v", mpeg4 ? "3" : "12M", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-y", output};
}

const std::string kTried = "No video encoder works in the bundled ffmpeg (tried libx264, mpeg4).";

// Runs each row against a fresh fake and compares both the outcome and the complete call log, so
// an extra, missing or reordered process fails the row as well.
TEST(VideoEncoder, ProbesCandidatesAndRetriesWithMpeg4) {
  const std::string frames = "/frames/100%";
  // ffmpeg reads "%" in an image pattern as the start of a number field, so the one in the folder
  // name has to arrive doubled, while the one in %05d stays single.
  const std::string pattern = "/frames/100%%/frame_%05d.png";
  const std::string out = "/videos/out.mp4";
  // An empty script leaves the shell's case without arms, so each call exits 0. In the row where
  // both encodes fail, the byte \377 is not valid UTF-8 and is expected back as U+FFFD (EF BF BD);
  // a process killed by a signal has no exit code and shows as None.
  const struct {
    const char* name;
    const char* script;  // case lines of the fake ffmpeg
    bool encode;         // probe only, or the whole encode
    std::string answer;  // the probe's name, "" for a successful encode, or the error text
    std::vector<Args> calls;
  } cases[] = {
      {"libx264 works", "", false, "libx264", {probe_call("libx264")}},
      {"libx264 fails its trial", "probe:libx264) exit 1 ;;", false, "mpeg4",
       {probe_call("libx264"), probe_call("mpeg4")}},
      {"no candidate works", "probe:*) exit 3 ;;", false, kTried, {probe_call("libx264"), probe_call("mpeg4")}},
      {"a candidate killed by a signal", "probe:*) kill -9 $$ ;;", false, kTried,
       {probe_call("libx264"), probe_call("mpeg4")}},
      {"an encode that works at once", "", true, "", {probe_call("libx264"), encode_call("libx264", pattern, out)}},
      {"the mpeg4 encoder runs once, with its quality setting", "probe:libx264) exit 1 ;;", true, "",
       {probe_call("libx264"), probe_call("mpeg4"), encode_call("mpeg4", pattern, out)}},
      {"a failed libx264 encode retried with mpeg4", "encode:libx264) exit 1 ;;", true, "",
       {probe_call("libx264"), encode_call("libx264", pattern, out), encode_call("mpeg4", pattern, out)}},
      {"both encodes fail",
       "encode:libx264) printf 'bad \\377 h264' >&2; exit 1 ;;\nencode:mpeg4) echo 'no frames' >&2; kill -9 $$ ;;",
       true,
       "ffmpeg (libx264) exited with ExitStatus { code: Some(1) }: bad \xEF\xBF\xBD h264\n"
       "ffmpeg (mpeg4) exited with ExitStatus { code: None }: no frames\n",
       {probe_call("libx264"), encode_call("libx264", pattern, out), encode_call("mpeg4", pattern, out)}},
      {"a failed mpeg4 encode is not retried", "probe:libx264) exit 1 ;;\nencode:*) echo nope >&2; exit 2 ;;", true,
       "ffmpeg (mpeg4) exited with ExitStatus { code: Some(2) }: nope\n",
       {probe_call("libx264"), probe_call("mpeg4"), encode_call("mpeg4", pattern, out)}},
      {"a failed probe encodes nothing", "probe:*) exit 1 ;;", true, kTried,
       {probe_call("libx264"), probe_call("mpeg4")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home for each row keeps one row's calls.log out of the next.
    test::TempHome home;
    test::FakeFfmpeg ffmpeg(home.root() / "bin", c.script);
    velmora::VideoEncoder encoder(ffmpeg.dir());
    std::string answer;
    if (c.encode) {
      const std::string failure = failure_of([&] { encoder.encode_from_frames(frames, 24, out); });
      // A successful encode has no text of its own, so it is mapped to the empty answer used in
      // the table.
      answer = failure == "succeeded" ? "" : failure;
    } else {
      try {
        answer = encoder.probe();
      } catch (const fw::Error& e) {
        answer = e.what();
      }
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(ffmpeg.calls(), c.calls);
  }
}

// Covers both sides of the memory: a failure is probed afresh each time, while a success is kept
// by the encoder object.
TEST(VideoEncoder, RemembersOnlyASuccessfulProbe) {
  test::TempHome home;
  {
    test::FakeFfmpeg failing(home.root() / "bin", "probe:*) exit 1 ;;");
    velmora::VideoEncoder encoder(failing.dir());
    EXPECT_EQ(failure_of([&] { encoder.probe(); }), kTried);
    EXPECT_EQ(failure_of([&] { encoder.probe(); }), kTried);
    // Two probes with two candidates each make four calls; a remembered failure would have left
    // two.
    EXPECT_EQ(failing.calls().size(), 4u) << "a failed probe must not be remembered";
  }
  // The log lies in this folder too, so removing it makes the second fake count from zero.
  fs::remove_all(home.root() / "bin");
  test::FakeFfmpeg working(home.root() / "bin", "probe:libx264) exit 1 ;;");
  velmora::VideoEncoder encoder(working.dir());
  EXPECT_EQ(encoder.probe(), "mpeg4");
  // Only the script goes; calls.log stays and can still be counted below.
  fs::remove(working.dir() / "ffmpeg");
  // The remembered name answers without a process, even with the sidecar gone...
  EXPECT_EQ(encoder.probe(), "mpeg4");
  // Both calls come from the first probe: libx264 failing, then mpeg4 working.
  EXPECT_EQ(working.calls().size(), 2u);
  // ...while an encode still needs it.
  EXPECT_EQ(failure_of([&] { encoder.encode_from_frames("/f", 30, "/o.mp4"); }),
            "ffmpeg sidecar not available: No such file or directory (os error 2)");
}

// Separates a process that cannot start from one that runs and fails: only the latter moves the
// probe on to the next candidate.
TEST(VideoEncoder, ALaunchFailureEndsTheProbe) {
  test::TempHome home;
  const fs::path bin = home.root() / "bin";
  fs::create_directories(bin);
  // Executable, but its interpreter does not exist: the start itself fails.
  std::ofstream(bin / "ffmpeg") << "#!/nonexistent/interpreter\n";
  ::chmod((bin / "ffmpeg").c_str(), 0755);
  velmora::VideoEncoder encoder(bin);
  // Trying mpeg4 after the failed start would have ended in the "tried" text instead.
  EXPECT_EQ(failure_of([&] { encoder.probe(); }), "No such file or directory (os error 2)");
  // The encode has to probe first, so it reports the same start error.
  EXPECT_EQ(failure_of([&] { encoder.encode_from_frames("/f", 30, "/o.mp4"); }),
            "No such file or directory (os error 2)");
}

TEST(VideoEncoder, RefusesWhatFfmpegWouldReadAsAnOptionOrAProtocol) {
  test::TempHome home;
  test::FakeFfmpeg ffmpeg(home.root() / "bin", "");
  velmora::VideoEncoder encoder(ffmpeg.dir());
  const struct {
    const char* frames_dir;
    const char* output;
    const char* error;
  } cases[] = {
      {"frames", "/o.mp4", "Encoding the video failed: framesDir must be an absolute path"},
      {"/frames", "-f", "Encoding the video failed: outputPath must be an absolute path"},
      {"/frames", "tcp://10.0.0.1:9/x.mp4", "Encoding the video failed: outputPath must be an absolute path"},
      {"/frames", "", "Encoding the video failed: outputPath must be an absolute path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(failure_of([&] { encoder.encode_from_frames(c.frames_dir, 30, c.output); }), c.error);
  }
  // Probes are logged as well, so an empty log shows that the paths are checked before any process
  // starts.
  EXPECT_TRUE(ffmpeg.calls().empty());
}

}  // namespace

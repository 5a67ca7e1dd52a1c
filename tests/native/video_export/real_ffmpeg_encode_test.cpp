/*
 * Drives the encoder with a real ffmpeg instead of a script and reads the result back through
 * ffprobe. One test has ffmpeg draw its own PNG frames, encodes them and checks codec, size, frame
 * count and duration. The other encodes an empty folder and checks that the error text reports
 * both encoders in turn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/error.hpp"
#include "support/temp_home.hpp"
#include "video_export/video_encoder.hpp"

namespace {

namespace fs = std::filesystem;

// The sidecar the build puts beside the program: Debian's real ffmpeg.
const fs::path kSidecarDir = VELMORA_SIDECAR_DIR;

// Maps ffprobe's key=value lines by key. With -count_frames ffprobe decodes the stream, so
// nb_read_frames is a real count and not a number taken from the container.
std::map<std::string, std::string> probe_video(const fs::path& video) {
  const fw::CompletedRun run = fw::run_to_completion(
      {VELMORA_FFPROBE, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
       "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "default=noprint_wrappers=1",
       video.string()});
  EXPECT_TRUE(run.status.success()) << run.stderr_bytes;
  std::map<std::string, std::string> fields;
  std::istringstream lines(run.stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

TEST(RealFfmpeg, EncodesOddSizedFramesIntoAnEvenSizedVideo) {
  test::TempHome home;
  // A "%" in the folder name must not change the frame pattern.
  const fs::path frames = home.root() / "frames 100%";
  fs::create_directories(frames);
  // Both sides are odd on purpose, as yuv420p needs even ones. Numbering from 1 makes
  // frame_00030.png the last of the 30 frames.
  const fw::CompletedRun made = fw::run_to_completion(
      {(kSidecarDir / "ffmpeg").string(), "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
       "testsrc=size=1281x721:rate=30", "-frames:v", "30", "-start_number", "1",
       (home.root() / "frames 100%%" / "frame_%05d.png").string()});
  ASSERT_TRUE(made.status.success()) << made.stderr_bytes;
  ASSERT_TRUE(fs::exists(frames / "frame_00030.png"));

  velmora::VideoEncoder encoder(kSidecarDir);
  EXPECT_EQ(encoder.probe(), "libx264");
  const fs::path video = home.root() / "fly through.mp4";
  encoder.encode_from_frames(frames.string(), 30, video.string());

  auto fields = probe_video(video);
  EXPECT_EQ(fields["codec_name"], "h264");
  // Each side is rounded down to an even number: 1281 becomes 1280 and 721 becomes 720.
  EXPECT_EQ(fields["width"], "1280");
  EXPECT_EQ(fields["height"], "720");
  EXPECT_EQ(fields["nb_read_frames"], "30");
  // 30 frames at 30 per second last one second.
  EXPECT_NEAR(std::stod(fields["duration"]), 1.0, 0.05);
}

TEST(RealFfmpeg, AFolderWithoutFramesAnswersBothFailures) {
  test::TempHome home;
  const fs::path frames = home.root() / "empty";
  fs::create_directories(frames);
  velmora::VideoEncoder encoder(kSidecarDir);
  std::string failure;
  try {
    encoder.encode_from_frames(frames.string(), 30, (home.root() / "out.mp4").string());
  } catch (const fw::Error& e) {
    failure = e.what();
  }
  const std::string first = "ffmpeg (libx264) exited with ExitStatus { code: Some(";
  const std::string second = "\nffmpeg (mpeg4) exited with ExitStatus { code: Some(";
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(failure.rfind(first, 0), 0u) << failure;
  const auto joint = failure.find(second);
  ASSERT_NE(joint, std::string::npos) << failure;
  // Each text carries ffmpeg's own complaint about the missing input.
  EXPECT_NE(failure.substr(0, joint).find("frame_%05d.png"), std::string::npos) << failure;
  // The second half starts at the joint, so the first encoder's message cannot satisfy this check.
  EXPECT_NE(failure.substr(joint).find("frame_%05d.png"), std::string::npos) << failure;
}

}  // namespace

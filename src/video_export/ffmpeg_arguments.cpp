/*
 * Builds the ffmpeg argument lists for the trial encode and the real one, and the pattern that
 * names the input frames.
 */
#include "video_export/ffmpeg_arguments.hpp"

namespace velmora {

std::vector<std::string> probe_arguments(std::string_view candidate) {
  return {"-hide_banner", "-loglevel", "error",   "-f",      "lavfi", "-i",    "color=c=black:s=320x180:r=30",
          "-frames:v",    "2",         "-c:v",    std::string(candidate), "-pix_fmt", "yuv420p", "-f",
          "null",         "-"};
}

std::string frame_input_pattern(const std::string& frames_dir) {
  std::string pattern;
  pattern.reserve(frames_dir.size() + 16);
  // The folder "/tmp/50%" gives "/tmp/50%%/frame_%05d.png", where ffmpeg reads "%%" as a plain
  // percent sign.
  for (char c : frames_dir) {
    pattern += c;
    if (c == '%') pattern += '%';
  }
  return pattern + "/frame_%05d.png";
}

std::vector<std::string> encode_arguments(std::string_view encoder, const std::string& pattern, std::uint32_t fps,
                                          const std::string& output_path) {
  const bool mpeg4 = encoder == kFallbackEncoder;
  // yuv420p halves both sides, so the filter rounds each down to an even number: 641x361 becomes
  // 640x360.
  return {"-framerate", std::to_string(fps),
          "-i",         pattern,
          "-vf",        "scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1",
          "-c:v",       std::string(encoder),
          mpeg4 ? "-q:v" : "-b:v", mpeg4 ? "3" : "12M",
          "-pix_fmt",   "yuv420p",
          "-movflags",  "+faststart",
          "-y",         output_path};
}

}  // namespace velmora

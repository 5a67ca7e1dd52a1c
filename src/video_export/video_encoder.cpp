/*
 * Encodes a folder of numbered frames by running ffmpeg as a child process, once it is known which
 * encoder works. encode_from_frames checks both paths, takes an encoder from probe and passes the
 * escaped pattern to encode_frames, with a second run on the fallback encoder if the first one
 * throws. The probed name is the only state that changes between calls, and its lock is held just
 * to copy or set it.
 */
#include "video_export/video_encoder.hpp"

#include <vector>

#include "framework/core/process/child_process.hpp"
#include "framework/core/util/error.hpp"
#include "framework/core/util/utf8.hpp"
#include "video_export/exit_status_text.hpp"
#include "video_export/ffmpeg_arguments.hpp"

namespace velmora {

namespace {

std::string candidate_list() {
  std::string list;
  for (std::string_view candidate : kEncoderCandidates) {
    if (!list.empty()) list += ", ";
    list += candidate;
  }
  return list;
}

fw::CompletedRun run_ffmpeg(const std::filesystem::path& ffmpeg, std::vector<std::string> arguments,
                            std::stop_token stop = {}) {
  arguments.insert(arguments.begin(), ffmpeg.string());
  // A launch failure's text goes to the page unchanged.
  return fw::run_to_completion(arguments, {}, stop);
}

void require_absolute(const std::string& path, const char* name) {
  if (path.find('\0') != std::string::npos)
    throw fw::Error(std::string("Encoding the video failed: ") + name + " contains a NUL character");
  if (!std::filesystem::path(path).is_absolute())
    throw fw::Error(std::string("Encoding the video failed: ") + name + " must be an absolute path");
}

}  // namespace

VideoEncoder::VideoEncoder(std::optional<std::filesystem::path> sidecar_dir) : sidecar_dir_(std::move(sidecar_dir)) {}

std::filesystem::path VideoEncoder::resolve_ffmpeg() const {
  try {
    return sidecar_dir_ ? fw::resolve_sidecar("ffmpeg", *sidecar_dir_) : fw::resolve_sidecar("ffmpeg");
  } catch (const fw::Error& e) {
    throw fw::Error(std::string("ffmpeg sidecar not available: ") + e.what());
  }
}

std::string VideoEncoder::probe() {
  // The name is copied out under the lock, which is free again before a trial encode starts, so a
  // slow ffmpeg does not hold up other callers.
  if (auto known = probed_encoder_.with([](const auto& cell) { return cell; })) return *known;
  for (std::string_view candidate : kEncoderCandidates) {
    const fw::CompletedRun run = run_ffmpeg(resolve_ffmpeg(), probe_arguments(candidate));
    if (!run.status.success()) continue;
    // Two probes may race; the first success is kept, and each answers what it found itself.
    probed_encoder_.with([&](auto& cell) {
      if (!cell) cell = std::string(candidate);
    });
    return std::string(candidate);
  }
  throw fw::Error("No video encoder works in the bundled ffmpeg (tried " + candidate_list() + ").");
}

void VideoEncoder::encode_frames(std::string_view encoder, const std::string& pattern, std::uint32_t fps,
                                 const std::string& output_path, std::stop_token stop) {
  const fw::CompletedRun run = run_ffmpeg(resolve_ffmpeg(), encode_arguments(encoder, pattern, fps, output_path), stop);
  if (run.status.success()) return;
  // ffmpeg's error output is raw bytes that need not be valid UTF-8, so it is converted before it
  // joins the message.
  throw fw::Error("ffmpeg (" + std::string(encoder) + ") exited with " + exit_status_text(run.status) + ": " +
                  fw::utf8_lossy(run.stderr_bytes));
}

void VideoEncoder::encode_from_frames(const std::string& frames_dir, std::uint32_t fps,
                                      const std::string& output_path, std::stop_token stop) {
  // Both paths are checked ahead of the probe, so a bad one is refused without starting ffmpeg.
  require_absolute(frames_dir, "framesDir");
  require_absolute(output_path, "outputPath");
  const std::string encoder = probe();
  const std::string pattern = frame_input_pattern(frames_dir);
  std::string first_error;
  try {
    encode_frames(encoder, pattern, fps, output_path, stop);
    return;
  } catch (const fw::Error& e) {
    // A retry would repeat the very same run here, so this error goes out as it is.
    if (encoder == kFallbackEncoder) throw;
    first_error = e.what();
  }
  // A stop request can itself be why the first run failed; going on would start another encode
  // during shutdown.
  if (stop.stop_requested()) throw fw::Error(first_error);
  try {
    // The "-y" among the arguments lets this run overwrite whatever the first one left at
    // output_path.
    encode_frames(kFallbackEncoder, pattern, fps, output_path, stop);
  } catch (const fw::Error& e) {
    throw fw::Error(first_error + "\n" + e.what());
  }
}

}  // namespace velmora

#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "framework/core/util/guarded.hpp"

namespace velmora {

/// Turns folders of PNG frames into MP4 videos with the ffmpeg sidecar, independently of the
/// capture encoder. Remembers the first encoder whose trial encode succeeded for its whole life;
/// a failed probe remembers nothing. Every failure throws fw::Error with the text the page shows.
/// Safe from any thread; calls run their own processes and hold no lock while one runs.
class VideoEncoder {
 public:
  /// The sidecar is looked up beside the program, or in `sidecar_dir` when given.
  explicit VideoEncoder(std::optional<std::filesystem::path> sidecar_dir = std::nullopt);

  /// The remembered encoder, or the first candidate whose trial encode exits with 0. A sidecar
  /// that cannot be resolved or started ends the probe at once, without the next candidate.
  std::string probe();

  /// Probes, then encodes `frames_dir`/frame_%05d.png at `fps` into `output_path`; a failure with
  /// another encoder than mpeg4 is retried once with mpeg4, and when that fails too both texts are
  /// answered, joined by a line feed. Both paths must be absolute, so that neither can be read by
  /// ffmpeg as an option or a protocol.
  /// A requested `stop` kills the encoder (at exit).
  void encode_from_frames(const std::string& frames_dir, std::uint32_t fps, const std::string& output_path,
                          std::stop_token stop = {});

  /// One encode run with `encoder`, no probe and no retry.
  void encode_frames(std::string_view encoder, const std::string& pattern, std::uint32_t fps,
                     const std::string& output_path, std::stop_token stop = {});

 private:
  std::filesystem::path resolve_ffmpeg() const;

  std::optional<std::filesystem::path> sidecar_dir_;
  fw::Guarded<std::optional<std::string>> probed_encoder_;
};

}  // namespace velmora

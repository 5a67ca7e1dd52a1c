#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/process/child_process.hpp"
#include "video/process/video_process_state.hpp"

namespace velmora {

/// A running FFmpeg capture session. Stopping a recording sends "q" and waits for the
/// encoder's own exit, because FFmpeg writes the MP4 index (and, for +faststart, rewrites the
/// whole file) only then; it is killed only after finish_bound().
class FfmpegEncoder : public EncoderProcess {
 public:
  /// While it lives (until it has exited after a stop), file commands on `recording_path` wait.
  FfmpegEncoder(fw::ChildProcess child, std::optional<std::string> recording_path);
  ~FfmpegEncoder() override;
  FfmpegEncoder(const FfmpegEncoder&) = delete;
  FfmpegEncoder& operator=(const FfmpegEncoder&) = delete;

  void stop(bool finish_recording) noexcept override;

  /// How long a recording of `bytes` bytes may take to close its file: 30 s, plus a second per
  /// 10 MiB for the rewrite.
  static std::chrono::milliseconds finish_bound(std::uintmax_t bytes);

  pid_t pid() const { return child_.pid(); }

 private:
  void release_path() noexcept;

  fw::ChildProcess child_;
  std::optional<std::string> recording_path_;  // registered as being written until released
};

}  // namespace velmora

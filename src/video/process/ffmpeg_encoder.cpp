#include "video/process/ffmpeg_encoder.hpp"

#include <filesystem>
#include <utility>

#include "video/process/finishing_recordings.hpp"

namespace velmora {

std::chrono::milliseconds FfmpegEncoder::finish_bound(std::uintmax_t bytes) {
  constexpr std::uintmax_t kBytesPerSecond = 10u << 20;
  return std::chrono::seconds(30) + std::chrono::milliseconds(bytes * 1000 / kBytesPerSecond);
}

FfmpegEncoder::FfmpegEncoder(fw::ChildProcess child, std::optional<std::string> recording_path)
    : child_(std::move(child)), recording_path_(std::move(recording_path)) {
  if (recording_path_) FinishingRecordings::instance().begin(*recording_path_);
}

FfmpegEncoder::~FfmpegEncoder() {
  if (!recording_path_) return;
  // Replaced without a stop: the file is released only once the process has ended.
  try {
    child_.stop(fw::ChildProcess::kStopGrace);
  } catch (...) {
  }
  release_path();
}

void FfmpegEncoder::release_path() noexcept {
  if (recording_path_) FinishingRecordings::instance().end(*std::exchange(recording_path_, std::nullopt));
}

void FfmpegEncoder::stop(bool finish_recording) noexcept {
  try {
    if (finish_recording && child_.running()) {
      std::optional<std::string> path = recording_path_;
      try {
        child_.write_stdin("q");
      } catch (...) {
        // An encoder that has already ended cannot read it; the kill below is then a no-op.
      }
      std::error_code ignored;
      std::uintmax_t bytes = path ? std::filesystem::file_size(*path, ignored) : 0;
      if (bytes == static_cast<std::uintmax_t>(-1)) bytes = 0;
      if (!child_.wait_for(finish_bound(bytes))) {
        child_.kill();
        child_.wait();
      }
      release_path();
      return;
    }
    child_.kill();
    child_.wait();
  } catch (...) {
    // Stopping never fails: the exit handling ignores the results of its own steps.
  }
  release_path();
}

}  // namespace velmora

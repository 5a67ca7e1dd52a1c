#include "video/commands/recording_files.hpp"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"
#include "video/process/ffmpeg_encoder.hpp"
#include "video/process/finishing_recordings.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The encoder that is closing this file kills itself after its own bound; waiting a little
// longer than that bound never waits forever.
void wait_for_encoder(const std::string& path) {
  std::error_code ignored;
  std::uintmax_t bytes = fs::file_size(path, ignored);
  if (ignored) bytes = 0;
  FinishingRecordings::instance().wait_until_done(path, FfmpegEncoder::finish_bound(bytes) * 2);
}

// An encoder left behind by a killed host is not ours to wait for, yet may still be rewriting the
// whole file for "+faststart": the file moves once it has been still for a while, or when an
// encoder's own bound has passed. A change time in the future (a clock set back) counts from when
// this wait last saw it change.
void wait_until_still(const std::string& path) {
  using Clock = std::chrono::steady_clock;
  std::error_code error;
  std::uintmax_t bytes = fs::file_size(path, error);
  if (error) return;  // gone: the move reports it
  const auto give_up = Clock::now() + FfmpegEncoder::finish_bound(bytes);
  fs::file_time_type seen{};
  auto seen_at = Clock::now();
  for (;;) {
    auto changed = fs::last_write_time(path, error);
    if (error) return;
    auto now = Clock::now();
    if (changed != seen) {
      seen = changed;
      seen_at = now;
    }
    auto age = std::max(std::chrono::duration_cast<Clock::duration>(fs::file_time_type::clock::now() - changed),
                        now - seen_at);
    if (age >= kStagedFileStillFor || now >= give_up) return;
    auto until_still = std::chrono::duration_cast<Clock::duration>(kStagedFileStillFor) - age;
    std::this_thread::sleep_for(std::min(until_still + std::chrono::milliseconds(10), give_up - now));
  }
}

}  // namespace

void finalize_recording(const std::string& staging_path, const std::string& final_path) {
  wait_for_encoder(staging_path);
  wait_until_still(staging_path);
  std::error_code error;
  auto parent = fs::path(final_path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, error);
  if (error) throw fw::Error(fw::system_error_text(error.value()));
  fs::rename(staging_path, final_path, error);
  if (!error) return;
  // Across file systems (a tmpfs temporary folder) rename fails with EXDEV; copy instead.
  error.clear();
  fs::copy_file(staging_path, final_path, fs::copy_options::overwrite_existing, error);
  if (error)
    throw fw::Error("Failed to move the recording to its final location: " + fw::system_error_text(error.value()));
  fs::remove(staging_path, error);
  if (error) throw fw::Error(fw::system_error_text(error.value()));
}

void discard_staged_recording(const std::string& staging_path) {
  wait_for_encoder(staging_path);
  std::error_code error;
  // A link is not a regular file here: it is left alone instead of deleting what it names.
  if (!fs::is_regular_file(fs::symlink_status(staging_path, error))) return;
  fs::remove(staging_path, error);
  if (error) throw fw::Error(fw::system_error_text(error.value()));
}

}  // namespace velmora

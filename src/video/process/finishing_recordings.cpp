/*
 * Keeps a mutex-guarded collection of paths being written, which lets other threads block until a
 * given path has left it.
 */
#include "video/process/finishing_recordings.hpp"

namespace velmora {

FinishingRecordings& FinishingRecordings::instance() {
  static FinishingRecordings registry;
  return registry;
}

std::string FinishingRecordings::key(const std::string& path) {
  std::error_code ignored;
  // Resolves dots and existing symbolic links so that different spellings of one file share a key.
  auto absolute = std::filesystem::weakly_canonical(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

void FinishingRecordings::begin(const std::string& path) {
  auto name = key(path);
  std::scoped_lock lock(mutex_);
  paths_.insert(name);
}

void FinishingRecordings::end(const std::string& path) {
  auto name = key(path);
  std::scoped_lock lock(mutex_);
  // Erasing by iterator drops one registration; erasing by value would drop them all and end a
  // wait while a second encoder still holds the path.
  if (auto it = paths_.find(name); it != paths_.end()) paths_.erase(it);
  changed_.notify_all();
}

void FinishingRecordings::wait_until_done(const std::string& path, std::chrono::milliseconds limit) {
  auto name = key(path);
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return !paths_.contains(name); });
}

}  // namespace velmora

#pragma once
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace velmora {

/// Recording files an encoder is writing, from its start until it has exited (after "q" it may
/// still rewrite the whole file). Moving or deleting such a file waits for that exit, because
/// stopping a dive restarts the preview while the old encoder may still be closing the file.
/// One per process: the file commands carry no state.
class FinishingRecordings {
 public:
  static FinishingRecordings& instance();

  void begin(const std::string& path);
  void end(const std::string& path);
  /// Returns once no encoder is writing `path`, or after `limit`.
  void wait_until_done(const std::string& path, std::chrono::milliseconds limit);

 private:
  static std::string key(const std::string& path);
  std::mutex mutex_;
  std::condition_variable changed_;
  std::multiset<std::string> paths_;
};

}  // namespace velmora

#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace velmora {

/// One-shot hand-over of a recording's start time from the output watcher to the waiting start.
/// Closing it without a value (the encoder's output ended first) wakes the waiter at once.
class StartSignal {
 public:
  void send(double value) {
    std::scoped_lock lock(mutex_);
    if (done_) return;
    value_ = value;
    done_ = true;
    ready_.notify_all();
  }
  void close() {
    std::scoped_lock lock(mutex_);
    done_ = true;
    ready_.notify_all();
  }
  /// The value, or nothing when closed first or when `timeout` passes.
  std::optional<double> wait_for(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, timeout, [&] { return done_; });
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<double> value_;
  bool done_ = false;
};

}  // namespace velmora

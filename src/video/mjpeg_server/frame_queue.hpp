#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velmora {

/// One JPEG image, held once and shared by the latest-frame slot and every client queue.
using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;

/// The frames waiting for one HTTP client. The publisher pushes, the client's thread pops.
/// It holds at most kCapacity frames: a client that never reads loses its oldest frames instead
/// of growing the host's memory.
class FrameQueue {
 public:
  static constexpr std::size_t kCapacity = 30;

  /// False once the reader has gone; the publisher then forgets this queue.
  bool push(Frame frame) {
    std::scoped_lock lock(mutex_);
    if (reader_gone_) return false;
    if (frames_.size() == kCapacity) frames_.pop_front();
    frames_.push_back(std::move(frame));
    ready_.notify_one();
    return true;
  }

  /// The next frame, waiting up to `wait` for one; nothing on a time-out or once the queue is
  /// closed (see closed()). The reader wakes up now and then to see whether its peer hung up.
  std::optional<Frame> pop_for(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, wait, [&] { return !frames_.empty() || closed_; });
    if (frames_.empty()) return std::nullopt;
    Frame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
  }

  /// The publisher's side is gone: the reader drains nothing more and ends.
  void close() {
    std::scoped_lock lock(mutex_);
    closed_ = true;
    ready_.notify_all();
  }

  /// The client's thread has ended; queued frames are released now.
  void reader_gone() {
    std::scoped_lock lock(mutex_);
    reader_gone_ = true;
    frames_.clear();
  }

  bool closed() const {
    std::scoped_lock lock(mutex_);
    return closed_ && frames_.empty();
  }

  std::size_t size() const {
    std::scoped_lock lock(mutex_);
    return frames_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Frame> frames_;
  bool closed_ = false;
  bool reader_gone_ = false;
};

}  // namespace velmora

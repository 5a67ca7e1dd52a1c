#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/core/bridge/frame_body.hpp"

namespace fw {

/// How long a call posted in pieces waits for its next piece before it is let go.
inline constexpr std::chrono::seconds kFramePieceWait{30};

/// A posted call on its way: one FrameBody of the call's declared total, filled piece by piece.
struct FrameUpload {
  explicit FrameUpload(std::size_t total) : body(total) {}
  FrameBody body;
  std::size_t claimed = 0;  // the end of the pieces opened so far
  bool in_flight = false;   // a piece is being read
  std::chrono::steady_clock::time_point last;
  std::atomic<bool> abandoned = false;  // let go while a piece was read: the rest is not kept
};

/// What one post carries: the next `length` bytes of a call, read straight into the call's body.
class FramePiece {
 public:
  /// Adds what arrived; false once the post runs past its declared length or its call was let go
  /// (the rest need not be read).
  bool append(std::span<const std::uint8_t> chunk);
  /// The refusal for a post that ended now, or nothing when it carried exactly its length.
  std::optional<std::string> end_refusal() const;

 private:
  friend class FrameUploads;
  FramePiece(std::shared_ptr<FrameUpload> upload, std::string id, std::size_t length)
      : upload_(std::move(upload)), id_(std::move(id)), length_(length) {}

  std::shared_ptr<FrameUpload> upload_;
  std::string id_;  // empty for a call posted whole
  std::size_t length_;
  std::size_t received_ = 0;
  bool overrun_ = false;
};

/// How a post ended: more pieces to come (under `id`), the whole call, or a refusal with nothing run.
struct FramePieceEnd {
  enum class Kind { More, Whole, Refused };
  Kind kind;
  std::string id;
  std::vector<std::uint8_t> frame;
  std::string refusal;
};

/// One window's calls that arrive in pieces, in order, each under a random one-time id that only
/// this window's posts can name. A call is let go when a piece is refused, when its page goes
/// (clear) and when no piece came for kFramePieceWait (expire). Any thread.
class FrameUploads {
 public:
  using Clock = std::chrono::steady_clock;

  /// The first post of a call of `total` bytes (which passed frame_length_refusal) carrying
  /// `length` of them, or the refusal. A post of the whole call gets no id and is kept nowhere.
  std::variant<FramePiece, std::string> open(std::uint64_t total, std::uint64_t length,
                                             Clock::time_point now = Clock::now());
  /// A later post: `length` bytes at `offset` of the call `id` of `total` bytes. Anything but the
  /// call's next piece is refused, and a call it names is let go.
  std::variant<FramePiece, std::string> next(std::string_view id, std::uint64_t total, std::uint64_t offset,
                                             std::uint64_t length, Clock::time_point now = Clock::now());
  /// The post of `piece` ended (every chunk appended, or append said false).
  FramePieceEnd finish(FramePiece&& piece, Clock::time_point now = Clock::now());
  /// Lets go of every call that waited kFramePieceWait for its next piece.
  void expire(Clock::time_point now = Clock::now());
  /// Lets go of them all: the page that sent them is gone.
  void clear();
  /// Calls waiting for a piece or reading one; for tests and diagnostics.
  std::size_t size() const;

 private:
  // Caller holds mutex_.
  void let_go(std::map<std::string, std::shared_ptr<FrameUpload>, std::less<>>::iterator found);

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<FrameUpload>, std::less<>> open_;
};

}  // namespace fw

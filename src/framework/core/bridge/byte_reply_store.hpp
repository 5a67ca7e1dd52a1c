#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

/// Replies of a byte array at least this long are fetched by the page as a binary response
/// instead of crossing the channel as JSON numbers.
inline constexpr std::size_t kByteReplyMin = 64 * 1024;
/// Dropping at least this much at once returns the freed memory to the system.
inline constexpr std::size_t kTrimAfterBytes = 16 * 1024 * 1024;
/// How long a kept reply waits for its page to fetch it.
inline constexpr std::chrono::seconds kByteReplyLifetime{60};
/// The most one window's unread replies may hold together; a reply beyond rejects its call.
inline constexpr std::size_t kByteRepliesMax = 512u * 1024 * 1024;
inline constexpr std::string_view kByteRepliesFull =
    "The reply was not kept: the page's unread replies hold 512 MiB already; read them first.";
/// The path a page fetches a kept reply from, on its own origin: `?id=<id>`.
inline constexpr std::string_view kByteReplyPath = "/__velmora/ipc-bytes";
/// What a fetch of an id that is not (or no longer) kept for the asking window is answered.
inline constexpr std::string_view kByteReplyGone =
    "The reply is not there: it was read already, it expired, or it is another page's.\n";

/// One window's byte replies waiting for their page to fetch them, each under a random one-time
/// id. Any thread.
class ByteReplyStore {
 public:
  using Clock = std::chrono::steady_clock;

  /// Keeps `bytes` until taken, cleared or expired; the id is 128 random bits as 32 hex digits.
  /// Throws Error when the system's random source fails.
  std::string keep(std::vector<std::uint8_t> bytes, Clock::time_point now = Clock::now());
  /// The bytes kept under `id`, which is forgotten; nothing for an unknown, taken or expired id.
  std::optional<std::vector<std::uint8_t>> take(std::string_view id, Clock::time_point now = Clock::now());
  /// Drops every reply whose lifetime has passed.
  void expire(Clock::time_point now = Clock::now());
  /// Drops them all: the page that could fetch them is gone.
  void clear();
  std::size_t size() const;
  /// Whether `length` more bytes stay within kByteRepliesMax, once the expired are dropped.
  bool fits(std::size_t length, Clock::time_point now = Clock::now());
  /// The bytes kept now.
  std::size_t held() const;

 private:
  struct Kept {
    std::vector<std::uint8_t> bytes;
    Clock::time_point expires;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Kept, std::less<>> kept_;
  std::size_t held_ = 0;
};

}  // namespace fw

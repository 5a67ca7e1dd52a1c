#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fw {

/// The largest posted call a page may send: above the largest export a page builds (a level-0 GLB
/// of a large terrain runs to hundreds of MB).
inline constexpr std::uint64_t kMostFrameBytes = std::uint64_t{1} << 30;

/// Why a posted call of `declared` bytes is refused before any of it is read, or nothing.
std::optional<std::string> frame_length_refusal(std::optional<std::uint64_t> declared);

/// The body of one posted call, read into a single buffer of its declared length as it arrives, so
/// it is held once and never grown or copied; the frame reader then takes the buffer over.
class FrameBody {
 public:
  /// `declared` must have passed frame_length_refusal.
  explicit FrameBody(std::size_t declared);

  /// Adds what arrived; false (and the body is let go) when it runs past the declared length.
  bool append(std::span<const std::uint8_t> chunk);
  std::size_t received() const { return size_; }
  std::size_t declared() const { return declared_; }
  bool overrun() const { return overrun_; }
  /// The refusal for a body that ended now, or nothing when it is whole.
  std::optional<std::string> end_refusal() const;
  /// The whole body; only once end_refusal() is empty.
  std::vector<std::uint8_t> take();

 private:
  std::size_t declared_;
  std::size_t size_ = 0;
  bool overrun_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace fw

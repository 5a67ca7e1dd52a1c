/*
 * Checks a posted call's declared length, then gathers its body against that length.
 * frame_length_refusal runs first, as the constructor reserves whatever it is given; append then
 * fills the buffer, end_refusal judges the result, and take hands the bytes out. An overrun is
 * final: later appends return false and end_refusal keeps reporting it.
 */
#include "framework/core/bridge/frame_body.hpp"

namespace fw {

namespace {

constexpr const char* kRefused = "Reading the page frame failed: ";

}  // namespace

std::optional<std::string> frame_length_refusal(std::optional<std::uint64_t> declared) {
  if (!declared) return std::string(kRefused) + "the call declares no length";
  if (*declared > kMostFrameBytes)
    return std::string(kRefused) + "the call declares " + std::to_string(*declared) + " bytes, more than the " +
           std::to_string(kMostFrameBytes) + " a call may carry";
  return std::nullopt;
}

// Only reserved: the pages are touched as the bytes arrive, so a body that never comes costs little.
FrameBody::FrameBody(std::size_t declared) : declared_(declared) { bytes_.reserve(declared); }

bool FrameBody::append(std::span<const std::uint8_t> chunk) {
  if (overrun_) return false;
  // size_ stays at or below declared_, so the subtraction cannot wrap.
  if (chunk.size() > declared_ - size_) {
    overrun_ = true;
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<std::uint8_t>().swap(bytes_);
    return false;
  }
  bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
  size_ += chunk.size();
  return true;
}

std::optional<std::string> FrameBody::end_refusal() const {
  if (overrun_) return std::string(kRefused) + "the body runs past its declared " + std::to_string(declared_) + " bytes";
  if (size_ < declared_)
    return std::string(kRefused) + "the body ended after " + std::to_string(size_) + " of its declared " +
           std::to_string(declared_) + " bytes";
  return std::nullopt;
}

std::vector<std::uint8_t> FrameBody::take() {
  bytes_.resize(size_);
  return std::move(bytes_);
}

}  // namespace fw

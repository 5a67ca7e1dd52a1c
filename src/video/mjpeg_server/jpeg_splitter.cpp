#include "video/mjpeg_server/jpeg_splitter.hpp"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Offset of the first `kMarker second` pair starting at or after `from`, or npos.
std::size_t find_pair(const std::vector<std::uint8_t>& bytes, std::size_t from, std::uint8_t second) {
  for (std::size_t i = from; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == kMarker && bytes[i + 1] == second) return i;
  }
  return kNone;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> extract_jpeg_frames(JpegCarry& carry, std::string_view chunk) {
  auto& bytes = carry.bytes;
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  std::vector<std::vector<std::uint8_t>> frames;
  // Cut by offset and erase once at the end, so a chunk with many frames is not shifted per frame.
  std::size_t pos = 0;
  while (true) {
    std::size_t start = bytes.size() - pos < 2 ? kNone : find_pair(bytes, pos, 0xD8);
    if (start == kNone) {
      bool keep_last = bytes.size() > pos && bytes.back() == kMarker;
      bytes.erase(bytes.begin(), keep_last ? bytes.end() - 1 : bytes.end());
      return frames;
    }
    pos = start;
    if (bytes.size() - pos < 4) break;
    std::size_t end = find_pair(bytes, pos + 2, 0xD9);
    if (end == kNone) break;
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.begin() + static_cast<std::ptrdiff_t>(end + 2));
    pos = end + 2;
    if (pos == bytes.size()) {
      bytes.clear();
      return frames;
    }
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
  if (bytes.size() > JpegCarry::kMaxBytes) bytes.clear();
  return frames;
}

}  // namespace velmora

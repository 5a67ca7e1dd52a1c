#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora {

/// Bytes of the encoder's standard output not yet cut into frames; owned by one output watcher.
struct JpegCarry {
  /// An unfinished frame longer than this is dropped, so a stream that never ends its image
  /// cannot grow the buffer without limit.
  static constexpr std::size_t kMaxBytes = 16u << 20;
  std::vector<std::uint8_t> bytes;
};

/// Appends `chunk` to `carry` and cuts every whole JPEG image (FF D8 ... FF D9) out of it, in
/// stream order. Bytes before a start marker are dropped; a trailing FF is kept in case the next
/// chunk starts with D8; the end marker is looked for from offset 2 on, so FF D8 FF D9 is one frame.
std::vector<std::vector<std::uint8_t>> extract_jpeg_frames(JpegCarry& carry, std::string_view chunk);

}  // namespace velmora

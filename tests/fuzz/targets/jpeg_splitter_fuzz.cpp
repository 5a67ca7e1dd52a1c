// The encoder's MJPEG stream cut into frames. Every frame is one whole image, and where the stream
// is cut into chunks changes nothing: the first byte sets the chunk length of a second pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "video/mjpeg_server/jpeg_splitter.hpp"

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

Frames split(std::string_view stream, std::size_t chunk) {
  velmora::JpegCarry carry;
  Frames frames;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    for (auto& frame : velmora::extract_jpeg_frames(carry, stream.substr(at, chunk))) frames.push_back(std::move(frame));
    if (carry.bytes.size() > velmora::JpegCarry::kMaxBytes) std::abort();
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 16;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  const Frames whole = split(stream, stream.size() + 1);
  for (const auto& frame : whole) {
    if (frame.size() < 4 || frame[0] != 0xFF || frame[1] != 0xD8 || frame[frame.size() - 2] != 0xFF ||
        frame.back() != 0xD9)
      std::abort();
  }
  if (split(stream, chunk) != whole) std::abort();
  return 0;
}

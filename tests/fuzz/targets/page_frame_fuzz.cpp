// The binary frame a page posts: whatever the bytes, a clear error or a call, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_frame_reader.hpp"
#include "framework/core/bridge/page_message_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    fw::Json call = fw::read_page_frame(std::span(data, size));
    fw::expand_byte_nodes(call);
    (void)call.dump(-1, ' ', false, fw::Json::error_handler_t::replace);
  } catch (const fw::Error&) {
  }
  return 0;
}

// A page's text message. Beyond not crashing, the reader must mean what a plain JSON parse means:
// once its byte nodes are expanded the tree equals the ordinary parse, and text the ordinary
// parser refuses is refused too. A raw NUL is never valid JSON; the ordinary parser takes it for
// the end of the text, so there only the reader's refusal is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_message_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the threshold, so short arrays become byte nodes too.
  const std::size_t threshold = data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  fw::Json plain = text.find('\0') == std::string_view::npos ? fw::Json::parse(text, nullptr, false)
                                                              : fw::Json(fw::Json::value_t::discarded);
  try {
    fw::Json read = fw::read_page_message(text, threshold);
    fw::expand_byte_nodes(read);
    if (plain.is_discarded() || read != plain) std::abort();
  } catch (const fw::Error&) {
    if (!plain.is_discarded()) std::abort();
  }
  return 0;
}

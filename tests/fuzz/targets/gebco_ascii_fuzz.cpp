// The elevation service's ASCII reply: a clear error or exactly rows × cols values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/core/util/error.hpp"
#include "gebco/gebco_ascii_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int64_t rows = data[0] % 6;
  const std::int64_t cols = data[1] % 6;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    auto values = velmora::parse_gebco_ascii(text, rows, cols);
    if (static_cast<std::int64_t>(values.size()) != rows * cols) std::abort();
  } catch (const fw::Error&) {
  }
  return 0;
}

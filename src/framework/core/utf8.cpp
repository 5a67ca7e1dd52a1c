/*
 * Classifies the lead byte first, which fixes the length and the bounds of the second byte, then
 * checks the rest against them.
 */
#include "utf8.hpp"

namespace fw {

std::size_t utf8_sequence_length(const char* p, const char* last) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const std::size_t available = static_cast<std::size_t>(last - p);
  const unsigned char lead = s[0];
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length test comes first, so no byte past `last` is read here; `s[0]` was read unchecked,
  // so `p` must lie before `last`.
  if (available < length || s[1] < low || s[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace fw

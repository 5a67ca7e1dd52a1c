/*
 * Checks single UTF-8 sequences and repairs whole texts. Both functions choose the length and the
 * second byte's bounds from the lead byte; the check answers 0 at the first mismatch, while the
 * repair must also know how many bytes were good, so it walks them itself.
 */
#include "framework/core/util/utf8.hpp"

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
  // The length is tested before `s[1]` is read, so a lead byte at the very end gives 0.
  if (available < length || s[1] < low || s[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return length;
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Allowed ranges of the second byte follow the Unicode table of well-formed sequences; an
    // ill-formed sequence is replaced by one U+FFFD per maximal valid prefix.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    if (length == 0) {
      text += kReplacement;
      ++i;
      continue;
    }
    std::size_t valid = 1;
    while (valid < length && i + valid < bytes.size()) {
      auto next = static_cast<unsigned char>(bytes[i + valid]);
      // ED A0 80 stops here at once, as A0 is above 9F; the two bytes left are then strays, which
      // makes three replacements.
      if (next < low || next > high) break;
      // The narrowed bounds hold for the second byte alone.
      low = 0x80, high = 0xBF;
      ++valid;
    }
    if (valid == length) text.append(bytes.substr(i, length));
    else text += kReplacement;
    // Skips just the bytes that matched: E2 82 41 gives one replacement for two bytes, and the 41
    // is read again as "A".
    i += valid;
  }
  return text;
}

}  // namespace fw

/*
 * Checks that fw::utf8_lossy keeps valid UTF-8 byte for byte and puts U+FFFD in place of what is
 * invalid.
 */
#include "framework/core/util/utf8.hpp"

#include <gtest/gtest.h>

namespace {

constexpr const char* R = "\xEF\xBF\xBD";  // U+FFFD

std::string cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) out += part;
  return out;
}

TEST(LossyUtf8, ReplacesEachInvalidSequenceOnce) {
  // The number of marks depends on how far the bytes could still begin a valid sequence. E2 82 is
  // a proper start of a three byte form, so together they give one mark; ED cannot be followed by
  // A0, so ED, A0 and 80 give one each.
  const struct {
    const char* name;
    // A std::string because a nul byte would end a C string; the row with one passes its length,
    // 3, for the same reason.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"empty", "", ""},
      {"ascii with line end", "$GPGGA,1*47\r\n", "$GPGGA,1*47\r\n"},
      {"nul bytes stay", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"two, three and four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lone continuation byte", "a\x80z", cat({"a", R, "z"})},
      {"bytes that never start a sequence", "\xC0\xC1\xF5\xFF", cat({R, R, R, R})},
      {"overlong slash", "\xC0\xAF", cat({R, R})},
      {"overlong three byte form", "\xE0\x80\xAF", cat({R, R, R})},
      {"surrogate", "\xED\xA0\x80", cat({R, R, R})},
      {"above U+10FFFF", "\xF4\x90\x80\x80", cat({R, R, R, R})},
      {"cut three byte sequence before ascii", "\xE2\x82" "A", cat({R, "A"})},
      {"cut four byte sequence at the end", "x\xF0\x9F\x98", cat({"x", R})},
      {"cut sequence followed by a new lead", "\xE2\x82\xC3\xA9", cat({R, "\xC3\xA9"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fw::utf8_lossy(c.bytes), c.text);
  }
}

}  // namespace

/*
 * Makes random page tokens and compares them, gathering the differences of all byte pairs into one
 * value before judging.
 */
#include "page_token.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

std::string make_page_token() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked for or be interrupted by a signal, so each pass
  // asks only for what is still unfilled.
  while (filled < bytes.size()) {
    ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Error("Making a page token failed: " + system_error_text(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0f];
  }
  return text;
}

bool tokens_equal(std::string_view a, std::string_view b) noexcept {
  // Tokens of different length return at once, which also keeps b[i] in range below.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace fw

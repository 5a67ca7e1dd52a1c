/*
 * Draws 16 bytes from the Linux getrandom call and spells them as lowercase hex.
 */
#include "framework/core/bridge/one_time_id.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "framework/core/util/error.hpp"
#include "framework/core/util/system_error_text.hpp"

namespace fw {

std::string one_time_id(std::string_view failed_step) {
  std::uint8_t bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    // A signal may interrupt the call before any byte arrives; that is retried, not reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(std::string(failed_step) + " failed: " + system_error_text(errno));
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (std::uint8_t byte : bytes) {
    // High half first: byte 0xA7 becomes "a7", so 16 bytes give 32 digits.
    id += kHex[byte >> 4];
    id += kHex[byte & 0x0f];
  }
  return id;
}

}  // namespace fw

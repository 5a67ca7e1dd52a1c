// The public key and signature files: a clear error or a verdict, never a crash. Input: a key
// text, a line feed, a signature text, a line feed, then the signed data.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "framework/core/util/error.hpp"
#include "updates/minisign.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto first = text.find('\n');
  const auto second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
  try {
    const velmora::MinisignPublicKey key = velmora::parse_minisign_public_key(text.substr(0, first));
    if (first == std::string::npos) return 0;
    const std::string signature = text.substr(first + 1, second - first - 1);
    const std::size_t body = second == std::string::npos ? size : second + 1;
    velmora::verify_minisign(std::span(data + body, size - body), signature, key);
  } catch (const fw::Error&) {
  }
  return 0;
}

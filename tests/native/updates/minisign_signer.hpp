#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace test {

/// A throw-away minisign key made with libsodium for one test process.
class MinisignSigner {
 public:
  MinisignSigner();
  /// The base64 of the public-key file, as the configuration holds it.
  std::string public_key_setting() const;
  /// The base64 of a signature file over `data`: prehashed ("ED") or legacy ("Ed").
  std::string sign(std::span<const std::uint8_t> data, bool prehashed = true,
                   const std::string& trusted_comment = "timestamp:1766102400\tfile:velmora3.tar.gz") const;
  /// The same signature with its trusted comment replaced after signing.
  std::string sign_then_change_comment(std::span<const std::uint8_t> data) const;

 private:
  std::array<std::uint8_t, 8> key_id_{};
  std::array<std::uint8_t, 32> public_key_{};
  std::array<std::uint8_t, 64> secret_key_{};
};

std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(const std::string& text);

}  // namespace test

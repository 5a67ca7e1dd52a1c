/*
 * Builds minisign public keys and signature files with libsodium, in the base64 form that wraps
 * the whole text file once more. The constructor makes the key pair and a random key id, and both
 * the public key and each signature carry that id so that they can be matched. A further method
 * produces a file whose trusted comment no longer fits its signature.
 */
#include "minisign_signer.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace test {

std::string base64(std::span<const std::uint8_t> bytes) {
  // The macro's length includes the terminating zero: 3 bytes need 4 characters plus 1, so 5 are
  // reserved and 4 remain after the resize.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::string base64(const std::string& text) {
  return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

MinisignSigner::MinisignSigner() {
  // Only a negative result is a failure; sodium_init returns 1 when the library was already
  // initialised.
  if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string MinisignSigner::public_key_setting() const {
  // Two tag bytes, 8 of key id and 32 of key make 42 bytes, which is 56 base64 characters.
  std::vector<std::uint8_t> raw{'E', 'd'};
  raw.insert(raw.end(), key_id_.begin(), key_id_.end());
  raw.insert(raw.end(), public_key_.begin(), public_key_.end());
  return base64("untrusted comment: minisign public key\n" + base64(raw) + "\n");
}

namespace {
std::array<std::uint8_t, 64> detached(std::span<const std::uint8_t> message, const std::array<std::uint8_t, 64>& sk) {
  std::array<std::uint8_t, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), sk.data());
  return signature;
}
}  // namespace

std::string MinisignSigner::sign(std::span<const std::uint8_t> data, bool prehashed,
                                 const std::string& trusted_comment) const {
  std::array<std::uint8_t, 64> signature{};
  if (prehashed) {
    std::array<std::uint8_t, 64> digest{};
    // In this mode the signature covers the 64-byte BLAKE2b digest instead of the data, and the
    // 'D' in the tag below tells a verifier so.
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    signature = detached(digest, secret_key_);
  } else {
    signature = detached(data, secret_key_);
  }
  std::vector<std::uint8_t> raw{'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
  raw.insert(raw.end(), key_id_.begin(), key_id_.end());
  raw.insert(raw.end(), signature.begin(), signature.end());
  // The second signature covers the first one's 64 bytes followed by the comment text, without the
  // "trusted comment: " prefix. This ties the comment to that signature.
  std::vector<std::uint8_t> global_message(signature.begin(), signature.end());
  global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
  const auto global = detached(global_message, secret_key_);
  return base64("untrusted comment: signature from minisign secret key\n" + base64(raw) + "\ntrusted comment: " +
                trusted_comment + "\n" + base64(global) + "\n");
}

std::string MinisignSigner::sign_then_change_comment(std::span<const std::uint8_t> data) const {
  const std::string original = "timestamp:1766102400\tfile:velmora3.tar.gz";
  std::string file;
  {
    // Decode, swap the comment line, encode again.
    const std::string encoded = sign(data, true, original);
    // Decoded base64 is shorter than its encoding, so this size suffices; `length` then gives the
    // real end.
    std::vector<std::uint8_t> decoded(encoded.size());
    std::size_t length = 0;
    sodium_base642bin(decoded.data(), decoded.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    file.assign(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(length));
  }
  const auto at = file.find(original);
  // Both signatures stay as they were. The one over the data still matches, while the one over the
  // comment does not.
  file.replace(at, original.size(), "timestamp:1766102400\tfile:velmora3-evil.tar.gz");
  return base64(file);
}

}  // namespace test

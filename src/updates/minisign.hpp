#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

/// An Ed25519 public key read from a minisign public-key file.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

/// Reads the configured key: the base64 text of a whole public-key file (an untrusted comment
/// line, then the base64 of "Ed", the key id and the key). Throws Error when it does not read.
MinisignPublicKey parse_minisign_public_key(const std::string& encoded_file);

/// Checks `data` against `encoded_signature` (the base64 text of a whole signature file), both
/// the legacy kind ("Ed", over the data) and the prehashed kind ("ED", over its BLAKE2b-512),
/// then the trusted comment's own signature. Throws Error with a text that names the signature.
void verify_minisign(std::span<const std::uint8_t> data, const std::string& encoded_signature,
                     const MinisignPublicKey& key);

}  // namespace velmora

/*
 * Computes SHA-256 digests through OpenSSL and formats them as script sources for a
 * content-security policy.
 */
#include "sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace asset_embed {

Sha256 sha256(std::string_view bytes) {
  Sha256 digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-256 digest failed");
  }
  return digest;
}

std::string csp_script_hash(const Sha256& digest) {
  // 32 bytes give 44 base64 characters; EVP_EncodeBlock also writes a terminating NUL.
  unsigned char base64[45];
  // Ten groups of three bytes and a padded rest of two make 11 * 4 = 44 characters; the returned
  // length leaves out the NUL.
  const int length = EVP_EncodeBlock(base64, digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), length) + "'";
}

}  // namespace asset_embed

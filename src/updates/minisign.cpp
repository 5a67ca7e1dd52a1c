/*
 * Reads a minisign public key and checks a minisign signature over a block of data, using
 * libsodium. Both inputs are whole minisign files encoded once more in base64, so each is decoded,
 * split into lines, and its key or signature line decoded again. `verify_minisign` compares the
 * key id, then checks the signature over the data, then the one over the trusted comment. It
 * returns normally only when all of them pass; each failure throws.
 */
#include "updates/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/util/error.hpp"

namespace velmora {

namespace {

// Both layouts start with two kind bytes and an eight-byte key id; a 32-byte key or a 64-byte
// signature follows, giving 42 and 74 bytes.
constexpr std::size_t kKeyFileBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

void start_sodium() {
  // Repeated calls are fine: libsodium returns 1 when it is already initialised, and only a
  // negative result is a failure.
  if (sodium_init() < 0) throw fw::Error("Verifying the update signature failed: libsodium did not start");
}

std::vector<std::uint8_t> decode_base64(std::string_view text, const char* what) {
  // Room for three bytes per four characters, plus slack for a partial group. A 56-character key
  // line gets 45 bytes and decodes to 42, to which the buffer is then cut.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Because `end` is passed, libsodium stops at a foreign character without failing; comparing
  // `end` with the end of the text is what rejects trailing garbage.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    throw fw::Error(std::string("Reading the ") + what + " failed: it is not valid base64");
  out.resize(length);
  return out;
}

// Accepts both line endings: "a\r\nb" gives "a" and "b". A closing newline adds no empty last
// line.
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string current;
  for (std::uint8_t byte : bytes) {
    if (byte == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(byte));
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

MinisignPublicKey parse_minisign_public_key(const std::string& encoded_file) {
  start_sodium();
  const auto lines = lines_of(decode_base64(encoded_file, "updater public key"));
  if (lines.size() < 2 || !starts_with(lines[0], "untrusted comment:"))
    throw fw::Error("Reading the updater public key failed: it is not a minisign public-key file");
  const auto raw = decode_base64(lines[1], "updater public key");
  if (raw.size() != kKeyFileBytes || raw[0] != 'E' || raw[1] != 'd')
    throw fw::Error("Reading the updater public key failed: it is not an Ed25519 minisign key");
  MinisignPublicKey key;
  // The length test above keeps these offsets in range: the id is bytes 2 to 9, the key bytes 10
  // to 41.
  std::copy_n(raw.begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw.begin() + 10, 32, key.key.begin());
  return key;
}

void verify_minisign(std::span<const std::uint8_t> data, const std::string& encoded_signature,
                     const MinisignPublicKey& key) {
  start_sodium();
  const auto lines = lines_of(decode_base64(encoded_signature, "update signature"));
  if (lines.size() < 4 || !starts_with(lines[0], "untrusted comment:") || !starts_with(lines[2], "trusted comment: "))
    throw fw::Error("Reading the update signature failed: it is not a minisign signature file");
  const auto raw = decode_base64(lines[1], "update signature");
  if (raw.size() != kSignatureBytes || raw[0] != 'E' || (raw[1] != 'd' && raw[1] != 'D'))
    throw fw::Error("Reading the update signature failed: the signature kind is not Ed25519");
  if (!std::equal(key.key_id.begin(), key.key_id.end(), raw.begin() + 2))
    throw fw::Error("The signature was created with a different key than the one provided");
  const std::uint8_t* signature = raw.data() + 10;

  bool valid = false;
  // Kind 'D' signs the 64-byte BLAKE2b hash of the data, kind 'd' the data itself.
  if (raw[1] == 'D') {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    valid = crypto_sign_verify_detached(signature, digest.data(), digest.size(), key.key.data()) == 0;
  } else {
    valid = crypto_sign_verify_detached(signature, data.data(), data.size(), key.key.data()) == 0;
  }
  if (!valid) throw fw::Error("The signature verification failed");

  // The trusted comment is signed together with the signature, so neither can be swapped alone.
  const std::string comment = lines[2].substr(std::strlen("trusted comment: "));
  const auto global = decode_base64(lines[3], "update signature");
  // The verify call takes no signature length and reads 64 bytes, so a shorter value must be
  // refused first.
  if (global.size() != crypto_sign_BYTES)
    throw fw::Error("Reading the update signature failed: the trusted comment's signature has the wrong length");
  // The signed bytes are the raw signature followed by the comment without its "trusted comment: "
  // label.
  std::vector<std::uint8_t> signed_part(signature, signature + 64);
  signed_part.insert(signed_part.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global.data(), signed_part.data(), signed_part.size(), key.key.data()) != 0)
    throw fw::Error("The signature verification failed: the trusted comment's signature does not match");
}

}  // namespace velmora

/*
 * Signs a short byte string with throwaway signers and checks which pairs of data, signature and
 * key verify_minisign accepts. Refused signatures are compared by their whole message, so the
 * wording is pinned too, while bad keys only have to throw fw::Error.
 */
#include "updates/minisign.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/util/error.hpp"
#include "minisign_signer.hpp"

namespace {

using velmora::parse_minisign_public_key;
using velmora::verify_minisign;

// Binary on purpose: a reader that stopped at the zero byte would never see the tail.
const std::vector<std::uint8_t> kPackage{'v', 'e', 'l', 'm', 'o', 'r', 'a', 0, 1, 2, 255};

// Turns the outcome into one string: empty when the signature verifies, else the fw::Error's
// message, whether it came from reading the key or from verifying.
std::string failure_of(const std::vector<std::uint8_t>& data, const std::string& signature,
                       const std::string& key_setting) {
  try {
    verify_minisign(data, signature, parse_minisign_public_key(key_setting));
    return "";
  } catch (const fw::Error& e) {
    return e.what();
  }
}

TEST(Minisign, AcceptsBothSignatureKinds) {
  test::MinisignSigner signer;
  EXPECT_EQ(failure_of(kPackage, signer.sign(kPackage, true), signer.public_key_setting()), "");
  EXPECT_EQ(failure_of(kPackage, signer.sign(kPackage, false), signer.public_key_setting()), "");
}

TEST(Minisign, RefusesWhatDoesNotMatch) {
  test::MinisignSigner signer, other;
  auto tampered = kPackage;
  // Turns the last byte from 255 into 254, behind the zero byte, so the whole length has to be
  // covered by the signature.
  tampered.back() ^= 1;
  const std::string key = signer.public_key_setting();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::string signature;
    std::string expected;
  } cases[] = {
      {"tampered prehashed", tampered, signer.sign(kPackage, true), "The signature verification failed"},
      {"tampered legacy", tampered, signer.sign(kPackage, false), "The signature verification failed"},
      {"other key", kPackage, other.sign(kPackage), "The signature was created with a different key than the one provided"},
      {"changed trusted comment", kPackage, signer.sign_then_change_comment(kPackage),
       "The signature verification failed: the trusted comment's signature does not match"},
      {"not base64", kPackage, "@@@", "Reading the update signature failed: it is not valid base64"},
      {"not a signature file", kPackage, test::base64("hello\n"),
       "Reading the update signature failed: it is not a minisign signature file"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of(c.data, c.signature, key), c.expected) << c.name;
}

TEST(Minisign, RefusesKeysThatDoNotRead) {
  test::MinisignSigner signer;
  // Carries the right "Ed" mark but is too short to hold a key.
  const std::vector<std::uint8_t> short_key{'E', 'd', 1, 2, 3};
  // Has the full 42 bytes (2 of mark, 8 of key id, 32 of key), so it is the mark "XX" that must be
  // refused.
  const std::vector<std::uint8_t> wrong_kind(42, 'X');
  for (const std::string& setting :
       {std::string("!!"), test::base64("no comment\n"),
        test::base64("untrusted comment: k\n" + test::base64(short_key) + "\n"),
        test::base64("untrusted comment: k\n" + test::base64(wrong_kind) + "\n")}) {
    EXPECT_THROW(parse_minisign_public_key(setting), fw::Error) << setting;
  }
  EXPECT_NO_THROW(parse_minisign_public_key(signer.public_key_setting()));
}

}  // namespace

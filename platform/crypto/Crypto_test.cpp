/*
 * Checks the digests and signature verification against published vectors and against keys made
 * during the test. The vectors tie the code to the standard, while the generated pairs allow one
 * input to be spoiled at a time. Refused signatures must give false and unusable keys must raise,
 * and the two outcomes are tested apart.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Signing_testsupport.h"

namespace {

// Reads two digits per byte, so "e556" gives 0xe5 and 0x56; a last odd digit is dropped.
std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

TEST(Sha256, MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A zero byte is data, not the end of the text, so this digest differs from that of "".
  EXPECT_EQ(Sha256(std::string(1, '\0'))[0], 0x6e);
}

// The first vector of the Ed25519 standard: the raw 64-byte form is what is checked.
TEST(Ed25519, VerifiesTheStandardVector) {
  const std::string key =
      "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n-----END PUBLIC KEY-----\n";
  const std::string signature = FromHex(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
  EXPECT_TRUE(VerifyEd25519("", signature, key));
  EXPECT_FALSE(VerifyEd25519("x", signature, key));
}

TEST(Ed25519, RefusesWhatWasNotSignedWithTheKey) {
  TTestSigningKey maker, other;
  // The length is given because the text holds a zero byte: 13 letters and blanks plus 3 more
  // bytes make 16.
  const std::string message = std::string("library bytes\0\x01\xff", 16);
  const std::string signature = maker.Sign(message);
  // Without a valid starting point the refusals below would prove nothing.
  ASSERT_TRUE(VerifyEd25519(message, signature, maker.PublicKeyPem()));

  std::string changedMessage = message;
  // One flipped bit is enough to spoil the signature.
  changedMessage[3] ^= 1;
  std::string changedSignature = signature;
  changedSignature[10] ^= 0x40;
  struct {
    const char* what;
    std::string message, signature, key;
  } const cases[] = {
      {"changed message", changedMessage, signature, maker.PublicKeyPem()},
      {"changed signature", message, changedSignature, maker.PublicKeyPem()},
      {"another key", message, signature, other.PublicKeyPem()},
      {"short signature", message, signature.substr(0, 63), maker.PublicKeyPem()},
      {"empty signature", message, "", maker.PublicKeyPem()},
      {"signature with extra bytes", message, signature + "\n", maker.PublicKeyPem()},
  };
  for (const auto& c : cases) EXPECT_FALSE(VerifyEd25519(c.message, c.signature, c.key)) << c.what;
}

TEST(Ed25519, KeysThatCannotBeUsedRaise) {
  // A well-formed key of another algorithm: it passes the PEM reader and fails at the type check.
  const std::string ecKey =
      "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEi+m65CywCq087swtyFPnn3rslhpO\n"
      "rGyO86dt8Cf0AVorAOEIC7zaN3vCsL9PsPaeLWM2sWW6Hr4CksHEKMiHEA==\n-----END PUBLIC KEY-----\n";
  for (const std::string& key : {std::string(), std::string("not a key"), ecKey}) {
    try {
      // The signature has the right size, so only the key can be at fault.
      VerifyEd25519("m", std::string(64, 'x'), key);
      ADD_FAILURE() << "accepted key " << key;
    } catch (const ECryptoError& failure) {
      EXPECT_FALSE(failure.Message().empty());
    }
  }
}

}  // namespace

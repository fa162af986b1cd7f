/*
 * Hashes bytes and checks signatures through OpenSSL, holding the library's objects in unique
 * pointers so that they are freed on a throw as well. A signature check parses the key first, so
 * an unusable key raises even if the signature is also bad, while a signature that does not fit
 * just gives false. Library failures become ECryptoError with the reason taken from OpenSSL's
 * error queue, which is then emptied so that old entries do not explain a later failure.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

template <auto Free>
struct TOpenSslDeleter {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};
using TBio = std::unique_ptr<BIO, TOpenSslDeleter<BIO_free>>;
using TKey = std::unique_ptr<EVP_PKEY, TOpenSslDeleter<EVP_PKEY_free>>;
using TMdContext = std::unique_ptr<EVP_MD_CTX, TOpenSslDeleter<EVP_MD_CTX_free>>;

// The library's reason for the last failure, and its error queue emptied.
std::string LibraryReason() {
  // Takes the oldest queued error; the result is null when the queue is empty or the code has no
  // text.
  const char* reason = ERR_reason_error_string(ERR_get_error());
  ERR_clear_error();
  return reason ? reason : "unknown reason";
}

TKey ReadPublicKey(std::string_view pem) {
  // The BIO reads the caller's memory without copying it, so it must not outlive `pem`.
  TBio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) throw ECryptoError("Cannot read the public key: " + LibraryReason());
  TKey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key) throw ECryptoError("The public key cannot be read: " + LibraryReason());
  // The PEM reader accepts other algorithms too, so the type needs its own check.
  if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) throw ECryptoError("The public key is not an Ed25519 key");
  return key;
}

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

TSha256Digest Sha256(std::string_view bytes) {
  TSha256Digest digest{};
  unsigned int size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) || size != digest.size())
    throw ECryptoError("SHA-256 failed: " + LibraryReason());
  return digest;
}

std::string Sha256Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : Sha256(bytes)) {
    // High half first: 0x6e gives '6', then 'e'.
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKeyPem) {
  TKey key = ReadPublicKey(publicKeyPem);
  if (signature.size() != kEd25519SignatureSize) return false;
  TMdContext context(EVP_MD_CTX_new());
  // No digest is named because Ed25519 does its own hashing.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    throw ECryptoError("Cannot check the signature: " + LibraryReason());
  int verdict =
      EVP_DigestVerify(context.get(), Bytes(signature), signature.size(), Bytes(message), message.size());
  // A refused signature can leave entries in the queue.
  ERR_clear_error();
  return verdict == 1;
}

#pragma once
// Digests and signature checks on OpenSSL. Signatures are Ed25519, detached and raw:
// the 64 signature bytes over the whole message, as `openssl pkeyutl -sign -rawin`
// writes them. Public keys are PEM texts ("-----BEGIN PUBLIC KEY-----").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

// A key that cannot be used, or a failure inside the library (its reason in the text).
QX_EXCEPTION(ECryptoError, Exception);

using TSha256Digest = std::array<std::uint8_t, 32>;
TSha256Digest Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);  // lower-case hex digits

inline constexpr std::size_t kEd25519SignatureSize = 64;

// True when `signature` is a valid signature of `message` under the key. False for a
// signature that does not verify (also one of the wrong size); ECryptoError when the
// key text holds no Ed25519 public key.
bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKeyPem);

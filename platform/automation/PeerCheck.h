#pragma once
// The transport's check of its peer beyond loopback: both ends hold a shared secret
// from a file only its owner may read; the server sends a fresh random challenge and
// the client answers with HMAC-SHA256 of it under the secret. The secret itself never
// travels, and is never written into a message.
#include <string>
#include <string_view>

// The secret of `path`: its bytes without a trailing line break. EOSError when the
// file cannot be read; Exception when others than its owner may read or write it, or
// when it holds fewer than kMinSecretBytes bytes.
std::string ReadSharedSecret(const std::string& path);
inline constexpr std::size_t kMinSecretBytes = 16;

std::string NewChallenge();  // random bytes from the system
std::string ChallengeAnswer(std::string_view secret, std::string_view challenge);
// In time that does not depend on where the answers differ.
bool IsRightAnswer(std::string_view secret, std::string_view challenge, std::string_view answer);

// 127.0.0.0/8: only this machine can reach it.
bool IsLoopbackAddress(const std::string& address);

/*
 * Reads the shared secret and does the arithmetic of the challenge check. A server makes a
 * challenge with NewChallenge, the client feeds it to ChallengeAnswer, and the server computes the
 * same value again in IsRightAnswer.
 */
#include "platform/automation/PeerCheck.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/SysUtils.h"

namespace {
constexpr std::size_t kChallengeBytes = 32;
constexpr off_t kMaxSecretFileBytes = 4096;
}  // namespace

std::string ReadSharedSecret(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw EOSError("Cannot open the secret file " + path, errno);
  struct stat st {};
  std::string secret;
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read.
  const bool statted = fstat(fd, &st) == 0;
  if (statted && S_ISREG(st.st_mode) && st.st_size <= kMaxSecretFileBytes) {
    secret.resize(static_cast<std::size_t>(st.st_size));
    const ssize_t n = read(fd, secret.data(), secret.size());
    secret.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  }
  // Closed before the checks that throw, so that none of them leaks the descriptor.
  close(fd);
  if (!statted || !S_ISREG(st.st_mode)) throw Exception("The secret file " + path + " is not a regular file");
  // The mask 077 covers every right of group and others: 0640 leaves 040 and is refused, 0400
  // leaves 0 and passes.
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    throw Exception("The secret file " + path + " must belong to this user and be readable by its owner only");
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  // Counted after the line breaks are gone. A file above kMaxSecretFileBytes was not read, so it
  // is empty here and refused too.
  if (secret.size() < kMinSecretBytes)
    throw Exception("The secret file " + path + " must hold at least " + std::to_string(kMinSecretBytes) + " bytes");
  return secret;
}

std::string NewChallenge() {
  std::string challenge(kChallengeBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(challenge.data()), static_cast<int>(challenge.size())) != 1)
    throw Exception("No random bytes for the peer check");
  return challenge;
}

std::string ChallengeAnswer(std::string_view secret, std::string_view challenge) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char*>(challenge.data()), challenge.size(), mac, &length))
    throw Exception("The peer check cannot compute its answer");
  return std::string(reinterpret_cast<const char*>(mac), length);
}

bool IsRightAnswer(std::string_view secret, std::string_view challenge, std::string_view answer) {
  const std::string expected = ChallengeAnswer(secret, challenge);
  // The lengths must match first, because the comparison reads expected.size() bytes from both.
  return answer.size() == expected.size() && CRYPTO_memcmp(answer.data(), expected.data(), expected.size()) == 0;
}

bool IsLoopbackAddress(const std::string& address) {
  in_addr addr{};
  return inet_pton(AF_INET, address.c_str(), &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
}

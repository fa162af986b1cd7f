/*
 * Checks which secret files are accepted, that an answer fits just its own secret and challenge,
 * and where the loopback range ends. The file cases write real files with real permission bits,
 * since the checks read those from the file system.
 */
#include "platform/automation/PeerCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/rtl/SysUtils.h"

namespace {

std::string SecretFile(const std::string& text, mode_t mode) {
  // Mode and length make up the name, so cases that differ in either get separate files.
  const std::string path = ::testing::TempDir() + "peer-secret-" + std::to_string(mode) + "-" +
                           std::to_string(text.size());
  // A file left by an earlier run may be read-only, and opening it for writing would then fail.
  std::remove(path.c_str());
  // The temporary stream is closed at the end of this statement, so the text is on file before the
  // mode changes.
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
  return path;
}

TEST(PeerCheck, TheSecretFileMustBeTheOwnersAlone) {
  EXPECT_EQ(ReadSharedSecret(SecretFile("0123456789abcdef-secret\n", 0600)), "0123456789abcdef-secret");
  EXPECT_EQ(ReadSharedSecret(SecretFile("0123456789abcdef", 0400)), "0123456789abcdef");
  struct Case {
    std::string Path, Message;
  };
  const Case refused[] = {
      {SecretFile("0123456789abcdef-group", 0640), "readable by its owner only"},
      {SecretFile("0123456789abcdef-world", 0604), "readable by its owner only"},
      {SecretFile("0123456789abcdef-write", 0620), "readable by its owner only"},
      {SecretFile("short\n", 0600), "at least 16 bytes"},
      {::testing::TempDir(), "not a regular file"},
  };
  for (const Case& c : refused) {
    try {
      ReadSharedSecret(c.Path);
      ADD_FAILURE() << c.Path;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
      // The group, world and write cases start with these bytes, and the path holds only mode and
      // length, so a match would come from the secret.
      EXPECT_EQ(e.Message().find("0123456789abcdef"), std::string::npos) << "the secret shows in the message";
    }
  }
  EXPECT_THROW(ReadSharedSecret("/nonexistent/secret"), EOSError);
}

TEST(PeerCheck, OnlyTheSecretAnswersItsChallenge) {
  const std::string secret = "0123456789abcdef", challenge = NewChallenge();
  EXPECT_EQ(challenge.size(), 32u);
  EXPECT_NE(NewChallenge(), challenge);
  const std::string answer = ChallengeAnswer(secret, challenge);
  EXPECT_TRUE(IsRightAnswer(secret, challenge, answer));
  // The refusals vary one thing at a time: the secret, the challenge, then the answer's length,
  // one byte short and empty.
  EXPECT_FALSE(IsRightAnswer(secret + "x", challenge, answer));
  EXPECT_FALSE(IsRightAnswer(secret, NewChallenge(), answer));
  EXPECT_FALSE(IsRightAnswer(secret, challenge, answer.substr(1)));
  EXPECT_FALSE(IsRightAnswer(secret, challenge, ""));
  EXPECT_EQ(answer.find(secret), std::string::npos);
}

TEST(PeerCheck, LoopbackIsOneHundredAndTwentySevenSlashEight) {
  for (const char* address : {"127.0.0.1", "127.1.2.3", "127.255.255.255"}) EXPECT_TRUE(IsLoopbackAddress(address));
  for (const char* address : {"0.0.0.0", "10.0.0.1", "128.0.0.1", "192.168.1.1", "localhost", ""})
    EXPECT_FALSE(IsLoopbackAddress(address)) << address;
}

}  // namespace

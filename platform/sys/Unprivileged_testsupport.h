#pragma once
// Test support (header only, for test programs): file-permission checks that also
// hold when the tests run as root.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs `write` in a child process as the unprivileged user "nobody" when the tests run
// as root, so that folder permissions apply to it; else runs it directly. The folders
// the child needs must be open to others.
inline bool RunUnprivileged(const std::function<bool()>& write) {
  if (::geteuid() != 0) return write();
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(write() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not drop privileges";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

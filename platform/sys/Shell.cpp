#include "platform/sys/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/sys/Paths.h"

extern char** environ;

namespace {

// xdg-open found on PATH. The child is reaped in the background, so that an opener
// that keeps running leaves no zombie and the caller does not wait for it.
bool DesktopOpen(const std::string& localPath) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(localPath.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

struct TOpenerSlot {
  std::mutex Lock;
  TShellOpener Opener;
};

TOpenerSlot& Slot() {
  static TOpenerSlot slot;
  return slot;
}

}  // namespace

bool ShellOpen(std::string_view path) {
  std::error_code error;
  // Absolute, so that a name beginning with "-" is never taken for an option.
  std::string local = std::filesystem::absolute(ToLocalPath(path), error).string();
  if (error || local.empty()) return false;
  TShellOpener opener;
  {
    std::lock_guard lock(Slot().Lock);
    opener = Slot().Opener;
  }
  return opener ? opener(local) : DesktopOpen(local);
}

TShellOpener SetShellOpener(TShellOpener opener) {
  std::lock_guard lock(Slot().Lock);
  std::swap(Slot().Opener, opener);
  return opener;
}

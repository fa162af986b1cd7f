/*
 * Starts programs with posix_spawn and returns without waiting for them. ShellOpen and
 * StartProgramIn both map the path to an absolute local one, and each child that is spawned goes
 * to a background thread for reaping. ShellOpen first asks a shared slot, guarded by a mutex, for
 * a replacement opener and falls back to xdg-open.
 */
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
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means trying again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// True means that xdg-open was started, not that it managed to open the path.
bool DesktopOpen(const std::string& localPath) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(localPath.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  ReapInBackground(pid);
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
    // The opener is copied under the lock and called after its release, so it may itself call
    // SetShellOpener without a deadlock.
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

bool StartProgramIn(std::string_view path, const std::vector<std::string>& args, std::string_view folder) {
  std::error_code error;
  const std::string program = std::filesystem::absolute(ToLocalPath(path), error).string();
  const std::string dir = ToLocalPath(folder);
  if (error || !FileExists(program) || !DirectoryExists(dir)) return false;
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once words is complete, because growing the vector could move the
  // strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child only. The program path is absolute, so it does not depend on
  // that change.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  ReapInBackground(pid);
  return true;
}

#pragma once
// Test support: sliphostd as a child process with its standard output on a pipe,
// stopped with SIGTERM. The test target defines SLIPHOSTD_PATH.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

class TSlipHostDaemon {
 public:
  explicit TSlipHostDaemon(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), SLIPHOSTD_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, SLIPHOSTD_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("posix_spawn");
  }
  // Serves `database` on a port the system picks.
  explicit TSlipHostDaemon(const std::string& database) : TSlipHostDaemon(std::vector<std::string>{database, "0"}) {}
  TSlipHostDaemon(const TSlipHostDaemon&) = delete;
  TSlipHostDaemon& operator=(const TSlipHostDaemon&) = delete;
  ~TSlipHostDaemon() {
    if (pid_ > 0) Stop();
    close(out_);
  }

  // The first line of output; '' when the daemon ends (or stays silent) first.
  std::string FirstLine() {
    std::string line;
    char c;
    for (int i = 0; i < 4096; ++i) {
      pollfd p = {out_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0 || read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  // The port of "listening on ADDRESS:PORT"; 0 when the line says none.
  static std::uint16_t PortOf(const std::string& line) {
    std::size_t colon = line.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
  }
  std::uint16_t Port() { return PortOf(FirstLine()); }

  int Stop() {
    kill(pid_, SIGTERM);
    return Wait();
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

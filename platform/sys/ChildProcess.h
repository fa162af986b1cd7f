#pragma once
// Test support (header only, for test programs): a program run as a child process
// with its standard output and standard error on pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

class TChildProcess {
 public:
  enum TStream { Out = 0, Err = 1 };

  // Starts `path` with `args` in `folder` (the current one when empty).
  TChildProcess(const std::string& path, std::vector<std::string> args, const std::string& folder = "") {
    int pipes[2][2];
    if (pipe2(pipes[Out], O_CLOEXEC) != 0 || pipe2(pipes[Err], O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[Out][1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes[Err][1], STDERR_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int s : {Out, Err}) {
      close(pipes[s][1]);
      fds_[s] = pipes[s][0];
    }
    if (rc != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + path);
    }
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  ~TChildProcess() {
    if (pid_ > 0) Stop();
    for (int fd : fds_) close(fd);
  }

  // The next line of `stream` without its line break; '' when the stream ends (or
  // stays silent for `timeoutMs`) first.
  std::string ReadLine(TStream stream = Out, int timeoutMs = 30000) {
    std::string line;
    char c;
    for (int i = 0; i < 65536; ++i) {
      pollfd p = {fds_[stream], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0 || read(fds_[stream], &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  int Stop(int signal = SIGTERM) {
    kill(pid_, signal);
    return Wait();
  }

  // Reads both streams to their end (see Text), then waits for the exit: its code,
  // or -1 when a signal ended the child.
  int Wait() {
    std::string* texts[] = {&out_, &err_};
    for (bool open[] = {true, true}; open[Out] || open[Err];) {
      pollfd p[] = {{open[Out] ? fds_[Out] : -1, POLLIN, 0}, {open[Err] ? fds_[Err] : -1, POLLIN, 0}};
      if (poll(p, 2, 30000) <= 0) break;
      for (int s : {Out, Err}) {
        if (!p[s].revents) continue;
        char buffer[4096];
        const ssize_t n = read(fds_[s], buffer, sizeof buffer);
        if (n <= 0) open[s] = false;
        else texts[s]->append(buffer, static_cast<std::size_t>(n));
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What `stream` carried after the lines read, once Wait has returned.
  const std::string& Text(TStream stream) const { return stream == Out ? out_ : err_; }

 private:
  pid_t pid_ = -1;
  int fds_[2] = {-1, -1};
  std::string out_, err_;
};

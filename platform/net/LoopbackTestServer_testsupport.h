#pragma once
// Test support (header only): the base of the small servers the tests start on a
// loopback port. One thread takes the connections one after another and hands each to
// Answer; the destructor stops it within moments, whatever Answer waits for, as long as
// Answer waits through Stopping.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

class TLoopbackTestServer {
 public:
  TLoopbackTestServer(const TLoopbackTestServer&) = delete;
  TLoopbackTestServer& operator=(const TLoopbackTestServer&) = delete;

  int Port() const { return port_; }

 protected:
  TLoopbackTestServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    if (::pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  }
  virtual ~TLoopbackTestServer() {
    Stop();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  // The derived class starts the thread last in its constructor and stops it first in
  // its destructor, so that Answer never runs on a part-made object.
  void Start() { thread_ = std::thread([this] { Serve(); }); }
  void Stop() {
    if (!thread_.joinable()) return;
    char c = 1;
    (void)!::write(stop_[1], &c, 1);
    thread_.join();
  }

  // One connection; the server closes it afterwards.
  virtual void Answer(int client) = 0;

  // Waits up to timeoutMs (-1 for ever) for the server to stop or `fd` to be readable;
  // true when the server stops.
  bool Stopping(int timeoutMs, int fd = -1) {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
    return fds[0].revents != 0;
  }

  static void Send(int client, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  void Serve() {
    while (!Stopping(-1, listen_)) {
      int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

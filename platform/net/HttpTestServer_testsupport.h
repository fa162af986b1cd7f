#pragma once
// Test support (header only): a small HTTP/1.0 server on a loopback port, run on a
// thread of the test, that answers each path by a script of replies and can misbehave
// on purpose: an error status, a body cut short, a stalled reply, a body larger than
// it declares (or no declared length), a redirect.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TTestReply {
  int Status = 200;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  // Sends only this many bytes of the body (its full length declared), then closes.
  std::size_t CutAfter = std::string::npos;
  bool Stall = false;             // sends the headers, then nothing until the server stops
  bool DeclareLength = true;      // false: no Content-Length, the end of the body is the close

  static TTestReply Ok(std::string body) { return {200, std::move(body), {}}; }
  static TTestReply Status404() { return {404, "not here", {}}; }
  static TTestReply Redirect(const std::string& location) { return {302, "", {{"Location", location}}}; }
};

class THttpTestServer {
 public:
  THttpTestServer() {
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
    thread_ = std::thread([this] { Serve(); });
  }
  ~THttpTestServer() {
    char c = 1;
    (void)!::write(stop_[1], &c, 1);
    thread_.join();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  THttpTestServer(const THttpTestServer&) = delete;
  THttpTestServer& operator=(const THttpTestServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // The replies to `path` in turn; the last one repeats. Unscripted paths get 404.
  void Script(const std::string& path, std::vector<TTestReply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[path] = std::move(replies);
  }
  void Serve(const std::string& path, std::string body) { Script(path, {TTestReply::Ok(std::move(body))}); }

  // The paths requested so far, in order.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  bool Stopping(int timeoutMs, int fd = -1) {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
    return fds[0].revents != 0;
  }

  void Serve() {
    while (!Stopping(-1, listen_)) {
      int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }

  std::string ReadRequestPath(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      if (Stopping(5000, client)) return {};
      ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) return {};
      request.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t start = request.find(' ') + 1, end = request.find(' ', start);
    return start == 0 || end == std::string::npos ? std::string() : request.substr(start, end - start);
  }

  TTestReply NextReply(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(path);
    auto script = scripts_.find(path);
    if (script == scripts_.end() || script->second.empty()) return TTestReply::Status404();
    TTestReply reply = script->second.front();
    if (script->second.size() > 1) script->second.erase(script->second.begin());
    return reply;
  }

  static void Send(int client, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  void Answer(int client) {
    std::string path = ReadRequestPath(client);
    if (path.empty()) return;
    TTestReply reply = NextReply(path);
    std::string head = "HTTP/1.0 " + std::to_string(reply.Status) + " Scripted\r\n";
    if (reply.DeclareLength) head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    for (const auto& [name, value] : reply.Headers) head += name + ": " + value + "\r\n";
    Send(client, head + "\r\n");
    if (reply.Stall) {
      Stopping(-1);
      return;
    }
    Send(client, reply.Body.substr(0, reply.CutAfter));
  }

  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<TTestReply>> scripts_;
  std::vector<std::string> requests_;
};

#pragma once
// Test support (header only): a small HTTP/1.0 server on a loopback port, run on a
// thread of the test, that answers each path by a script of replies and can misbehave
// on purpose: an error status, a body cut short, a stalled reply, a body larger than
// it declares (or no declared length), a redirect.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/LoopbackTestServer_testsupport.h"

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

class THttpTestServer : public TLoopbackTestServer {
 public:
  THttpTestServer() { Start(); }
  ~THttpTestServer() override { Stop(); }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }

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

  void Answer(int client) override {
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

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<TTestReply>> scripts_;
  std::vector<std::string> requests_;
};

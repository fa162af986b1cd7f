#pragma once
// Automation calls between processes over TCP. Each call is one request frame and one
// reply frame: a 32-bit little-endian payload length, then one encoded Variant.
//   request: [kind (0 method, 1 get, 2 put), name, [args...]]
//   reply:   [0, result, [[index, value]...]]  changed by-reference arguments
//            [1, exception class, message]     the call failed
// A server with a shared secret (PeerCheck.h) first sends [2, challenge]; the client
// answers [3, answer] and gets [0, Empty, []] or a failure, before any call.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/rtl/Variant.h"

class TSocket;

inline constexpr std::uint32_t kMaxFrameSize = 64u << 20;  // payload bytes
inline constexpr int kDefaultConnectTimeoutMs = 5000;
inline constexpr int kDefaultCallTimeoutMs = 60000;
// A request frame that has begun must be complete within this time on the server.
inline constexpr int kDefaultFrameTimeoutMs = 30000;
// Connections a server serves at once; one more is refused at once.
inline constexpr int kDefaultMaxConnections = 256;
// A connection without a request for this long is closed (a user may leave a form
// open over a meeting, so this is long).
inline constexpr int kDefaultIdleTimeoutMs = 30 * 60 * 1000;
// What decoding one request may build on the server (requests are commands and
// texts, far below this).
inline constexpr std::size_t kMaxRequestDecodedSize = std::size_t{128} << 20;

// A request that does not decode or has the wrong shape; the server answers it with a
// failure and closes that connection.
QX_EXCEPTION(EFrameError, Exception);

// Runs one request payload against `target` and gives the reply payload. A failure
// of the call becomes a failure reply; EFrameError when the payload is malformed.
std::string HandleRequestFrame(IDispatch& target, std::string_view payload);

// True while this thread serves a call of a TAutomationServer whose client has gone
// or whose server is stopping: a long call asks now and then and ends early. False on
// any other thread.
bool CallAbandoned();

// Serves automation calls: every accepted connection gets its own object from the
// factory and its own thread, and keeps the object until it closes. Beyond the
// connection limit, or when no thread can be made, a connection is refused at once:
// it gets a failure reply naming the reason and is closed. Whatever goes wrong inside
// a connection, running out of memory included, ends that connection only.
class TAutomationServer {
 public:
  explicit TAutomationServer(std::function<DispatchPtr()> factory, std::string bindAddress = "127.0.0.1",
                             std::uint16_t port = 0);
  ~TAutomationServer();  // stops
  TAutomationServer(const TAutomationServer&) = delete;
  TAutomationServer& operator=(const TAutomationServer&) = delete;

  // Before Start.
  void SetFrameTimeoutMs(int ms) { frameTimeoutMs_ = ms; }
  void SetMaxConnections(int count) { maxConnections_ = count; }
  void SetIdleTimeoutMs(int ms) { idleTimeoutMs_ = ms; }
  // Every peer must prove it holds `secret` before its first call.
  void SetSecret(std::string secret) { secret_ = std::move(secret); }
  // Gets one line for each connection refused or closed on an error, naming the peer
  // and the reason (never what was sent); called from the connection's thread.
  // Before Start.
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  void Start();  // binds and listens; EOSError when that fails
  // Closes the listener and every connection, waits for calls in progress to end.
  void Stop();
  std::uint16_t Port() const { return port_; }  // the bound port once started
  int ConnectionCount() const;  // connections open now

 private:
  struct Connection;
  void AcceptLoop();
  void Admit(TSocket accepted);
  void Refuse(TSocket accepted, const std::string& reason);
  void Serve(Connection& conn);
  std::string ServeConnection(int fd);
  bool PeerKnowsTheSecret(int fd);
  // Empty when the connection ended in order; else why it was closed.
  std::string ServeRequests(int fd, IDispatch& object);
  void LogLine(const std::string& line) const;
  void ReapFinished();

  std::function<DispatchPtr()> factory_;
  std::string bindAddress_;
  std::uint16_t port_;
  int frameTimeoutMs_ = kDefaultFrameTimeoutMs;
  int maxConnections_ = kDefaultMaxConnections;
  int idleTimeoutMs_ = kDefaultIdleTimeoutMs;
  std::string secret_;
  std::function<void(const std::string&)> log_;
  int listenFd_ = -1;
  int wakeFd_ = -1;  // readable once stopping: wakes every waiting thread
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::list<std::unique_ptr<Connection>> connections_;
};

// A proxy object for the server at host:port; calls on it are serialized. EOleError
// when the connection cannot be made within connectTimeoutMs (with a secret: or the
// server does not take it), and on any call whose reply does not arrive within
// callTimeoutMs or whose connection is lost; after such a failure the proxy stays
// closed.
DispatchPtr ConnectAutomation(std::string host, std::uint16_t port, int connectTimeoutMs = kDefaultConnectTimeoutMs,
                              int callTimeoutMs = kDefaultCallTimeoutMs, const std::string& secret = "");

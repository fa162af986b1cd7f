/*
 * Carries IDispatch calls between processes, one frame for a request and one for its reply. The
 * server gives each admitted connection a thread and an object of its own from the factory, and
 * that thread reads a request, invokes the object and writes the reply until the peer leaves, a
 * limit is hit or Stop is called. On the client a proxy turns Invoke into such an exchange. When a
 * secret is set, a challenge, an answer and a verdict come before the first request. The server's
 * waits also watch wakeFd_, which is how Stop reaches them.
 */
#include "platform/automation/Transport.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/automation/Automation.h"
#include "platform/automation/FrameIo.h"
#include "platform/automation/PeerCheck.h"
#include "platform/automation/VariantCodec.h"

namespace {

// The first item of every frame except a request, so both ends must agree on these numbers.
enum : int { kReplyOk = 0, kReplyFailed = 1, kChallenge = 2, kAnswer = 3 };
// Keeps frames small while the peer has not yet proved itself.
constexpr std::uint32_t kMaxHandshakeFrame = 1024;

// True for a one-dimensional array counted from 0. A count of 3 asks for bounds 0 to 2; a negative
// count accepts any length.
bool IsList(const Variant& v, int count) {
  return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == 0 && (count < 0 || v.HighBound(1) == count - 1);
}

// The caller must have checked the value with IsList. An empty list has the upper bound -1 and
// gives no items.
std::vector<Variant> ListToVector(const Variant& list) {
  std::vector<Variant> items;
  items.reserve(static_cast<std::size_t>(list.HighBound(1) + 1));
  for (std::int64_t i = 0; i <= list.HighBound(1); ++i) items.push_back(list[static_cast<int>(i)]);
  return items;
}

Variant VectorToList(const std::vector<Variant>& items) {
  // No items gives the bounds 0 to -1, an empty list that IsList still accepts for any length.
  Variant list = Variant::CreateArray({0, static_cast<int>(items.size()) - 1});
  for (std::size_t i = 0; i < items.size(); ++i) list[static_cast<int>(i)] = items[i];
  return list;
}

std::string FailureReply(std::string_view className, std::string_view message) {
  return EncodeVariant(VarArrayOf({kReplyFailed, std::string(className), std::string(message)}));
}

struct Request {
  TInvokeKind Kind;
  std::string Name;
  std::vector<Variant> Args;
};

// Every defect of the frame becomes an EFrameError, which the server answers by closing the
// connection, unlike a failure of the called method.
Request DecodeRequest(std::string_view payload) {
  Variant request;
  try {
    request = DecodeVariant(payload, kMaxRequestDecodedSize);
  } catch (const EVariantCodecError& e) {
    throw EFrameError("Malformed request: " + e.Message());
  }
  // The shape is tested first, because the items may be indexed only once it is known to be right.
  if (!IsList(request, 3) || request[0].VarType() != varInteger || request[1].VarType() != varString ||
      !IsList(request[2], -1))
    throw EFrameError("Malformed request: not [kind, name, arguments]");
  const int kind = request[0].AsInteger();
  // Must come before the cast below, which would accept any number.
  if (kind < 0 || kind > 2) throw EFrameError("Malformed request: invocation kind " + std::to_string(kind));
  return {static_cast<TInvokeKind>(kind), request[1].AsString(), ListToVector(request[2])};
}

// [[index, value]...] of the arguments the callee changed.
Variant ChangedArgs(const std::vector<Variant>& before, const std::vector<Variant>& after) {
  std::vector<Variant> changed;
  // After a swap of "a" and "b" the result is [[0, "b"], [1, "a"]]; unchanged arguments are not
  // sent. The size test comes first so that before[i] is read only where it exists.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i >= before.size() || !(before[i] == after[i])) changed.push_back(VarArrayOf({static_cast<int>(i), after[i]}));
  return VectorToList(changed);
}

std::string TooLargeMessage(std::uint64_t length) {
  return "Frame of " + std::to_string(length) + " bytes exceeds the limit of " + std::to_string(kMaxFrameSize) + " bytes";
}

std::string InvokeToReply(IDispatch& target, Request& request) {
  // Invoke changes the arguments in place, so the comparison needs a copy from before the call.
  const std::vector<Variant> before = request.Args;
  try {
    Variant result = target.Invoke(request.Name, request.Kind, request.Args);
    std::string reply = EncodeVariant(VarArrayOf({kReplyOk, result, ChangedArgs(before, request.Args)}));
    // A small failure takes the place of the oversized reply, so the client learns the reason and
    // the connection stays usable.
    if (reply.size() > kMaxFrameSize) return FailureReply("EOleError", "Reply: " + TooLargeMessage(reply.size()));
    return reply;
  } catch (const Exception& e) {
    // The class name travels along and becomes the Source of the client's EOleException.
    return FailureReply(e.ClassName(), e.Message());
  } catch (const std::exception& e) {
    return FailureReply("Exception", e.what());
  }
}

}  // namespace

std::string HandleRequestFrame(IDispatch& target, std::string_view payload) {
  // Decoding stands outside the try of InvokeToReply: a malformed frame throws to the caller,
  // while a failing method yields an ordinary reply.
  Request request = DecodeRequest(payload);
  return InvokeToReply(target, request);
}

// ---- server ----

struct TAutomationServer::Connection {
  TSocket Socket;
  std::thread Thread;
  // Set by Serve as its last step. ReapFinished joins only threads that have set it, so the
  // accepting thread is not held up by a live connection.
  std::atomic<bool> Done{false};
};

namespace {

// The call a connection thread is serving, for CallAbandoned.
struct TCallWatch {
  int Fd;
  int WakeFd;
};
// One per thread, so each connection sees its own call; null outside a call.
thread_local const TCallWatch* tCallWatch = nullptr;

class TWatchedCall {
 public:
  explicit TWatchedCall(const TCallWatch& watch) { tCallWatch = &watch; }
  // Runs also when the call throws, so the pointer does not outlive the call it describes.
  ~TWatchedCall() { tCallWatch = nullptr; }
  TWatchedCall(const TWatchedCall&) = delete;
  TWatchedCall& operator=(const TWatchedCall&) = delete;
};

std::string RefusedReason(int maxConnections) {
  return "the server serves at most " + std::to_string(maxConnections) + " connections at once";
}

}  // namespace

// Meant to be asked from inside a long call, on the thread that serves it. Looks without waiting
// and is true once the peer has closed its sending side or Stop was called; on any other thread it
// is false.
bool CallAbandoned() {
  if (!tCallWatch) return false;
  pollfd fds[2] = {{tCallWatch->Fd, POLLRDHUP, 0}, {tCallWatch->WakeFd, POLLIN, 0}};
  if (poll(fds, 2, 0) <= 0) return false;
  return (fds[1].revents & POLLIN) || (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR));
}

TAutomationServer::TAutomationServer(std::function<DispatchPtr()> factory, std::string bindAddress, std::uint16_t port)
    : factory_(std::move(factory)), bindAddress_(std::move(bindAddress)), port_(port) {}

TAutomationServer::~TAutomationServer() { Stop(); }

void TAutomationServer::Start() {
  // stopping_ stays set after Stop, so a stopped server cannot be started again.
  if (listenFd_ >= 0 || stopping_) throw Exception("Automation server already started");
  std::uint16_t bound = 0;
  // The local socket owns the listener until nothing below can raise an OS error, so a failing
  // eventfd does not leak it.
  TSocket listener = ListenTcp(bindAddress_, port_, bound);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) RaiseLastOSError();
  // Replaces a requested port 0 by the real one before any connection can arrive.
  port_ = bound;
  listenFd_ = listener.Release();
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TAutomationServer::Stop() {
  // The exchange lets one caller through; a later Stop, such as the destructor's, returns at once.
  if (listenFd_ < 0 || stopping_.exchange(true)) return;
  const std::uint64_t one = 1;
  // No code here reads the counter back, so the descriptor stays readable and ends the present
  // waits as well as later ones.
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  // Joined first, so that no connection can be added once the list is taken.
  acceptThread_.join();
  std::list<std::unique_ptr<Connection>> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(connections_);
  }
  // Joined without the lock, so ConnectionCount does not have to wait for calls that are still
  // finishing.
  for (auto& conn : all) conn->Thread.join();
  // Only now has every thread that polled these descriptors ended; closed earlier, their numbers
  // could be reused under a running poll.
  close(listenFd_);
  close(wakeFd_);
}

int TAutomationServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  int open = 0;
  // A finished connection that is not yet reaped takes no place under the limit.
  for (const auto& conn : connections_) open += conn->Done ? 0 : 1;
  return open;
}

// Runs when a new connection arrives, so finished threads stay in the list until then or until
// Stop.
void TAutomationServer::ReapFinished() {
  std::lock_guard lock(mutex_);
  for (auto it = connections_.begin(); it != connections_.end();) {
    if ((*it)->Done) {
      (*it)->Thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void TAutomationServer::LogLine(const std::string& line) const {
  if (!log_) return;
  try {
    log_(line);
  } catch (...) {  // a log that fails (out of memory) must not end the server
  }
}

void TAutomationServer::AcceptLoop() {
  bool failing = false;  // one line for a run of failures, not one per attempt
  while (WaitReadable(listenFd_, NoDeadline(), wakeFd_) == TIoStatus::Ok) {
    bool transient = false;
    TSocket accepted = AcceptTcp(listenFd_, transient);
    // Saved at once, because logging may overwrite errno.
    const int error = errno;
    if (!accepted.IsOpen()) {
      if (!transient && !failing) LogLine(std::string("cannot accept a connection: ") + std::strerror(error));
      // Stays set through transient errors and ends only with a successful accept.
      failing = failing || !transient;
      // Out of descriptors and the like: wait a little instead of spinning.
      if (!transient) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    failing = false;
    try {
      ReapFinished();
      Admit(std::move(accepted));
    } catch (...) {  // out of memory for the list: that connection is lost, not the server
    }
  }
}

void TAutomationServer::Admit(TSocket accepted) {
  // Count and insertion need no common lock, since only the accepting thread adds connections.
  if (ConnectionCount() >= maxConnections_) return Refuse(std::move(accepted), RefusedReason(maxConnections_));
  auto conn = std::make_unique<Connection>();
  conn->Socket = std::move(accepted);
  // Stays valid after the move below, because the list takes over the pointer and the object
  // itself does not move.
  Connection& ref = *conn;
  std::lock_guard lock(mutex_);
  connections_.push_back(std::move(conn));
  try {
    ref.Thread = std::thread([this, &ref] { Serve(ref); });
  } catch (const std::system_error& e) {
    // Taken out first: pop_back destroys the entry and would close the socket before the refusal
    // is sent. The lock is still held, so the last entry is the one just added.
    TSocket socket = std::move(ref.Socket);
    connections_.pop_back();
    Refuse(std::move(socket), std::string("no thread can be started for it: ") + e.what());
  }
}

// Said in one small frame that fits the empty send buffer, so the accepting thread
// never waits on the peer.
void TAutomationServer::Refuse(TSocket accepted, const std::string& reason) {
  const std::string peer = PeerName(accepted.Fd());
  // A deadline of now still sends, because SendBytes tries once before it looks at the time.
  WriteFrame(accepted.Fd(), FailureReply("EOleError", "Connection refused: " + reason), DeadlineIn(0), -1);
  LogLine("connection from " + peer + " refused: " + reason);
}

void TAutomationServer::Serve(Connection& conn) {
  std::string reason;
  const int fd = conn.Socket.Fd();
  // An exception leaving a thread function would end the whole process, so everything is turned
  // into a log line.
  try {
    reason = ServeConnection(fd);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unknown failure";
  }
  if (!reason.empty()) LogLine(reason);
  conn.Socket.Close();
  // Comes last, since from here on the accepting thread may join this thread and free `conn`.
  conn.Done = true;
}

// A log line when the connection was refused or closed on an error, else ''.
std::string TAutomationServer::ServeConnection(int fd) {
  const std::string peer = PeerName(fd);  // while the socket is still connected
  // Comes before the factory, so no object is made for a peer that fails the check.
  if (!secret_.empty() && !PeerKnowsTheSecret(fd)) return "connection from " + peer + " refused: the peer check failed";
  DispatchPtr object;
  try {
    object = factory_();
  } catch (const std::exception& e) {
    return "connection from " + peer + " refused: " + e.what();
  } catch (...) {
    return "connection from " + peer + " refused";
  }
  std::string reason;
  // Caught here rather than left to Serve, so that the log line also names the peer.
  try {
    reason = ServeRequests(fd, *object);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  } catch (const std::exception& e) {
    reason = e.what();
  }
  object.reset();  // the connection's login state ends with it
  return reason.empty() ? reason : "connection from " + peer + " closed: " + reason;
}

bool TAutomationServer::PeerKnowsTheSecret(int fd) {
  // One deadline covers challenge, answer and verdict, so a slow peer cannot gain time at each
  // step.
  const TDeadline deadline = DeadlineIn(frameTimeoutMs_);
  // New for each connection, so an answer given on one does not fit another.
  const std::string challenge = NewChallenge();
  if (WriteFrame(fd, EncodeVariant(VarArrayOf({kChallenge, challenge})), deadline, wakeFd_) != TIoStatus::Ok)
    return false;
  std::string payload;
  bool right = false;
  if (ReadFrame(fd, payload, kMaxHandshakeFrame, deadline, wakeFd_).Status == TIoStatus::Ok) {
    try {
      const Variant answer = DecodeVariant(payload, kMaxHandshakeFrame * kDecodedValueCost);
      // Each test guards the next: the items are read only from a list of two with the right
      // types. A timeout or an undecodable answer leaves `right` false.
      right = IsList(answer, 2) && answer[0].VarType() == varInteger && answer[0].AsInteger() == kAnswer &&
              answer[1].VarType() == varString && IsRightAnswer(secret_, challenge, answer[1].AsString());
    } catch (const EVariantCodecError&) {
    }
  }
  // Both verdicts have the shape of an ordinary reply, here with no result and no changed
  // arguments.
  const std::string verdict = right ? EncodeVariant(VarArrayOf({kReplyOk, Variant(), VectorToList({})}))
                                    : FailureReply("EOleError", "Connection refused: the peer check failed");
  WriteFrame(fd, verdict, deadline, wakeFd_);
  return right;
}

std::string TAutomationServer::ServeRequests(int fd, IDispatch& object) {
  std::string payload;
  const TCallWatch watch{fd, wakeFd_};
  for (;;) {
    // Two clocks apply: the idle time runs until the first byte, and the frame time only from then
    // on.
    const TIoStatus waited = WaitReadable(fd, DeadlineIn(idleTimeoutMs_), wakeFd_);
    if (waited == TIoStatus::TimedOut) return "idle for " + std::to_string(idleTimeoutMs_) + " ms";
    if (waited != TIoStatus::Ok) return {};
    const TDeadline deadline = DeadlineIn(frameTimeoutMs_);
    const TFrameRead read = ReadFrame(fd, payload, kMaxFrameSize, deadline, wakeFd_);
    if (read.Status == TIoStatus::TooLarge) {
      // The oversized payload is still unread, so the next frame could not be found; the peer is
      // told and the connection ends.
      WriteFrame(fd, FailureReply("EFrameError", TooLargeMessage(read.Length)), deadline, wakeFd_);
      return TooLargeMessage(read.Length);
    }
    if (read.Status == TIoStatus::TimedOut)
      return "request incomplete after " + std::to_string(frameTimeoutMs_) + " ms";
    // Leaving between two requests is a normal end and is not logged; leaving inside one is.
    if (read.Status == TIoStatus::Closed && read.Started) return "lost in the middle of a request";
    if (read.Status != TIoStatus::Ok) return {};
    std::string reply;
    try {
      // Lives only for the call, so the watch is gone before the reply is written.
      TWatchedCall call(watch);
      reply = HandleRequestFrame(object, payload);
    } catch (const EFrameError& e) {
      WriteFrame(fd, FailureReply(e.ClassName(), e.Message()), deadline, wakeFd_);
      return e.Message();
    }
    // The reply's time starts now that it is ready, however long the call took.
    const TIoStatus sent = WriteFrame(fd, reply, DeadlineIn(frameTimeoutMs_), wakeFd_);
    if (sent == TIoStatus::Woken) return {};
    if (sent != TIoStatus::Ok) return "the reply could not be sent";
  }
}

// ---- client ----

namespace {

// Stands for one object on the server. Replies carry no request number and match by order alone,
// so the lock is held for a whole exchange and threads sharing the proxy take turns. Once the
// connection is closed, each later call raises the stored reason.
class TAutomationProxy : public IDispatch {
 public:
  TAutomationProxy(TSocket socket, std::string peer, int callTimeoutMs)
      : socket_(std::move(socket)), peer_(std::move(peer)), callTimeoutMs_(callTimeoutMs) {}

  Variant Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) override {
    std::lock_guard lock(mutex_);
    if (!socket_.IsOpen()) throw EOleError(closedReason_);
    // Encoded before anything is sent, so an argument that cannot be encoded raises an error and
    // leaves the connection usable.
    const std::string request = EncodeRequest(name, kind, args);
    // Covers sending the request, the method's run time and the reply together.
    const TDeadline deadline = DeadlineIn(callTimeoutMs_);
    std::string payload;
    if (WriteFrame(socket_.Fd(), request, deadline, -1) != TIoStatus::Ok) {
      // A server that refused the connection said why before it closed.
      const bool said = ReadFrame(socket_.Fd(), payload, kMaxFrameSize, DeadlineIn(0), -1).Status == TIoStatus::Ok;
      socket_.Close();
      closedReason_ = "Connection to " + peer_ + " lost";
      // For a refusal this raises the server's own reason instead of the general one.
      if (said) return ApplyReply(payload, args);
      throw EOleError(closedReason_);
    }
    const TFrameRead read = ReadFrame(socket_.Fd(), payload, kMaxFrameSize, deadline, -1);
    // The connection has to go: a reply arriving late would be taken for the answer to the next
    // call.
    if (read.Status == TIoStatus::TimedOut)
      Fail("No reply from " + peer_ + " within " + std::to_string(callTimeoutMs_) + " ms");
    if (read.Status == TIoStatus::TooLarge) Fail("Reply from " + peer_ + ": " + TooLargeMessage(read.Length));
    if (read.Status != TIoStatus::Ok) Fail("Connection to " + peer_ + " lost");
    return ApplyReply(payload, args);
  }

 private:
  static std::string EncodeRequest(std::string_view name, TInvokeKind kind, const std::vector<Variant>& args) {
    std::string request;
    try {
      request = EncodeVariant(VarArrayOf({static_cast<int>(kind), std::string(name), VectorToList(args)}));
    } catch (const EVariantCodecError& e) {
      throw EOleError(e.Message());
    }
    // Checked here because the server would answer such a frame by closing the connection.
    if (request.size() > kMaxFrameSize) throw EOleError("Request: " + TooLargeMessage(request.size()));
    return request;
  }

  Variant ApplyReply(std::string_view payload, std::vector<Variant>& args) {
    Variant reply;
    try {
      reply = DecodeVariant(payload);
    } catch (const EVariantCodecError& e) {
      Fail("Malformed reply from " + peer_ + ": " + e.Message());
    }
    // A server that has a secret speaks first, so its challenge turns up where the first reply is
    // expected.
    if (IsList(reply, 2) && reply[0].VarType() == varInteger && reply[0].AsInteger() == kChallenge)
      Fail("The server " + peer_ + " asks for the shared secret, and none is set here");
    if (!IsList(reply, 3) || reply[0].VarType() != varInteger) Fail("Malformed reply from " + peer_);
    if (reply[0].AsInteger() == kReplyFailed) {
      if (reply[1].VarType() != varString || reply[2].VarType() != varString) Fail("Malformed reply from " + peer_);
      // Raised without closing the socket: the method failed, but the exchange itself is complete.
      throw EOleException(reply[2].AsString(), reply[1].AsString());
    }
    if (reply[0].AsInteger() != kReplyOk || !IsList(reply[2], -1)) Fail("Malformed reply from " + peer_);
    const Variant& changed = reply[2];
    const std::vector<Variant> pairs = ListToVector(changed);
    // All pairs are checked before one is applied, so a malformed reply leaves the arguments
    // untouched. With two arguments, only the indexes 0 and 1 pass.
    for (const Variant& pair : pairs) {
      if (!IsList(pair, 2) || pair[0].VarType() != varInteger || pair[0].AsInteger() < 0 ||
          static_cast<std::size_t>(pair[0].AsInteger()) >= args.size())
        Fail("Malformed reply from " + peer_);
    }
    for (const Variant& pair : pairs) args[static_cast<std::size_t>(pair[0].AsInteger())] = pair[1];
    return reply[1];
  }

  // The connection is out of step or gone: close it for good.
  [[noreturn]] void Fail(std::string reason) {
    socket_.Close();
    // Copied before the move below, because later calls raise it again.
    closedReason_ = reason;
    throw EOleError(std::move(reason));
  }

  std::mutex mutex_;
  TSocket socket_;
  std::string peer_;
  int callTimeoutMs_;
  std::string closedReason_;
};

}  // namespace

namespace {

// The client's half of the peer check; EOleError naming why it failed.
void ProveTheSecret(int fd, const std::string& peer, const std::string& secret, TDeadline deadline) {
  // Always throws, so the code after each use may rely on the checked condition.
  auto fail = [&](const std::string& why) { throw EOleError("Cannot connect to " + peer + ": " + why); };
  std::string payload;
  // A server without a secret sends nothing until it gets a request, so this wait runs until the
  // deadline.
  if (ReadFrame(fd, payload, kMaxHandshakeFrame, deadline, -1).Status != TIoStatus::Ok)
    fail("the server asked for no shared secret");
  Variant challenge;
  try {
    challenge = DecodeVariant(payload, kMaxHandshakeFrame * kDecodedValueCost);
  } catch (const EVariantCodecError&) {
  }
  // A refusal has three items and a challenge two, so the length already tells them apart.
  if (IsList(challenge, 3) && challenge[0].VarType() == varInteger && challenge[0].AsInteger() == kReplyFailed &&
      challenge[2].VarType() == varString)
    fail(challenge[2].AsString());  // refused before the check, e.g. beyond the connection limit
  if (!IsList(challenge, 2) || challenge[0].VarType() != varInteger || challenge[0].AsInteger() != kChallenge ||
      challenge[1].VarType() != varString)
    fail("the server asked for no shared secret");
  const std::string answer = EncodeVariant(VarArrayOf({kAnswer, ChallengeAnswer(secret, challenge[1].AsString())}));
  if (WriteFrame(fd, answer, deadline, -1) != TIoStatus::Ok ||
      ReadFrame(fd, payload, kMaxHandshakeFrame, deadline, -1).Status != TIoStatus::Ok)
    fail("the connection was lost in the peer check");
  Variant verdict;
  try {
    // If this throws, `verdict` stays unassigned and the shape test below refuses it.
    verdict = DecodeVariant(payload, kMaxHandshakeFrame * kDecodedValueCost);
  } catch (const EVariantCodecError&) {
  }
  if (!IsList(verdict, 3) || verdict[0].VarType() != varInteger || verdict[0].AsInteger() != kReplyOk)
    fail("the server refused the shared secret");
}

}  // namespace

DispatchPtr ConnectAutomation(std::string host, std::uint16_t port, int connectTimeoutMs, int callTimeoutMs,
                              const std::string& secret) {
  const std::string peer = host + ":" + std::to_string(port);
  std::string error;
  // Shared by connecting and the peer check; calls made later use callTimeoutMs instead.
  const TDeadline deadline = DeadlineIn(connectTimeoutMs);
  TSocket socket = ConnectTcp(host, port, deadline, error);
  if (!socket.IsOpen()) throw EOleError("Cannot connect to " + peer + ": " + error);
  // If the check throws, the local socket closes the connection on the way out.
  if (!secret.empty()) ProveTheSecret(socket.Fd(), peer, secret, deadline);
  return std::make_shared<TAutomationProxy>(std::move(socket), peer, callTimeoutMs);
}

/*
 * Moves bytes and length-prefixed frames over non-blocking TCP sockets. Reads and writes try the
 * system call first and fall back to WaitFor only when it would block, so the deadline and the
 * wake descriptor are handled in one place. ReadFrame and WriteFrame add a four-byte length,
 * lowest byte first, on top of RecvExact and SendBytes. Deadlines are points in time, so several
 * steps can share one without stretching it.
 */
#include "platform/automation/FrameIo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/SysUtils.h"

namespace {

int MsUntil(TDeadline deadline) {
  // For poll, -1 means no time limit.
  if (deadline == NoDeadline()) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0, which makes poll look once without waiting. The cap keeps a
  // very distant deadline within an int.
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
}

TIoStatus WaitFor(int fd, short events, TDeadline deadline, int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    const int n = poll(fds, wakeFd >= 0 ? 2 : 1, MsUntil(deadline));
    // A signal cut the wait short; the next round works out the time left again, so signals do not
    // extend the deadline.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TIoStatus::Closed;
    if (n == 0) return TIoStatus::TimedOut;
    // Checked before the socket, so a wake wins when both are ready.
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return TIoStatus::Woken;
    return TIoStatus::Ok;  // readable, writable, or an error the next call reports
  }
}

// `got` counts the bytes received, also when the rest does not arrive.
TIoStatus RecvExact(int fd, char* buffer, std::size_t size, TDeadline deadline, int wakeFd, std::size_t& got) {
  got = 0;
  while (got < size) {
    // Reads before waiting, so bytes already here are taken even when the deadline has passed.
    const ssize_t n = recv(fd, buffer + got, size - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      // The size asked for is never 0 here, so 0 can only mean that the peer ended its side.
      return TIoStatus::Closed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (TIoStatus s = WaitFor(fd, POLLIN, deadline, wakeFd); s != TIoStatus::Ok) return s;
    } else {
      return TIoStatus::Closed;
    }
  }
  return TIoStatus::Ok;
}

void SetNoDelay(int fd) {
  int one = 1;
  // Sends small frames at once instead of holding them back to be merged with later data.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One attempt on one resolved address; an empty socket when it fails.
TSocket ConnectOne(const addrinfo& ai, TDeadline deadline, std::string& error) {
  // Non-blocking from the start, so that connect returns at once and the deadline can bound the
  // wait.
  TSocket sock(socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol));
  if (!sock.IsOpen()) {
    error = std::strerror(errno);
    return {};
  }
  if (connect(sock.Fd(), ai.ai_addr, ai.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      error = std::strerror(errno);
      return {};
    }
    if (WaitFor(sock.Fd(), POLLOUT, deadline, -1) == TIoStatus::TimedOut) {
      error = "timed out";
      return {};
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
    getsockopt(sock.Fd(), SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
      error = std::strerror(soError);
      return {};
    }
  }
  SetNoDelay(sock.Fd());
  return sock;
}

}  // namespace

TDeadline DeadlineIn(int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }

TSocket& TSocket::operator=(TSocket&& other) noexcept {
  // Without this test, moving a socket onto itself would close its own descriptor.
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

// Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
// nothing.
int TSocket::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void TSocket::Close() {
  if (fd_ >= 0) close(fd_);
  // Makes a second Close harmless; the old number may by then belong to another open file.
  fd_ = -1;
}

TSocket ConnectTcp(const std::string& host, std::uint16_t port, TDeadline deadline, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0) {
    error = gai_strerror(rc);
    return {};
  }
  TSocket sock;
  // Tries the addresses in turn under one common deadline. When all of them fail, `error` holds
  // the reason of the last.
  for (addrinfo* ai = found; ai && !sock.IsOpen(); ai = ai->ai_next) sock = ConnectOne(*ai, deadline, error);
  freeaddrinfo(found);
  return sock;
}

TSocket ListenTcp(const std::string& address, std::uint16_t port, std::uint16_t& boundPort) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // Takes numeric IPv4 addresses only; a host name such as "localhost" is refused here.
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
    throw EOSError("Invalid bind address \"" + address + "\"", EINVAL);
  TSocket sock(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!sock.IsOpen()) RaiseLastOSError();
  int one = 1;
  // Lets a restarted server bind its port while old connections on it are still winding down.
  setsockopt(sock.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(sock.Fd(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) RaiseLastOSError();
  if (listen(sock.Fd(), SOMAXCONN) != 0) RaiseLastOSError();
  socklen_t len = sizeof addr;
  // With port 0 the system picks a free one, so the real number has to be read back.
  getsockname(sock.Fd(), reinterpret_cast<sockaddr*>(&addr), &len);
  boundPort = ntohs(addr.sin_port);
  return sock;
}

std::string PeerName(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  char text[INET_ADDRSTRLEN] = {};
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET ||
      !inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text))
    return "an unknown peer";
  return std::string(text) + ":" + std::to_string(ntohs(addr.sin_port));
}

TSocket AcceptTcp(int listenFd, bool& transient) {
  TSocket sock(accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (sock.IsOpen()) SetNoDelay(sock.Fd());
  // Has a meaning only when the returned socket is empty, since a successful call does not reset
  // errno.
  transient = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED;
  return sock;
}

TIoStatus SendBytes(int fd, std::string_view data, TDeadline deadline, int wakeFd) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE. The call may
    // take only part of the data, hence the loop.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (TIoStatus s = WaitFor(fd, POLLOUT, deadline, wakeFd); s != TIoStatus::Ok) return s;
    } else {
      return TIoStatus::Closed;
    }
  }
  return TIoStatus::Ok;
}

TIoStatus WaitReadable(int fd, TDeadline deadline, int wakeFd) { return WaitFor(fd, POLLIN, deadline, wakeFd); }

TFrameRead ReadFrame(int fd, std::string& payload, std::uint32_t maxSize, TDeadline deadline, int wakeFd) {
  unsigned char header[4];
  std::size_t got = 0;
  if (TIoStatus s = RecvExact(fd, reinterpret_cast<char*>(header), 4, deadline, wakeFd, got); s != TIoStatus::Ok)
    return {s, 0, got > 0};
  // The lowest byte comes first: 01 02 00 00 is 1 + 2 * 256 = 513. The top byte is widened before
  // the shift so that it cannot run into the sign bit of an int.
  const std::uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) | (std::uint32_t{header[3]} << 24);
  // Returns with the payload still unread, so the stream cannot be used for another frame
  // afterwards.
  if (length > maxSize) return {TIoStatus::TooLarge, length, true};
  // The buffer grows with the bytes that arrive, never ahead of them by more than
  // what arrived so far: announcing a large frame costs nothing until it is sent.
  constexpr std::size_t kFirstStep = 64u << 10;
  payload.clear();
  while (payload.size() < length) {
    const std::size_t at = payload.size();
    // A frame of 200 KiB is read in steps of 64, 64 and 72 KiB: at least the first step, then as
    // much again as is already here, and no more than what is left.
    const std::size_t step = std::min<std::size_t>(length - at, std::max(kFirstStep, at));
    payload.resize(at + step);
    if (TIoStatus s = RecvExact(fd, payload.data() + at, step, deadline, wakeFd, got); s != TIoStatus::Ok) {
      // Drops the part of the step that never arrived.
      payload.resize(at + got);
      return {s, 0, true};
    }
  }
  return {TIoStatus::Ok, 0, true};
}

TIoStatus WriteFrame(int fd, std::string_view payload, TDeadline deadline, int wakeFd) {
  // Header and payload share one buffer, so a small frame can leave in a single send.
  std::string frame;
  frame.reserve(4 + payload.size());
  const auto length = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  frame.append(payload);
  return SendBytes(fd, frame, deadline, wakeFd);
}

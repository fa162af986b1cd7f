#pragma once
// Sockets and length-prefixed frames for the automation transport. Every wait is
// bounded by a deadline and may also end when a wake descriptor becomes readable.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

using TDeadline = std::chrono::steady_clock::time_point;
inline TDeadline NoDeadline() { return TDeadline::max(); }
TDeadline DeadlineIn(int ms);

// Owns a descriptor.
class TSocket {
 public:
  TSocket() = default;
  explicit TSocket(int fd) : fd_(fd) {}
  TSocket(TSocket&& other) noexcept : fd_(other.Release()) {}
  TSocket& operator=(TSocket&& other) noexcept;
  ~TSocket() { Close(); }
  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  void Close();

 private:
  int fd_ = -1;
};

enum class TIoStatus { Ok, Closed, TimedOut, Woken, TooLarge };

struct TFrameRead {
  TIoStatus Status;
  std::uint64_t Length = 0;  // the announced length when TooLarge
  bool Started = false;      // some byte of the frame arrived
};

// Non-blocking TCP. ConnectTcp gives an empty socket and sets `error` on failure;
// ListenTcp raises EOSError.
TSocket ConnectTcp(const std::string& host, std::uint16_t port, TDeadline deadline, std::string& error);
TSocket ListenTcp(const std::string& address, std::uint16_t port, std::uint16_t& boundPort);
// An empty socket when nothing could be accepted; `transient` tells whether trying
// again at once makes sense.
TSocket AcceptTcp(int listenFd, bool& transient);
// "ADDRESS:PORT" of the other end of a connected socket; "an unknown peer" when the
// system does not say.
std::string PeerName(int fd);

// Waits for the first byte of a frame; then the rest must arrive before `deadline`.
TIoStatus WaitReadable(int fd, TDeadline deadline, int wakeFd);
TFrameRead ReadFrame(int fd, std::string& payload, std::uint32_t maxSize, TDeadline deadline, int wakeFd);
TIoStatus SendBytes(int fd, std::string_view data, TDeadline deadline, int wakeFd);
TIoStatus WriteFrame(int fd, std::string_view payload, TDeadline deadline, int wakeFd);

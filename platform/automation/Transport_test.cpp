/*
 * Runs the real server and client against each other over loopback, and each of them against
 * hand-made bytes as well. Calls go through a proxy to a session object that the factory makes per
 * connection; its methods echo, fail, stall or build large replies on demand. Raw peers send the
 * server broken or partial frames, and a fake server sends the proxy bad replies. Tests that need
 * their own timeouts, limit, log or secret build their own server and set these before Start. What
 * the server's threads do is seen through an atomic counter and a locked list of log lines, polled
 * with a time limit.
 */
#include "platform/automation/Transport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/automation/Automation.h"
#include "platform/automation/FrameIo.h"
#include "platform/automation/VariantCodec.h"

namespace {

std::atomic<int> gAbandonedCalls{0};  // calls of "Wait" that saw their client leave

// One per connection: the login state must not leak between clients.
class TSession : public TAutoObject {
 public:
  TSession() {
    DefineMethod("Login", [this](std::vector<Variant>& args) {
      // at() throws on a missing argument, so a short argument list becomes a failed call instead
      // of an access out of bounds.
      user_ = args.at(0).AsString();
      return Variant(true);
    });
    DefineProperty("User", [this] { return Variant(user_); }, [this](const Variant& v) { user_ = v.AsString(); });
    DefineMethod("Echo", [](std::vector<Variant>& args) { return args.at(0); });
    // Returns nothing and answers through args[1], so a test that reads the stamp also checks that
    // changed arguments travel back.
    DefineMethod("Stamp", [this](std::vector<Variant>& args) {
      args.at(1) = Variant(user_ + ":" + args.at(0).AsString());
      return Variant();
    });
    DefineMethod("Fail", [](std::vector<Variant>&) -> Variant { throw EConvertError("no such document"); });
    DefineMethod("Object", [](std::vector<Variant>&) { return Variant(DispatchPtr(std::make_shared<TSession>())); });
    DefineMethod("Throw", [](std::vector<Variant>&) -> Variant { throw 42; });  // not even an exception class
    // [milliseconds, bytes]: a reply of that many bytes after that long.
    DefineMethod("Slow", [](std::vector<Variant>& args) {
      std::this_thread::sleep_for(std::chrono::milliseconds(args.at(0).AsInteger()));
      return Variant(std::string(static_cast<std::size_t>(args.at(1).AsInteger()), 'r'));
    });
    // Runs until its client has gone or its server stops (ten seconds at most).
    DefineMethod("Wait", [](std::vector<Variant>&) {
      for (int i = 0; i < 1000; ++i) {
        // The comma counts the call first and then returns, so the counter has already moved when
        // the call ends.
        if (CallAbandoned()) return ++gAbandonedCalls, Variant(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return Variant(false);
    });
  }

 private:
  std::string user_;
};

// Builds just the length field, so a test can announce a payload it does not send. Low byte first:
// 258 gives 02 01 00 00, and kMaxFrameSize + 1 gives 01 00 00 04.
std::string Header(std::uint32_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
          static_cast<char>(n >> 24)};
}
std::string Frame(std::string_view payload) { return Header(static_cast<std::uint32_t>(payload.size())) + std::string(payload); }

// A raw loopback socket, for sending what a proxy never would.
class TRawPeer {
 public:
  explicit TRawPeer(TSocket socket) : socket_(std::move(socket)) {}
  static TRawPeer Connect(std::uint16_t port) {
    std::string error;
    TSocket s = ConnectTcp("127.0.0.1", port, DeadlineIn(5000), error);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a peer.
    EXPECT_TRUE(s.IsOpen()) << error;
    return TRawPeer(std::move(s));
  }
  void Send(std::string_view bytes) { EXPECT_EQ(SendBytes(socket_.Fd(), bytes, DeadlineIn(5000), -1), TIoStatus::Ok); }
  TFrameRead Read(std::string& payload) { return ReadFrame(socket_.Fd(), payload, kMaxFrameSize, DeadlineIn(5000), -1); }
  // The port on this end of the socket, which the server sees as the peer's port and writes in its
  // log lines. It is stored in network byte order, hence ntohs.
  std::string LocalPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(socket_.Fd(), reinterpret_cast<sockaddr*>(&addr), &len);
    return std::to_string(ntohs(addr.sin_port));
  }

 private:
  TSocket socket_;
};

// googletest builds a new fixture for each test, so no sessions or connections carry over from one
// test to the next.
class TransportTest : public ::testing::Test {
 protected:
  // Must run before Connect: the server is built with port 0, and Port() gives the bound port once
  // started.
  void SetUp() override { server_.Start(); }
  DispatchPtr Connect() { return ConnectAutomation("127.0.0.1", server_.Port(), 5000, 5000); }
  TAutomationServer server_{[] { return std::make_shared<TSession>(); }};
};

TEST_F(TransportTest, CarriesResultsAndChangedArguments) {
  Variant proxy = Connect();
  // Mixes wide text, Null, Empty and 2^40, which does not fit in 32 bits, so a lost type or a
  // cut-off integer makes the comparison fail.
  Variant packet = VarArrayOf({Variant(u"\u53EB\u4FEE"), Variant::Null(), Variant(), Variant(std::int64_t{1} << 40)});
  EXPECT_TRUE(OleCall(proxy, "Echo", {packet}) == packet);
  OleSet(proxy, "User", "admin");
  // Just index 1 is changed by the call; the 7 behind it must come through untouched.
  std::vector<Variant> args{Variant("RMATA"), Variant(), Variant(7)};
  OleCall(proxy, "Stamp", args);
  EXPECT_EQ(args[1], Variant("admin:RMATA"));
  EXPECT_EQ(args[2], Variant(7));
  // The property was defined as "User", so this also checks that names match without regard to
  // case.
  EXPECT_EQ(OleGet(proxy, "USER").AsString(), "admin");
}

TEST_F(TransportTest, CalleeFailureComesBackAndTheConnectionStaysUsable) {
  Variant proxy = Connect();
  try {
    OleCall(proxy, "Fail");
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "no such document");
    // Source carries the class name from the failure reply, since the exception object itself
    // cannot cross the connection.
    EXPECT_EQ(e.Source, "EConvertError");
  }
  EXPECT_THROW(OleCall(proxy, "Unknown"), EOleError);
  EXPECT_THROW(OleCall(proxy, "Object"), EOleError);  // an object cannot travel back
  EXPECT_THROW(OleCall(proxy, "Echo", {proxy}), EOleError);  // nor forth
  // Two of the failures above concern values that cannot be encoded. A plain call working now
  // shows that none of them left half a frame in the stream.
  EXPECT_EQ(OleCall(proxy, "Echo", {5}).AsInteger(), 5);
}

TEST_F(TransportTest, EachConnectionHasItsOwnObject) {
  Variant a = Connect();
  Variant b = Connect();
  OleCall(a, "Login", {"alice"});
  OleCall(b, "Login", {"bob"});
  EXPECT_EQ(OleGet(a, "User").AsString(), "alice");
  EXPECT_EQ(OleGet(b, "User").AsString(), "bob");
}

TEST_F(TransportTest, EightClientsAtOnceGetTheirOwnReplies) {
  constexpr int kClients = 8, kCalls = 50;
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c) {
    // c is captured by value because the loop goes on changing it while the threads run; the
    // counters are shared by reference.
    threads.emplace_back([&, c] {
      try {
        Variant proxy = Connect();
        OleCall(proxy, "Login", {"user" + std::to_string(c)});
        for (int i = 0; i < kCalls; ++i) {
          std::vector<Variant> args{Variant(std::to_string(i)), Variant()};
          OleCall(proxy, "Stamp", args);
          // The stamp joins the name from Login with this call's number, for example "user3:17",
          // so a reply meant for another client or another call is noticed.
          if (args[1].AsString() != "user" + std::to_string(c) + ":" + std::to_string(i)) ++wrong;
        }
      } catch (const Exception&) {
        // An exception leaving a thread function would end the whole program, so it is counted
        // here and checked after the joins.
        ++failed;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(TransportTest, ProxyCallsFromManyThreadsAreSerialized) {
  Variant proxy = Connect();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // The four threads send separate ranges, 0 to 49, 1000 to 1049 and so on, so a reply handed
      // to the wrong thread cannot pass for the right one.
      for (int i = 0; i < 50; ++i)
        if (OleCall(proxy, "Echo", {t * 1000 + i}).AsInteger() != t * 1000 + i) ++wrong;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(TransportTest, BrokenFrameClosesOnlyItsConnection) {
  const std::string garbage[] = {
      Frame("\x01\x02\x03"),                                                  // does not decode
      Frame(EncodeVariant(VarArrayOf({0, "Echo"}))),                          // wrong shape
      Frame(EncodeVariant(VarArrayOf({7, "Echo", VarArrayOf({1})}))),         // unknown kind
      Frame(EncodeVariant(VarArrayOf({0, Variant(u"Echo"), VarArrayOf({})}))),  // wide name
      Header(kMaxFrameSize + 1),                                              // too large
  };
  // Stays logged in during all the broken frames; reading its user after each one shows that both
  // its connection and its session object survived.
  Variant good = Connect();
  OleCall(good, "Login", {"steady"});
  for (const std::string& bytes : garbage) {
    TRawPeer bad = TRawPeer::Connect(server_.Port());
    bad.Send(bytes);
    std::string payload;
    ASSERT_EQ(bad.Read(payload).Status, TIoStatus::Ok);  // a failure reply says why
    Variant reply = DecodeVariant(payload);
    EXPECT_EQ(reply[0].AsInteger(), 1);
    EXPECT_EQ(reply[1].AsString(), "EFrameError");
    // The failure reply comes first and the close after it, so the peer can read the reason before
    // the stream ends.
    EXPECT_EQ(bad.Read(payload).Status, TIoStatus::Closed);
    EXPECT_EQ(OleGet(good, "User").AsString(), "steady");
  }
}

// The bytes a call of `method` with one text argument of `length` bytes takes beyond the text.
std::size_t RequestOverhead(const std::string& method) {
  // Measures the encoded request and subtracts the text. Equal results for 1 and 1000 bytes show
  // that the overhead does not grow with the text, which the arithmetic at the frame cap relies
  // on.
  auto size = [&](std::size_t length) {
    return EncodeVariant(VarArrayOf({static_cast<int>(TInvokeKind::Method), method,
                                     VarArrayOf({Variant(std::string(length, 'x'))})}))
        .size();
  };
  EXPECT_EQ(size(1) - 1, size(1000) - 1000);
  return size(1) - 1;
}

TEST_F(TransportTest, ARequestAtTheFrameCapIsSentOneByteMoreIsRefusedBeforeSending) {
  Variant proxy = Connect();
  // The longest text that still fits: overhead plus text is exactly kMaxFrameSize, 67108864 bytes.
  // The method name is part of the overhead, so it must be the one called below.
  const std::size_t text = kMaxFrameSize - RequestOverhead("Login");
  try {
    OleCall(proxy, "Login", {Variant(std::string(text + 1, 'x'))});
    ADD_FAILURE() << "a request above the cap was sent";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message().find("Request: Frame of " + std::to_string(kMaxFrameSize + 1) + " bytes exceeds the limit"),
              std::string::npos)
        << e.Message();
  }
  // Works because the refusal came before a byte was written; a partly sent frame would have left
  // the server waiting for the rest.
  EXPECT_EQ(OleCall(proxy, "Echo", {1}).AsInteger(), 1) << "the connection stays usable";
  EXPECT_TRUE(OleCall(proxy, "Login", {Variant(std::string(text, 'x'))}).AsBoolean());
  EXPECT_EQ(OleCall(proxy, "Echo", {2}).AsInteger(), 2);
}

TEST_F(TransportTest, AFailureOfAnyKindEndsOnlyItsConnection) {
  Variant good = Connect();
  OleCall(good, "Login", {"steady"});
  Variant bad = Connect();
  // The method throws an int, so a handler for the exception classes alone would let it escape
  // from the connection's thread.
  EXPECT_THROW(OleCall(bad, "Throw"), EOleError);
  EXPECT_EQ(OleGet(good, "User").AsString(), "steady");
  // A reply too large for a frame is a failed call, said in a small reply.
  try {
    // The text alone fills the cap, so the encoding around it pushes the reply over. The server
    // learns this after the method has already run.
    OleCall(good, "Slow", {0, static_cast<int>(kMaxFrameSize)});
    ADD_FAILURE() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_NE(e.Message().find("exceeds the limit"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(OleGet(good, "User").AsString(), "steady");
}

TEST(TransportServer, AReplysTimeStartsWhenItIsReady) {
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  // The work takes twice the frame time; writing the reply must get a whole frame time
  // of its own, which a loaded machine needs too.
  server.SetFrameTimeoutMs(1000);
  server.Start();
  // The 10 second call timeout leaves room for 2 seconds of work and the transfer, so the server's
  // frame time is the limit under test.
  Variant proxy = ConnectAutomation("127.0.0.1", server.Port(), 5000, 10000);
  // 20 << 20 is 20971520 bytes. A reply that fitted into the socket buffers would be written at
  // once and could not run out of time.
  const int bytes = 20 << 20;  // more than the socket buffers hold
  EXPECT_EQ(OleCall(proxy, "Slow", {2000, bytes}).AsString().size(), static_cast<std::size_t>(bytes));
}

TEST(TransportServer, ALongCallLearnsThatItsClientLeftOrItsServerStops) {
  EXPECT_FALSE(CallAbandoned());  // not serving a call
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  server.Start();
  // The counter is global to the process, so it is reset before the exact counts below.
  gAbandonedCalls = 0;
  {
    // The scope closes the socket right after the request is sent, so the client is gone while its
    // call still runs.
    TRawPeer peer = TRawPeer::Connect(server.Port());
    peer.Send(Frame(EncodeVariant(VarArrayOf({0, "Wait", VarArrayOf({})}))));
  }
  // Polls for up to 5 seconds, half of what "Wait" takes when it is never told to stop.
  for (int i = 0; i < 500 && gAbandonedCalls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(gAbandonedCalls, 1);
  // The call timeout of 20 seconds is longer than the 10 seconds of "Wait", so the client does not
  // give up before the server stops.
  Variant proxy = ConnectAutomation("127.0.0.1", server.Port(), 5000, 20000);
  std::thread waiting([&] {
    try {
      OleCall(proxy, "Wait");  // its reply may still get out, or not
    } catch (const EOleError&) {
    }
  });
  // Gives the call time to reach the server; stopping earlier could end the connection before
  // "Wait" has begun.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  server.Stop();
  // A call that did not notice the stop would hold Stop for about ten seconds, since Stop waits
  // for calls in progress.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  waiting.join();
  EXPECT_EQ(gAbandonedCalls, 2);
}

TEST(FrameIo, AnAnnouncedLengthTakesNoMemoryUntilItsBytesArrive) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  TSocket reader(fds[0]), writer(fds[1]);
  // Announces 64 MiB but sends ten bytes. Closing the writer then ends the stream, so the read
  // finishes without waiting for its deadline.
  ASSERT_EQ(SendBytes(writer.Fd(), Header(kMaxFrameSize) + "ten bytes.", DeadlineIn(1000), -1), TIoStatus::Ok);
  writer.Close();
  std::string payload;
  TFrameRead read = ReadFrame(reader.Fd(), payload, kMaxFrameSize, DeadlineIn(1000), -1);
  EXPECT_EQ(read.Status, TIoStatus::Closed);
  EXPECT_EQ(payload, "ten bytes.");
  // Below 1 MiB although 64 MiB were announced: the buffer grows with the bytes that arrive, not
  // with the header.
  EXPECT_LT(payload.capacity(), std::size_t{1} << 20);
}

TEST(TransportServer, StalledFrameIsDroppedAfterTheFrameTimeout) {
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  server.SetFrameTimeoutMs(100);
  server.Start();
  TRawPeer peer = TRawPeer::Connect(server.Port());
  // Two of the four header bytes: the frame has begun but its length is still unknown, and the
  // frame timeout must cover that state too.
  peer.Send(Header(100).substr(0, 2));
  std::string payload;
  // Read allows 5 seconds, so Closed means that the server ended the connection and not that this
  // side stopped waiting.
  EXPECT_EQ(peer.Read(payload).Status, TIoStatus::Closed);
}

// The server's log lines, gathered from its connection threads.
class TLogLines {
 public:
  // The returned function keeps a pointer to this object, so the object must outlive the server.
  // The tests declare it before the server, and it is therefore destroyed after it.
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  // The lines once there are `count` of them (or after five seconds).
  std::vector<std::string> Wait(std::size_t count) {
    // Size takes and releases the lock on each round, so the sink can add lines during the sleep.
    // After the time limit fewer lines may come back, so callers check the size.
    for (int i = 0; i < 500 && Size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  // Takes the lock itself, so it must not be called while mutex_ is held: the mutex is not
  // recursive.
  std::size_t Size() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST(TransportServer, LogsEachConnectionClosedOnAnErrorWithoutWhatWasSent) {
  TLogLines log;
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  server.SetFrameTimeoutMs(200);
  server.SetLog(log.Sink());
  server.Start();
  {
    Variant proxy = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
    // Had this connection been logged, its line would turn up in the first case below and fail the
    // checks there.
    OleCall(proxy, "Login", {"hunter2"});
  }  // an orderly close is not logged
  // Close tells who ends the connection: with true the peer leaves before the log is read, with
  // false it stays connected and the server has to act.
  const struct {
    std::string Bytes;
    bool Close;
    std::string Reason;
  } cases[] = {
      {Frame(EncodeVariant(VarArrayOf({7, "Login", VarArrayOf({"hunter2"})}))), false,
       "Malformed request: invocation kind 7"},
      {Header(kMaxFrameSize + 1), false, "Frame of " + std::to_string(kMaxFrameSize + 1) + " bytes exceeds the limit of " +
                                        std::to_string(kMaxFrameSize) + " bytes"},
      {Header(100) + "hunter2", true, "lost in the middle of a request"},
      {Header(100) + "hunter2", false, "request incomplete after 200 ms"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    std::string peerPort;
    {
      TRawPeer peer = TRawPeer::Connect(server.Port());
      peerPort = peer.LocalPort();
      peer.Send(c.Bytes);
      // Waits inside the scope, while the socket is still open; otherwise the server could log a
      // lost connection instead of the expected reason.
      if (!c.Close) lines = log.Wait(1);
    }
    if (c.Close) lines = log.Wait(1);
    ASSERT_EQ(lines.size(), 1u) << c.Reason;
    // Compares the whole line, so text from the request, such as "hunter2", would make it fail
    // wherever it appeared.
    EXPECT_EQ(lines[0], "connection from 127.0.0.1:" + peerPort + " closed: " + c.Reason);
    // Without this the next Wait(1) would return at once with the old line.
    log.Clear();
  }
  server.Stop();
}

TEST(TransportServer, LogsEachConnectionRefused) {
  TLogLines log;
  // The factory throws, so no object exists for the connection. The peer sends nothing, which
  // shows that the factory runs on connecting and not on the first request.
  TAutomationServer server([]() -> DispatchPtr { throw EFOpenError("Cannot open /srv/demo.db"); });
  server.SetLog(log.Sink());
  server.Start();
  TRawPeer peer = TRawPeer::Connect(server.Port());
  std::vector<std::string> lines = log.Wait(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "connection from 127.0.0.1:" + peer.LocalPort() + " refused: Cannot open /srv/demo.db");
}

TEST(TransportServer, ConnectionsBeyondTheLimitAreRefusedAtOnceAndIdleOnesClose) {
  TLogLines log;
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  server.SetMaxConnections(2);
  server.SetIdleTimeoutMs(1500);
  server.SetLog(log.Sink());
  server.Start();
  Variant a = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  Variant b = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  // A reply proves that the connection is being served, so both places are taken before the third
  // peer arrives.
  OleCall(a, "Login", {"a"});
  OleCall(b, "Login", {"b"});
  const std::string refusal = "Connection refused: the server serves at most 2 connections at once";
  {
    TRawPeer third = TRawPeer::Connect(server.Port());
    std::string payload;
    ASSERT_EQ(third.Read(payload).Status, TIoStatus::Ok);  // at once, without a request
    EXPECT_EQ(DecodeVariant(payload)[2].AsString(), refusal);
    EXPECT_EQ(third.Read(payload).Status, TIoStatus::Closed);
  }
  // Connecting without a secret reads nothing from the server, so the refusal shows up in the
  // first call and not here.
  Variant fourth = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  try {
    OleCall(fourth, "Echo", {1});
    ADD_FAILURE() << "served beyond the limit";
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), refusal);
  }
  EXPECT_EQ(OleCall(a, "Echo", {2}).AsInteger(), 2);
  // Both go idle; b is closed after the timeout, as a is.
  std::vector<std::string> lines = log.Wait(4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("refused: the server serves at most 2"), std::string::npos) << lines[0];
  EXPECT_NE(lines[2].find("closed: idle for 1500 ms"), std::string::npos) << lines[2];
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_THROW(OleCall(b, "Echo", {3}), EOleError);
  // Closed connections give their places back: with a limit of 2, this one would be refused if the
  // idle ones still counted.
  Variant later = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  EXPECT_EQ(OleCall(later, "Echo", {4}).AsInteger(), 4);
}

TEST(TransportServer, WithASecretOnlyPeersThatProveItReachAnObject) {
  TLogLines log;
  // Counts factory calls, so the test can tell a peer turned away before an object was made from
  // one whose call merely failed.
  std::atomic<int> objects = 0;
  TAutomationServer server([&] {
    ++objects;
    return std::make_shared<TSession>();
  });
  server.SetSecret("0123456789abcdef-shared");
  server.SetLog(log.Sink());
  server.Start();
  Variant good = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000, "0123456789abcdef-shared");
  EXPECT_EQ(OleCall(good, "Echo", {1}).AsInteger(), 1);
  EXPECT_EQ(objects, 1);
  try {
    // With a secret the check is part of connecting, so a wrong one already fails here, without a
    // call.
    ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000, "0123456789abcdef-guessed");
    ADD_FAILURE() << "a wrong secret connected";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message().find("the server refused the shared secret"), std::string::npos) << e.Message();
  }
  // Without a secret the client does not look for a challenge while connecting, so the failure
  // waits for the first call, which finds the challenge where its reply should be.
  Variant none = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  try {
    OleCall(none, "Login", {"intruder"});
    ADD_FAILURE() << "a call without the secret was served";
  } catch (const EOleError& e) {
    EXPECT_NE(e.Message().find("asks for the shared secret"), std::string::npos) << e.Message();
  }
  std::vector<std::string> lines = log.Wait(2);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("refused: the peer check failed"), std::string::npos) << line;
    // Both secrets in this test begin with these 16 characters, so one search covers the right and
    // the wrong one.
    EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
  }
  EXPECT_EQ(objects, 1);  // no object, no call, for either
  // A client with a secret at a server without one is told so.
  TAutomationServer open([] { return std::make_shared<TSession>(); });
  open.Start();
  // A server without a secret waits for a request and sends no challenge, so the short 300 ms
  // connect timeout bounds the client's wait.
  EXPECT_THROW(ConnectAutomation("127.0.0.1", open.Port(), 300, 5000, "0123456789abcdef-shared"), EOleError);
}

TEST(TransportServer, StopEndsIdleConnectionsAndTheirCallsFail) {
  TAutomationServer server([] { return std::make_shared<TSession>(); });
  server.Start();
  Variant proxy = ConnectAutomation("127.0.0.1", server.Port(), 5000, 5000);
  OleCall(proxy, "Echo", {1});
  server.Stop();
  // Stop has waited for the connections, so the count is exact at once and needs no polling.
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_THROW(OleCall(proxy, "Echo", {1}), EOleError);
  EXPECT_THROW(OleCall(proxy, "Echo", {1}), EOleError);  // and stays closed
}

TEST(TransportClient, UnreachableServerFailsWithEOleError) {
  std::uint16_t port = 0;
  { TSocket closed = ListenTcp("127.0.0.1", 0, port); }  // a port nobody listens on now
  // The listener was closed at the end of its block, but its port number is still in port, so the
  // attempt meets a port that was free a moment ago.
  EXPECT_THROW(ConnectAutomation("127.0.0.1", port, 2000), EOleError);
}

// A fake server that answers the first request with the given bytes (or not at all).
class TFakeServer {
 public:
  // The socket listens before the constructor returns, so a client may connect at once, even if
  // the thread has not yet reached the accept.
  explicit TFakeServer(std::string answer) : listener_(ListenTcp("127.0.0.1", 0, port_)) {
    thread_ = std::thread([this, answer = std::move(answer)] {
      // Gives up after 5 seconds, so the join in the destructor ends even when no client came.
      if (WaitReadable(listener_.Fd(), DeadlineIn(5000), -1) != TIoStatus::Ok) return;
      bool transient = false;
      TSocket peer = AcceptTcp(listener_.Fd(), transient);
      std::string request;
      ReadFrame(peer.Fd(), request, kMaxFrameSize, DeadlineIn(5000), -1);
      SendBytes(peer.Fd(), answer, DeadlineIn(5000), -1);
      // Hold the connection until the client gives up on it.
      WaitReadable(peer.Fd(), DeadlineIn(5000), -1);
    });
  }
  // The thread ends once the client's side closes or its last wait runs out, so the join takes a
  // bounded time.
  ~TFakeServer() { thread_.join(); }
  std::uint16_t Port() const { return port_; }

 private:
  // Must stay declared before listener_: members are initialized in this order, and ListenTcp
  // writes the bound port here. Declared after it, the initializer would set the port back to 0.
  std::uint16_t port_ = 0;
  TSocket listener_;
  std::thread thread_;
};

TEST(TransportClient, BadRepliesCloseTheProxyWithEOleError) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "No reply"},
      {Header(kMaxFrameSize + 1), "exceeds the limit"},
      {Frame("\xFF\xFF"), "Malformed reply"},
      {Frame(EncodeVariant(VarArrayOf({0, 1}))), "Malformed reply"},
      {Frame(EncodeVariant(VarArrayOf({0, 1, VarArrayOf({VarArrayOf({5, 1})})}))), "Malformed reply"},  // no argument 5
      {Frame(EncodeVariant(VarArrayOf({1, 2, 3}))), "Malformed reply"},
  };
  for (const auto& [answer, expected] : cases) {
    TFakeServer fake(answer);
    // The fake keeps its connection open after answering, so a client still waiting for a reply
    // gets out through this 200 ms call timeout.
    Variant proxy = ConnectAutomation("127.0.0.1", fake.Port(), 5000, 200);
    try {
      OleCall(proxy, "Echo", {1});
      ADD_FAILURE() << "no exception for " << expected;
    } catch (const EOleError& e) {
      EXPECT_NE(e.Message().find(expected), std::string::npos) << e.Message();
    }
    // The proxy must stay closed after a bad reply; reading on could take leftover bytes for the
    // answer to the next call.
    EXPECT_THROW(OleCall(proxy, "Echo", {1}), EOleError);
  }
}

}  // namespace

// sliphostd as a process: started on a port the system picks, serving two clients.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "demo/DemoDatabase.h"
#include "services/appserver/SlipHostDaemonProcess_testsupport.h"
#include "platform/automation/Automation.h"
#include "platform/automation/FrameIo.h"
#include "platform/automation/Transport.h"
#include "platform/automation/VariantCodec.h"
#include "platform/db/DataPacket.h"
#include "platform/db/ProviderProtocol.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// Logins differ in the user alone, so a different answer from the daemon comes from who is logged
// in.
Variant Login(const char16_t* user) {
  return Variant::Of({Variant(u"QXTR17"), Variant(user), Variant(u"DEMO"), Variant(u"DEMO"), Variant(u"RMATA")});
}

TEST(SlipHostDaemon, ServesTwoClientsEachWithItsOwnLogin) {
  TTempDemoDatabase demo;
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0"});
  std::string line = daemon.FirstLine();
  // With position 0, rfind can match at the very start only, which makes this a prefix test. The
  // line is kept in a variable because Port() would read another line of output; PortOf works on
  // the one already read.
  ASSERT_EQ(line.rfind("listening on 127.0.0.1:", 0), 0u) << line;
  std::uint16_t port = TSlipHostDaemon::PortOf(line);
  ASSERT_GT(port, 0);

  // Both connections are open at once, so a login kept per daemon instead of per connection would
  // show as the wrong group in one of the PowerData answers below.
  Variant a(ConnectAutomation("127.0.0.1", port)), b(ConnectAutomation("127.0.0.1", port));
  OleCall(a, "Connect", {Login(u"DS")});
  OleCall(b, "Connect", {Login(u"LI")});
  EXPECT_EQ(OleGet(a, "PowerData")[3].AsString(), "ADMIN");
  EXPECT_EQ(OleGet(b, "PowerData")[3].AsString(), "SALES");

  // A scheme saved by one client is delivered to another client of the same user, and
  // refused to a client of another user.
  Variant scheme = Variant::Of({u"Daemon", u"LI", u"20240301", u"QXTR17", u"edtTA001.text;", u"E101\r\n", true});
  // An empty text means the scheme was accepted. The same call from the other user, further down,
  // must give a text that is not empty.
  EXPECT_EQ(OleCall(b, "InsertConTable", {scheme}).AsString(), "");
  Variant c(ConnectAutomation("127.0.0.1", port));
  OleCall(c, "Connect", {Login(u"LI")});
  // LoadTable has to come first: pvdConSave selects its rows by the user and program remembered in
  // the session, and GetRecords uses neither its parameters nor a command text for that provider.
  OleCall(c, "LoadTable", {Variant::Of({u"LI", u"QXTR17"})});
  TDataPacketReader schemes(OleCall(c, std::string(kGetRecordsMethod), {"pvdConSave", "", Variant()}));
  ASSERT_EQ(schemes.RowCount(), 1);
  EXPECT_EQ(schemes.Value(0, 0).AsString(), "Daemon");
  EXPECT_THROW(OleCall(a, "LoadTable", {Variant::Of({u"LI", u"QXTR17"})}), Exception);
  EXPECT_NE(OleCall(a, "InsertConTable", {scheme}).AsString(), "");

  // Both write print counts; each sees the other's.
  std::string count = "select * from $$RMATA where TA019='7'";
  // For a query the answer is compared as a row count: 0 documents stand at '7' before the updates
  // and 2 after them.
  EXPECT_EQ(OleCall(a, "RunFreeSQL", {count}).AsInteger(), 0);
  // Puts the two lowest documents of E101 at '6'. Client a then raises the lowest one to '7', so
  // the same condition without a document number matches just one row for client b. A result of 2
  // there would mean that b did not see a's update.
  OleCall(a, "RunFreeSQL", {"update $$RMATA set TA019='6' where TA001='E101' and TA002 in (select TA002 from RMATA "
                            "where TA001='E101' order by TA002 limit 2)"});
  std::string cond = "TA001='E101' and TA019='6'";
  // A print-count condition reads its own table only: the first document is looked up here.
  std::string first = TSqliteDb(demo.Path()).Query("select min(TA002) from RMATA where TA001='E101'")[0][0].AsString();
  EXPECT_EQ(OleCall(a, "UpdatePrintCount", {Variant::Of({"$$RMATA", "TA019", cond + " and TA002 = '" + first + "'"})})
                .AsInteger(),
            1);
  EXPECT_EQ(OleCall(b, "UpdatePrintCount", {Variant::Of({"$$RMATA", "TA019", cond})}).AsInteger(), 1);
  EXPECT_EQ(OleCall(b, "RunFreeSQL", {count}).AsInteger(), 2);

  // Lets go of two connections while c keeps its own, so the exit status of 0 is also expected
  // with a client still connected.
  a = Variant();
  b = Variant();
  EXPECT_EQ(daemon.Stop(), 0);
}

TEST(SlipHostDaemon, LogsAConnectionClosedOnAnErrorOnStandardError) {
  TTempDemoDatabase demo;
  TSlipHostDaemon daemon(demo.Path());
  std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  {
    // This client logs in and leaves normally before the bad one connects. Its departure must
    // leave no line on standard error, which the check for empty remaining text at the end would
    // reveal.
    Variant good(ConnectAutomation("127.0.0.1", port));
    OleCall(good, "Connect", {Login(u"DS")});
  }
  std::string error;
  TSocket raw = ConnectTcp("127.0.0.1", port, DeadlineIn(5000), error);
  ASSERT_TRUE(raw.IsOpen()) << error;
  // The length 9 is needed because the bytes include zeros: built from the bare literal, the
  // string would end at the first zero and hold one byte.
  ASSERT_EQ(SendBytes(raw.Fd(), std::string("\x05\x00\x00\x00\x01\x02\x03\x04\x05", 9), DeadlineIn(5000), -1),
            TIoStatus::Ok);
  // Reading the line before the stop makes sure the daemon has dealt with the bad request before
  // SIGTERM reaches it.
  std::string line = daemon.ReadLine(TChildProcess::Err);
  EXPECT_TRUE(line.starts_with("sliphostd: connection from 127.0.0.1:")) << line;
  EXPECT_NE(line.find(" closed: Malformed request"), std::string::npos) << line;
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_EQ(daemon.Text(TChildProcess::Err), "") << "one line for the one connection closed on an error";
}

// Each client's calls as the trace must show them, whole and once each.
std::string ClientSql(int client, int call) {
  // The client and call numbers make each text unique, so a lost or doubled line can be told
  // apart. The 10,000 characters give mixed writes a chance to show, and the tab has to appear
  // escaped in the trace.
  return "select count(*) from $$RMATB where TB012 <> 'client " + std::to_string(client) + " call " +
         std::to_string(call) + "\t" + std::string(10000, 'x') + "'";
}

TEST(SlipHostDaemon, EightTracedClientsGiveWholeLines) {
  TTempDemoDatabase demo;
  const std::string trace = demo.Path() + ".trace";
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0", "--trace", trace});
  std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  constexpr int kClients = 8, kCalls = 40;
  std::vector<std::thread> clients;
  // Counted by several threads at once, hence atomic. An exception that left a thread's function
  // would end the whole test program, so each thread catches its own and adds one here.
  std::atomic<int> failures = 0;
  for (int k = 0; k < kClients; ++k)
    clients.emplace_back([k, port, &failures] {
      try {
        Variant server(ConnectAutomation("127.0.0.1", port));
        OleCall(server, "Connect", {Login(u"DS")});
        for (int i = 0; i < kCalls; ++i) OleCall(server, "RunFreeSQL", {ClientSql(k, i)});
      } catch (const std::exception&) {
        ++failures;
      }
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(failures, 0);
  // The trace is read after the process has ended, when nothing more can be written to it.
  EXPECT_EQ(daemon.Stop(), 0);

  // Clients run side by side, so the order of lines is not fixed and sorted collections are
  // compared. A multiset keeps duplicates: 8 clients with 40 calls must give 320 lines, and a line
  // written twice would vanish in a plain set.
  std::multiset<std::string> expected, lines;
  for (int k = 0; k < kClients; ++k)
    for (int i = 0; i < kCalls; ++i) {
      std::string sql = ClientSql(k, i);
      // A trace line is the method, a tab, an empty middle field, a tab and the SQL. The one tab
      // inside the SQL becomes a backslash and a t, so that tabs still separate fields.
      expected.insert("RunFreeSQL\t\t" + sql.replace(sql.find('\t'), 1, "\\t"));
    }
  std::ifstream in(trace, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  EXPECT_EQ(lines.size(), expected.size());
  // Compared inside EXPECT_TRUE, a mismatch does not print hundreds of lines of 10,000 characters;
  // the size check before it gives the counts.
  EXPECT_TRUE(lines == expected);
}

TEST(SlipHostDaemon, AnswersInTheDialectItIsGiven) {
  TTempDemoDatabase demo;
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0", "--sql-type", "1"});
  std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  Variant server(ConnectAutomation("127.0.0.1", port));
  OleCall(server, "Connect", {Login(u"DS")});
  EXPECT_EQ(OleGet(server, "SQLType").AsInteger(), 1);
  TSqliteDb db(demo.Path());
  // The expected count comes straight from the database with a standard LEFT JOIN, so the (+) form
  // is checked against the same outer join, whatever rows the demo data holds.
  int leftJoined = db.Query("SELECT COUNT(*) FROM RMATA LEFT JOIN RMATB ON TA001=TB001 AND TA002=TB002")[0][0].AsInteger();
  EXPECT_EQ(OleCall(server, "RunFreeSQL", {"select TA001 from $$RMATA, $$RMATB where TA001=TB001(+) and "
                                           "TA002=TB002(+)"}).AsInteger(),
            leftJoined);
  // Written as try and catch because the message is checked too; ADD_FAILURE is reached only when
  // the statement was wrongly accepted.
  try {
    OleCall(server, "RunFreeSQL", {"select TA001 from $$RMATA left join $$RMATB on TA001=TB001"});
    ADD_FAILURE() << "JOIN accepted";
  } catch (const EOleException& e) {
    EXPECT_NE(std::string(e.what()).find("not with JOIN"), std::string::npos) << e.what();
  }
  server = Variant();
  EXPECT_EQ(daemon.Stop(), 0);
}

// A raw connection, for holding a connection idle or leaving in the middle of a call.
class TRawClient {
 public:
  // The check is an EXPECT because the fatal ASSERT macros return from the function and cannot be
  // used in a constructor. After a failed connection the object still exists and later calls on it
  // fail as well.
  explicit TRawClient(std::uint16_t port) {
    std::string error;
    socket_ = ConnectTcp("127.0.0.1", port, DeadlineIn(5000), error);
    EXPECT_TRUE(socket_.IsOpen()) << error;
  }
  // Sends the request without waiting for its answer, which lets a test hang up while the call is
  // running. `args` is the array of the method's arguments, so a single argument must be wrapped
  // in an array of its own.
  void Send(const std::string& method, const Variant& args) {
    std::string payload = EncodeVariant(VarArrayOf({0, method, args}));
    EXPECT_EQ(WriteFrame(socket_.Fd(), payload, DeadlineIn(5000), -1), TIoStatus::Ok);
  }
  // The status of the next frame and, when one came, its payload.
  TIoStatus Read(std::string& payload, int timeoutMs) {
    return ReadFrame(socket_.Fd(), payload, kMaxFrameSize, DeadlineIn(timeoutMs), -1).Status;
  }
  void Close() { socket_.Close(); }

 private:
  TSocket socket_;
};

TEST(SlipHostDaemon, IdleConnectionsUpToTheLimitLeaveGoodClientsServedAndTimeOut) {
  TTempDemoDatabase demo;
  // The sum, 208, is passed as the connection limit and also stands as text in the refusal checked
  // below; change them together.
  constexpr int kGood = 8, kIdle = 200;
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0", "--max-connections", std::to_string(kIdle + kGood),
                                                  "--idle-timeout", "3"});
  const std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<TRawClient>> idle;
  // These clients connect and send nothing. They take 200 of the 208 places and leave exactly the
  // eight that the good clients need.
  for (int i = 0; i < kIdle; ++i) idle.push_back(std::make_unique<TRawClient>(port));
  std::atomic<int> replies = 0;
  std::vector<std::thread> good;
  for (int k = 0; k < kGood; ++k)
    good.emplace_back([&] {
      try {
        Variant server(ConnectAutomation("127.0.0.1", port));
        OleCall(server, "Connect", {Login(u"DS")});
        // Adds 1 for each reply with at least one row. Exceptions are swallowed, since a client
        // that fails leaves the sum below the 80 expected after the joins.
        for (int i = 0; i < 10; ++i) replies += OleCall(server, "RunFreeSQL", {"select * from $$CMSMQ"}).AsInteger() > 0;
      } catch (const std::exception&) {
      }
    });
  for (std::thread& t : good) t.join();
  EXPECT_EQ(replies, kGood * 10);
  {
    std::vector<std::unique_ptr<TRawClient>> busy;  // every place taken again
    for (int k = 0; k < kGood; ++k) busy.push_back(std::make_unique<TRawClient>(port));
    // With 200 idle and 8 busy connections this is number 209. The refusal depends on the idle
    // clients still being connected, so this point has to come before their three seconds are
    // over.
    TRawClient beyond(port);
    std::string payload;
    auto start = std::chrono::steady_clock::now();
    // Nothing was sent on this connection, yet a frame arrives: the daemon states its refusal
    // unasked instead of just closing.
    ASSERT_EQ(beyond.Read(payload, 2000), TIoStatus::Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(DecodeVariant(payload)[2].AsString().find("at most 208 connections"), std::string::npos);
  }
  std::string payload;
  // Closed, not a timeout, is expected: the daemon hangs up on the silent clients. The ten seconds
  // of waiting leave ample room over the idle limit of three.
  for (auto& client : idle) EXPECT_EQ(client->Read(payload, 10000), TIoStatus::Closed);
  // A new client getting in shows that the timed-out connections gave their places back.
  Variant later(ConnectAutomation("127.0.0.1", port));
  OleCall(later, "Connect", {Login(u"DS")});
  later = Variant();
  EXPECT_EQ(daemon.Stop(), 0);
}

TEST(SlipHostDaemon, SigtermEndsRunawayStatementsAndTheDaemonInSeconds) {
  TTempDemoDatabase demo;
  // The high statement time leaves the ending of the runaway queries to the stop and not to this
  // limit.
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0", "--statement-time", "600"});
  const std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  // The recursion has no condition that ends it, so the query yields rows forever unless it is
  // interrupted.
  const std::string runaway = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c";
  Variant writer(ConnectAutomation("127.0.0.1", port));
  OleCall(writer, "Connect", {Login(u"DS")});
  // The daemon has confirmed this row before it is stopped, so the row must still be in the file
  // at the end.
  EXPECT_EQ(OleCall(writer, "RunFreeSQL",
                    {"insert into $$ADMTA (COMPANY, TA001, TA002) values ('DEMO', 'QXTR17', 'acknowledged')"})
                .AsInteger(),
            1);
  // One client leaves in the middle of its runaway statement, another waits in its own.
  TRawClient leaving(port);
  leaving.Send("Connect", VarArrayOf({Login(u"DS")}));
  std::string payload;
  // The login has to be answered before the statement is sent, so that the next frame is surely
  // run by a logged-in session.
  ASSERT_EQ(leaving.Read(payload, 5000), TIoStatus::Ok);
  leaving.Send("RunFreeSQL", VarArrayOf({runaway}));
  // Gives the daemon time to start the statement, so that the close falls in the middle of it and
  // not before.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  leaving.Close();
  std::thread waiting([&] {
    Variant server(ConnectAutomation("127.0.0.1", port, 5000, 30000));
    OleCall(server, "Connect", {Login(u"LI")});
    EXPECT_THROW(OleCall(server, "RunFreeSQL", {runaway}), EOleError);
  });
  // Lets the second client log in and get into its statement before the stop; the thread gives no
  // signal of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The thread uses locals of this test by reference and must end before they go; destroying a
  // std::thread that was not joined would also end the program.
  waiting.join();
  writer = Variant();
  // Opened once the daemon is gone, so the checks see the file as the stop left it.
  TSqliteDb db(demo.Path());
  EXPECT_EQ(db.Query("PRAGMA integrity_check")[0][0], Variant("ok"));
  EXPECT_EQ(db.Query("SELECT COUNT(*) FROM ADMTA WHERE TA002 = 'acknowledged'")[0][0], Variant(1));
}

TEST(SlipHostDaemon, BeyondLoopbackOnlyClientsWithTheSecretAreServed) {
  TTempDemoDatabase demo;
  TSlipHostDaemon open(std::vector<std::string>{demo.Path(), "0", "--bind", "0.0.0.0"});
  EXPECT_EQ(open.FirstLine(), "");
  EXPECT_EQ(open.Wait(), 1);
  EXPECT_NE(open.Text(TChildProcess::Err).find("listening on 0.0.0.0 needs --secret FILE"), std::string::npos)
      << open.Text(TChildProcess::Err);

  const std::string secretFile = demo.Path() + ".secret", secret = "a shared secret of some length";
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // daemon reads it. The newline is not part of the secret the client gives, and the login below
  // must succeed all the same.
  std::ofstream(secretFile) << secret << "\n";
  chmod(secretFile.c_str(), 0644);
  TSlipHostDaemon loose(std::vector<std::string>{demo.Path(), "0", "--bind", "0.0.0.0", "--secret", secretFile});
  EXPECT_EQ(loose.Wait(), 1);
  EXPECT_NE(loose.Text(TChildProcess::Err).find("readable by its owner only"), std::string::npos);

  chmod(secretFile.c_str(), 0600);
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0", "--bind", "0.0.0.0", "--secret", secretFile});
  const std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  Variant server(ConnectAutomation("127.0.0.1", port, 5000, 5000, secret));
  OleCall(server, "Connect", {Login(u"DS")});
  EXPECT_EQ(OleGet(server, "PowerData")[3].AsString(), "ADMIN");
  // Connecting without the secret is not where the error is expected; the first call is.
  Variant stranger(ConnectAutomation("127.0.0.1", port));
  EXPECT_THROW(OleCall(stranger, "Connect", {Login(u"DS")}), EOleError);
  server = Variant();
  stranger = Variant();
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_NE(daemon.Text(TChildProcess::Err).find("refused: the peer check failed"), std::string::npos);
  // The refusal is logged, but the secret itself must not appear in the log.
  EXPECT_EQ(daemon.Text(TChildProcess::Err).find(secret), std::string::npos);
}

// Exit status 1 stands for a start that failed and 2 for arguments that were refused. Port 70000
// lies over the highest possible, 65535, and a dialect of 2 is neither of the accepted 0 and 1.
TEST(SlipHostDaemon, RefusesAMissingDatabaseAndBadArguments) {
  TSlipHostDaemon missing(std::vector<std::string>{"/nonexistent/folder/demo.db", "0"});
  EXPECT_EQ(missing.FirstLine(), "");
  EXPECT_EQ(missing.Wait(), 1);
  TSlipHostDaemon bad(std::vector<std::string>{"demo.db", "70000"});
  EXPECT_EQ(bad.Wait(), 2);
  TSlipHostDaemon badType(std::vector<std::string>{"demo.db", "0", "--sql-type", "2"});
  EXPECT_EQ(badType.Wait(), 2);
  // A trace file that cannot be opened stops the server before it listens.
  TTempDemoDatabase demo;
  TSlipHostDaemon noTrace(std::vector<std::string>{demo.Path(), "0", "--trace", "/nonexistent/folder/sql.trace"});
  EXPECT_EQ(noTrace.FirstLine(), "");
  EXPECT_EQ(noTrace.Wait(), 1);
  EXPECT_NE(noTrace.Text(TChildProcess::Err).find("cannot open the SQL trace file /nonexistent/folder/sql.trace"),
            std::string::npos)
      << noTrace.Text(TChildProcess::Err);
}

}  // namespace

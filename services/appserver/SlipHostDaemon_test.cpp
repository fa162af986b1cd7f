// sliphostd as a process: started on a port the system picks, serving two clients.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "demo/DemoDatabase.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Transport.h"
#include "platform/db/DataPacket.h"
#include "platform/db/ProviderProtocol.h"

extern char** environ;

namespace {

// The daemon with its standard output on a pipe; stopped with SIGTERM.
class TDaemon {
 public:
  explicit TDaemon(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), SLIPHOSTD_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, SLIPHOSTD_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) throw std::runtime_error("posix_spawn");
  }
  ~TDaemon() {
    if (pid_ > 0) Stop();
    close(out_);
  }

  // The first line of output; '' when the daemon ends (or stays silent) first.
  std::string FirstLine() {
    std::string line;
    char c;
    for (int i = 0; i < 4096; ++i) {
      pollfd p = {out_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0 || read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  int Stop() {
    kill(pid_, SIGTERM);
    return Wait();
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

std::uint16_t PortOf(const std::string& line) {
  std::size_t colon = line.rfind(':');
  return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

Variant Login(const char16_t* user) {
  return Variant::Of({Variant(u"QXTR17"), Variant(user), Variant(u"DEMO"), Variant(u"DEMO"), Variant(u"RMATA")});
}

TEST(SlipHostDaemon, ServesTwoClientsEachWithItsOwnLogin) {
  TTempDemoDatabase demo;
  TDaemon daemon({demo.Path(), "0"});
  std::string line = daemon.FirstLine();
  ASSERT_EQ(line.rfind("listening on 127.0.0.1:", 0), 0u) << line;
  std::uint16_t port = PortOf(line);
  ASSERT_GT(port, 0);

  Variant a(ConnectAutomation("127.0.0.1", port)), b(ConnectAutomation("127.0.0.1", port));
  OleCall(a, "Connect", {Login(u"DS")});
  OleCall(b, "Connect", {Login(u"LI")});
  EXPECT_EQ(OleGet(a, "PowerData")[3].AsString(), "ADMIN");
  EXPECT_EQ(OleGet(b, "PowerData")[3].AsString(), "SALES");

  // A scheme saved by one client is delivered to the other.
  Variant scheme = Variant::Of({u"Daemon", u"LI", u"20240301", u"QXTR17", u"edtTA001.text;", u"E101\r\n", true});
  EXPECT_EQ(OleCall(b, "InsertConTable", {scheme}).AsString(), "");
  OleCall(a, "LoadTable", {Variant::Of({u"LI", u"QXTR17"})});
  TDataPacketReader schemes(OleCall(a, std::string(kGetRecordsMethod), {"pvdConSave", "", Variant()}));
  ASSERT_EQ(schemes.RowCount(), 1);
  EXPECT_EQ(schemes.Value(0, 0).AsString(), "Daemon");

  // Both write print counts; each sees the other's.
  std::string count = "select * from $$RMATA where TA019='7'";
  EXPECT_EQ(OleCall(a, "RunFreeSQL", {count}).AsInteger(), 0);
  OleCall(a, "RunFreeSQL", {"update $$RMATA set TA019='6' where TA001='E101' and TA002 in (select TA002 from RMATA "
                            "where TA001='E101' order by TA002 limit 2)"});
  std::string cond = "TA001='E101' and TA019='6'";
  EXPECT_EQ(OleCall(a, "UpdatePrintCount", {Variant::Of({"$$RMATA", "TA019", cond + " and TA002 = (select min(TA002) "
                                                         "from RMATA where TA001='E101')"})}).AsInteger(), 1);
  EXPECT_EQ(OleCall(b, "UpdatePrintCount", {Variant::Of({"$$RMATA", "TA019", cond})}).AsInteger(), 1);
  EXPECT_EQ(OleCall(b, "RunFreeSQL", {count}).AsInteger(), 2);

  a = Variant();
  b = Variant();
  EXPECT_EQ(daemon.Stop(), 0);
}

TEST(SlipHostDaemon, RefusesAMissingDatabaseAndBadArguments) {
  TDaemon missing({"/nonexistent/folder/demo.db", "0"});
  EXPECT_EQ(missing.FirstLine(), "");
  EXPECT_EQ(missing.Wait(), 1);
  TDaemon bad({"demo.db", "70000"});
  EXPECT_EQ(bad.Wait(), 2);
}

}  // namespace

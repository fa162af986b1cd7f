// sliphostd as a process: started on a port the system picks, serving two clients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/DemoDatabase.h"
#include "services/appserver/SlipHostDaemonProcess.h"
#include "platform/automation/Automation.h"
#include "platform/automation/FrameIo.h"
#include "platform/automation/Transport.h"
#include "platform/db/DataPacket.h"
#include "platform/db/ProviderProtocol.h"

namespace {

Variant Login(const char16_t* user) {
  return Variant::Of({Variant(u"QXTR17"), Variant(user), Variant(u"DEMO"), Variant(u"DEMO"), Variant(u"RMATA")});
}

TEST(SlipHostDaemon, ServesTwoClientsEachWithItsOwnLogin) {
  TTempDemoDatabase demo;
  TSlipHostDaemon daemon(std::vector<std::string>{demo.Path(), "0"});
  std::string line = daemon.FirstLine();
  ASSERT_EQ(line.rfind("listening on 127.0.0.1:", 0), 0u) << line;
  std::uint16_t port = TSlipHostDaemon::PortOf(line);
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

TEST(SlipHostDaemon, LogsAConnectionClosedOnAnErrorOnStandardError) {
  TTempDemoDatabase demo;
  TSlipHostDaemon daemon(demo.Path());
  std::uint16_t port = daemon.Port();
  ASSERT_GT(port, 0);
  {
    Variant good(ConnectAutomation("127.0.0.1", port));
    OleCall(good, "Connect", {Login(u"DS")});
  }
  std::string error;
  TSocket raw = ConnectTcp("127.0.0.1", port, DeadlineIn(5000), error);
  ASSERT_TRUE(raw.IsOpen()) << error;
  ASSERT_EQ(SendBytes(raw.Fd(), std::string("\x05\x00\x00\x00\x01\x02\x03\x04\x05", 9), DeadlineIn(5000), -1),
            TIoStatus::Ok);
  std::string line = daemon.ReadLine(TChildProcess::Err);
  EXPECT_TRUE(line.starts_with("sliphostd: connection from 127.0.0.1:")) << line;
  EXPECT_NE(line.find(" closed: Malformed request"), std::string::npos) << line;
  EXPECT_EQ(daemon.Stop(), 0);
  EXPECT_EQ(daemon.Text(TChildProcess::Err), "") << "one line for the one connection closed on an error";
}

TEST(SlipHostDaemon, RefusesAMissingDatabaseAndBadArguments) {
  TSlipHostDaemon missing(std::vector<std::string>{"/nonexistent/folder/demo.db", "0"});
  EXPECT_EQ(missing.FirstLine(), "");
  EXPECT_EQ(missing.Wait(), 1);
  TSlipHostDaemon bad(std::vector<std::string>{"demo.db", "70000"});
  EXPECT_EQ(bad.Wait(), 2);
}

}  // namespace

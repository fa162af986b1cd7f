/*
 * Checks the automation object inside the test process, without a daemon. The first test builds it
 * from a configuration and calls it by name; the others register the class and create it under
 * changing environment variables. Registration and environment are shared by the whole process, so
 * each of those tests sets what it needs and unregisters the class at its end.
 */
#include "services/appserver/SlipHostObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "demo/DemoDatabase.h"
#include "platform/automation/Automation.h"
#include "platform/db/DataPacket.h"
#include "platform/db/ProviderProtocol.h"

namespace {

Variant WideLogin(const char16_t* user) {
  return Variant::Of({Variant(u"QXTR17"), Variant(user), Variant(u"DEMO"), Variant(u"DEMO"), Variant(u"RMATA")});
}

// One demo database serves all tests of the suite, so rows written by one test are there for the
// next.
class SlipHostObjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { demo_ = new TTempDemoDatabase(); }
  static void TearDownTestSuite() { delete demo_; }
  static TTempDemoDatabase* demo_;
};
TTempDemoDatabase* SlipHostObjectTest::demo_ = nullptr;

TEST_F(SlipHostObjectTest, CallsByNameWithByReferenceResults) {
  Variant server(CreateSlipHostObject({demo_->Path(), ""}));
  OleCall(server, "Connect", {WideLogin(u"DS")});
  EXPECT_EQ(OleGet(server, "SQLType").AsInteger(), 0);
  EXPECT_EQ(OleGet(server, "PowerData")[3].AsString(), "ADMIN");

  Variant lines = Variant::Of({"object A: TQRLabel", "end"});
  Variant params = Variant::Of({u"DEMO", u"DS", u"ADMIN", u"TfrmQxtr17Fmt_1", u"Mine", u"", u""});
  // The arguments are a named vector so that the test can look at them after the call;
  // GetBlobField below returns its lines through the second element.
  std::vector<Variant> insert = {Variant(0), lines, params, Variant(0)};
  EXPECT_EQ(OleCall(server, "RunInsUpdSQL", insert).AsInteger(), 1);
  std::vector<Variant> blob = {Variant::Of({u"TfrmQxtr17Fmt_1", u"Mine"}), Variant()};
  EXPECT_EQ(OleCall(server, "GetBlobField", blob).AsInteger(), 1);
  ASSERT_TRUE(blob[1].IsArray());  // filled in by reference
  EXPECT_EQ(blob[1][0].AsString(), "1");

  // DataRequest stores the SQL under the provider's name, and GetRecords with an empty command
  // text runs what was stored. The order of the two calls matters.
  OleCall(server, std::string(kDataRequestMethod), {"Provider1", "SELECT MQ001 FROM $$CMSMQ ORDER BY MQ001"});
  TDataPacketReader packet(OleCall(server, std::string(kGetRecordsMethod), {"Provider1", "", Variant()}));
  EXPECT_EQ(packet.RowCount(), 5);
  EXPECT_THROW(OleCall(server, "RunFreeSQL", {"SELECT * FROM NOWHERE"}), EOleException);
}

TEST_F(SlipHostObjectTest, RegisteredClassTakesItsDatabaseFromTheEnvironment) {
  RegisterSlipHost();
  ::unsetenv("QX_APPSERVER_DB");
  // Registering succeeded without a database setting, because the environment is read at each
  // creation and not at registration.
  EXPECT_THROW(CreateOleObject("SlipHost.Class1"), EOleError);
  ::setenv("QX_APPSERVER_DB", (demo_->Path() + ".missing").c_str(), 1);
  EXPECT_THROW(CreateOleObject("SlipHost.Class1"), EOleError);
  ::setenv("QX_APPSERVER_DB", demo_->Path().c_str(), 1);
  // The class is found although the name is written in lower case.
  Variant server(CreateOleObject("sliphost.class1"));
  OleCall(server, "Connect", {WideLogin(u"LI")});
  EXPECT_EQ(OleGet(server, "PowerData")[4].AsString(), "Y");
  UnregisterOleClass("SlipHost.Class1");
}

TEST_F(SlipHostObjectTest, RegisteredClassTakesDialectAndTraceFromTheEnvironment) {
  RegisterSlipHost();
  const std::string trace = demo_->Path() + ".trace";
  ::setenv("QX_APPSERVER_DB", demo_->Path().c_str(), 1);
  ::setenv("QX_APPSERVER_SQLTYPE", "1", 1);
  ::setenv("QX_APPSERVER_TRACE", trace.c_str(), 1);
  Variant server(CreateOleObject("SlipHost.Class1"));
  OleCall(server, "Connect", {WideLogin(u"DS")});
  EXPECT_EQ(OleGet(server, "SQLType").AsInteger(), 1);
  // The outer join keeps rows of CMSMQ without a partner, so an inner join could fall short of the
  // five expected.
  EXPECT_EQ(OleCall(server, "RunFreeSQL", {"select Q.MQ002 from $$CMSMQ Q, $$ADMMQ A where Q.MQ001 = A.MQ002(+)"}).AsInteger(), 5);
  std::FILE* f = std::fopen(trace.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  std::fclose(f);
  // This being the first line of the trace shows that the Connect before it left none.
  EXPECT_STREQ(line, "RunFreeSQL\t\tselect Q.MQ002 from $$CMSMQ Q, $$ADMMQ A where Q.MQ001 = A.MQ002(+)\n");

  for (const char* bad : {"2", "one"}) {
    ::setenv("QX_APPSERVER_SQLTYPE", bad, 1);
    EXPECT_THROW(CreateOleObject("SlipHost.Class1"), EOleError) << bad;
  }
  ::setenv("QX_APPSERVER_SQLTYPE", "0", 1);
  ::setenv("QX_APPSERVER_TRACE", "/nonexistent/folder/sql.trace", 1);
  // The dialect was set back to a valid value first, so the trace path alone can cause this error.
  EXPECT_THROW(CreateOleObject("SlipHost.Class1"), EOleError);
  ::unsetenv("QX_APPSERVER_TRACE");
  ::unsetenv("QX_APPSERVER_SQLTYPE");
  UnregisterOleClass("SlipHost.Class1");
}

}  // namespace

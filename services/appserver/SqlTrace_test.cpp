/*
 * Drives a slip host over a temporary demo database with a trace attached, and compares the whole
 * trace file byte for byte after each call. The expected text grows line by line, so a call that
 * traces nothing must leave the file as it was, and a wrong line fails at the step that wrote it.
 * A path that cannot be opened is tried at the end.
 */
#include "services/appserver/SqlTrace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "demo/DemoDatabase.h"
#include "platform/text/Gb.h"
#include "services/appserver/SlipHost.h"

namespace {

// Binary mode keeps CR and LF as they are on disk; a file that cannot be opened reads as empty
// text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SqlTrace, OneLinePerSqlTextReceivedWithControlsEscaped) {
  TTempDemoDatabase demo;
  const std::string path = demo.Path() + ".trace";
  TSlipHostConfig config(demo.Path(), "");
  config.Trace = std::make_shared<TSqlTrace>(path);
  TSlipHost host(config);
  host.Connect(Variant::Of({"QXTR17", "DS", "DEMO", "DEMO", "RMATA"}));
  const std::string dbcs = "誠"_gb;  // its second byte is a backslash
  // Without a backslash as the second byte, the GetRecords case below could not tell escaping by
  // character from escaping by byte.
  ASSERT_EQ(dbcs[1], '\\');
  struct Case {
    std::function<void()> Call;
    std::string Line;  // '' when the call traces nothing
  };
  // In Line, "\t" is the real tab between fields, while "\\t" is the backslash and letter that
  // stand for a tab inside one.
  const Case cases[] = {
      {[&] { host.DataRequest("Provider1", Variant("SELECT MQ001\tFROM $$CMSMQ\r\nWHERE MQ002 <> 'a\\b'")); },
       "DataRequest\tProvider1\tSELECT MQ001\\tFROM $$CMSMQ\\r\\nWHERE MQ002 <> 'a\\\\b'"},
      {[&] { host.GetRecords("Provider1", "", Variant()); }, ""},  // runs the text already traced
      {[&] { host.GetRecords("pvdTemp", "SELECT MQ002 FROM $$CMSMQ WHERE MQ002 <> '" + dbcs + "'", Variant()); },
       "GetRecords\tpvdTemp\tSELECT MQ002 FROM $$CMSMQ WHERE MQ002 <> '" + dbcs + "'"},
      {[&] { host.RunFreeSQL(Variant("select * from $$ADMMQ where MQ002='E103'\n")); },
       "RunFreeSQL\t\tselect * from $$ADMMQ where MQ002='E103'\\n"},
      {[&] { host.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", "TA001='E101' and\tTA002='none'"})); },
       "UpdatePrintCount\t$$RMATA.TA019\tTA001='E101' and\\tTA002='none'"},
      // Refused texts are traced as they came; wide text in the database's code page.
      {[&] { EXPECT_THROW(host.RunFreeSQL(Variant("select 1; delete from ADMTA")), Exception); },
       "RunFreeSQL\t\tselect 1; delete from ADMTA"},
      {[&] { EXPECT_THROW(host.DataRequest("pvd\tConSave", Variant(u"SELECT '叫修'")), Exception); },
       "DataRequest\tpvd\\tConSave\tSELECT '" + "叫修"_gb + "'"},
  };
  std::string expected;
  for (const Case& c : cases) {
    c.Call();
    if (!c.Line.empty()) expected += c.Line + "\n";
    EXPECT_EQ(ReadAll(path), expected);
  }
  TSlipHost second(config);  // a second object appends to the same file
  second.Connect(Variant::Of({"QXTR17", "DS", "DEMO", "DEMO", "RMATA"}));
  second.RunFreeSQL(Variant("select 1"));
  EXPECT_EQ(ReadAll(path), expected + "RunFreeSQL\t\tselect 1\n");
}

TEST(SqlTrace, AnUnopenableFileIsRefusedByName) {
  try {
    // The folders are absent too, and O_CREAT makes only the file, so the open must fail.
    TSqlTrace trace("/nonexistent/folder/sql.trace");
    ADD_FAILURE() << "opened";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("/nonexistent/folder/sql.trace"), std::string::npos) << e.Message();
  }
}

}  // namespace

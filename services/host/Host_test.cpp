/*
 * Drives the host as a plug-in would, through OleGet and OleCall on the Manager, against a
 * temporary demo database. The fixture creates the database once for the suite and a new THost for
 * each test, so records and responders start afresh while rows written by one test remain for the
 * others. Expected values therefore rest on the demo data and on the names each test keeps to
 * itself.
 */
#include "services/host/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "demo/DemoDatabase.h"
#include "platform/automation/Automation.h"
#include "platform/text/Gb.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// A test that changes the database must use keys no other test counts on: counters and inserted
// rows last until the suite ends.
class HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { demo_ = new TTempDemoDatabase(); }
  static void TearDownTestSuite() { delete demo_; }
  void SetUp() override {
    // Only the file is given; VersionType and ProductID keep their defaults 1 and 3, which a test
    // below checks.
    host_ = std::make_unique<THost>(THostConfig{demo_->Path()});
    manager_ = Variant(host_->Manager());
  }
  // CheckValue or QueryData; the rows come back through the fifth argument.
  bool Query(const char* method, const char* table, const char* code, Variant keys, Variant& rows) {
    // A named vector rather than a temporary, because the validator writes its rows into element 4
    // and they are read from there after the call.
    std::vector<Variant> args = {table, code, "DEMO", keys, Variant()};
    bool found = OleCall(OleGet(manager_, "Com_Validator"), method, args).AsBoolean();
    rows = args[4];
    return found;
  }
  // The lookup window's request as the option form builds it (elements 5 to 18 fixed).
  Variant F2Request(const char* table, const char* code, Variant keys, bool multi, const std::string& condition) {
    // Nineteen elements, 0 to 18. The host reads the first five; the rest are there so that the
    // recorded request has its full form, with the Manager at 17.
    Variant r = Variant::CreateArray({0, 18});
    r[0] = table, r[1] = code, r[2] = keys, r[3] = multi, r[4] = condition, r[5] = "DEMO", r[6] = "DEMO";
    r[7] = 0, r[8] = 1, r[9] = false, r[10] = 3, r[11] = "", r[12] = "", r[13] = "", r[14] = "";
    r[15] = true, r[16] = true, r[17] = manager_, r[18] = "DS";
    return r;
  }
  Variant F2GetData(Variant request) { return OleCall(OleGet(manager_, "Com_F2Window"), "F2GetData", {request}); }

  static TTempDemoDatabase* demo_;
  std::unique_ptr<THost> host_;
  Variant manager_;
};
TTempDemoDatabase* HostTest::demo_ = nullptr;

TEST_F(HostTest, ValidatorAnswersTheCatalogueQueries) {
  struct Case {
    const char* Table;
    const char* Code;
    Variant Keys;
    int Column;
    std::string Expected;  // '' with Found false: not answered
    bool Found;
  };
  // Column counts positions in the SELECT list, not the digits of a column name: for ADMMB, 4 is
  // MB005 and 7 is MB008, as the list starts MB002, MB001.
  const Case cases[] = {
      {"ADMMB", "01", Variant::Of({"QXTR17"}), 0, "叫修报价单"_gb, true},
      {"ADMMB", "01", Variant::Of({"QXTR17"}), 4, "N", true},
      {"ADMMB", "01", Variant::Of({"QXTR17"}), 7, "Repair Call Quotation", true},
      {"ADMMB", "01", Variant::Of({"NOPROG"}), 0, "", false},
      {"CMSML", "01", Variant::Of({"DEMO"}), 1, "华信精密机械股份有限公司"_gb, true},
      {"CMSMT", "01", Variant::Of({"QXTR17"}), 0, "F01", true},
      {"CMSMT", "01", Variant::Of({"QXTR17"}), 7, "Y", true},
      {"CMSMT", "01", Variant::Of({"QXTR17"}), 6, "S01", true},
      {"CMSMT", "01", Variant::Of({"QXTR17"}), 12, "", true},
      {"CMSMS", "01", Variant::Of({"2", "S01"}), 1, "核准："_gb, true},
      {"CMSMS", "01", Variant::Of({"1", "S01"}), 1, "", false},
      {"CMSMQ", "38", Variant::Of({"E103", "E1"}), 3, "QUORVN", true},
      {"CMSMQ", "38", Variant::Of({"E101", "E1"}), 11, "叫修报价单"_gb, true},
      {"CMSMQ", "38", Variant::Of({"E201", "E1"}), 0, "", false},  // another category
      {"CMSMQ", "08", Variant::Of({"E201", ""}), 0, "维修工单"_gb, true},
      {"CMSMQ", "38", Variant::Of({u"E104", u"E1"}), 12, "", true},  // wide keys
      {"GENES", "01", Variant::Of({"本月未打印"_gb, "DS", "QXTR17"}), 0, "本月未打印"_gb, true},
      {"GENES", "01", Variant::Of({"本月未打印"_gb, "LI", "QXTR17"}), 0, "", false},
      {"WARRANT", "03", Variant::Of({"TfrmQxtr17Fmt_1", "Std"}), 0, "", false},
  };
  for (const Case& c : cases) {
    Variant rows;
    // The assertion ends the test on a mismatch, so the column check below does not index a result
    // that has no row.
    ASSERT_EQ(Query("CheckValue", c.Table, c.Code, c.Keys, rows), c.Found) << c.Table << c.Code << c.Column;
    if (c.Found) {
      EXPECT_EQ(rows[c.Column].AsString(), c.Expected) << c.Table << c.Code << c.Column;
    }
  }
  Variant rows;
  // An unknown QueryId is an error, unlike a known query without rows, which answers False.
  EXPECT_THROW(Query("CheckValue", "NOSUCH", "01", Variant::Of({"x"}), rows), EOleException);
}

TEST_F(HostTest, QueryDataGivesAllRowsOfTheFormatList) {
  Variant rows;
  // Checked before the insert: with no formats stored the answer is False.
  EXPECT_FALSE(Query("QueryData", "WARRANT", "01", Variant::Of({"TfrmQxtr17Fmt_1"}), rows));
  {
    // A second connection to the same file, closed at the end of the block before the host queries
    // again.
    TSqliteDb db(demo_->Path());
    // B goes in before A to prove the sorting, and the row of the second form must not show up in
    // the first form's list.
    db.ExecScript("INSERT INTO WARRANT (NT001, NT002, NT003, NT006) VALUES ('TfrmQxtr17Fmt_1', 'B', '1', ''), "
                  "('TfrmQxtr17Fmt_1', 'A', '2', 'rgpPrintType:1=0'), ('TfrmQxtr17Fmt_2', 'C', '1', '')");
  }
  ASSERT_TRUE(Query("QueryData", "WARRANT", "01", Variant::Of({"TfrmQxtr17Fmt_1"}), rows));
  // A high bound of 1 means two rows, A and B.
  ASSERT_EQ(rows.HighBound(), 1);
  EXPECT_EQ(rows[0][0].AsString(), "A");
  EXPECT_EQ(rows[0][1].AsString(), "rgpPrintType:1=0");
  EXPECT_EQ(rows[1][0].AsString(), "B");
  EXPECT_TRUE(Query("CheckValue", "WARRANT", "03", Variant::Of({"TfrmQxtr17Fmt_2", "C"}), rows));
}

TEST_F(HostTest, CounterGivesSystemSettingsAndNumbers) {
  Variant counter = OleGet(manager_, "Com_Counter");
  Variant info = OleCall(counter, "GetSysInfo", {"DEMO"});
  ASSERT_EQ(info.DimCount(), 2);
  std::map<std::string, std::string> settings;
  // Settings run along the second dimension; index 0 of the first is the name, 1 the value.
  for (int i = info.LowBound(2); i <= info.HighBound(2); ++i) settings[info.At(0, i).AsString()] = info.At(1, i).AsString();
  EXPECT_EQ(settings["Sys001"], "1");
  EXPECT_EQ(settings["Sys002"], "/");
  EXPECT_EQ(settings["Sys060"], "Y");
  EXPECT_EQ(settings["QWL002"], "华信精密机械股份有限公司"_gb);
  EXPECT_EQ(settings["SYS008"], "");             // empty: the plug-in shows its built-in caption
  EXPECT_EQ(settings.count("SYS009"), 0u);       // missing likewise
  EXPECT_THROW(OleCall(counter, "GetSysInfo", {"NOCOMPANY"}), EOleException);

  // Only the first element, the company, selects the counter.
  Variant login = Variant::Of({"DEMO", "DEMO"});
  // The two spellings share one counter and give 1 and 2; another name starts at 1 again. This
  // holds while no other test uses these names.
  EXPECT_EQ(OleCall(counter, "GetCounter", {"qxt_e101", Variant(), login}).AsInteger(), 1);
  EXPECT_EQ(OleCall(counter, "GetCounter", {"QXT_E101", Variant(), login}).AsInteger(), 2);
  EXPECT_EQ(OleCall(counter, "GetCounter", {"NEW", Variant(), login}).AsInteger(), 1);

  // The plug-in's query for a column length, which the demo database must be able to answer from
  // syscolumns and sysobjects.
  Variant catalogue = Variant::Of({"select col.length from syscolumns col inner join sysobjects obj on "
                                   "obj.id=col.id where obj.name = 'WARRANT' AND col.name ='NT002'",
                                   "length"});
  EXPECT_EQ(OleCall(counter, "GetCounter", {"SimpleSql", catalogue, login})[0][0].AsInteger(), 20);
  // A single valid statement, so it passes the tail check and is refused for not being read-only.
  EXPECT_THROW(OleCall(counter, "GetCounter", {"SIMPLESQL", Variant::Of({"delete from ADMCT", ""}), login}),
               EOleException);
}

TEST_F(HostTest, ManagerAnswersEveryMessageThePlugInRaises) {
  EXPECT_EQ(OleGet(manager_, "VersionType").AsInteger(), 1);
  EXPECT_EQ(OleGet(manager_, "ProductID").AsInteger(), 3);
  const char* ids[] = {"E;000003", "E;000005", "E;000006", "E;000015", "E;000016", "E;000025", "E;000030",
                       "E;000036", "E;000037", "E;000038", "E;100007", "E;100319", "I;000003", "I;000011",
                       "I;000012", "R;100235", "R;100236", "R;200235", "W;000002", "W;000003", "W;000004",
                       "W;000006", "W;000014"};
  for (const char* id : ids) {
    // Splits the id around its semicolon: "E;000003" gives type "E" and number "000003".
    std::string text = OleCall(manager_, "GetMessage", {std::string(id, 1), std::string(id + 2)}).AsString();
    // A missing message raises no error, so the fallback wording has to be searched for.
    EXPECT_EQ(text.find("not defined"), std::string::npos) << id;
  }
  EXPECT_EQ(OleCall(manager_, "GetMessage", {"E", "000003"}).AsString(), "%s 不可空白，请输入!"_gb);
  // An integer 36 must find the message stored under "000036".
  EXPECT_EQ(OleCall(manager_, "GetMessage", {"E", 36}).AsString(), "程序代号与窗体名称不符，无法运行!"_gb);
  EXPECT_NE(OleCall(manager_, "GetMessage", {"E", "999999"}).AsString().find("E;999999"), std::string::npos);

  // The help argument is itself an array, hence the double index below: request 0, element 1.
  OleCall(manager_, "CallHelp", {Variant::Of({"QXT", "edtTA001"})});
  OleCall(manager_, "SetFormCreateStyle", {"Std"});
  ASSERT_EQ(host_->HelpRequests().size(), 1u);
  EXPECT_EQ(host_->HelpRequests()[0][1].AsString(), "edtTA001");
  EXPECT_EQ(host_->FormStyleRequests(), std::vector<std::string>{"Std"});
  EXPECT_EQ(OleCall(manager_, "GetFileList", {Variant::Of({"qxtr17s.dll"})}).AsString(),
            "<Modify>20240301120000</Modify><Path>QXT\\qxtr17s.dll</Path>");
  EXPECT_EQ(OleCall(manager_, "GetFileList", {Variant::Of({"other.dll"})}).AsString(), "");
}

TEST_F(HostTest, LookupWindowAnswersByDefaultWithTheFirstRow) {
  // No responder is set, so the default one picks row 0. The answer is still an array of rows,
  // with high bound 0.
  Variant types = F2GetData(F2Request("CMSMQ", "06", Variant::Of({"E1"}), false, ""));
  ASSERT_EQ(types.HighBound(), 0);
  EXPECT_EQ(types[0][0].AsString(), "E101");
  EXPECT_EQ(types[0][1].AsString(), "一般叫修单"_gb);

  // Two keys here, and "E00" as the start of the wanted code.
  Variant staff = F2GetData(F2Request("CMSMK", "01", Variant::Of({"C", "C"}), false, "E00"));
  EXPECT_EQ(staff[0][0].AsString(), "E001");
  EXPECT_TRUE(F2GetData(F2Request("CMSMQ", "06", Variant::Of({"E1"}), false, "X")).IsEmpty());  // no rows

  // The lookup without rows is recorded as well, which makes three.
  ASSERT_EQ(host_->LookupRecords().size(), 3u);
  const TLookupRecord& first = host_->LookupRecords()[0];
  EXPECT_EQ(first.Request.Table, "CMSMQ");
  EXPECT_EQ(first.Request.Code, "06");
  EXPECT_EQ(first.Request.Keys[0].AsString(), "E1");
  EXPECT_EQ(first.Answer, types);
  // Element 17 was the Manager; keeping it in the host's own state would make the two hold each
  // other alive.
  EXPECT_TRUE(first.Request.Request[17].IsEmpty());  // the Manager is not kept
  EXPECT_EQ(host_->LookupRecords()[1].Request.Condition, "E00");
}

TEST_F(HostTest, ScriptedLookupPicksRowsDatesAndPhrases) {
  auto script = std::make_shared<TScriptedLookup>();
  host_->SetLookupResponder(script);
  // Answers are used up in the order pushed, one per lookup, so these five lines pair with the
  // first five F2GetData calls below. Adding a call in between shifts the rest.
  script->PushRows({2});
  script->PushRows({0, 3});
  script->PushRows({0, 3});
  script->PushCancel();
  script->PushRows({99});
  Variant third = F2GetData(F2Request("CMSMQ", "06", Variant::Of({"E1"}), false, "E1"));
  // Index 2 is the third row.
  EXPECT_EQ(third[0][0].AsString(), "E103");
  Variant two = F2GetData(F2Request("RMATA", "60", Variant::Of({"E103"}), true, ""));
  ASSERT_EQ(two.HighBound(), 1);
  // Picks 0 and 3 keep the query's order by TA002.
  EXPECT_LT(two[0][0].AsString(), two[1][0].AsString());
  Variant single = F2GetData(F2Request("RMATA", "60", Variant::Of({"E103"}), false, ""));
  EXPECT_EQ(single.HighBound(), 0);  // one row unless the window allows several
  EXPECT_TRUE(F2GetData(F2Request("CMSMS", "01", Variant::Of({"2"}), false, "")).IsEmpty());
  EXPECT_TRUE(F2GetData(F2Request("CMSMS", "01", Variant::Of({"2"}), false, "")).IsEmpty());  // out of range
  Variant scheme = F2GetData(F2Request("CMSMS", "01", Variant::Of({"1"}), false, "F0"));  // queue empty: first
  EXPECT_EQ(scheme[0][0].AsString(), "F01");
  EXPECT_EQ(scheme[0][2].AsString(), "本报价单有效期为三十天。"_gb);  // the lines are columns 2 to 4

  Variant f2 = OleGet(manager_, "Com_F2Window");
  // No date is queued yet, so the start date comes back.
  EXPECT_EQ(OleCall(f2, "ShowInputDay", {Variant::Of({false, "20240305", "DEMO"})}).AsString(), "20240305");
  // A queued '' is an answer in its own right and replaces the start date; only an empty queue
  // falls back to it.
  script->PushDate("");
  EXPECT_EQ(OleCall(f2, "ShowInputDay", {Variant::Of({true, "20240305", "DEMO"})}).AsString(), "");
  EXPECT_EQ(OleCall(f2, "GetPhrase", {"DS", "DEMO", 0}).AsString(), "客户要求上门维修"_gb);
  script->PushPhrase("X");
  EXPECT_EQ(OleCall(f2, "GetPhrase", {"LI", "DEMO", 0}).AsString(), "X");
  // A user without phrases gets ''.
  EXPECT_EQ(OleCall(f2, "GetPhrase", {"NOBODY", "DEMO", 4711}).AsString(), "");
  EXPECT_EQ(host_->LookupRecords().back().Kind, TLookupRecord::Phrase);
  EXPECT_EQ(host_->LookupRecords().back().Request.Request, Variant::Of({"NOBODY", "DEMO", 4711}));
  // Six lookups, two dates and three phrases, the cancelled and out-of-range ones included.
  EXPECT_EQ(host_->LookupRecords().size(), 11u);
  host_->ClearRecords();
  EXPECT_TRUE(host_->LookupRecords().empty());
  // This id exists for the validator only, so the lookup window must reject it.
  EXPECT_THROW(F2GetData(F2Request("ADMMB", "01", Variant::Of({"QXTR17"}), false, "")), EOleException);
}

TEST_F(HostTest, RegisteredManagerForTheStandAloneStart) {
  RegisterHostManager();
  ::unsetenv("QX_APPSERVER_DB");
  ::setenv("QX_HOST_DB", demo_->Path().c_str(), 1);
  // The variable was set after registration; this works because the factory reads it on creation.
  Variant manager(CreateOleObject("TrovakTaskHarbor.Manager"));
  // The THost behind this Manager is already gone, so the answer shows that the Manager alone
  // keeps the state.
  EXPECT_EQ(OleCall(manager, "GetMessage", {"R", "100235"}).AsString(), "页脚信息"_gb);
  ::unsetenv("QX_HOST_DB");
  // Both variables are unset now. QX_APPSERVER_DB was cleared above, or it would serve as the
  // fallback here.
  EXPECT_THROW(CreateOleObject("TrovakTaskHarbor.Manager"), EOleError);
  // Keeps the registration from reaching other tests in the process.
  UnregisterOleClass("TrovakTaskHarbor.Manager");
}

}  // namespace

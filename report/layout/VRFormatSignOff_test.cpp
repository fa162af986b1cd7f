// Workflow sign-off of the voucher layout: the request of a run's documents, both reply
// routes against a recording server, the printed lines, replies that cannot be read,
// and the demo's application server in process and as sliphostd.
#include "report/layout/VRFormatSignOff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "foundation/LibStrs.h"
#include "platform/automation/Automation.h"
#include "platform/db/DataPacket.h"
#include "platform/sys/Registry.h"
#include "platform/text/Gb.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "report/layout/VRFormatF.h"
#include "report/layout/VRLayout_testsupport.h"
#include "report/options/BaseGene.h"
#include "services/appserver/SlipHostDaemonProcess_testsupport.h"

namespace {

namespace fs = std::filesystem;

// The voucher layout that keeps each document's sign-off lines as they print.
class TfrmSignOffProbe : public TfrmVRFormat {
  QX_CLASS(TfrmSignOffProbe, TfrmVRFormat)
  using TfrmVRFormat::TfrmVRFormat;

  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport) {
    // The inherited handler runs first; emptying the list here makes Shown hold the pages of one
    // run, even when a test prepares several.
    TfrmVRFormat::QuickRep1BeforePrint(sender, printReport);
    Shown.clear();
  }
  void QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand) {
    // The captions are read after the inherited handler, when the document's lines are in the
    // labels. Three empty lines give "||".
    TfrmVRFormat::QRGroupFooterBeforePrint(sender, printBand);
    Shown.push_back(lblSignIn1->Caption() + "|" + lblSignIn2->Caption() + "|" + lblSignIn3->Caption());
  }
  std::vector<std::string> Shown;  // per page
};

TClass TfrmSignOffProbe::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmSignOffProbe>{}, "TfrmSignOffProbe");
  return &info;
}
void TfrmSignOffProbe::Publish(TPublisher<TfrmSignOffProbe>& p) {
  // Published under the names of the inherited handlers, which these two wrap.
  p.Method<&TfrmSignOffProbe::QuickRep1BeforePrint>("QuickRep1BeforePrint");
  p.Method<&TfrmSignOffProbe::QRGroupFooterBeforePrint>("QRGroupFooterBeforePrint");
}

// The application server's sign-off calls, recorded and answered as scripted.
class TSignOffServer : public TAutoObject {
 public:
  TSignOffServer() {
    DefineMethod("RunFreeSQL", [this](std::vector<Variant>& a) {
      Gates.push_back(VarToStr(Arg(a, 0)));
      // The layout takes this number as the count of rows found, so 0 closes the gate and anything
      // above 0 opens it.
      return Variant(GateRows);
    });
    DefineMethod("GetWebserviceQVData", [this](std::vector<Variant>& a) {
      // Comes before the program id is kept, so a call that fails leaves its route and request but
      // no program id.
      Record("xml", a);
      ProgramIds.push_back(VarToStr(Arg(a, 1)));
      return Variant(XmlReply);
    });
    DefineMethod("GetQVData", [this](std::vector<Variant>& a) {
      Record("array", a);
      return ArrayReply;
    });
  }
  int GateRows = 1;
  bool Fails = false;
  std::string XmlReply;
  Variant ArrayReply;
  std::vector<std::string> Gates, Routes, Requests, ProgramIds;

 private:
  void Record(const char* route, const std::vector<Variant>& a) {
    // Recorded before the exception, so a test can still see that a failing call was made.
    Routes.push_back(route);
    Requests.push_back(VarToStr(Arg(a, 0)));
    if (Fails) throw Exception("the service is not there");
  }
};

// " <Form .../> " as the request writes one, from its four attribute values.
std::string Form(const std::string& type, const std::string& number, const std::string& p3 = "",
                 const std::string& p4 = "") {
  // The double blanks and the blank before "=" are part of the expected text, since requests are
  // compared whole. Values are inserted as given, so a test passes them already escaped.
  return " <Form wfProgramID=''  wfFormType='" + type + "'  wfSheetNo ='" + number + "'  wfParameter3='" + p3 +
         "'  wfParameter4='" + p4 + "' /> \r\n";
}

// A sign-off table [13 columns, rows] of (title, name, signed) rows.
Variant Table(const std::vector<std::array<std::string, 3>>& rows) {
  // The bounds come in pairs: columns 0 to 12, then rows 0 to the last one.
  Variant table = Variant::CreateArray({0, 12, 0, static_cast<int>(rows.size()) - 1});
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    // Each cell first gets its column's name, "c0" to "c12", so that a logged line shows which
    // column it came from. The three columns the layout prints are overwritten below.
    for (int c = 0; c < 13; ++c) table.At(c, row) = Variant("c" + std::to_string(c));
    table.At(12, row) = Variant(rows[r][0]);
    table.At(10, row) = Variant(rows[r][1]);
    table.At(5, row) = Variant(rows[r][2]);
  }
  return table;
}

Variant Entry(std::vector<Variant> keysThenTables) {
  // Keys count from element 1, so a blank element 0 has to stand before them.
  keysThenTables.insert(keysThenTables.begin(), Variant(""));
  return Variant::Of(std::move(keysThenTables));
}
Variant Reply(std::vector<Variant> entries) {
  // The count is taken before the insertion makes the list longer: two entries give [2, entry 1,
  // entry 2].
  entries.insert(entries.begin(), Variant(static_cast<int>(entries.size())));
  return Variant::Of(std::move(entries));
}

// Repeats the layout's column width of 14, so the expected lines fail if that width changes.
std::string Padded(const std::string& text) { return PadLeft(text, {14}); }

class SignOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_signoff_XXXXXX";
    work_ = std::string(mkdtemp(pattern)) + "/";
    // ClientPath points into the test's own folder, where AlertLog looks for the logs under "Log".
    std::ofstream(work_ + "registry.reg") << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=" << work_ << "\n";
    SetRegistryFile(work_ + "registry.reg");
    owner_ = CreateForm<TfrmBaseGene>(nullptr);
    // Server calls made through the owner reach the recording object, so a test sees each of them.
    owner_->AppServer = Variant(DispatchPtr(server_));
    layout_ = CreateForm<TfrmSignOffProbe>(owner_);
    layout_->SysValues = &sys_;
    layout_->DateType = 1;
    layout_->DateSeparator = "/";
    layout_->QRGroup->SetExpression("ClientDataSet1.TA001+ClientDataSet1.TA002");
    layout_->SetDocType("E103");
    layout_->SetQuorvaneSignOff(true);
    sys_.SetValues("Sys060", "Y");
    // The array route is the default here; web-service tests set Sys174 to "Y" themselves.
    sys_.SetValues("Sys174", "N");
  }
  void TearDown() override {
    owner_->Free();
    // The registry file lies in the folder removed next, so it is given up first.
    SetRegistryFile("");
    fs::remove_all(work_);
  }

  // Documents as (keys, rows); every row of a document carries its keys.
  void Fill(const std::vector<std::pair<std::vector<std::string>, int>>& documents) {
    // All five columns exist in each test, so a grouping by up to five fields finds its fields;
    // keys a document does not give are ''.
    static const char* const kFields[] = {"TA001", "TA002", "TA003", "TA004", "TA005"};
    TDataPacketBuilder b;
    for (const char* field : kFields) b.AddField(field, ftString);
    for (const auto& [keys, rows] : documents)
      for (int i = 0; i < rows; ++i) {
        std::vector<Variant> row;
        for (std::size_t k = 0; k < 5; ++k) row.emplace_back(k < keys.size() ? keys[k] : std::string());
        b.AddRow(std::move(row));
      }
    layout_->ClientDataSet1->SetData(b.Build());
  }
  // The option form's steps of a run: the request, then the scheme's lines, then the pages.
  std::vector<std::string> Run() {
    // The order matters: the scheme's lines are set after the request, as a stale value the pages
    // have to replace. "a|b|c" in the result means they survived, "||" that the document's empty
    // lines took their place.
    layout_->RequestSignOffData("QXTR17", "DEMO");
    TStringList scheme;
    for (const char* line : {"a", "b", "c"}) scheme.Add(line);
    layout_->SetSignOffLines(scheme);
    EXPECT_TRUE(layout_->PrepareReport());
    return layout_->Shown;
  }
  // Takes the bare name of a log, such as "QVWebservice".
  std::string AlertLog(const std::string& name) const { return AlertLogIn(work_ + "Log", name); }
  static int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
    return n;
  }

  std::string work_;
  TStringList sys_;
  // Held by shared_ptr, since the test reads the recorded calls while the owner's Variant refers
  // to the same object.
  std::shared_ptr<TSignOffServer> server_ = std::make_shared<TSignOffServer>();
  TfrmBaseGene* owner_ = nullptr;
  TfrmSignOffProbe* layout_ = nullptr;
  // Records the dialogs, so that tests can check the warning or that there was none.
  TDialogRecorder dialogs_;
};

// ---- the request --------------------------------------------------------------------

TEST_F(SignOffTest, TheRequestNamesEachDocumentOnItsLastRowWithUpToFourKeys) {
  struct Case {
    const char* expression;
    std::string forms;
  };
  // Expected when just type and number are grouped: the third and fourth attributes are present
  // but empty.
  const std::string two = Form("E103", "1") + Form("E103", "2") + Form("E104", "1");
  // The second expression has blanks around "+" and after a dot, which must not become part of a
  // field name. The last one groups by five fields but expects the same request as four.
  const Case cases[] = {
      {"ClientDataSet1.TA001+ClientDataSet1.TA002", two},
      {"ClientDataSet1.TA001 + ClientDataSet1. TA002 +ClientDataSet1.TA003",
       Form("E103", "1", "x1") + Form("E103", "2", "x2") + Form("E104", "1", "x3")},
      {"ClientDataSet1.TA001+ClientDataSet1.TA002+ClientDataSet1.TA003+ClientDataSet1.TA004",
       Form("E103", "1", "x1", "y1") + Form("E103", "2", "x2", "y2") + Form("E104", "1", "x3", "y3")},
      {"ClientDataSet1.TA001+ClientDataSet1.TA002+ClientDataSet1.TA003+ClientDataSet1.TA004+ClientDataSet1.TA005",
       Form("E103", "1", "x1", "y1") + Form("E103", "2", "x2", "y2") + Form("E104", "1", "x3", "y3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    // Requests and logs are emptied for each case, or the count of one request and the log check
    // could be met by an earlier case.
    server_->Requests.clear();
    fs::remove_all(work_ + "Log");
    layout_->QRGroup->SetExpression(c.expression);
    // Three documents of 2, 1 and 3 rows; a fifth key is neither sent nor needed.
    Fill({{{"E103", "1", "x1", "y1", "z1"}, 2}, {{"E103", "2", "x2", "y2", "z2"}, 1}, {{"E104", "1", "x3", "y3", "z3"}, 3}});
    layout_->RequestSignOffData("QXTR17", "DEMO");
    const std::string expected = "<FormSet> " + c.forms + "</FormSet> ";
    // Six rows in three documents still make a single call.
    ASSERT_EQ(server_->Requests.size(), 1u);
    EXPECT_EQ(server_->Requests[0], expected);
    // The "] " before the text ties the match to the start of a log entry's message.
    EXPECT_NE(AlertLog("QVWebservice").find("] mPara:" + expected), std::string::npos);
    EXPECT_TRUE(layout_->ClientDataSet1->Bof()) << "the data are back on their first row";
  }
}

TEST_F(SignOffTest, KeysAreEscapedAndDocumentsWithoutTypeOrNumberAreLeftOut) {
  // The first document holds all four characters that are escaped. The second lacks a number and
  // the third a type, so of four documents the first and the last are sent.
  Fill({{{"E103", "a&b<'\""}, 1}, {{"E103", ""}, 2}, {{"", "7"}, 1}, {{"E103", "8"}, 1}});
  layout_->RequestSignOffData("QXTR17", "DEMO");
  ASSERT_EQ(server_->Requests.size(), 1u);
  EXPECT_EQ(server_->Requests[0], "<FormSet> " + Form("E103", "a&amp;b&lt;&apos;&quot;") + Form("E103", "8") + "</FormSet> ");
}

TEST_F(SignOffTest, TheGateAsksTheRouteTableAndStopsEarly) {
  struct Case {
    const char* name;
    const char* sys060;
    const char* sys174;
    const char* docType;
    int gateRows;
    const char* expression;
    // The exact SQL expected, and an empty list when the gate must not be asked at all.
    std::vector<std::string> gates;
    std::vector<std::string> routes;
    bool applies;
  };
  const char* const keys = "ClientDataSet1.TA001+ClientDataSet1.TA002";
  // The type "E'1" shows that the quote is doubled inside the SQL text. For one key and for no
  // group the gate is asked and applies, yet no call follows: SignOffApplies speaks of the
  // document type, not of a reply.
  const Case cases[] = {
      {"program table", "Y", "N", "E'1", 1, keys, {"SELECT * FROM $$ADMMQ WHERE MQ002='E''1'"}, {"array"}, true},
      {"web-service table", "Y", "Y", "E103", 2, keys, {"SELECT * FROM $$QVSMC WHERE MC002='E103'"}, {"xml"}, true},
      {"not in the table", "Y", "N", "E103", 0, keys, {"SELECT * FROM $$ADMMQ WHERE MQ002='E103'"}, {}, false},
      {"workflow off", "N", "N", "E103", 1, keys, {}, {}, false},
      {"no document type", "Y", "N", "", 1, keys, {}, {}, false},
      {"one key", "Y", "N", "E103", 1, "ClientDataSet1.TA001", {"SELECT * FROM $$ADMMQ WHERE MQ002='E103'"}, {}, true},
      {"no group", "Y", "N", "E103", 1, "", {"SELECT * FROM $$ADMMQ WHERE MQ002='E103'"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ProgramIds is not emptied here, because it is checked over all cases after the loop.
    server_->Gates.clear();
    server_->Routes.clear();
    sys_.SetValues("Sys060", c.sys060);
    sys_.SetValues("Sys174", c.sys174);
    server_->GateRows = c.gateRows;
    layout_->SetDocType(c.docType);
    layout_->QRGroup->SetExpression(c.expression);
    Fill({{{"E103", "1"}, 1}});
    layout_->RequestSignOffData("QXTR17", "DEMO");
    EXPECT_EQ(server_->Gates, c.gates);
    EXPECT_EQ(server_->Routes, c.routes);
    EXPECT_EQ(layout_->SignOffApplies, c.applies);
  }
  // Of all cases one takes the web-service route, and the array route passes no program id.
  EXPECT_EQ(server_->ProgramIds, std::vector<std::string>{"QXTR17"});
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(SignOffTest, AFailingServerIsAWarningAndTheDocumentsPrintEmptyLines) {
  server_->Fails = true;
  Fill({{{"E103", "1"}, 1}, {{"E103", "2"}, 1}});
  // Both documents print, each with empty lines, so neither the scheme's "a|b|c" nor a caption is
  // left over.
  EXPECT_EQ(Run(), (std::vector<std::string>{"||", "||"}));
  // One warning for the run, not one for each of the two documents.
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtWarning);
  EXPECT_EQ(dialogs_.Last().Buttons.size(), 2u);
  // The end of the default text 0, which shows that the fallback text reached the dialog.
  EXPECT_NE(dialogs_.Last().Text.find("SlipHost.exe!!"), std::string::npos);
}

// The scheme's lines give way to the document's (here none) only under workflow sign-off.
TEST_F(SignOffTest, WorkflowSignOffDocumentsNeverPrintTheSchemesLines) {
  struct Case {
    const char* sys060;
    bool quorvane;
    int gateRows;
    const char* shown;
  };
  // The first case has all three conditions met; each of the others switches off one: the system
  // setting, the layout's own flag or the gate. The server's reply stays empty, so a document
  // under sign-off shows "||".
  for (const Case& c : {Case{"Y", true, 1, "||"}, Case{"N", true, 1, "a|b|c"}, Case{"Y", false, 1, "a|b|c"},
                        Case{"Y", true, 0, "a|b|c"}}) {
    SCOPED_TRACE(std::string("Sys060 ") + c.sys060 + (c.quorvane ? ", QUORVN" : "") + ", gate " +
                 std::to_string(c.gateRows));
    sys_.SetValues("Sys060", c.sys060);
    layout_->SetQuorvaneSignOff(c.quorvane);
    server_->GateRows = c.gateRows;
    Fill({{{"E103", "1"}, 1}});
    EXPECT_EQ(Run(), std::vector<std::string>{c.shown});
  }
}

// ---- the array route ----------------------------------------------------------------

TEST_F(SignOffTest, TheArrayRoutePrintsOneColumnPerCompletedStepLastRowLeftmost) {
  const std::string title = "职      称:"_gb, name = "签核人姓名:"_gb, time = "签核  时间:"_gb;
  // The second time of document 1 has dots and takes the fixed-position way. Both rows of document
  // 2 are incomplete, one without a title and the other without a name.
  server_->ArrayReply = Reply({
      Entry({"E103", "1", "", "", Table({{"T1", "N1", "2024/03/05 10:00:00"}, {"T2", "N2", "2024.03.06 11:00"}})}),
      Entry({"E103", "2", "", "", Table({{"", "N1", "2024/03/05"}, {"T2", "", "2024/03/05"}})}),
  });
  // Document 3 is not in the reply, and the fourth has no number to look up.
  Fill({{{"E103", "1"}, 1}, {{"E103", "2"}, 1}, {{"E103", "3"}, 1}, {{"E103", ""}, 1}});
  const std::vector<std::string> shown = Run();
  ASSERT_EQ(shown.size(), 4u);
  // T2 stands before T1 although it comes later in the table, and the rebuilt date looks like the
  // one that could be read.
  EXPECT_EQ(shown[0], title + Padded("T2") + Padded("T1") + "|" + name + Padded("N2") + Padded("N1") + "|" + time +
                          Padded("2024/03/06") + Padded("2024/03/05"));
  EXPECT_EQ(shown[1], title + "|" + name + "|" + time) << "all rows incomplete: the captions alone";
  EXPECT_EQ(shown[2], "||") << "no table for the document";
  EXPECT_EQ(shown[3], "||") << "no number: not looked up";
  const std::string log = AlertLog("Quorvane_ReturnValue");
  // Just the dotted time asks for the fixed positions; the other three are read directly.
  EXPECT_EQ(Occurrences(log, "Warrning:" + "无法做执行StrToDateTime(mDate),改用固定位数解法!!"_gb), 1);
  EXPECT_EQ(Occurrences(log, "] Key 1=E103"), 1) << "the keys once per table";
  EXPECT_EQ(Occurrences(log, "] Key 2=2"), 1);
  // Column 0 still holds its filler "c0", so this counts the incomplete rows.
  EXPECT_EQ(Occurrences(log, "] 0:关号=c0"_gb), 2) << "13 lines per incomplete row";
  // Of the two incomplete rows one has the title T2; the other logs an empty title.
  EXPECT_EQ(Occurrences(log, "] 12:签核人职称=T2"_gb), 1);
  EXPECT_EQ(Occurrences(log, "GetQVData reply"), 0);
}

TEST_F(SignOffTest, TheArrayRouteComparesAtMostFourKeysAndResetsThemPerEntry) {
  // The same table serves all cases, so a difference in the result comes from the keys alone.
  Variant table = Table({{"T", "N", "2024/03/05"}});
  struct Case {
    const char* name;
    Variant reply;
    const char* expression;
    bool found;
  };
  const char* const five =
      "ClientDataSet1.TA001+ClientDataSet1.TA002+ClientDataSet1.TA003+ClientDataSet1.TA004+ClientDataSet1.TA005";
  // Each case has one document with the keys E103, 1, x, y, z. A reply key "w" in third place
  // matters when five fields are grouped, but not when two are. In the last case the table sits in
  // an entry without keys, which must not take over those of the entry before.
  const Case cases[] = {
      {"four keys of five", Reply({Entry({"E103", "1", "x", "y", table})}), five, true},
      {"a third key differs", Reply({Entry({"E103", "1", "w", "y", table})}), five, false},
      {"two keys compared", Reply({Entry({"E103", "1", "w", "y", table})}), "ClientDataSet1.TA001+ClientDataSet1.TA002",
       true},
      {"keys of an earlier entry", Reply({Entry({"E103", "1", "x", "y"}), Variant::Of({Variant(""), table})}), five,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ArrayReply = c.reply;
    layout_->QRGroup->SetExpression(c.expression);
    Fill({{{"E103", "1", "x", "y", "z"}, 1}});
    const std::vector<std::string> shown = Run();
    ASSERT_EQ(shown.size(), 1u);
    // Looks for the padded title, because a document that is found always has captions around it.
    EXPECT_EQ(shown[0].find(Padded("T")) != std::string::npos, c.found) << shown[0];
  }
}

TEST(SignOffDate, ATimeThatCannotBeReadIsRebuiltFromItsPositions) {
  struct Case {
    const char* time;
    int style;
    const char* separator;
    const char* date;
    bool rebuilt;
  };
  // Most rows use dots in place of slashes. "2024" ends before month and day and gets 10 and 01,
  // while "abcd.ef.gh" falls back in all three parts. Style 0 returns the time unchanged and still
  // counts as done.
  const Case cases[] = {
      {"2024.03.05 10:11", 1, "/", "2024/03/05", true},
      {"2024.03.05", 1, "", "20240305", true},
      {"2024.03.05", 2, "-", "03-05-2024", true},
      {"2024.03.05", 3, ".", "05.03.2024", true},
      {"2024.03.05", 4, "/", "113/03/05", true},
      {"1990.03.05", 4, "/", "79/03/05", true},
      {"1990.03.05", 5, "/", "079/03/05", true},
      {"2024.03.05", 0, "/", "2024.03.05", true},
      {"abcd.ef.gh", 1, "/", "1949/10/01", true},
      {"2024", 2, "/", "10/01/2024", true},
      {"abcd.03.05", 4, "/", "abcd.03.05", false},
      {"", 5, "/", "", false},
  };
  for (const Case& c : cases) {
    std::string date;
    // The date is checked for False as well: it must then equal the time as received.
    EXPECT_EQ(RebuildSignOffDate(c.time, c.style, c.separator, date), c.rebuilt) << c.time << " " << c.style;
    EXPECT_EQ(date, c.date) << c.time << " " << c.style;
  }
}

// ---- the web-service route ----------------------------------------------------------

TEST_F(SignOffTest, TheWebServiceRoutePrintsTheHeaderTheStepsAndTheFinalResult) {
  sys_.SetValues("Sys174", "Y");
  // Converted to code page 936, the encoding the layout declares for the reply. The second Form
  // repeats the keys of the first and must be ignored; the third writes its quotes as entities.
  server_->XmlReply = Utf8ToCP(
      "<FormSet><Form wfFormType='E103' wfSheetNo='1'>一  1  王  经理||二  1  李  总经理||已核准</Form>"
      "<Form wfFormType='E103' wfSheetNo='1'>second</Form>"
      "<Form wfFormType='E103' wfSheetNo='a&apos;b&quot;c'>quoted</Form></FormSet>",
      936);
  // Document 2 is missing from the reply; the last number holds the plain characters that the
  // entities stand for.
  Fill({{{"E103", "1"}, 1}, {{"E103", "2"}, 1}, {{"E103", "a'b\"c"}, 1}});
  const std::vector<std::string> shown = Run();
  const std::string header = "关号  支号  签核人  职称  签核结果  签核日期  签核意见"_gb, final = "签核最终结果:"_gb;
  ASSERT_EQ(shown.size(), 3u);
  // Two steps on lines of their own, then the final result on the same print line; the third line
  // stays empty on this route, hence the "|" at the end.
  EXPECT_EQ(shown[0], header + "|" + "一  1  王  经理\r\n二  1  李  总经理\r\n"_gb + final + "已核准"_gb + "|");
  EXPECT_EQ(shown[1], header + "|" + final + "|") << "absent from the reply";
  // Content without "||" has no steps and is all final result.
  EXPECT_EQ(shown[2], header + "|" + final + "quoted|") << "a key with both quotes";
  EXPECT_EQ(AlertLog("QVWebservice").find("GetQVSignin Error:"), std::string::npos);
}

// ---- replies that cannot be read ----------------------------------------------------

TEST_F(SignOffTest, AReplyThatCannotBeReadPrintsNoLinesAndIsLoggedOnce) {
  const std::string form = "<Form wfFormType='E103' wfSheetNo='1'>" + "王||已核准"_gb + "</Form>";
  struct Case {
    const char* name;
    std::string xml;
    Variant array;
  };
  // Thirteen cells but one dimension, so it is no [column, row] table.
  Variant flat = Variant::CreateArray({0, 12});
  // Columns 0 to 11 are twelve, one fewer than a sign-off table needs.
  Variant shortTable = Variant::CreateArray({0, 11, 0, 0});
  Variant objectCell = Table({{"T", "N", "2024/03/05"}});
  // Column 3 is not printed, but a cell that is no text makes the whole table unusable.
  objectCell.At(3, 0) = Variant(DispatchPtr(std::make_shared<TSignOffServer>()));
  // Web-service cases fill `xml` and array cases `array`. In the invalid GBK case 0x20 follows the
  // lead byte 0x81, but trail bytes start at 0x40. The entry of "count past the list" has no
  // table, so its document prints nothing although the entry itself is read.
  const Case cases[] = {
      {"cut short", "<FormSet>" + form.substr(0, 30), Variant()},
      {"invalid GBK", "<FormSet><Form wfFormType='E103' wfSheetNo='1'>\x81\x20</Form></FormSet>", Variant()},
      {"a second declaration", "<?xml version=\"1.0\"?><FormSet>" + form + "</FormSet>", Variant()},
      {"entities", "<!DOCTYPE FormSet [<!ENTITY x \"boom\">]><FormSet>" + form + "&x;</FormSet>", Variant()},
      {"count past the list", "", Variant::Of({Variant(5), Entry({"E103", "1"})})},
      {"a count that is no number", "", Variant::Of({Variant("many"), Entry({"E103", "1", "", "", Table({{"T", "N", "2024/03/05"}})})})},
      {"a flat table", "", Reply({Entry({"E103", "1", "", "", flat})})},
      {"a short table", "", Reply({Entry({"E103", "1", "", "", shortTable})})},
      {"an object in a cell", "", Reply({Entry({"E103", "1", "", "", objectCell})})},
      {"an entry that is no list", "", Reply({Variant("E103")})},
      {"a reply that is no list", "", Variant("E103")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work_ + "Log");
    // An empty `xml` selects the array route, so a web-service case needs some text.
    const bool web = !c.xml.empty();
    sys_.SetValues("Sys174", web ? "Y" : "N");
    server_->XmlReply = c.xml;
    server_->ArrayReply = c.array;
    // The first two rows share their keys and are one document, which makes two pages out of three
    // rows.
    Fill({{{"E103", "1"}, 1}, {{"E103", "1"}, 1}, {{"E104", "1"}, 1}});
    const std::vector<std::string> shown = Run();
    EXPECT_EQ(shown, std::vector<std::string>(2, "||")) << "no document is found";
    if (web) {
      const std::string log = AlertLog("QVWebservice");
      // Two documents are looked up in the same unreadable reply, but the fault is logged when the
      // index is built and not again.
      EXPECT_EQ(Occurrences(log, "GetQVSignin Error:"), 1) << log;
      EXPECT_EQ(Occurrences(log, "c_QVWebserviceData:"), 1);
    } else {
      EXPECT_EQ(Occurrences(AlertLog("Quorvane_ReturnValue"), "GetQVData reply"), 1);
    }
    EXPECT_EQ(dialogs_.Count(), 0);
  }
}

// ---- the demo's application server --------------------------------------------------

class SignOffServerTest : public LayoutFixture {
 protected:
  int RepairCalls() const override { return 40; }

  // The sign-off lines of every E103 document on both routes: "array" and "xml".
  std::map<std::string, std::vector<std::string>> RunBothRoutes() {
    std::map<std::string, std::vector<std::string>> shown;
    for (const char* route : {"array", "xml"}) {
      auto* layout = ConnectedLayout<TfrmSignOffProbe>();
      TStringList sys;
      // Starts from the settings of the demo and changes just the route, so Sys060 keeps the
      // demo's value.
      sys.Assign(&OptionForm()->SysInfoCache);
      sys.SetValues("Sys174", std::string(route) == "xml" ? "Y" : "N");
      layout->SysValues = &sys;
      // Sorted by number, so the rows of a document stay together and the pages come in the order
      // ExpectedArrayLines uses.
      layout->ClientDataSet1->DataRequest(Variant("SELECT TA001,TA002 FROM $$RMATA WHERE TA001='E103' ORDER BY TA002"));
      layout->ClientDataSet1->Open();
      layout->QRGroup->SetExpression("ClientDataSet1.TA001+ClientDataSet1.TA002");
      layout->SetDocType("E103");
      layout->SetQuorvaneSignOff(true);
      layout->RequestSignOffData(OptionForm()->ProgramId, OptionForm()->CompanyId);
      EXPECT_TRUE(layout->PrepareReport());
      shown[route] = layout->Shown;
      // `sys` ends with this pass of the loop and the layout holds a pointer to it, so the layout
      // is freed first.
      layout->Free();
    }
    return shown;
  }

  // What the array route prints for each E103 document, from the history in the database.
  std::vector<std::string> ExpectedArrayLines() {
    std::vector<std::string> lines;
    for (const std::string& number : Column("SELECT TA002 FROM $$RMATA WHERE TA001='E103' ORDER BY TA002", "TA002")) {
      // One filter and one order for all three queries, so that index r means the same step in
      // titles, names and times.
      const std::string where = " FROM $$QVSLG WHERE LG001='E103' AND LG002='" + number + "' ORDER BY LG003,LG004,LG005";
      std::vector<std::string> titles = Column("SELECT LG015" + where, "LG015"),
                               names = Column("SELECT LG013" + where, "LG013"),
                               times = Column("SELECT LG008" + where, "LG008");
      std::string title, name, time;
      for (std::size_t r = 0; r < times.size(); ++r) {
        // A step without a time is not signed yet, and the layout leaves it out as incomplete.
        if (times[r].empty()) continue;
        // Put in front, as LookUpArray does, so the last step stands leftmost.
        title = Padded(titles[r]) + title;
        name = Padded(names[r]) + name;
        // Ten characters are the date part: "2024/03/05 10:00:00" gives "2024/03/05".
        time = Padded(times[r].substr(0, 10)) + time;
      }
      // Tells apart a document without any history, which prints nothing, from one whose steps are
      // all unsigned, which prints the captions alone.
      lines.push_back(titles.empty() ? "||"
                                     : "职      称:"_gb + title + "|" + "签核人姓名:"_gb + name + "|" + "签核  时间:"_gb + time);
    }
    return lines;
  }
};

TEST_F(SignOffServerTest, BothRoutesInProcessAndOverSliphostdPrintTheDemoHistory) {
  const std::vector<std::string> expected = ExpectedArrayLines();
  ASSERT_GE(expected.size(), 2u);
  // If each document lacked history, the comparisons below would pass without testing a printed
  // step.
  ASSERT_NE(std::count(expected.begin(), expected.end(), "||"), static_cast<long>(expected.size()))
      << "the demo holds sign-off history";
  std::map<std::string, std::vector<std::string>> inProcess = RunBothRoutes();
  EXPECT_EQ(inProcess["array"], expected);
  ASSERT_EQ(inProcess["xml"].size(), expected.size());
  const std::string header = "关号  支号  签核人  职称  签核结果  签核日期  签核意见"_gb;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& line = inProcess["xml"][i];
    // rfind with position 0 tests whether the line begins with the header; documents without
    // history have it too.
    EXPECT_EQ(line.rfind(header + "|", 0), 0u) << line;
    const bool hasSteps = expected[i] != "||";
    // A line break follows each step, so its presence has to agree with the history the array
    // route shows.
    EXPECT_EQ(line.find("\r\n") != std::string::npos, hasSteps) << line;
  }

  // The daemon opens the same database file, so both servers answer from the same history.
  TSlipHostDaemon daemon(inst_.DatabaseFile);
  const int port = daemon.Port();
  ASSERT_GT(port, 0);
  UseServerOnPort(port);
  // Makes sure that the next run goes over the port; otherwise it would compare the in-process
  // server with itself.
  ASSERT_FALSE(OptionForm()->InProcessServer);
  // The in-process result is the yardstick for both routes, text for text.
  EXPECT_EQ(RunBothRoutes(), inProcess);
}

TEST_F(SignOffServerTest, AnEnglishInterfaceTakesTheTextsOfTheEnglishPackage) {
  // Changed before the layouts are made, so their texts are read under the other code page.
  ReplaceInClientIni("UICodePage=936", "UICodePage=437");
  std::map<std::string, std::vector<std::string>> shown = RunBothRoutes();
  ASSERT_FALSE(shown["xml"].empty());
  for (const std::string& line : shown["xml"]) {
    EXPECT_EQ(line.rfind("Level  Branch  Signer  Title  Result  Date  Opinion|", 0), 0u) << line;
    EXPECT_NE(line.find("Final result:"), std::string::npos) << line;
  }
  // These lines carry the Chinese captions, so they serve here just to tell which documents have
  // history and must start with the English caption.
  const std::vector<std::string> expected = ExpectedArrayLines();
  for (std::size_t i = 0; i < expected.size() && i < shown["array"].size(); ++i)
    EXPECT_EQ(shown["array"][i].rfind(expected[i] == "||" ? "||" : "Title:    ", 0), 0u) << shown["array"][i];
}

}  // namespace

// The voucher option form's SQL assembly and run pipeline against the demo installation,
// with a print-format form that logs what it is asked.
#include "report/options/VRBaseOptF.h"

#include <gtest/gtest.h>

#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsSql.h"
#include "platform/text/Gb.h"
#include "report/options/VROpt_testsupport.h"

namespace {

using Log = std::vector<std::string>;

// Drives a real option form against the demo installation and checks what comes out: the form's
// SQL parts, its dialogs and the call log of the fake print-format form. A run that opens plain
// SQL logs name, hand-over, title, printer, connection and then the open call, so many tests read
// the SQL straight from log index 5. The fake's script (OpenResult, ThrowIn, PrinterChosen and the
// like) stays set from run to run and the log keeps growing, so a test with several runs clears
// the log before it uses fixed positions again.
class VRBaseOptTest : public VROptFormTest {
 protected:
  // The default user has no rights condition and may use all the buttons, so expected SQL without
  // a rights text belongs to this user. Tests of rights name another one.
  TfrmQxtVRTest* Form(const char* user = "DS") { return VoucherForm<TfrmQxtVRTest>(user); }
};

// ---- SQL parts ------------------------------------------------------------------------

TEST_F(VRBaseOptTest, ClauseSettersPrefixTrimAndAppendOneBlank) {
  TfrmQxtVRTest* form = Form();
  // Rows pair a setter with the field it writes, through member pointers, so one loop covers the
  // six parts. A setter adds its keyword only where the text does not already start with it as a
  // whole word, in upper or lower case: "select a" stays as it is, while "Wherever=1" becomes "
  // Where Wherever=1 ". The text is trimmed and gets one blank at the end, which lets the parts be
  // joined directly.
  struct Case {
    void (TfrmVRBaseOpt::*set)(const std::string&);
    std::string TfrmVRBaseOpt::*part;
    const char* text;
    const char* expected;
  } cases[] = {
      {&TfrmVRBaseOpt::SetSelectClause, &TfrmVRBaseOpt::SelectPart, " ", "Select  "},
      {&TfrmVRBaseOpt::SetSelectClause, &TfrmVRBaseOpt::SelectPart, "Select  TA001,", "Select  TA001, "},
      {&TfrmVRBaseOpt::SetSelectClause, &TfrmVRBaseOpt::SelectPart, "select a", "select a "},
      {&TfrmVRBaseOpt::SetSelectClause, &TfrmVRBaseOpt::SelectPart, "a, b ", "Select a, b "},
      {&TfrmVRBaseOpt::SetFromClause, &TfrmVRBaseOpt::FromPart, "FROM $$RMATA RMATA", "FROM $$RMATA RMATA "},
      {&TfrmVRBaseOpt::SetFromClause, &TfrmVRBaseOpt::FromPart, "RMATA", " From RMATA "},
      {&TfrmVRBaseOpt::SetWhereClause, &TfrmVRBaseOpt::WherePart, "", " Where  "},
      {&TfrmVRBaseOpt::SetWhereClause, &TfrmVRBaseOpt::WherePart, "Wherever=1", " Where Wherever=1 "},
      {&TfrmVRBaseOpt::SetWhereClause, &TfrmVRBaseOpt::WherePart, " where a=1 ", "where a=1 "},
      {&TfrmVRBaseOpt::SetGroupByClause, &TfrmVRBaseOpt::GroupByPart, "", " Group By  "},
      {&TfrmVRBaseOpt::SetGroupByClause, &TfrmVRBaseOpt::GroupByPart, "group by a", "group by a "},
      {&TfrmVRBaseOpt::SetOrderByClause, &TfrmVRBaseOpt::OrderByPart, "ORDER BY TA001 ", "ORDER BY TA001 "},
      {&TfrmVRBaseOpt::SetOrderByClause, &TfrmVRBaseOpt::OrderByPart, "TA001", " Order by TA001 "},
      {&TfrmVRBaseOpt::SetJoinClause, &TfrmVRBaseOpt::JoinPart, "  LEFT JOIN X ON A=B  ", "LEFT JOIN X ON A=B "},
      {&TfrmVRBaseOpt::SetJoinClause, &TfrmVRBaseOpt::JoinPart, "", " "},
  };
  for (const Case& c : cases) {
    (form->*c.set)(c.text);
    // Leading and trailing blanks are part of the expected value; the quotes around the text make
    // them visible when a row fails.
    EXPECT_EQ(form->*c.part, c.expected) << '"' << c.text << '"';
  }
}

TEST_F(VRBaseOptTest, AddConditionJoinsWithAnd) {
  TfrmQxtVRTest* form = Form();
  std::string where;
  // The value brings its own operator, since field and value are simply put next to each other:
  // "TA001" and "='E101'" give "(TA001='E101')".
  form->AddCondition(where, "TA001", "='E101'");
  EXPECT_EQ(where, "(TA001='E101')");
  // An empty value, and below it an empty field, must leave the string untouched. Otherwise an
  // option left blank would add a dangling " and " or half a condition.
  form->AddCondition(where, "TA031", "");
  form->AddCondition(where, "", "='1'");
  form->AddCondition(where, "TA019", "<>'0'");
  EXPECT_EQ(where, "(TA001='E101') and (TA019<>'0')");
}

TEST_F(VRBaseOptTest, MergeRightsWhere) {
  TfrmQxtVRTest* form = Form();
  // The body of the condition goes into brackets before the rights are joined, so an OR inside it
  // cannot bypass them. A keyword already present is cut off and put back in its own case: "
  // where  x=1 " is trimmed, loses "where ", and the remaining " x=1" gives "where ( x=1) and (C)
  // ". With an empty body the rights stand alone and without brackets.
  struct Case {
    const char* where;
    const char* mainTable;
    const char* rights;
    const char* expected;
  } cases[] = {
      {"Where 1=1 and (TA001='E1')", "RMATA", "C", "Where (1=1 and (TA001='E1')) and (C) "},
      {"Where 1=1", "RMATA", "", "Where (1=1) "},
      {"  where  x=1 ", "RMATA", "C", "where ( x=1) and (C) "},
      {"x=1", "RMATA", "", " Where (x=1) "},
      {"", "RMATA", "C", "Where C "},
      {"", "RMATA", "", " Where  "},
      {"Where 1=1", " ", "C", "Where 1=1 "},  // no main table: no rights
  };
  for (const Case& c : cases) {
    // Element 0 of PowerData is the rights condition, element 4 the row-rights switch and element
    // 5 the list of tables with row conditions, which starts with its count.
    form->PowerData = Variant::Of({c.rights, "", "", "", "N", Variant::Of({0})});
    form->MergeRightsWhere(c.where, c.mainTable);
    EXPECT_EQ(form->WherePart, c.expected) << c.where << " / " << c.rights;
  }
}

TEST_F(VRBaseOptTest, InjectRowRightsBehindEveryFrom) {
  TfrmQxtVRTest* form = Form();
  // The "is null" branch lets rows through in which an outer join found no RMATA record; a bare
  // condition on TA009 would drop them.
  const std::string filter = "(( RMATA.TA009='E001' ) or (RMATA.TA001 is null))";
  // An entry is the table name, one blank and the condition for that table; the leading 1 is the
  // number of entries.
  const Variant tables = Variant::Of({1, "RMATA RMATA.TA009='E001'"});
  // The condition takes the place right behind an existing WHERE and is tied to the old condition
  // with AND; without a WHERE it goes before the ORDER BY or to the end. Keywords count only as
  // whole words outside literals, so 'FROM X', FROMDATE and ORDERNO are passed over. The doubled
  // blanks come from the insertion and are compared too, and a table without an entry gets nothing
  // but those blanks.
  struct Case {
    const char* name;
    const char* rowRights;
    std::string sql, expected;
  } cases[] = {
      {"switched off", "N", "SELECT TA001 FROM $$RMATA RMATA WHERE A=1", "SELECT TA001 FROM $$RMATA RMATA WHERE A=1"},
      {"no WHERE, no ORDER", "Y", "SELECT TA001 FROM $$RMATA RMATA",
       "SELECT TA001 FROM  $$RMATA RMATA WHERE " + filter},
      {"WHERE and ORDER BY", "Y", "SELECT TA001 FROM $$RMATA RMATA WHERE TA002='1' ORDER BY TA001",
       "SELECT TA001 FROM  $$RMATA RMATA  WHERE " + filter + " AND   TA002='1' ORDER BY TA001"},
      {"the order setter's Order by", "Y", "Select  TA001 FROM $$RMATA RMATA  Order by TA001 ",
       "Select  TA001 FROM $$RMATA RMATA   WHERE " + filter + " Order by TA001 "},
      {"FROM and WHERE in literals", "Y", "SELECT 'FROM X' A FROM $$RMATA RMATA WHERE TA002='WHERE'",
       "SELECT 'FROM X' A FROM  $$RMATA RMATA  WHERE " + filter + " AND   TA002='WHERE'"},
      {"keywords inside names", "Y", "SELECT FROMDATE FROM $$RMATA RMATA WHERE ORDERNO=1",
       "SELECT FROMDATE FROM  $$RMATA RMATA  WHERE " + filter + " AND   ORDERNO=1"},
      {"lower case", "Y", "select ta001 from $$RMATA RMATA where a=1",
       "select ta001 from  $$RMATA RMATA  WHERE " + filter + " AND   a=1"},
      {"nested select before the WHERE", "Y", "SELECT A FROM (SELECT TA001 A FROM $$RMATA RMATA) X WHERE A='1'",
       "SELECT A FROM (SELECT TA001 A FROM  $$RMATA RMATA) X  WHERE " + filter + " AND   A='1'"},
      {"a table without rights", "Y", "SELECT TB001 FROM $$RMATB RMATB WHERE TB002='1'",
       "SELECT TB001 FROM  $$RMATB RMATB  WHERE   TB002='1'"},
  };
  for (const Case& c : cases) {
    form->PowerData = Variant::Of({"", "", "", "", c.rowRights, tables});
    std::string result;
    form->InjectRowRights(c.sql, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

// ---- the run --------------------------------------------------------------------------

const char* const kDocumentSql =
    "SELECT TA001,TA002 FROM $$RMATA RMATA Where (1=1 and (TA001='E101')) ORDER BY TA001,TA002 ";

TEST_F(VRBaseOptTest, PreviewOfDocumentsCallsTheFormatInOrder) {
  TfrmQxtVRTest* form = Form();
  // The typed name must survive the lookup of the user's default: this document has no default,
  // and the "<New>" found for it does not replace "Standard".
  form->cboFormStyleName->SetText("Standard");
  EXPECT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  // The order matters to a format form: name, login data, title and printer are set before the
  // connection, and PrepareFormat comes after OpenData because it works on open data. Run mode 0
  // is the preview. "Destroyed" at the end shows that the format form is freed before
  // PrintDocuments returns, so the checks read the fake's record and not the form.
  EXPECT_EQ(FakeFormat().Log, (Log{"SetFormatName Standard", "HandOver", "SetReportTitle", "SetReportPrinterIndex -1",
                                   "ConnectData", std::string("OpenData ") + kDocumentSql, "PrepareFormat",
                                   "SetRunMode 0", "ShowPreview", "Destroyed"}));
  EXPECT_TRUE(form->Converted);
  EXPECT_EQ(form->UserDefaultFormat, "<New>");
  EXPECT_EQ(FakeFormat().Title, "华信精密机械股份有限公司 - 叫修报价单"_gb);
  EXPECT_NE(AlertLog("VRBASE").find("Standard"), std::string::npos);
  EXPECT_EQ(dialogs_.Count(), 0);
}

TEST_F(VRBaseOptTest, HandOverCarriesTheLoginAndSharesTheLists) {
  TfrmQxtVRTest* form = Form();
  // The hand-over counts date layouts from one and the combo from zero, so item 2 arrives as
  // DateType 3.
  form->cboDateType->SetItemIndex(2);
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), false));
  const TFormatHandOver& v = FakeFormat().HandOver;
  EXPECT_EQ(v.SendMode, 0);
  EXPECT_EQ(v.ProgramId, "QXTR17");
  EXPECT_EQ(v.CompanyId, "DEMO");
  EXPECT_EQ(v.Database, "DEMO");
  EXPECT_EQ(v.UserId, "DS");
  EXPECT_EQ(v.DateType, 3);
  EXPECT_EQ(v.DateSeparator, "/");
  // The caches are handed over as pointers to the option form's own members and not as copies, so
  // the option form has to outlive the format form.
  EXPECT_EQ(v.SysValues, &form->SysInfoCache);
  EXPECT_EQ(v.CompanyLines, &form->CompanyLines);
  EXPECT_FALSE(v.Validator.IsEmpty());
  EXPECT_FALSE(v.Counter.IsEmpty());
  // Entries 0 to 6 are the same as in a preview; printing differs from here on, with run mode 1
  // and PrintReport.
  EXPECT_EQ(FakeFormat().Log[7], "SetRunMode 1");
  EXPECT_EQ(FakeFormat().Log[8], "PrintReport");
}

TEST_F(VRBaseOptTest, TitleWithOneCompanyLineIsTheProgramName) {
  TfrmQxtVRTest* form = Form();
  form->CompanyLines.Clear();
  // With a single line there is no company name to show, so the part of the title before " - "
  // stays empty. Further down, an empty program name is replaced by the program id.
  form->CompanyLines.Add("DEMO");
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_EQ(FakeFormat().Title, " - " + "叫修报价单"_gb);
  form->ProgramName.clear();
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_EQ(FakeFormat().Title, " - QXTR17");
}

TEST_F(VRBaseOptTest, RightsConditionJoinsTheWherePart) {
  // This user has a rights condition. The document condition "1=1 and (TA001='E101')" is bracketed
  // first and the rights follow as "and (RMATA.TA030<>'V')", the form MergeRightsWhere produces.
  TfrmQxtVRTest* form = Form("LI");
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_EQ(FakeFormat().Log[5],
            "OpenData SELECT TA001,TA002 FROM $$RMATA RMATA Where (1=1 and (TA001='E101')) and (RMATA.TA030<>'V') "
            "ORDER BY TA001,TA002 ");
}

TEST_F(VRBaseOptTest, NoRowsAndFailedDataAreReportedAndTheFormatFreed) {
  struct Case {
    int open;
    int result;
    const char* message;
  } cases[] = {
      {0, 0, "没有符合条件的资料! "},
      {-1, -1, "从应用服务器 127.0.0.1:211 读取资料失败!"},
  };
  TfrmQxtVRTest* form = Form();
  for (const Case& c : cases) {
    FakeFormat().Log.clear();
    FakeFormat().OpenResult = c.open;
    // A pointer that is neither null nor valid shows that OpenFormat itself resets the argument
    // when it fails; callers may rely on null after a result of 0 or -1.
    IVRFormat* format = reinterpret_cast<IVRFormat*>(1);
    EXPECT_EQ(form->OpenFormat(Variant("SELECT 1"), format), c.result);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(FakeFormat().Log.back(), "Destroyed");
    EXPECT_EQ(dialogs_.Last().Text, Gb(c.message));
    // The same outcome through PrintDocuments is just false, and the message is shown again.
    EXPECT_FALSE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  }
  // Two runs per case, so both message ids stand twice, with the server and port as arguments of
  // the second.
  EXPECT_EQ(form->ErrorIds, "W;000006;; W;000006;; E;000025;127.0.0.1;211;;;;; E;000025;127.0.0.1;211;;;;; ");
}

TEST_F(VRBaseOptTest, FailureWhileFillingTheFormatIsSilentAndLogged) {
  TfrmQxtVRTest* form = Form();
  // An exception from any of these five calls is caught inside OpenFormat: the format form is
  // freed, the result is -1 and the text goes to the alert log. No dialog appears, in contrast to
  // an OpenData that returns -1, which does show a message.
  for (const char* call : {"SetFormatName", "HandOver", "SetReportTitle", "ConnectData", "OpenData"}) {
    FakeFormat().Log.clear();
    FakeFormat().ThrowIn = call;
    IVRFormat* format = nullptr;
    EXPECT_EQ(form->OpenFormat(Variant("SELECT 1"), format), -1) << call;
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(FakeFormat().Log.back(), "Destroyed");
  }
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_NE(AlertLog("VRBASE").find("OpenFormat: scripted failure"), std::string::npos);
}

TEST_F(VRBaseOptTest, ExtendedColumnsOpenTheExtendedSql) {
  TfrmQxtVRTest* form = Form();
  // The extended path needs both the form's builder mode and a format that reports builder columns
  // in use; the second is asked only after the connection.
  form->SetSQLBuilderMode(true);
  FakeFormat().BuilderInUse = true;
  FakeFormat().SQLInfoFits = true;
  FakeFormat().ExtendedSQL = "SELECT EXTENDED";
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  // A reference to the live log and not a copy, so the checks on it have to come before the clear
  // below.
  const Log& log = FakeFormat().Log;
  ASSERT_GE(log.size(), 11u);
  EXPECT_EQ(log[5], "SQLBuilderInUse");
  // The fake joins the parts of SQLParts with "|" in the order select, from, join, where, group
  // by, order by. Join and group by are empty for this report, hence the two "||".
  EXPECT_EQ(log[6],
            "CheckSQLInfo SELECT TA001,TA002 |FROM $$RMATA RMATA ||Where (1=1 and (TA001='E101')) ||"
            "ORDER BY TA001,TA002 ");
  EXPECT_EQ(Log(log.begin() + 7, log.begin() + 11),
            (Log{"SetSQLInfo 0", "RunJoinDesigner", "ApplyExtendedSQL", "OpenData SELECT EXTENDED"}));

  FakeFormat().Log.clear();
  // When CheckSQLInfo answers false, SetSQLInfo and RunJoinDesigner are skipped and
  // ApplyExtendedSQL follows at once. Its result here is only a blank, which counts as no extended
  // SQL, so the report's own statement is opened.
  FakeFormat().SQLInfoFits = false;
  FakeFormat().ExtendedSQL = " ";
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  const Log& second = FakeFormat().Log;
  ASSERT_GE(second.size(), 9u);
  EXPECT_EQ(second[7], "ApplyExtendedSQL");
  EXPECT_EQ(second[8], std::string("OpenData ") + kDocumentSql);
}

TEST_F(VRBaseOptTest, ExtendedColumnFailures) {
  TfrmQxtVRTest* form = Form();
  form->SetSQLBuilderMode(true);
  FakeFormat().BuilderInUse = true;
  FakeFormat().ExtendedSQL = "SELECT EXTENDED";
  IVRFormat* format = nullptr;

  // A result of -1 from the extended open ends the run with one message about the extended
  // columns; the general read error must not follow it.
  FakeFormat().ExtendedOpenResult = -1;
  EXPECT_EQ(form->OpenFormat(Variant("SELECT 1"), format), -1);
  EXPECT_EQ(format, nullptr);
  ASSERT_EQ(dialogs_.Count(), 1);  // its own text only, not E;000025
  EXPECT_EQ(dialogs_.Last().Type, mtError);
  EXPECT_EQ(dialogs_.Last().Text, "此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位!"_gb);

  // An exception is treated differently from -1: the user is asked whether to run without the
  // extended columns. Yes opens the plain SQL on the same format form and the run goes on as
  // usual.
  FakeFormat().ExtendedOpenThrows = true;
  dialogs_.Answer(mbYes);
  EXPECT_EQ(form->OpenFormat(Variant("SELECT 1"), format), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtWarning);
  EXPECT_EQ(dialogs_.Last().Text,
            "此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位，是否以不做扩展栏位方式运行？"_gb);
  EXPECT_EQ(FakeFormat().Log.back(), "PrepareFormat");
  EXPECT_EQ(FakeFormat().Log[FakeFormat().Log.size() - 2], "OpenData SELECT 1");
  // With a result of 1 the format form belongs to the caller, who has to free it.
  format->FormatForm().Free();

  // Answering No makes it an ordinary failure, this time with the general read error as the last
  // message.
  dialogs_.Answer(mbNo);
  EXPECT_EQ(form->OpenFormat(Variant("SELECT 1"), format), -1);
  EXPECT_EQ(dialogs_.Last().Text, "从应用服务器 127.0.0.1:211 读取资料失败!"_gb);
}

TEST_F(VRBaseOptTest, WithoutTheBuilderSettingTheColumnsAreHidden) {
  TfrmQxtVRTest* form = Form();
  form->SQLBuilderEnabled = false;
  IVRFormat* format = nullptr;
  ASSERT_EQ(form->OpenFormat(Variant("SELECT 1"), format), 1);
  // The columns are hidden between the connection and OpenData, so the data are opened with them
  // already gone.
  EXPECT_EQ(FakeFormat().Log[5], "HideBuilderColumns");
  format->FormatForm().Free();
}

TEST_F(VRBaseOptTest, PrinterChosenInThePreviewCarriesToTheNextRun) {
  TfrmQxtVRTest* form = Form();
  // The printer picked in the preview is read back from the format form before it is freed and
  // kept in PrinterIndex, which the next run passes on as its fourth call.
  FakeFormat().PrinterChosen = 3;
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  EXPECT_EQ(form->PrinterIndex, 3);
  FakeFormat().Log.clear();
  FakeFormat().PrinterChosen = -2;
  ASSERT_TRUE(form->PrintDocuments(Variant::Of({"E101", ""}), false));
  EXPECT_EQ(FakeFormat().Log[3], "SetReportPrinterIndex 3");
}

TEST_F(VRBaseOptTest, CancelledOrFailedRunsAreFalse) {
  TfrmQxtVRTest* form = Form();
  // A preview or print that returns false makes the whole run false although its data were opened,
  // and the format form is freed all the same.
  FakeFormat().PreviewResult = false;
  EXPECT_FALSE(form->PrintDocuments(Variant::Of({"E101", ""}), true));
  FakeFormat().PrintResult = false;
  EXPECT_FALSE(form->PrintDocuments(Variant::Of({"E101", ""}), false));
  EXPECT_EQ(FakeFormat().Log.back(), "Destroyed");
}

TEST_F(VRBaseOptTest, AFailingPreviewPassesOnAfterThePrinterWasKept) {
  TfrmQxtVRTest* form = Form();
  FakeFormat().PrinterChosen = 2;
  FakeFormat().ThrowIn = "ShowPreview";
  // Once the data are open, exceptions are no longer swallowed: the caller sees this one. The
  // clean-up still runs first, so the printer is kept and the format form freed.
  EXPECT_THROW(form->PrintDocuments(Variant::Of({"E101", ""}), true), Exception);
  EXPECT_EQ(form->PrinterIndex, 2);
  EXPECT_EQ(FakeFormat().Log.back(), "Destroyed");
}

TEST_F(VRBaseOptTest, ExportWritesThePagesOfTheDocuments) {
  TfrmQxtVRTest* form = Form();
  // Set on purpose to show that an export ignores it: the log below has SetKeepPageOffset with
  // both directions off.
  form->KeepPageOffsetX = true;
  EXPECT_TRUE(form->ExportPictures(Variant::Of({"E101", ""}), 3, 200, "/tmp/page", "unused"));
  // The first seven entries equal those of a preview, so the comparison starts behind
  // PrepareFormat.
  EXPECT_EQ(Log(FakeFormat().Log.begin() + 7, FakeFormat().Log.end()),
            (Log{"SetDpi 200", "PrepareReport", "SetKeepPageOffset 00", "SaveAllPagesAsPictures /tmp/page 3",
                 "Destroyed"}));
  FakeFormat().Log.clear();
  // If the report cannot be prepared, no picture is written and the form is freed directly.
  // PrinterIndex stays -1 although the fake offers 4, since an export does not take over the
  // printer.
  FakeFormat().PrepareResult = false;
  FakeFormat().PrinterChosen = 4;
  EXPECT_FALSE(form->ExportPictures(Variant::Of({"E101", ""}), 0, 96, "p", ""));
  EXPECT_EQ(FakeFormat().Log[FakeFormat().Log.size() - 2], "PrepareReport");
  EXPECT_EQ(form->PrinterIndex, -1);
}

TEST_F(VRBaseOptTest, FormatClassMustBeAPrintFormatForm) {
  TfrmQxtVRTest* form = Form();
  // A class that is no form is refused by the setter, and the class set before remains in force.
  EXPECT_THROW(form->SetFormatClass(TPanel::StaticClass()), EInvalidOperation);
  EXPECT_EQ(form->GetFormatClassName(), "TfrmFakeFormat");
  // The setter lets a plain form pass. That it does not implement IVRFormat comes out only when
  // OpenFormat creates it, and then as an exception and not as a result of -1. A null class
  // behaves the same way.
  form->SetFormatClass(TForm::StaticClass());  // a form, but no print format
  IVRFormat* format = nullptr;
  EXPECT_THROW(form->OpenFormat(Variant("SELECT 1"), format), EInvalidOperation);
  form->SetFormatClass(nullptr);
  EXPECT_THROW(form->OpenFormat(Variant("SELECT 1"), format), EInvalidOperation);
  EXPECT_EQ(form->GetFormatClassName(), "");
}

TEST_F(VRBaseOptTest, SendStatusConditionInSendMode) {
  TfrmQxtVRTest* form = Form();
  form->SendMap = "fax,TA004,TA034;email,TA004,COPMA009;FAX,,;EMAIL,,;";
  form->SendStatusField = "TA040";
  form->rgSendType->SetItemIndex(1);
  // The handler derives SendMode from the chosen way, here fax, and moves the status combo to "not
  // sent yet".
  form->rgSendTypeClick(form->rgSendType);
  EXPECT_EQ(form->SendMode, 2);
  EXPECT_EQ(form->cboSendStatus->ItemIndex(), 1);
  Variant values = Variant::CreateArray({1, 2});
  values[1] = Variant("=0");
  Variant sql;
  // BuildSQL has to run before ComposeSQL: it keeps the "=0" and sets the parts, and ComposeSQL
  // then appends field and value, "TA040" and "=0", as " and (TA040=0)".
  form->BuildSQL(0, values, sql);
  form->ComposeSQL(sql);
  EXPECT_EQ(VarToStr(sql),
            "SELECT TA001,TA002 FROM $$RMATA RMATA Where (1=1  and (TA040=0)) ORDER BY TA001,TA002 ");
}

TEST_F(VRBaseOptTest, RowRightsGoOnlyIntoRunsFromTheConditions) {
  TfrmQxtVRTest* form = Form("LI");
  const std::string rowRights =
      "WHERE (( RMATA.TA009 IN ('E001','E002','E003') ) or (RMATA.TA001 is null)) AND ";
  ASSERT_TRUE(form->RunReport(true)) << form->ErrorTexts;
  // The row condition is injected after the rights have been merged, so it stands in front of
  // "(1=1) and (RMATA.TA030<>'V')" and both restrictions hold together.
  EXPECT_EQ(FakeFormat().Log[5], "OpenData SELECT TA001,TA002 FROM  $$RMATA RMATA  " + rowRights +
                                     "  (1=1) and (RMATA.TA030<>'V') ORDER BY TA001,TA002 ");
  // Both runs by document key must leave the row condition out while the rights condition stays.
  for (auto run : {std::function<bool()>([&] { return form->PrintDocuments(Variant::Of({"E101", ""}), true); }),
                   std::function<bool()>([&] { return form->ExportPictures(Variant::Of({"E101", ""}), 1, 96, "p", ""); })}) {
    FakeFormat().Log.clear();
    ASSERT_TRUE(run());
    EXPECT_EQ(FakeFormat().Log[5].find("RMATA.TA009"), std::string::npos) << FakeFormat().Log[5];
  }
  // Turning row rights off on the form removes only the injected condition; the rights condition
  // is still there.
  form->RowRightsEnabled = false;
  FakeFormat().Log.clear();
  ASSERT_TRUE(form->RunReport(false));
  EXPECT_EQ(FakeFormat().Log[5], "OpenData SELECT TA001,TA002 FROM $$RMATA RMATA Where (1=1) and (RMATA.TA030<>'V') "
                                 "ORDER BY TA001,TA002 ");
}

TEST_F(VRBaseOptTest, SendOptionsFollowTheSendMap) {
  TfrmQxtVRTest* form = Form();
  // Entries of the map match the items of cboSendWay by position and hold kind, key field and
  // address field. An entry with empty fields stands for a receiver typed by the user.
  form->SendMap = "fax,TA004,TA034;email,TA004,COPMA009;FAX,,;EMAIL,,;";
  form->cboSendWay->Items()->SetText("FAX To 客户\r\nEmail To 客户\r\nFAX To 自定义对象\r\nEmail To 自定义对象\r\n"_gb);
  struct Case {
    int sendType, way;
    int mode;
    const char* key;
    const char* address;
    bool typed;
    const char* label;
  } cases[] = {
      {0, 1, 0, "TA004", "COPMA009", false, "E-Mail"},  // printing: the way names its kind, no send mode
      {1, 0, 2, "TA004", "TA034", false, "Fax No"},
      {1, 1, 1, "TA004", "COPMA009", false, "E-Mail"},
      {1, 2, 2, "", "", true, "Fax No"},
      {1, 3, 1, "", "", true, "E-Mail"},
  };
  for (const Case& c : cases) {
    form->rgSendType->SetItemIndex(c.sendType);
    form->cboSendWay->SetItemIndex(c.way);
    form->rgSendTypeClick(form->rgSendType);
    SCOPED_TRACE(c.way);
    EXPECT_EQ(form->SendMode, c.mode);
    EXPECT_EQ(form->SendKeyField, c.key);
    EXPECT_EQ(form->SendAddressField, c.address);
    EXPECT_EQ(form->edtFaxEmailData->Enabled(), c.typed);
    // The input box is enabled and tinted yellow only when the user has to type the number or
    // address.
    EXPECT_EQ(form->edtFaxEmailData->Color(), c.typed ? RGB(255, 255, 175) : clWhite);
    EXPECT_EQ(form->lblFaxEmail->Caption(), c.label);
    EXPECT_EQ(form->cboSendStatus->ItemIndex(), c.sendType == 0 ? 2 : 1);
    auto inNav = [&](TControl* control) {
      return std::find(form->EnterNavList.begin(), form->EnterNavList.end(), control) != form->EnterNavList.end();
    };
    // The send-type group is a stop of the Enter key only while printing is chosen.
    EXPECT_EQ(inNav(form->rgSendType), c.sendType == 0);
    if (c.sendType != 0) {
      EXPECT_EQ(inNav(form->edtFaxEmailData), c.typed);
    }
  }
}

TEST_F(VRBaseOptTest, TypedNumberIsRequiredForATypedReceiver) {
  TfrmQxtVRTest* form = Form();
  form->SendMap = "fax,TA004,TA034;email,TA004,COPMA009;FAX,,;EMAIL,,;";
  form->rgSendType->SetItemIndex(1);
  form->cboSendWay->SetItemIndex(2);
  form->rgSendTypeClick(form->rgSendType);
  // Without a number the parameters are refused, the message starts with the label for the chosen
  // way, and the send page is brought to the front so that the user sees the empty field.
  EXPECT_FALSE(form->BuildParameters());
  EXPECT_EQ(dialogs_.Last().Text, "Fax No 不可空白，请输入!"_gb);
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsFEP);
  form->edtFaxEmailData->SetText("021-5856");
  ASSERT_TRUE(form->BuildParameters()) << form->ErrorTexts;
  // ReportParams keeps captions in element 1 and values in element 2. Status item 1 gives "=0" and
  // item 0 gives "<>0", ready to be appended to the status field.
  EXPECT_EQ(VarToStr(form->ReportParams[2][1]), "=0");  // not sent yet
  EXPECT_EQ(VarToStr(form->ReportParams[1][1]), "传送状态"_gb);
  form->cboSendStatus->SetItemIndex(0);
  ASSERT_TRUE(form->BuildParameters());
  EXPECT_EQ(VarToStr(form->ReportParams[2][1]), "<>0");
}

TEST_F(VRBaseOptTest, RightsSwitchTheButtons) {
  struct Case {
    const char* user;
    // One print right governs both the OK and the preview button, while design and deletion have
    // rights of their own.
    bool design, remove, print;
  } cases[] = {{"DS", true, true, true}, {"LI", false, false, true}, {"CHEN", true, false, true}};
  for (const Case& c : cases) {
    TfrmQxtVRTest* form = Form(c.user);
    EXPECT_EQ(form->btnDesign->Enabled(), c.design) << c.user;
    EXPECT_EQ(form->btnDelFormStype->Enabled(), c.remove) << c.user;
    EXPECT_EQ(form->btnOk->Enabled(), c.print) << c.user;
    EXPECT_EQ(form->btnPreview->Enabled(), c.print) << c.user;
    EXPECT_FALSE(form->pnlCondition->Visible()) << c.user;  // no condition controls
    form->Free();
  }
}

TEST_F(VRBaseOptTest, FormatNamesHaveTwentyCharactersAtMost) {
  TfrmQxtVRTest* form = Form();
  // The length is checked before the key goes in: 19 characters leave room for one more, at 20 the
  // key is set to 0 and so discarded. Backspace and the period pass even at full length.
  form->cboFormStyleName->SetText(std::string(19, 'a'));
  char key = 'b';
  form->cboFormStyleNameKeyPress(form->cboFormStyleName, key);
  EXPECT_EQ(key, 'b');
  form->cboFormStyleName->SetText(std::string(20, 'a'));
  form->cboFormStyleNameKeyPress(form->cboFormStyleName, key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(dialogs_.Last().Text, "格式名称不可超过 20 码!"_gb);
  for (char free : {'\b', '.'}) {
    key = free;
    form->cboFormStyleNameKeyPress(form->cboFormStyleName, key);
    EXPECT_EQ(key, free);
  }
}

TEST_F(VRBaseOptTest, CompanySettingsShapeTheForm) {
  // The settings have to be in the database before the form is opened, because they are read
  // during its initialization.
  Sql("UPDATE ADMSI SET SI003 = 'N' WHERE SI002 = 'Sys042'");
  Sql("UPDATE ADMSI SET SI003 = '2' WHERE SI002 = 'Sys026'");
  Sql("UPDATE ADMSI SET SI003 = '3' WHERE SI002 = 'Sys001'");
  TfrmQxtVRTest* form = Form();
  EXPECT_FALSE(form->tsFEP->TabVisible());
  EXPECT_EQ(form->SendMode, 0);
  EXPECT_EQ(form->cboDateType->Items()->Count(), 3);
  // Date layout 3 is item 2 of the combo, and the print date is formatted with the same layout.
  EXPECT_EQ(form->cboDateType->ItemIndex(), 2);
  EXPECT_EQ(form->edPrintDate->GetText(), FormatDateByType(3, "/", Date()));
  EXPECT_EQ(form->cboSendStatus->ItemIndex(), 2);
  EXPECT_EQ(form->ServiceFlags & 7, 7);
  EXPECT_EQ(form->BaseOptionCount, 2);
  EXPECT_EQ(form->RTBuilderDataPath, "\\");
  EXPECT_TRUE(form->SQLBuilderEnabled);
}

}  // namespace

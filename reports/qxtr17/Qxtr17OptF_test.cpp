// The repair-call option form against the demo installation: its conditions, the
// document-type check, the layout choice and the full SQL in both dialects, run on the
// application server in process.
#include "reports/qxtr17/Qxtr17OptF.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "foundation/LibStrsSql.h"
#include "platform/automation/Automation.h"
#include "platform/text/Gb.h"
#include "report/options/VROpt_testsupport.h"

namespace {

using Log = std::vector<std::string>;

// The layouts by name: the real ones once their unit is built, else stand-ins.
class TfrmQxtr17Fmt_1 : public TfrmFakeFormat {
  QX_CLASS(TfrmQxtr17Fmt_1, TfrmFakeFormat)
  using TfrmFakeFormat::TfrmFakeFormat;
};
class TfrmQxtr17Fmt_2 : public TfrmFakeFormat {
  QX_CLASS(TfrmQxtr17Fmt_2, TfrmFakeFormat)
  using TfrmFakeFormat::TfrmFakeFormat;
};
QX_PUBLISHED(TfrmQxtr17Fmt_1) {}
QX_PUBLISHED(TfrmQxtr17Fmt_2) {}

// The text of the conditions up to the rights: the option columns from 1.
const char* const kSelect0 =
    "Select  TA001, TA002, TA003, TA004, TA005, TA006, TA007, TA008, TA009, TA010, TA011, TA012, TA013, TA014, TA015, "
    "TA016, TA017, TA018, TA019, TA020, TA021, TA022, TA023, TA024, TA025, TA026, TA027, TA028, TA029, TA030, TA031, "
    "TA032, TA033, TA034, TA035, TA036, TA037, TA038, TA039, TA040, MQ002,MA002,MV002,  COPMA.MA003 AS "
    "COPMA003,RMATA.CREATOR AS CREATOR,ADMMF.MF002,  A.MF002 AS AMF002, ";
// Only dialect 0 reads TB011 and COPMA.MA009; the dialect 1 list further down ends at TB012.
const char* const kItemColumns0 = "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012,TB011 , COPMA.MA009 COPMA009 ";
// One row per document and category: the line columns come as sums, so every other selected column
// has to stand in the Group by.
const char* const kCategoryColumns0 = "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S , COPMA.MA009 COPMA009 ";
const char* const kFrom0 =
    "FROM $$RMATA RMATA LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$RMAMH RMAMH ON "
    "TB004=MH001 LEFT JOIN $$CMSMQ CMSMQ ON TA001=MQ001 LEFT JOIN $$COPMA COPMA ON TA004=MA001 LEFT JOIN $$ADMMF "
    "ADMMF ON RMATA.CREATOR=MF001 LEFT JOIN $$ADMMF A ON RMATA.TA016 = A.MF001 LEFT JOIN $$CMSMV CMSMV ON "
    "TA009=MV001 ";
// The 1=1 lets each condition start with " and", even the first one. The parenthesis stays open
// until ExpectedSql closes it behind the last condition.
const char* const kWhere0 = "Where (1=1 ";

const char* const kSelect1 =
    "SELECT TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,TA008,"
    "TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024, ";
const char* const kItemColumns1 = "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012 ";
const char* const kCategoryColumns1 = "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S ";
const char* const kFrom1 = "FROM $$RMATA RMATA,$$RMATB RMATB,$$RMAMH RMAMH,$$CMSMQ CMSMQ,$$COPMA COPMA,$$CMSMV CMSMV ";
// This dialect writes its outer joins as (+) terms in the Where, so they share the parenthesis
// with the conditions. The two blanks at the end belong to the expected text.
const char* const kWhere1 =
    "Where (TA001=TB001(+) AND TA002=TB002(+) AND TB004=MH001(+) AND TA001=MQ001(+) AND TA004=MA001(+) AND "
    "TA009=MV001(+)  ";

const char* const kGroupHead =
    "Group by TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,"
    "TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024,MH002,MH003,"
    "MH004 , COPMA.MA009,RMATA.CREATOR,COPMA.MA003";
const char* const kGroupTail = " ,TA012 ,TA018 ,TA019 ,TA032 ,TA033 ,TA035 ,TA036 ,TA037 ,TA038 ,TA039 ,TA040 ";

const char* const kOrderByItem = "ORDER BY TA001,TA002,TB003 ";
// A grouped row has no single TB003, so the category layout sorts by MH002 within the document.
const char* const kOrderByCategory = "ORDER BY TA001,TA002,MH002 ";

// The statement of a run: dialect, layout, the conditions behind the dialect's first
// one (each with its " and " or blanks as they are joined), the rights condition.
std::string ExpectedSql(int dialect, bool byCategory, const std::string& conditions, const std::string& rights = "") {
  std::string where = dialect == 0 ? kWhere0 : kWhere1;
  // Without conditions "Where (1=1 " loses its last blank, so the part closes as "Where (1=1)";
  // with conditions the blank stays in front of " and".
  if (conditions.empty()) where.erase(where.find_last_not_of(' ') + 1);  // the part is trimmed
  std::string sql = dialect == 0 ? std::string(kSelect0) + (byCategory ? kCategoryColumns0 : kItemColumns0) + kFrom0
                                 : std::string(kSelect1) + (byCategory ? kCategoryColumns1 : kItemColumns1) + kFrom1;
  sql += where + conditions + ")";
  // The rights stand outside the parenthesis of the conditions, so an OR among those cannot widen
  // them. Without rights a single blank separates the next part.
  sql += rights.empty() ? " " : " and (" + rights + ") ";
  // The two MF002 names go between head and tail for dialect 0 alone, because only its From joins
  // ADMMF.
  if (byCategory) sql += std::string(kGroupHead) + (dialect == 0 ? ",ADMMF.MF002,A.MF002" : "") + kGroupTail;
  return sql + (byCategory ? kOrderByCategory : kOrderByItem);
}

// The row-rights injection as first written: FROM and WHERE found anywhere in the upper
// case text, ORDER only as written, byte by byte.
std::string FirstWrittenRowRights(const std::string& sql, const Variant& powerData, const std::string& database) {
  // Any value but "Y" in element 4 means the user has no row rights, and the statement comes back
  // unchanged.
  if (VarToStr(powerData[4]) != "Y") return sql;
  auto upper = [](const std::string& text) { return DbcsUpper(text); };
  std::string rest = sql, out;
  // Each round moves the text up to and including the next FROM into out, so rest shrinks and the
  // loop ends. Positions found in the upper case copy are applied to rest itself, which needs
  // DbcsUpper to keep the byte length.
  for (std::size_t from = upper(rest).find("FROM"); from != std::string::npos; from = upper(rest).find("FROM")) {
    out += rest.substr(0, from + 4);
    rest.erase(0, from + 4);
    const std::size_t where = upper(rest).find("WHERE");
    // With no WHERE left, the condition gets one of its own, placed before ORDER if there is one,
    // otherwise at the end of the text.
    if (where == std::string::npos) {
      const std::string condition = BuildTableFilter(powerData[5], database, rest, "");
      const std::size_t order = rest.find("ORDER");
      if (order != std::string::npos) {
        out += rest.substr(0, order);
        rest.erase(0, order);
      } else {
        out += " " + rest;
        rest.clear();
      }
      if (!condition.empty()) out += " WHERE " + condition;
      continue;
    }
    const std::string tables = rest.substr(0, where);
    // A second FROM before the WHERE means a nested select. The outer FROM is passed over, and the
    // next round treats the inner one, to which the WHERE belongs.
    if (upper(tables).find("FROM") != std::string::npos) continue;
    // The blanks already in the text are kept and more are added, so the comparison depends on
    // them: "FROM T Where (1=1)" with condition C becomes "FROM  T  WHERE C AND   (1=1)".
    out += " " + tables + " WHERE ";
    rest.erase(0, where + 5);
    const std::string condition = BuildTableFilter(powerData[5], database, tables, "");
    if (!condition.empty()) out += condition + " AND ";
  }
  if (!rest.empty()) out += " " + rest;
  return out;
}

// Gives each test a form in a chosen dialect and two ways to get its statement: from the option
// values or from host keys.
class Qxtr17OptTest : public VROptFormTest {
 protected:
  void SetUp() override {
    VROptFormTest::SetUp();
    // A layout name already in the class registry keeps its class, so this can run before every
    // test.
    for (TClass layout : {TfrmQxtr17Fmt_1::StaticClass(), TfrmQxtr17Fmt_2::StaticClass()})
      if (GetClass(layout->Name()) == nullptr) RegisterClass(layout);
  }
  void TearDown() override {
    // The variable belongs to the whole process and would otherwise carry the dialect over into
    // the next test.
    unsetenv("QX_APPSERVER_SQLTYPE");
    VROptFormTest::TearDown();
  }

  TfrmQxtr17* Form(const char* user = "DS", int dialect = 0) {
    // Has to be set before the form is made. The final 1 overwrites the value of an earlier call,
    // which the tests looping over both dialects rely on.
    setenv("QX_APPSERVER_SQLTYPE", std::to_string(dialect).c_str(), 1);
    TfrmQxtr17* form = VoucherForm<TfrmQxtr17>(user);
    EXPECT_EQ(form->SQLType, dialect);
    return form;
  }

  // The statement a preview of the form's conditions opens its layout with.
  static std::string RunSql(TfrmQxtr17& form) {
    // The log is shared between runs; without clearing it, the search below would find the
    // statement of an earlier run.
    FakeFormat().Log.clear();
    // The recording layout takes the place of the chosen one, but the statement still follows
    // rgpPrintType, so both groupings can be tested through it.
    form.SetFormatClass(TfrmFakeFormat::StaticClass());
    EXPECT_TRUE(form.RunReport(true)) << form.ErrorTexts;
    for (const std::string& entry : FakeFormat().Log)
      if (entry.rfind("OpenData ", 0) == 0) return entry.substr(9);
    // No OpenData entry gives an empty text, which fails the comparison in the caller.
    return {};
  }
  // The statement of a host print of Keys.
  static std::string DocumentSql(TfrmQxtr17& form, const Variant& keys) {
    FakeFormat().Log.clear();
    form.SetFormatClass(TfrmFakeFormat::StaticClass());
    EXPECT_TRUE(form.PrintDocuments(keys, true)) << form.ErrorTexts;
    for (const std::string& entry : FakeFormat().Log)
      if (entry.rfind("OpenData ", 0) == 0) return entry.substr(9);
    return {};
  }
  // The number of rows the application server gives for the statement.
  static int ServerRows(TfrmQxtr17& form, const std::string& sql) {
    // The server really runs the statement, so text that matches but cannot be executed is noticed
    // too.
    return OleCall(form.AppServer, "RunFreeSQL", {Variant(sql)}).AsInteger();
  }

  static void ByCategory(TfrmQxtr17& form) { form.rgpPrintType->SetItemIndex(1); }
};

TEST_F(Qxtr17OptTest, SqlOfTheConditionsInBothDialects) {
  struct Case {
    const char* name;
    int dialect;
    std::function<void(TfrmQxtr17&)> arrange;
    bool byCategory;
    std::string conditions;
  } cases[] = {
      {"defaults by item", 0, [](TfrmQxtr17&) {}, false,
       " and (TA001='E101') and (TA031='0') and (TA030='Y') and (TA019='0')"},
      {"defaults by category", 0, ByCategory, true,
       " and (TA001='E101') and (TA031='0') and (TA030='Y') and (TA019='0')"},
      {"dialect 1 by item", 1, [](TfrmQxtr17&) {}, false,
       " and (TA001='E101') and (TA031='0') and (TA030='Y') and (TA019='0')"},
      {"dialect 1 by category", 1, ByCategory, true,
       " and (TA001='E101') and (TA031='0') and (TA030='Y') and (TA019='0')"},
      {"every state", 0,
       [](TfrmQxtr17& f) {
         // These three indexes stand for every state and add no condition, which leaves the
         // document type alone.
         f.cboTA031->SetItemIndex(6);
         f.cboTA030->SetItemIndex(3);
         f.cboTA019->SetItemIndex(2);
       },
       false, " and (TA001='E101')"},
      {"printed, void, delivered", 1,
       [](TfrmQxtr17& f) {
         // Index 0 of cboTA019 is written as a negation, TA019<>'0', so it takes in any other
         // non-null value.
         f.cboTA031->SetItemIndex(5);
         f.cboTA030->SetItemIndex(2);
         f.cboTA019->SetItemIndex(0);
       },
       false, " and (TA001='E101') and (TA031='5') and (TA030='V') and (TA019<>'0')"},
      {"ranges", 0,
       [](TfrmQxtr17& f) {
         // Two ends give a Between, an end alone gives <=. The latter also accepts NULL, so
         // documents without that date stay in. Dates are typed as 2024/01/01 and compared as
         // 20240101.
         f.splTA002->BeginEdit()->SetText("E1010001");
         f.splTA002->FinalEdit()->SetText("E1010003");
         f.splTA003->BeginEdit()->SetText("2024/01/01");
         f.splTA003->FinalEdit()->SetText("2024/03/31");
         f.splTA015->FinalEdit()->SetText("2024/02/29");
       },
       false,
       " and (TA001='E101') and  (TA002 Between 'E1010001' and 'E1010003')  and  (TA003 Between '20240101' and "
       "'20240331')  and  (TA015<= '20240229' OR TA015 IS NULL ) and (TA031='0') and (TA030='Y') and (TA019='0')"},
      {"lists", 1,
       [](TfrmQxtr17& f) {
         // splTA002 has to be switched over to its list, while splTA009 takes rows directly. Only
         // the first cell of a row reaches the IN, so "x" and "y" do not appear.
         f.splTA002->SetUserChoice(false);
         f.splTA002->ListView()->AddRow({"E1010002"});
         f.splTA009->ListView()->AddRow({"E001", "x"});
         f.splTA009->ListView()->AddRow({"E003", "y"});
       },
       false,
       " and (TA001='E101') and (TA002 IN ('E1010002')) and (TA009 IN ('E001', 'E003')) and (TA031='0') and "
       "(TA030='Y') and (TA019='0')"},
      {"a quote in the type", 0, [](TfrmQxtr17& f) { f.edtTA001->SetText("E'1"); }, false,
       " and (TA001='E''1') and (TA031='0') and (TA030='Y') and (TA019='0')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmQxtr17* form = Form("DS", c.dialect);
    // The type is filled in first because a run without one is refused. The last case replaces it
    // with E'1, whose quote must be doubled in the statement.
    form->edtTA001->SetText("E101");
    c.arrange(*form);
    const std::string sql = RunSql(*form);
    EXPECT_EQ(sql, ExpectedSql(c.dialect, c.byCategory, c.conditions));
    EXPECT_GE(ServerRows(*form, sql), 0);
    form->Free();
  }
}

// An empty key adds no condition, and the defaults of the option page (TA031, TA030, TA019) must
// not show up here.
TEST_F(Qxtr17OptTest, SqlOfHostKeys) {
  struct Case {
    Variant keys;
    std::string conditions;
  } cases[] = {
      {Variant::Of({"E101", ""}), " and (TA001='E101')"},
      {Variant::Of({"E101", "E1010001"}), " and (TA001='E101') and (TA002='E1010001')"},
      {Variant::Of({"", ""}), ""},
  };
  for (int dialect : {0, 1}) {
    TfrmQxtr17* form = Form("DS", dialect);
    // One form prints all the key sets in turn, so conditions left over from the previous print
    // would show.
    for (const Case& c : cases) {
      SCOPED_TRACE(VarToStr(c.keys[0]) + "/" + VarToStr(c.keys[1]) + " dialect " + std::to_string(dialect));
      EXPECT_EQ(DocumentSql(*form, c.keys), ExpectedSql(dialect, false, c.conditions));
    }
    form->Free();
  }
}

// User LI has a rights condition and row rights, which the DS user of the other tests lacks. The
// expected text is composed first and then passed through the row-rights helper with the form's
// own PowerData.
TEST_F(Qxtr17OptTest, RightsAndRowRightsOfTheUser) {
  for (int dialect : {0, 1}) {
    SCOPED_TRACE(dialect);
    TfrmQxtr17* form = Form("LI", dialect);
    form->edtTA001->SetText("E101");
    const std::string conditions = " and (TA001='E101') and (TA031='0') and (TA030='Y') and (TA019='0')";
    const std::string composed = ExpectedSql(dialect, false, conditions, "RMATA.TA030<>'V'");
    const std::string sql = RunSql(*form);
    EXPECT_EQ(sql, FirstWrittenRowRights(composed, form->PowerData, form->Database));
    // Spelled out so the test does not rest on the helper alone. The "is null" branch keeps rows
    // for which an outer join found no partner.
    EXPECT_NE(sql.find("(( RMATA.TA009 IN ('E001','E002','E003') ) or (RMATA.TA001 is null))"), std::string::npos);
    EXPECT_NE(sql.find("(( COPMA.MA005 IN ('01','02') ) or (COPMA.MA001 is null))"), std::string::npos);
    EXPECT_GE(ServerRows(*form, sql), 0);
    // The row rights go in right behind the WHERE, ahead of the Group by, so they filter lines
    // before these are summed.
    ByCategory(*form);
    const std::string grouped = RunSql(*form);
    EXPECT_EQ(grouped,
              FirstWrittenRowRights(ExpectedSql(dialect, true, conditions, "RMATA.TA030<>'V'"), form->PowerData,
                                    form->Database));
    EXPECT_GE(ServerRows(*form, grouped), 0);
    form->Free();
  }
}

TEST_F(Qxtr17OptTest, BothDialectsSelectTheSameDocuments) {
  // Starts at -1, so a count that was not filled in cannot pass the checks for rows.
  int rows[2][2] = {{-1, -1}, {-1, -1}};  // [dialect][by category]
  for (int dialect : {0, 1}) {
    TfrmQxtr17* form = Form("DS", dialect);
    rows[dialect][0] = ServerRows(*form, DocumentSql(*form, Variant::Of({"", ""})));
    ByCategory(*form);
    rows[dialect][1] = ServerRows(*form, DocumentSql(*form, Variant::Of({"", ""})));
    form->Free();
  }
  // Rows must exist, or two empty results would count as agreement. Below, only the numbers of
  // rows are compared, not their contents.
  EXPECT_GT(rows[0][0], 0);
  EXPECT_GT(rows[0][1], 0);
  EXPECT_EQ(rows[0][0], rows[1][0]);
  EXPECT_EQ(rows[0][1], rows[1][1]);
}

TEST_F(Qxtr17OptTest, OptionsOfTheReport) {
  TfrmQxtr17* form = Form();
  EXPECT_EQ(form->OptionCount, 10);
  EXPECT_EQ(form->MainTable, "RMATA");
  EXPECT_EQ(form->DocTypeKind, "E1");
  EXPECT_EQ(form->SendStatusField, "TA040");
  EXPECT_FALSE(form->SQLBuilderMode);
  EXPECT_EQ(form->cboTA019->GetText(), "未打印"_gb);
  EXPECT_EQ(form->cboSendWay->Items()->Count(), 4);
  form->edtTA001->SetText("E101");
  // Asserted, because the texts read next exist only after the parameters were built.
  ASSERT_TRUE(form->BuildParameters()) << form->ErrorTexts;
  const Variant texts = form->ReportParams[1];
  std::string columns;
  for (int i = 1; i <= 8; ++i) columns += VarToStr(texts[i]) + " ";
  EXPECT_EQ(columns, "TA001 TA002 TA003 TA015 TA009 TA031 TA030 TA019 ");
  // The send status comes after the eight conditions of this form and carries a caption instead of
  // a column name.
  EXPECT_EQ(VarToStr(texts[9]), "传送状态"_gb);
}

TEST_F(Qxtr17OptTest, MissingDocumentTypeStopsTheRun) {
  TfrmQxtr17* form = Form();
  form->SetFormatClass(TfrmFakeFormat::StaticClass());
  EXPECT_FALSE(form->RunReport(true));
  // An empty log shows that the run stopped before any layout was opened.
  EXPECT_TRUE(FakeFormat().Log.empty());
  EXPECT_EQ(dialogs_.Last().Text, "选择叫修单别 不可空白，请输入!"_gb);
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);
}

TEST_F(Qxtr17OptTest, PrintTypeChoosesTheLayoutByName) {
  TfrmQxtr17* form = Form();
  EXPECT_EQ(form->GetFormatClassName(), "TfrmQxtr17Fmt_1");
  form->rgpPrintType->SetItemIndex(1);
  EXPECT_EQ(form->GetFormatClassName(), "TfrmQxtr17Fmt_2");
  // The value passed is "0" while the group stands on index 1: the layout follows the group, not
  // the argument.
  form->AfterApplyValue(form->rgpPrintType, "0");  // a scheme set the group without a click
  EXPECT_EQ(form->GetFormatClassName(), "TfrmQxtr17Fmt_2");
  form->rgpPrintType->SetItemIndex(0);
  EXPECT_EQ(form->GetFormatClassName(), "TfrmQxtr17Fmt_1");
}

TEST_F(Qxtr17OptTest, DocumentTypeIsCheckedOnLeavingTheEdit) {
  TfrmQxtr17* form = Form();
  form->Show();
  form->edtTA001->SetFocus();
  form->edtTA001->SetText("E103");
  // Moving the focus away is what triggers the check; SetText alone does not look up the name.
  form->splTA002->BeginEdit()->SetFocus();
  EXPECT_EQ(form->txtTA001->Caption(), "电子签核叫修单"_gb);
  EXPECT_EQ(form->edtSignInID->GetText(), "QUORVN");
  EXPECT_FALSE(form->FieldCheckFailed);

  form->edtTA001->SetFocus();
  form->edtTA001->SetText("E201");  // another category
  form->splTA002->BeginEdit()->SetFocus();
  // A refused type is cleared together with its name, and the focus returns to the edit.
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_EQ(form->edtTA001->GetText(), "");
  EXPECT_EQ(form->txtTA001->Caption(), "");
  EXPECT_EQ(form->ActiveControl(), form->edtTA001);
  EXPECT_EQ(dialogs_.Last().Text, "找不到此单别的打印设置!"_gb);
}

TEST_F(Qxtr17OptTest, LookupsThroughTheHost) {
  TfrmQxtr17* form = Form();
  // The answer is queued before the lookup asks for it.
  lookup_->PushRows({1});
  form->F2Lookup(VK_F2, form->edtTA001);
  EXPECT_EQ(form->edtTA001->GetText(), "E102");
  // The lookup also updates the remembered type, not just the edit.
  EXPECT_EQ(form->EnteredDocType, "E102");
  EXPECT_EQ(form->txtTA001->Caption(), "保内叫修单"_gb);
  EXPECT_EQ(form->VoucherName, "保内叫修报价单"_gb);

  lookup_->PushRows({0, 1});
  form->F2Lookup(VK_F2, form->splTA009->ListView());
  EXPECT_EQ(form->splTA009->Items()->Count(), 2);

  lookup_->PushDate("20240315");
  form->F2Lookup(VK_F2, form->splTA003->BeginEdit());
  EXPECT_EQ(form->splTA003->BeginEdit()->GetText(), "2024/03/15");

  lookup_->PushCancel();
  form->F2Lookup(VK_F2, form->edtTA001);
  EXPECT_EQ(form->edtTA001->GetText(), "E102");  // nothing returned changes nothing
}

TEST_F(Qxtr17OptTest, ConditionControlsInPageAndTabOrder) {
  TfrmQxtr17* form = Form();
  // The order is part of the expected value: moving a control to another page or tab position
  // changes this text.
  EXPECT_EQ(form->ConditionControlList,
            "edtTA001.text;splTA002.style;splTA003.style;splTA015.style;splTA009.style;cboTA031.itemindex;"
            "cboTA030.itemindex;cboTA019.itemindex;rgpPrintType.itemindex;edtNoteID.text;edtNote1.text;"
            "edtNote2.text;edtNote3.text;edtSignInID.text;edtSignIn1.text;edtSignIn2.text;edtSignIn3.text;");
  EXPECT_TRUE(form->pnlCondition->Visible());
}

}  // namespace

// Condition schemes of the base option form over the demo database: the stored value
// texts, loading them back (and refusing damaged ones), the list, open, rename, delete
// and the view styles, the relative date rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/db/DataPacket.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene_testsupport.h"
#include "services/appserver/SlipHostDaemonProcess_testsupport.h"
#include "services/sqlite/SqliteDb.h"

// A control with a floating-point property, which no stock control of the form has.
class TRatioProbe : public TComponent {
  QX_CLASS(TRatioProbe, TComponent)
  using TComponent::TComponent;
  double Ratio() const { return ratio_; }
  void SetRatio(double value) { ratio_ = value; }

 private:
  double ratio_ = 0;
};

// Publishing the property is what lets the scheme entry "numRatio.ratio" reach the value by name.
// The entry writes it in lower case, so the lookup must ignore case.
QX_PUBLISHED(TRatioProbe) { p.Property("Ratio", &TRatioProbe::Ratio, &TRatioProbe::SetRatio); }

// The fixture form with hooks that record and can be made to fail.
class TfrmSchemeFixture : public TfrmQxtFixture {
  QX_CLASS(TfrmSchemeFixture, TfrmQxtFixture)
  using TfrmQxtFixture::TfrmQxtFixture;

  void BeforeApplyValue(TComponent* Control, const std::string& Value) override {
    Hooks.push_back("before " + Control->Name() + "=" + Value);
  }
  // The call is recorded before the throw, so Hooks still shows the control at which a load
  // failed. FailingControl starts empty and then matches no named control.
  void AfterApplyValue(TComponent* Control, const std::string& Value) override {
    Hooks.push_back("after " + Control->Name());
    if (Control->Name() == FailingControl) throw Exception("hook refused " + Value);
  }
  // Counts the calls made when a scheme is opened from the list. The tests that read it also call
  // LoadCondition directly, and those refused calls must not add to it.
  bool AfterConditionLoaded() override {
    ++Loaded;
    return true;
  }

  std::vector<std::string> Hooks;
  std::string FailingControl;
  int Loaded = 0;
};

QX_PUBLISHED(TfrmSchemeFixture) {}

namespace {

// A string rather than a char, so that "0" + kSep joins texts. Adding a char to a literal would
// move the pointer instead.
const std::string kSep(1, PackSep);

class SchemeTest : public OptionFormTest {
 protected:
  // The base set-up must come first because it prepares the installation behind inst_. The rows
  // are removed straight from the database file before a form exists, so a test can compare the
  // whole list with the rows it stored itself.
  void SetUp() override {
    OptionFormTest::SetUp();
    TSqliteDb(inst_.DatabaseFile).Execute("DELETE FROM GENES WHERE CREATOR = 'DS'");  // the demo's own schemes
  }
  // Shown and logged in; null when the initialization failed.
  TfrmSchemeFixture* SchemeForm() {
    // The module path and the manager are set before Initialize, which needs the server
    // connection. ADD_FAILURE does not stop the test, so callers must check for null before they
    // use the form.
    auto* form = CreateForm<TfrmSchemeFixture>(nullptr);
    form->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    form->Manager = Variant(host_->Manager());
    if (!form->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({"switch"})}))) {
      ADD_FAILURE() << form->ErrorTexts;
      return nullptr;
    }
    // The probe gets the form as owner and the name used in kAllFields. Without that name the
    // entry would count as a missing control and its line would be skipped.
    ratio_ = new TRatioProbe(form);
    ratio_->SetName("numRatio");
    form->Show();
    return form;
  }
  // The stored value text of the user's scheme of that name.
  std::string Stored(const std::string& name, const char* column = "VCONDITION") {
    // Reads the database file over its own connection, so the check does not depend on the form's
    // data set. The scheme name is bound as a parameter, but the column goes into the SQL text and
    // must be a plain column name.
    TSqliteDb db(inst_.DatabaseFile);
    std::vector<Variant> key = {Variant(name)};
    auto rows = db.Query(std::string("SELECT ") + column +
                             " FROM GENES WHERE NCONDITION = ? AND CREATOR = 'DS' AND PROGRAMME = 'QXTR17'",
                         key);
    return rows.empty() ? "<none>" : VarToStr(rows[0][0]);
  }
  void StoreRow(const std::string& name, const std::string& fields, const std::string& values,
                const std::string& date = "20240305") {
    // Writes the row past the form and the server, which is how the tests get blank names, short
    // dates and damaged value texts into the table.
    TSqliteDb db(inst_.DatabaseFile);
    std::vector<Variant> row = {Variant(name), Variant(fields), Variant(values), Variant(date)};
    db.Execute("INSERT INTO GENES (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE) "
               "VALUES (?, 'DS', 'QXTR17', ?, ?, ?)",
               row);
  }
  // Gives the first item with that caption, or null. Callers that use the result directly rely on
  // the scheme being listed.
  static TListItem* Item(TfrmBaseGene* form, const std::string& caption) {
    TListItems* items = form->lstCondition->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Item(i)->Caption() == caption) return items->Item(i);
    return nullptr;
  }
  static std::vector<std::string> Captions(TfrmBaseGene* form) {
    std::vector<std::string> captions;
    for (int i = 0; i < form->lstCondition->Items()->Count(); ++i)
      captions.push_back(form->lstCondition->Items()->Item(i)->Caption());
    return captions;
  }
  // Replaces the whole list. An empty vector leaves the panel without rows.
  static void SetRows(TSelectPanel* panel, const std::vector<TSchemeRow>& rows) {
    panel->ListView()->ClearRows();
    for (const TSchemeRow& row : rows) panel->ListView()->AddRow(row);
  }
  // Cells are joined by commas and each row ends with a semicolon: {"A", "a1", "a2"} and {"B"}
  // give "A,a1,a2;B;".
  static std::string Rows(TSelectPanel* panel) {
    std::string text;
    for (int i = 0; i < panel->ListView()->Items()->Count(); ++i) {
      TListItem* item = panel->ListView()->Items()->Item(i);
      text += item->Caption();
      for (int j = 0; j < item->SubItems()->Count(); ++j) text += "," + item->SubItems()->Strings(j);
      text += ";";
    }
    return text;
  }
  // Everything a scheme of the fixture can hold, as one text.
  std::string Snapshot(TfrmSchemeFixture* f) {
    // The parts follow the order of kAllFields, so the place of a difference points to its entry.
    // It reads ratio_, so SchemeForm must have succeeded. medDate is not part of it, and a test
    // that loads that control has to check it separately.
    return f->edtCode->GetText() + "|" + std::to_string(f->cboKind->ItemIndex()) + "|" +
           std::to_string(f->rgpLayout->ItemIndex()) + "|" + std::to_string(f->chkPrinted->Checked()) + "|" +
           FloatToStr(ratio_->Ratio()) + "|" + f->splDate->BeginEdit()->GetText() + "-" +
           f->splDate->FinalEdit()->GetText() + "|" + Rows(f->splList) + "|" +
           std::to_string(f->splChoice->UserChoice()) + f->splChoice->BeginEdit()->GetText() + "-" +
           f->splChoice->FinalEdit()->GetText() + Rows(f->splChoice) + "|" + f->edtPlainDate->GetText();
  }
  // Goes the way of the user: select the item, then run the button's handler. A failed ASSERT
  // leaves just this helper, and the calling test goes on.
  void Open(TfrmBaseGene* form, const std::string& caption) {
    TListItem* item = Item(form, caption);
    ASSERT_NE(item, nullptr) << caption;
    form->lstCondition->SetSelected(item);
    form->btnOpenClick(form->btnOpen);
  }

  TRatioProbe* ratio_ = nullptr;
};

// Each entry is control.property with a closing semicolon, and the value text has one line per
// entry in the same order. For the panels, "style" stands for the whole packed content of the
// panel.
const char* const kAllFields =
    "edtCode.text;cboKind.itemindex;rgpLayout.itemindex;chkPrinted.checked;numRatio.ratio;splDate.style;"
    "splList.style;splChoice.style;edtPlainDate.text;";

TEST_F(SchemeTest, ValueTextsOfTheControlKinds) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  form->edtCode->SetText("X");
  form->cboKind->SetItemIndex(2);
  ASSERT_TRUE(form->SaveCondition("edtCode.text;cboKind.itemindex;", "two", false)) << form->ErrorTexts;
  // One line per entry, each closed by CR LF, the last one included.
  EXPECT_EQ(Stored("two"), "X\r\n2\r\n");
  // The stored field list has to equal the form's ConditionControlList. Tests that save a scheme
  // and open it again therefore set that member to the list they save with.
  EXPECT_EQ(Stored("two", "SCONDITION"), form->ConditionControlList);

  // A range date panel whose rule keeps its dates, a list with sub-items, user choice.
  form->splDate->BeginEdit()->SetText("2024/01/05");
  form->splDate->FinalEdit()->SetText("2024/02/29");
  // A rule row for a panel is "0", the control name, five fields for the begin date, five for the
  // end date and a closing "D". "N" as the first of the five keeps the date as entered.
  form->DateRuleList.SetText("0" + kSep + "splDate" + kSep + "N" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" +
                             kSep + "N" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "D");
  SetRows(form->splList, {{"A", "a1", "a2"}, {"B"}});
  form->splChoice->BeginEdit()->SetText("E101");
  form->splChoice->FinalEdit()->SetText("E109");
  form->chkPrinted->SetChecked(true);
  ratio_->SetRatio(2.5);
  form->rgpLayout->SetItemIndex(1);
  ASSERT_TRUE(form->SaveCondition(kAllFields, "all", false)) << form->ErrorTexts;
  // Dates are stored as eight digits without a layout, so 2024/01/05 becomes 20240105. In lists
  // \x01 separates cells and \x04 ends each row. The literals are split after the escapes because
  // "\x01a1" would be read as one long hex escape. The empty last line belongs to edtPlainDate,
  // which has no text and no rule here.
  EXPECT_EQ(Stored("all"), "X\r\n2\r\n1\r\nTrue\r\n2.5\r\nsp_Range" + kSep + "20240105" + kSep +
                               "20240229\r\nsp_Discrete" + kSep + "A\x01" "a1\x01" "a2\x04" "B\x04\r\nsp_UserChoice" +
                               kSep + "True" + kSep + "E101" + kSep + "E109\r\n\r\n");
  // With the flag False the panel stores its rows in place of its two edits, so the row C becomes
  // "C\x04" after the flag.
  form->splChoice->SetUserChoice(false);
  SetRows(form->splChoice, {{"C"}});
  form->DateRuleList.Clear();  // no rule: the date panel is stored without its dates
  ASSERT_TRUE(form->SaveCondition("splChoice.style;splDate.style;", "list", false));
  EXPECT_EQ(Stored("list"), "sp_UserChoice" + kSep + "False" + kSep + "C\x04\r\nsp_Range" + kSep + "\r\n");
}

TEST_F(SchemeTest, EveryKindLoadsBackEqual) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  form->edtCode->SetText("E101");
  form->cboKind->SetItemIndex(1);
  form->rgpLayout->SetItemIndex(1);
  form->chkPrinted->SetChecked(true);
  // 0.125 is exact in binary, so the value can go through text and back and still compare equal.
  ratio_->SetRatio(0.125);
  form->splDate->BeginEdit()->SetText("2024/01/05");
  form->splDate->FinalEdit()->SetText("2024/02/29");
  // Two rule rows, separated by a line feed: one for the panel and a shorter one, starting with
  // "1", for the single edit. Without the first row the panel would be saved without its dates and
  // could not come back equal.
  form->DateRuleList.SetText("0" + kSep + "splDate" + kSep + "N" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" +
                             kSep + "N" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "D\n" + "1" + kSep +
                             "edtPlainDate" + kSep + "N" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "D");
  form->edtPlainDate->SetText("2024/03/01");
  SetRows(form->splList, {{"A", "a1", "a2"}, {"B"}});
  form->splChoice->BeginEdit()->SetText("E101");
  form->splChoice->FinalEdit()->SetText("E109");
  form->ConditionControlList = kAllFields;
  ASSERT_TRUE(form->SaveCondition(kAllFields, "all", false)) << form->ErrorTexts;
  // The list has to be read again after the save, or Open would not find the new scheme.
  ASSERT_TRUE(form->RefreshConditionList());
  const std::string saved = Snapshot(form);

  // The controls in the snapshot are moved away from their saved values, so an entry that the load
  // skips shows up as a difference. The user-choice flag stays as it is and is covered further
  // down.
  form->edtCode->SetText("");
  form->cboKind->SetItemIndex(0);
  form->rgpLayout->SetItemIndex(0);
  form->chkPrinted->SetChecked(false);
  ratio_->SetRatio(9);
  form->splDate->BeginEdit()->SetText("");
  form->splDate->FinalEdit()->SetText("");
  form->edtPlainDate->SetText("");
  SetRows(form->splList, {});
  form->splChoice->BeginEdit()->SetText("");
  form->splChoice->FinalEdit()->SetText("");
  Open(form, "all");
  EXPECT_EQ(Snapshot(form), saved);
  EXPECT_EQ(form->Loaded, 1);
  // The hook gets the text of the stored line, and the calls follow the order of the field list.
  EXPECT_EQ(form->Hooks.front(), "before edtCode=E101");
  EXPECT_EQ(std::count(form->Hooks.begin(), form->Hooks.end(), "after splList"), 0);  // panels get no after hook
  EXPECT_EQ(dialogs_.Count(), 0);

  // The user-choice panel also comes back with its list.
  form->splChoice->SetUserChoice(false);
  SetRows(form->splChoice, {{"C", "c1"}});
  ASSERT_TRUE(form->SaveCondition("splChoice.style;", "choice", false));
  form->splChoice->SetUserChoice(true);
  SetRows(form->splChoice, {});
  ASSERT_TRUE(form->LoadCondition("splChoice.style;", Stored("choice")));
  EXPECT_FALSE(form->splChoice->UserChoice());
  EXPECT_EQ(Rows(form->splChoice), "C,c1;");
}

TEST_F(SchemeTest, RangeDatesAreShownInTheLayoutOfTheLoadingCompany) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // These two values select month-day-year with dashes, so the stored 20240105 is shown as
  // 01-05-2024. They are set before the load because the mask and the text are made from them at
  // that moment.
  form->SysInfoCache.SetValues("Sys001", "2");
  form->SysInfoCache.SetValues("Sys002", "-");
  ASSERT_TRUE(form->LoadCondition("splDate.style;medDate.text;", "sp_Range" + kSep + "20240105" + kSep +
                                                                    "20240229\r\n20240301\r\n"));
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "01-05-2024");
  EXPECT_EQ(form->splDate->FinalEdit()->GetText(), "02-29-2024");
  EXPECT_EQ(form->splDate->EditMask(), form->DateEditMask());
  EXPECT_EQ(form->medDate->EditMask(), form->DateEditMask());
  EXPECT_EQ(form->medDate->GetText(), "03-01-2024");
  // A stored date that is no date shows as empty.
  ASSERT_TRUE(form->LoadCondition("splDate.style;", "sp_Range" + kSep + "2024" + kSep + "\r\n"));
  // The load itself succeeds: unlike a bad number, a bad date does not make the row damaged.
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), form->BlankDateText());
}

TEST_F(SchemeTest, LinesStayAlignedPastAMissingControlAndEmptyNumbers) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // A value other than 0, so that an empty line that reset the group would be noticed.
  form->rgpLayout->SetItemIndex(1);
  // Six entries meet six lines. An entry that cannot be applied still uses up its line: gone.text
  // takes "a", nodot takes "z" and edtStaff.Font an empty line. If they did not, cboKind would not
  // get its 2.
  ASSERT_TRUE(form->LoadCondition("gone.text;edtCode.text;rgpLayout.itemindex;nodot;edtStaff.Font;cboKind.itemindex;",
                                  "a\r\nb\r\n\r\nz\r\n\r\n2\r\n"));
  EXPECT_EQ(form->edtCode->GetText(), "b");
  EXPECT_EQ(form->rgpLayout->ItemIndex(), 1);  // an empty line is what a missing control saved
  EXPECT_EQ(form->cboKind->ItemIndex(), 2);    // past a property of a kind no scheme holds
}

TEST_F(SchemeTest, ADamagedRowChangesNoControl) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // Each row begins with a good value for edtCode, so a form that applied entries before it found
  // the bad one would be caught with "new" in the edit. The packed cases lack a closing \x04 or
  // write the flag as "true" where "True" is stored. The last row is well formed and fails through
  // the hook.
  const struct {
    const char* what;
    std::string fields, values, fault;
  } cases[] = {
      {"fewer lines", "edtCode.text;rgpLayout.itemindex;", "new\r\n", "1 lines for 2 entries"},
      {"more lines", "edtCode.text;", "new\r\n1\r\n", "2 lines for 1 entries"},
      {"no number", "edtCode.text;rgpLayout.itemindex;", "new\r\nx\r\n", "rgpLayout.itemindex: not a whole number"},
      {"no float", "edtCode.text;numRatio.ratio;", "new\r\n1,5\r\n", "numRatio.ratio: not a number"},
      {"no enumeration name", "edtCode.text;chkPrinted.checked;", "new\r\nYes\r\n", "chkPrinted.checked: \"Yes\""},
      {"flag", "edtCode.text;splChoice.style;", "new\r\nsp_UserChoice" + kSep + "true" + kSep + "A" + kSep + "B\r\n",
       "splChoice.style: the user-choice flag"},
      {"cut-off list", "edtCode.text;splList.style;", "new\r\nsp_Discrete" + kSep + "A\x01" "a1\r\n",
       "splList.style: parse spSaveValue error"},
      {"cut-off choice list", "edtCode.text;splChoice.style;", "new\r\nsp_UserChoice" + kSep + "False" + kSep + "A\r\n",
       "splChoice.style: parse spSaveValue error"},
      {"raising hook", "edtCode.text;cboKind.itemindex;", "new\r\n2\r\n", "cboKind: hook refused 2"},
  };
  // Can stay set for the whole loop, because the hook case is the one row that names cboKind.
  form->FailingControl = "cboKind";
  for (const auto& c : cases) {
    // The start values differ from those in the rows and are set again in each round, so one case
    // cannot hide the effect of another.
    form->edtCode->SetText("old");
    form->cboKind->SetItemIndex(1);
    SetRows(form->splList, {{"keep"}});
    const std::string before = Snapshot(form);
    EXPECT_FALSE(form->LoadCondition(c.fields, c.values)) << c.what;
    EXPECT_EQ(Snapshot(form), before) << c.what;
    EXPECT_NE(form->LastSchemeFault.find(c.fault), std::string::npos) << c.what << ": " << form->LastSchemeFault;
    EXPECT_NE(form->ErrorTexts.find(c.fault), std::string::npos) << c.what;
  }
  EXPECT_NE(AlertLog().find("LoadCondition: cboKind: hook refused 2"), std::string::npos);

  // Opened from the list: the message names the bad entry, and the hook after loading runs.
  StoreRow("bad", "edtCode.text;rgpLayout.itemindex;", "new\r\nx\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  Open(form, "bad");
  // A count of one also shows that the direct LoadCondition calls above opened no dialog. They
  // report through the return value, LastSchemeFault and ErrorTexts, while the open button tells
  // the user.
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_NE(dialogs_.Last().Text.find("rgpLayout.itemindex: not a whole number"), std::string::npos)
      << dialogs_.Last().Text;
  EXPECT_EQ(form->edtCode->GetText(), "old");
  EXPECT_EQ(form->Loaded, 1);
}

TEST_F(SchemeTest, ASaveThatWouldBreakTheTextFailsAndSaysWhy) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // A line break in an edit would give two lines for one entry, and \x04 inside a cell would end
  // its row too early; neither text could be read back. The third case has a good value text and
  // fails on its blank name.
  const struct {
    const char* what;
    std::function<void()> set;
    std::string fields, fault;
  } cases[] = {
      {"line break", [&] { form->edtCode->SetText("a\r\nb"); }, "edtCode.text;", "edtCode.text: line break"},
      {"row end in a cell", [&] { SetRows(form->splList, {{"A\x04"}}); }, "splList.style;", "splList: separator"},
      {"server refusal", [&] { form->edtCode->SetText("fine"); }, "edtCode.text;", "方案名不可空白!"_gb},
  };
  for (const auto& c : cases) {
    dialogs_.Clear();
    c.set();
    // The expected message also picks the name: the refusal case saves under an empty one, the
    // others under "broken".
    EXPECT_FALSE(form->SaveCondition(c.fields, c.fault == "方案名不可空白!"_gb ? "" : "broken", false)) << c.what;
    ASSERT_EQ(dialogs_.Count(), 1) << c.what;
    EXPECT_EQ(dialogs_.Last().Type, mtError);
    // rfind with position 0 tests whether the text starts with the heading; the reason is looked
    // for separately.
    EXPECT_EQ(dialogs_.Last().Text.rfind("保存方案失败!"_gb, 0), 0u) << c.what;
    EXPECT_NE(dialogs_.Last().Text.find(c.fault), std::string::npos) << c.what << ": " << dialogs_.Last().Text;
    EXPECT_NE(form->ErrorTexts.find(c.fault), std::string::npos) << c.what;
  }
  EXPECT_EQ(Stored("broken"), "<none>");
}

TEST_F(SchemeTest, TheListIsSortedWithShortDatesAndTwoColumns) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // Stored as B before A, so the expected order has to come from sorting and not from the order of
  // insertion.
  StoreRow("B", "edtCode.text;", "b\r\n", "20240305");
  StoreRow("A", "edtCode.text;", "a\r\n", "2024");  // no valid date
  StoreRow("", "edtCode.text;", "x\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  // The row with the empty name is left out of the list and noted in the alert log, and the other
  // rows are still shown.
  EXPECT_EQ(Captions(form), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Item(form, "B")->SubItems()->Strings(0), "2024/03/05");
  EXPECT_EQ(Item(form, "A")->SubItems()->Strings(0), "");
  EXPECT_EQ(Item(form, "A")->ImageIndex(), 0);
  EXPECT_NE(AlertLog().find("without a name"), std::string::npos);
  ASSERT_EQ(form->lstCondition->Columns()->Count(), 2);
  EXPECT_EQ(form->lstCondition->Columns()->Items(0)->Caption(), "方案名称"_gb);
  EXPECT_EQ(form->lstCondition->Columns()->Items(0)->Alignment(), taRightJustify);
  EXPECT_EQ(form->lstCondition->Columns()->Items(1)->Caption(), "创建时间"_gb);
  EXPECT_EQ(form->lstCondition->ViewStyle(), vsIcon);  // filled in list style, then put back
  EXPECT_EQ(form->ClientDataSet1->IndexName(), "Index1");

  // Without a server there is nothing to list.
  form->AppServer = Variant();
  EXPECT_FALSE(form->RefreshConditionList());
  // The failed refresh leaves the items from the last good one in place.
  EXPECT_EQ(Captions(form).size(), 2u);
}

TEST_F(SchemeTest, RowsWithoutAColumnLeaveTheListEmptyAndSaySo) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  StoreRow("A", "edtCode.text;", "a\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  // The same fields as a normal scheme packet, except CREATE_DATE.
  TDataPacketBuilder packet;
  for (const char* name : {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION"})
    packet.AddField(name, ftString);
  packet.AddRow({Variant("B"), Variant("DS"), Variant("QXTR17"), Variant("edtCode.text;"), Variant("b\r\n")});
  // Emptied by hand, so the count of zero below shows that the failed fill added nothing. The
  // packet goes straight into the data set and just the fill step is run, because a refresh would
  // ask the server for its own rows.
  form->lstCondition->Items()->Clear();
  form->ClientDataSet1->Close();
  form->ClientDataSet1->SetData(packet.Build());
  form->ClientDataSet1->Open();
  EXPECT_FALSE(form->FillConditionList());
  EXPECT_EQ(form->lstCondition->Items()->Count(), 0);
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_NE(dialogs_.Last().Text.find("CREATE_DATE"), std::string::npos);
  EXPECT_NE(form->ErrorTexts.find("CREATE_DATE"), std::string::npos);
}

TEST_F(SchemeTest, RenameRefusesBadNamesAndKeepsTheRowKey) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  StoreRow("A", "edtCode.text;", "a\r\n");
  StoreRow("B", "edtCode.text;", "b\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  TListView* list = form->lstCondition;
  // Spaces alone count as blank, 21 characters are one over the limit of 20, and B is the name of
  // the other stored scheme.
  const struct {
    std::string typed;
    const char* message;
  } refusals[] = {{"  ", "方案名不可空白!"}, {std::string(21, 'n'), "方案名长度不可大于20!"}, {"B", "此方案名称已经存在！"}};
  for (const auto& r : refusals) {
    dialogs_.Clear();
    // The result is true even for a refused name. The refusal shows in the dialog and in the
    // unchanged captions.
    EXPECT_TRUE(list->EditCaption(Item(form, "A"), r.typed));
    ASSERT_EQ(dialogs_.Count(), 1) << r.typed;
    EXPECT_EQ(dialogs_.Last().Text.rfind(Gb(r.message), 0), 0u) << dialogs_.Last().Text;
    EXPECT_EQ(Captions(form), (std::vector<std::string>{"A", "B"}));
  }
  dialogs_.Clear();
  list->EditCaption(Item(form, "A"), "A");  // unchanged: no server call, no message
  EXPECT_EQ(dialogs_.Count(), 0);
  list->EditCaption(Item(form, "A"), " C ");
  // The name keeps its outer spaces, although the check for a blank name ignores them. The value
  // text stays with the row and the old name is gone, so the row was renamed and not copied.
  EXPECT_EQ(Stored(" C "), "a\r\n");
  EXPECT_EQ(Stored("A"), "<none>");
  EXPECT_EQ(Captions(form), (std::vector<std::string>{" C ", "B"}));
  // The local row moved with it: the renamed scheme still opens.
  Open(form, " C ");
  EXPECT_EQ(form->edtCode->GetText(), "a");
}

TEST_F(SchemeTest, DeleteAsksFirst) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  StoreRow("A", "edtCode.text;", "a\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  form->btnDeleteClick(form->btnDelete);  // nothing selected
  EXPECT_EQ(dialogs_.Count(), 0);
  form->lstCondition->SetSelected(Item(form, "A"));
  // The answer is queued before the click, since the question is asked inside the handler.
  dialogs_.Answer(mbNo);
  form->btnDeleteClick(form->btnDelete);
  EXPECT_EQ(Trim(dialogs_.Last().Text), "确实要删除此方案吗？A"_gb);
  EXPECT_EQ(Stored("A"), "a\r\n");
  dialogs_.Answer(mbYes);
  // Relies on the item still being selected after the No, and must reach the same question and
  // deletion as the button.
  form->N3->Click();
  EXPECT_EQ(Stored("A"), "<none>");
  EXPECT_TRUE(Captions(form).empty());
}

TEST_F(SchemeTest, TheSaveButtonChecksTheFocusedFieldOnly) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // The save button has to start a fresh check, or this old result would block the save.
  form->FieldCheckFailed = true;  // left from an earlier check
  EXPECT_NO_THROW(form->btnInsertClick(form->btnInsert));
  // medDate needs the focus before the click, because the button checks the focused field. Month
  // 13 makes its text invalid.
  form->medDate->SetFocus();
  form->medDate->SetText("2024/13/45");
  EXPECT_THROW(form->btnInsertClick(form->btnInsert), EAbort);
}

TEST_F(SchemeTest, ViewStylesCycleAndTheMenuTicksItsChoice) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // Starting from icons, four clicks pass through the other three styles and back to icons. After
  // each click exactly one of the four menu items may be ticked.
  const struct {
    TViewStyle style;
    TMenuItem* item;
  } cycle[] = {{vsSmallIcon, form->N8}, {vsList, form->N9}, {vsReport, form->N10}, {vsIcon, form->N7}};
  EXPECT_TRUE(form->N7->Checked());
  for (const auto& step : cycle) {
    form->ToolButton1->Click();
    EXPECT_EQ(form->lstCondition->ViewStyle(), step.style);
    for (TMenuItem* item : {form->N7, form->N8, form->N9, form->N10})
      EXPECT_EQ(item->Checked(), item == step.item) << item->Name();
  }
  EXPECT_EQ(form->ToolButton1->Tag(), 0);
  form->N9->Click();
  EXPECT_EQ(form->lstCondition->ViewStyle(), vsList);
  EXPECT_TRUE(form->N9->Checked());
  EXPECT_FALSE(form->N7->Checked());
  // The menu changes the style but leaves the button's Tag at the 0 it had after the full cycle.
  EXPECT_EQ(form->ToolButton1->Tag(), 0);
}

TEST_F(SchemeTest, RelativeDatesOverMonthAndWeekBounds) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // Both arguments must hold five fields each, since the fields of a rule are told apart by
  // position.
  auto range = [](const std::string& b, const std::string& e) { return "0" + kSep + "splDate" + kSep + b + kSep + e + kSep + "D"; };
  // The separator is left out while the text is still empty, so the first field must not be empty.
  // Later ones may be, such as the "" at the end of the week rules.
  auto line = [](std::initializer_list<const char*> fields) {
    std::string text;
    for (const char* f : fields) text += (text.empty() ? "" : kSep) + std::string(f);
    return text;
  };
  // After "Y" come the offset, the unit (1 month, 0 week) and the day (0 same, 1 first, 2 last).
  // From 2024/01/15, Y,1,1,1 gives 20240201, and from 2024/01/20, Y,1,1,2 gives 20240229, as 2024
  // is a leap year. Weeks run from Sunday to Saturday: Wednesday 2024/05/15 lies in 20240512 to
  // 20240518, and an offset of one week gives 20240522. An empty date stays empty whatever its
  // rule says.
  const struct {
    std::string rule, begin, end, expected;
  } cases[] = {
      {range(line({"Y", "1", "1", "1", "0"}), line({"Y", "1", "1", "2", "0"})), "2024/01/15", "2024/01/20",
       "20240201" + kSep + "20240229"},
      {range(line({"N", "1", "1", "1", "0"}), line({"N", "1", "1", "2", "0"})), "2024/01/15", "2024/01/20",
       "20240115" + kSep + "20240120"},
      {range(line({"Y", "0", "1", "0", "0"}), line({"Y", "0", "1", "2", "0"})), "2024/02/10", "2024/02/10",
       "20240210" + kSep + "20240229"},
      {range(line({"Y", "0", "0", "1", "0"}), line({"Y", "0", "0", "2", "0"})), "2024/05/15", "2024/05/15",
       "20240512" + kSep + "20240518"},
      {range(line({"Y", "0", "0", "0", ""}), line({"Y", "1", "0", "0", ""})), "2024/05/15", "2024/05/15",
       "20240515" + kSep + "20240522"},
      {range(line({"Y", "1", "1", "1", "0"}), line({"N", "0", "0", "0", "0"})), "", "2024/05/15",
       kSep + "20240515"},
  };
  for (const auto& c : cases) {
    form->DateRuleList.SetText(c.rule);
    form->splDate->BeginEdit()->SetText(c.begin);
    form->splDate->FinalEdit()->SetText(c.end);
    EXPECT_EQ(form->RelativeDateValue(form->DateRuleList, form->splDate), c.expected) << c.rule;
  }
  // A single edit has one group of five fields, and its result is one date without a separator:
  // the last day of the month of 2024/02/03 is 20240229.
  form->DateRuleList.SetText("1" + kSep + "edtPlainDate" + kSep + "Y" + kSep + "0" + kSep + "1" + kSep + "2" + kSep +
                             "0" + kSep + "D");
  form->edtPlainDate->SetText("2024/02/03");
  EXPECT_EQ(form->RelativeDateValue(form->DateRuleList, form->edtPlainDate), "20240229");
  form->edtPlainDate->SetText("");
  EXPECT_EQ(form->RelativeDateValue(form->DateRuleList, form->edtPlainDate), "");
  EXPECT_EQ(form->RelativeDateValue(form->DateRuleList, form->medDate), "");  // no rule
  // The offset "x" is no number and must raise instead of counting as 0. The date is filled in
  // again because an empty one gives an empty result, as above.
  form->DateRuleList.SetText("1" + kSep + "edtPlainDate" + kSep + "Y" + kSep + "x" + kSep + "1" + kSep + "0" + kSep +
                             "0" + kSep + "D");
  form->edtPlainDate->SetText("2024/02/03");
  EXPECT_THROW(form->RelativeDateValue(form->DateRuleList, form->edtPlainDate), EConvertError);
}

// A Big5 interface over the GB2312 database.
class Big5SchemeTest : public SchemeTest {
 protected:
  // The code page is changed after the base set-up has made the ini file and before SchemeForm
  // creates the form that reads it.
  void SetUp() override {
    SchemeTest::SetUp();
    ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  }
};

TEST_F(Big5SchemeTest, OpenRenameAndDeleteUseTheStoredName) {
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  const std::string stored = "後天"_gb;  // shown in Big5, it comes back as another GB2312 name
  // A check on the test itself: if the name survived the way to Big5 and back, the steps below
  // would also pass with a name converted back from the caption.
  ASSERT_NE(form->QwConverter->UIToDB(form->QwConverter->DBToUI(stored)), stored);
  StoreRow(stored, "edtCode.text;", "b5\r\n");
  ASSERT_TRUE(form->RefreshConditionList());
  // The caption serves just to find the item. Open, rename and delete must use the name as stored,
  // because converting the caption back would give the key of no row.
  const std::string shown = form->QwConverter->DBToUI(stored);
  Open(form, shown);
  EXPECT_EQ(form->edtCode->GetText(), "b5");
  form->lstCondition->EditCaption(Item(form, shown), "N1");
  EXPECT_EQ(Stored("N1"), "b5\r\n");
  form->lstCondition->SetSelected(Item(form, "N1"));
  dialogs_.Answer(mbYes);
  form->btnDeleteClick(form->btnDelete);
  EXPECT_EQ(Stored("N1"), "<none>");
}

TEST_F(SchemeTest, SchemesOverTheDaemon) {
  TSlipHostDaemon daemon(inst_.DatabaseFile);
  const int port = daemon.Port();
  ASSERT_GT(port, 0);
  // The server is chosen before the form is created, since the form connects while it initializes.
  UseServer("localhost", port);
  TfrmSchemeFixture* form = SchemeForm();
  ASSERT_NE(form, nullptr);
  // Without this check the test could pass against the in-process server and never touch the
  // daemon.
  ASSERT_FALSE(form->InProcessServer);
  form->edtCode->SetText("remote");
  form->ConditionControlList = "edtCode.text;";
  ASSERT_TRUE(form->SaveCondition(form->ConditionControlList, "R", false)) << form->ErrorTexts;
  ASSERT_TRUE(form->RefreshConditionList());
  // Emptied so that "remote" can come back through the stored row alone.
  form->edtCode->SetText("");
  Open(form, "R");
  EXPECT_EQ(form->edtCode->GetText(), "remote") << form->LastSchemeFault;
}

}  // namespace

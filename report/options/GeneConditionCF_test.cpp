// The scheme dialog: the rules it builds for the date fields, its controls, the name
// check and the replace question, answered through the modal responder.
#include "report/options/GeneConditionCF.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/LibStrsText.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene_testsupport.h"
#include "services/sqlite/SqliteDb.h"

namespace {

const std::string kSep(1, PackSep);

std::string Fields(std::initializer_list<const char*> fields) {
  std::vector<std::string> parts(fields.begin(), fields.end());
  return PackPanelValue(parts);
}

class GeneConditionTest : public OptionFormTest {
 protected:
  void TearDown() override {
    SetModalResponder(nullptr);
    OptionFormTest::TearDown();
  }
  // The dialog of `form` answered by `user`; the result of ShowGeneCondition.
  Variant Run(TfrmQxtFixture* form, const std::string& list, int skip,
              const std::function<void(TfrmGeneCondition&)>& user) {
    SetModalResponder([&user](TCustomForm& shown) { user(dynamic_cast<TfrmGeneCondition&>(shown)); });
    Variant result = ShowGeneCondition(list, form, skip);
    SetModalResponder(nullptr);
    return result;
  }
  static void Ok(TfrmGeneCondition& dialog, const std::string& name) {
    dialog.edConName->SetText(name);
    dialog.btnOk->Click();
  }
};

TEST_F(GeneConditionTest, TwoPanelsAndThePrintDateWithSkipOneGiveTwoRangeRules) {
  TfrmQxtFixture* form = ShownForm();
  form->splDate->SetCaption("Dates");
  form->splChoice->SetCaption("Choice");
  const std::string list = "splDate,splChoice,edPrintDate";
  form->SetDateFields(list);
  std::vector<std::string> items;
  Variant result = Run(form, list, 1, [&](TfrmGeneCondition& dialog) {
    for (int i = 0; i < dialog.cbodatecondition->Items()->Count(); ++i)
      items.push_back(dialog.cbodatecondition->Items()->Strings(i));
    EXPECT_TRUE(dialog.gbDateFields->Enabled());
    EXPECT_TRUE(dialog.pnSp->Visible());
    EXPECT_FALSE(dialog.pnEdit->Visible());
    EXPECT_EQ(dialog.Caption(), form->Caption());
    Ok(dialog, " Week ");
  });
  EXPECT_EQ(items, (std::vector<std::string>{"Dates", "Choice"}));
  ASSERT_EQ(form->DateRuleList.Count(), 2);
  EXPECT_EQ(form->DateRuleList.Strings(0), Fields({"0", "splDate", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
  EXPECT_EQ(form->DateRuleList.Strings(1).rfind("0" + kSep + "splChoice" + kSep, 0), 0u);
  EXPECT_EQ(result, Variant::Of({Variant(" Week "), Variant(list), Variant(false)}));  // the name as typed
}

TEST_F(GeneConditionTest, ALargeSkipLeavesNoFieldAndStillNamesTheScheme) {
  TfrmQxtFixture* form = ShownForm();
  Variant result = Run(form, form->DateFieldList, 9, [&](TfrmGeneCondition& dialog) {
    EXPECT_EQ(dialog.cbodatecondition->Items()->Count(), 0);
    EXPECT_FALSE(dialog.gbDateFields->Enabled());
    Ok(dialog, "N");
  });
  EXPECT_EQ(form->DateRuleList.Count(), 0);
  EXPECT_EQ(VarToStr(result[0]), "N");
}

TEST_F(GeneConditionTest, AnEditGetsASingleRuleNamedByItsLabelOrName) {
  TfrmQxtFixture* form = ShownForm();
  form->SetDateFields("medDate,edtPlainDate,edPrintDate");
  Run(form, "medDate,edtPlainDate,edPrintDate", 0, [&](TfrmGeneCondition& dialog) {
    ASSERT_EQ(dialog.cbodatecondition->Items()->Count(), 3);
    EXPECT_EQ(dialog.cbodatecondition->Items()->Strings(0), "medDate");
    // Only the report's own option texts name a field; the print date is the base's.
    EXPECT_EQ(dialog.cbodatecondition->Items()->Strings(2), "edPrintDate");
    EXPECT_FALSE(dialog.pnSp->Visible());
    EXPECT_TRUE(dialog.pnEdit->Visible());
    Ok(dialog, "E");
  });
  EXPECT_EQ(form->DateRuleList.Strings(0), Fields({"1", "medDate", "N", "0", "0", "0", "0", "D"}));
}

TEST_F(GeneConditionTest, TheRuleFollowsTheControlsOnceTheUserEntersThem) {
  TfrmQxtFixture* form = ShownForm();
  form->SetDateFields("splDate,medDate");
  Run(form, "splDate,medDate", 0, [&](TfrmGeneCondition& d) {
    TStrings& rules = form->DateRuleList;
    const std::string fresh = rules.Strings(0);
    d.seSetDay_B1->SetText("3");  // code, before the user entered a control
    EXPECT_EQ(rules.Strings(0), fresh);
    EXPECT_FALSE(d.seSetDay_B1->Enabled());
    d.spDate_B->Click();  // a click stores whatever the flag
    EXPECT_TRUE(d.seSetDay_B1->Enabled());
    EXPECT_EQ(rules.Strings(0), Fields({"0", "splDate", "Y", "3", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
    d.seSetDay_B1->SetFocus();
    EXPECT_TRUE(d.Editing());
    d.seSetDay_B1->SetText("");  // cleared by the user: 0 once left
    d.cboSetDay_B2->SetFocus();
    EXPECT_EQ(d.seSetDay_B1->GetText(), "0");
    d.cboSetDay_B2->SetItemIndex(2);
    d.cboSetDay_B2->OnChange(d.cboSetDay_B2);
    EXPECT_FALSE(d.seSetDay_B2->Enabled());  // days count only when adding
    EXPECT_EQ(rules.Strings(0), Fields({"0", "splDate", "Y", "0", "0", "2", "0", "N", "0", "0", "0", "0", "D"}));

    // Another field: shown from its rule, the flag cleared; the mode rule runs after
    // the check box, so a clear line still has its days enabled.
    d.cbodatecondition->SetItemIndex(1);
    d.cbodatecondition->OnChange(d.cbodatecondition);
    EXPECT_FALSE(d.Editing());
    EXPECT_TRUE(d.pnEdit->Visible());
    EXPECT_FALSE(d.seSetDay1->Enabled());
    EXPECT_TRUE(d.seSetDay2->Enabled());
    d.edSetDate->Click();
    d.seSetDay2->SetFocus();
    d.seSetDay2->SetText("");  // no exit rule on the single form's days
    d.seSetDay1->SetFocus();
    EXPECT_EQ(d.seSetDay2->GetText(), "");
    // A blank spin edit reports no change, so the rule keeps its last days.
    EXPECT_EQ(rules.Strings(1), Fields({"1", "medDate", "Y", "0", "0", "0", "0", "D"}));

    d.cbodatecondition->SetItemIndex(0);
    d.cbodatecondition->OnChange(d.cbodatecondition);
    EXPECT_TRUE(d.spDate_B->Checked());
    EXPECT_EQ(d.cboSetDay_B2->ItemIndex(), 2);
    EXPECT_FALSE(d.seSetDay_B2->Enabled());
    Ok(d, "R");
  });
}

// A stored rule is outside text: numbers that do not read show as item 0, never throw.
TEST_F(GeneConditionTest, AStoredRuleWhoseNumbersDoNotReadShowsItemZero) {
  TfrmQxtFixture* form = ShownForm();
  form->SetDateFields("splDate,medDate");
  Run(form, "splDate,medDate", 0, [&](TfrmGeneCondition& d) {
    form->DateRuleList.SetStrings(1, Fields({"1", "medDate", "Y", "4", "99999999999", "1x", "5", "D"}));
    d.cbodatecondition->SetItemIndex(1);
    EXPECT_NO_THROW(d.cbodatecondition->OnChange(d.cbodatecondition));
    EXPECT_EQ(d.seSetDay1->GetText(), "4");
    EXPECT_EQ(d.cboSetDay1->ItemIndex(), 0);
    EXPECT_EQ(d.cboSetDay2->ItemIndex(), 0);
    EXPECT_EQ(d.seSetDay2->GetText(), "5");
    Ok(d, "R");
  });
}

TEST_F(GeneConditionTest, TheNameIsCheckedAndAnExistingOneReplacedOnlyOnOk) {
  TfrmQxtFixture* form = ShownForm();
  form->edtCode->SetText("v1");
  form->ConditionControlList = "edtCode.text;";
  ASSERT_TRUE(form->SaveCondition(form->ConditionControlList, "Old", false));  // the host sees it at once
  int open = 0;
  Variant result = Run(form, form->DateFieldList, 0, [&](TfrmGeneCondition& d) {
    Ok(d, "   ");
    EXPECT_EQ(dialogs_.Last().Text.rfind("方案名不可空白!"_gb, 0), 0u);
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(d.ActiveControl(), d.edConName);
    dialogs_.Answer(mbCancel);
    Ok(d, "Old");
    EXPECT_EQ(dialogs_.Last().Text.rfind("此方案名已存在！是否将原来的方案替换为此方案?"_gb, 0), 0u);
    EXPECT_EQ(dialogs_.Last().Type, mtConfirmation);
    open += d.ModalResult() == mrNone;
    dialogs_.Answer(mbOK);
    Ok(d, "Old");
  });
  EXPECT_EQ(open, 1);
  EXPECT_EQ(result, Variant::Of({Variant("Old"), Variant(form->DateFieldList), Variant(true)}));
  form->edtCode->SetText("v2");
  ASSERT_TRUE(form->SaveCondition(form->ConditionControlList, "Old", true));
  ASSERT_TRUE(form->RefreshConditionList());
  form->edtCode->SetText("");
  form->lstCondition->SetSelected(form->lstCondition->Items()->Item(0));
  form->btnOpenClick(form->btnOpen);
  EXPECT_EQ(form->edtCode->GetText(), "v2");
}

// The save button of a voucher form: the base checks, the dialog, the save, the list.
void SaveFromButton(TfrmQxtFixture* form) {
  form->btnInsertClick(form->btnInsert);
  Variant result = ShowGeneCondition(form->DateFieldList, form, 1);
  if (!VarToStr(result[0]).empty())
    form->SaveCondition(form->ConditionControlList, VarToStr(result[0]), result[2].AsBoolean());
  form->RefreshConditionList();
}

TEST_F(GeneConditionTest, TheSaveSequenceStoresTheDatesItsRulesGive) {
  TfrmQxtFixture* form = ShownForm();
  form->ConditionControlList = "splDate.style;edtCode.text;";
  form->splDate->BeginEdit()->SetText("2024/01/15");
  form->splDate->FinalEdit()->SetText("2024/01/20");
  form->edtCode->SetText("E101");
  auto rule = [](TBitCheckBox* check, TQwSpinEdit* offset, TComboBox* unit, TComboBox* mode, int modeIndex) {
    check->Click();
    offset->SetFocus();
    offset->SetText("1");
    unit->SetFocus();
    unit->SelectByUser(1);
    mode->SetFocus();
    mode->SelectByUser(modeIndex);
  };
  SetModalResponder([&](TCustomForm& shown) {
    auto& d = dynamic_cast<TfrmGeneCondition&>(shown);
    rule(d.spDate_B, d.seSetDay_B1, d.cboSetDay_B1, d.cboSetDay_B2, 1);
    rule(d.spDate_E, d.seSetDay_E1, d.cboSetDay_E1, d.cboSetDay_E2, 2);
    Ok(d, "February");
  });
  SaveFromButton(form);
  ASSERT_EQ(form->lstCondition->Items()->Count(), 2);  // with the demo's own scheme
  TSqliteDb db(inst_.DatabaseFile);
  auto rows = db.Query("SELECT VCONDITION FROM GENES WHERE NCONDITION = 'February' AND CREATOR = 'DS'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(VarToStr(rows[0][0]), "sp_Range" + kSep + "20240201" + kSep + "20240229\r\nE101\r\n");
  // The fields keep their dates; a loaded scheme puts back the stored ones.
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "2024/01/15");
  ASSERT_TRUE(form->LoadCondition(form->ConditionControlList, VarToStr(rows[0][0])));
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "2024/02/01");
  EXPECT_EQ(form->splDate->FinalEdit()->GetText(), "2024/02/29");
}

TEST_F(GeneConditionTest, AFailingHostCheckCountsAsANewName) {
  TfrmQxtFixture* form = ShownForm();
  form->Validator = Variant();  // the host offers no check
  Variant result = Run(form, form->DateFieldList, 1, [](TfrmGeneCondition& d) { Ok(d, "本月未打印"_gb); });
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_EQ(result, Variant::Of({Variant("本月未打印"_gb), Variant(form->DateFieldList), Variant(false)}));
}

TEST_F(GeneConditionTest, CancelGivesThreeEmptyTexts) {
  TfrmQxtFixture* form = ShownForm();
  Variant result = Run(form, form->DateFieldList, 1, [](TfrmGeneCondition& d) {
    d.edConName->SetText("unused");
    d.SetModalResult(mrCancel);
  });
  EXPECT_EQ(result, Variant::Of({Variant(""), Variant(""), Variant("")}));
}

}  // namespace

// Date fields and required fields: the checks on entering and leaving a date field,
// the required colour and the check behind OK, btnQuery and btnDesign.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/Gb.h"
#include "platform/ui/Input.h"
#include "report/options/BaseGene_testsupport.h"

namespace {

constexpr TColor kRequired = 0xAFFFFF;

// The fixture's handlers write "enter", "exit" and "click" lines to form.Log. A line there proves
// that the control's own handler ran, and its absence proves that the form's check held it back.
class FieldsTest : public OptionFormTest {
 protected:
  // Compares whole lines, so "exit medDat" and "exit medDate" are never taken for each other.
  static bool Logged(const TfrmQxtFixture& form, const std::string& line) {
    return std::find(form.Log.begin(), form.Log.end(), line) != form.Log.end();
  }
  // Keeps order and repeats, so a comparison with the result also shows that each button ran once
  // and in which sequence.
  static std::vector<std::string> Clicks(const TfrmQxtFixture& form) {
    std::vector<std::string> clicks;
    for (const std::string& line : form.Log)
      if (line.starts_with("click ")) clicks.push_back(line);
    return clicks;
  }
};

TEST_F(FieldsTest, TheCompanysDateLayout) {
  TfrmQxtFixture* form = InitializedForm();
  EXPECT_EQ(form->DateFormatCode(), 1);
  EXPECT_EQ(form->DateSeparator(), "/");
  EXPECT_EQ(form->DateEditMask(), "9999/99/99;1; ");
  EXPECT_EQ(form->BlankDateText(), "    /  /  ");
  form->SysInfoCache.SetValues("Sys001", "x");
  form->SysInfoCache.SetValues("Sys002", "-");
  EXPECT_EQ(form->DateFormatCode(), 1);  // no number
  // The separator now comes from Sys002, and a one-digit month and day are padded: 2024-5-6
  // becomes 20240506.
  EXPECT_EQ(form->NormalizeDate("2024-5-6"), "20240506");
  // Layout 3 puts the day first, so 06/05/2024 is 6 May. An empty Sys002 falls back to "/", and
  // the cached pair follows the new settings.
  form->SysInfoCache.SetValues("Sys001", "3");
  form->SysInfoCache.SetValues("Sys002", "");
  EXPECT_EQ(form->NormalizeDate("06/05/2024"), "20240506");
  EXPECT_EQ(form->CachedDateFormat, 3);
  EXPECT_EQ(form->CachedDateSeparator, "/");
}

TEST_F(FieldsTest, DeclaredPanelsTakeTheDateSettings) {
  TfrmQxtFixture* form = InitializedForm();
  // The fixture's DateList does not name edPrintDate. A declaration without it goes in front of
  // the names already there, which is why it stands last.
  EXPECT_EQ(form->DateFieldList, "splDate,medDate,edtPlainDate,edPrintDate");
  EXPECT_EQ(form->splDate->ValueType, vt_Date);
  EXPECT_EQ(form->splDate->DateSign, "/");
  EXPECT_EQ(form->splDate->DateType, dt_YYYYMMDD);
  // Not declared as a date field, so its value type must stay as it was.
  EXPECT_EQ(form->splList->ValueType, vt_String);
}

TEST_F(FieldsTest, LeavingADateFieldChecksItsDate) {
  TfrmQxtFixture* form = ShownForm();
  form->medDate->SetFocus();
  EXPECT_EQ(form->medDate->EditMask(), "9999/99/99;1; ");  // set on entering
  EXPECT_TRUE(Logged(*form, "enter medDate"));
  form->medDate->SetText("2024/13/45");
  // Moving the focus triggers the check. Month 13 fails, so the form reports the error, records
  // its id and takes the focus back to medDate.
  form->edtCode->SetFocus();
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtError);
  EXPECT_EQ(form->ErrorIds, "E;000005; ");
  EXPECT_EQ(form->ActiveControl(), form->medDate);
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_FALSE(Logged(*form, "exit medDate"));  // its own handler runs after a passing check only

  // 2024 is a leap year, so 29 February passes. The passing check also has to clear the flag and
  // the error ids left by the failure.
  form->medDate->SetText("2024/02/29");
  form->edtCode->SetFocus();
  EXPECT_TRUE(Logged(*form, "exit medDate"));
  EXPECT_FALSE(form->FieldCheckFailed);
  EXPECT_EQ(form->ErrorIds, "");
  EXPECT_EQ(dialogs_.Count(), 1);

  form->medDate->SetFocus();
  form->medDate->SetText("");  // an empty date passes
  form->edtCode->SetFocus();
  EXPECT_EQ(dialogs_.Count(), 1);
}

TEST_F(FieldsTest, APanelChecksBothBoundsAndFocusesTheFirstInvalid) {
  TfrmQxtFixture* form = ShownForm();
  form->splDate->BeginEdit()->SetFocus();
  // February has no 30th, while the begin edit is still empty and therefore passes. The focus must
  // go to the final edit, not simply to the panel's first one.
  form->splDate->FinalEdit()->SetText("2024/02/30");
  form->edtCode->SetFocus();
  EXPECT_EQ(form->ErrorIds, "E;000005; ");
  EXPECT_EQ(form->ActiveControl(), form->splDate->FinalEdit());
  form->splDate->BeginEdit()->SetText("2024/00/01");
  form->edtCode->SetFocus();
  EXPECT_EQ(form->ActiveControl(), form->splDate->BeginEdit());  // the first invalid one
}

TEST_F(FieldsTest, LeavingThroughCancelChecksNothing) {
  TfrmQxtFixture* form = ShownForm();
  form->medDate->SetFocus();
  form->medDate->SetText("2024/13/45");
  MouseClick(form->btnCancel);
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_FALSE(Logged(*form, "exit medDate"));
  EXPECT_EQ(form->ErrorIds, "");
}

TEST_F(FieldsTest, ADeclarationReplacesTheEarlierOne) {
  TfrmQxtFixture* form = InitializedForm();
  // AfterConstruction assigned this handler before any date field was declared, so it is what
  // unhooking has to bring back.
  TMethod original = MakeMethod<&TfrmQxtFixture::FieldExit>(form);
  EXPECT_EQ(form->medDate->OnExit, form->OnDateFieldExit());
  form->SetDateFields("edtCode");  // without the print date: the earlier names stay behind
  EXPECT_EQ(form->DateFieldList, "edtCode,splDate,medDate,edtPlainDate,edPrintDate");
  EXPECT_EQ(form->medDate->OnExit, form->OnDateFieldExit());
  form->SetDateFields("edtPlainDate,edPrintDate");  // with it: replaced
  EXPECT_EQ(form->DateFieldList, "edtPlainDate,edPrintDate");
  // medDate stayed listed through a second declaration. If that had saved the form's hook as the
  // original handler, the hook would come back here instead of FieldExit.
  EXPECT_EQ(form->medDate->OnExit.Method(), original);  // the handler from before any hooking
  EXPECT_FALSE(form->splDate->OnEnter == form->OnDateFieldEnter());
  EXPECT_EQ(form->edPrintDate->OnExit, form->OnDateFieldExit());
  EXPECT_EQ(form->edPrintDate->OnEnter, form->OnDateFieldEnter());
  form->UnhookDateFields("edPrintDate");
  EXPECT_FALSE(form->edPrintDate->OnExit.Assigned());  // it had none
}

TEST_F(FieldsTest, ANameThatOnlyContainsADeclaredNameIsNoDateField) {
  TfrmQxtFixture* form = ShownForm();
  auto* other = new TMaskEdit(form);
  // This name is part of "medDate", so a plain substring search in DateFieldList would wrongly
  // find it. Names must match as a whole.
  other->SetName("medDat");
  other->SetParent(form->tsOption1);
  // Assigned before HookDateFields, so that the hook has a handler to pass the event on to.
  other->OnExit = MakeMethod<&TfrmQxtFixture::FieldExit>(form);
  form->HookDateFields("medDat");  // re-wired, but not declared
  other->SetFocus();
  other->SetText("2024/13/45");
  form->edtCode->SetFocus();
  EXPECT_EQ(dialogs_.Count(), 0);
  EXPECT_TRUE(Logged(*form, "exit medDat"));
}

TEST_F(FieldsTest, AControlOfAnotherClassIsNoDateField) {
  TfrmQxtFixture* form = ShownForm();
  // Without a handler of its own the memo could never log "enter memNote", and the last
  // expectation would prove nothing.
  form->memNote->OnEnter = MakeMethod<&TfrmQxtFixture::FieldEnter>(form);
  form->SetDateFields("memNote");
  form->pgOption->SetActivePage(form->tsOption3);
  form->memNote->SetFocus();
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Text,
            "判断日期的函数第一个参数错误, 只能传下列三种物件:"_gb + "\rTSelectPanel, TMaskedit, TEdit");
  EXPECT_FALSE(Logged(*form, "enter memNote"));
}

// ---- required fields -------------------------------------------------------------------

TEST_F(FieldsTest, RequiredColoursByPartAndRestoredOnANewDeclaration) {
  TfrmQxtFixture* form = NewForm();
  // An entry reads name;check;part. Part 1 colours the begin edit, 2 the final edit and 3 the list
  // view, so "splChoice;;2" marks only the final edit. A name without a control is passed over.
  form->RequiredList = "splDate;N;1, edtCode;0, splList;-1;3, medDate;Y, splChoice;;2, nosuch";
  form->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({"switch"})}));
  TColor window = form->edtPlainDate->Color();
  // If both colours were equal, the comparisons below could not tell a coloured control from an
  // untouched one.
  ASSERT_NE(window, kRequired);
  EXPECT_EQ(form->splDate->BeginEdit()->Color(), kRequired);
  EXPECT_EQ(form->splDate->FinalEdit()->Color(), window);
  EXPECT_EQ(form->splDate->ListView()->Color(), window);
  EXPECT_EQ(form->edtCode->Color(), kRequired);  // coloured even when never tested
  EXPECT_EQ(form->splList->ListView()->Color(), kRequired);
  EXPECT_EQ(form->splList->BeginEdit()->Color(), window);
  EXPECT_EQ(form->medDate->Color(), kRequired);
  EXPECT_EQ(form->splChoice->FinalEdit()->Color(), kRequired);
  EXPECT_EQ(form->splChoice->BeginEdit()->Color(), window);
  // The earlier colour is kept as decimal text under control and part, which lets the next
  // declaration restore it.
  EXPECT_EQ(form->SavedColors.Values("splDate.edBegin"), std::to_string(window));

  form->SetRequiredFields("edtPlainDate");
  EXPECT_EQ(form->splDate->BeginEdit()->Color(), window);
  EXPECT_EQ(form->edtCode->Color(), window);
  EXPECT_EQ(form->splChoice->FinalEdit()->Color(), window);
  EXPECT_EQ(form->edtPlainDate->Color(), kRequired);
}

TEST_F(FieldsTest, TheCheckFieldDecidesWhatIsTested) {
  struct Case {
    const char* list;
    // edtCode stays empty throughout, so the click is held back exactly when the entry is tested.
    // N, n and 0 switch the test off; a missing value, Y and -1 leave it on.
    bool runs;
  } cases[] = {{"edtCode", false},     {"edtCode;Y;0", false}, {"edtCode;-1", false},
               {"edtCode;N", true},    {"edtCode;n", true},    {"edtCode;0", true},
               {"nosuch", true},       {"", true}};
  TfrmQxtFixture* form = ShownForm();
  for (const Case& c : cases) {
    form->SetRequiredFields(c.list);
    // One form serves all rows, so the log and dialogs are emptied to count for the current row
    // only.
    form->Log.clear();
    dialogs_.Clear();
    form->btnOk->Click();
    EXPECT_EQ(Logged(*form, "click btnOk"), c.runs) << c.list;
    EXPECT_EQ(dialogs_.Count(), c.runs ? 0 : 1) << c.list;
    EXPECT_EQ(form->FieldCheckFailed, !c.runs) << c.list;
  }
}

TEST_F(FieldsTest, AllThreeButtonsRunOnlyWithTheFieldsFilled) {
  TfrmQxtFixture* form = ShownForm();
  for (TButton* button : {form->btnOk, form->btnQuery, form->btnDesign}) button->Click();
  EXPECT_TRUE(Clicks(*form).empty());
  EXPECT_EQ(dialogs_.Count(), 3);
  EXPECT_EQ(dialogs_.Last().Text, "必须输入的栏位不可空白!"_gb);
  form->edtCode->SetText("E1");
  for (TButton* button : {form->btnOk, form->btnQuery, form->btnDesign}) button->Click();
  EXPECT_EQ(Clicks(*form), (std::vector<std::string>{"click btnOk", "click btnQuery", "click btnDesign"}));
  form->SetRequiredFields("edtCode");  // a second declaration keeps the original handlers
  form->SetRequiredFields("");
  EXPECT_EQ(form->btnOk->OnClick.Method(), MakeMethod<&TfrmQxtFixture::btnOkClick>(form));
  EXPECT_EQ(form->btnDesign->OnClick.Method(), MakeMethod<&TfrmQxtFixture::ButtonClick>(form));
}

TEST_F(FieldsTest, AnEmptyRequiredFieldIsShownAndFocused) {
  TfrmQxtFixture* form = ShownForm();
  form->SetRequiredFields("splDate,splList");
  form->splDate->BeginEdit()->SetText("2024/01/01");  // the end is empty
  // Leaves the first page, so the failing check has to bring it back before it can focus the
  // field.
  form->pgOption->SetActivePage(form->tsOption3);
  form->btnOk->Click();
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);
  EXPECT_EQ(form->ActiveControl(), form->splDate->BeginEdit());  // the begin edit even so
  EXPECT_EQ(form->ErrorIds, "E;000037; ");

  form->splDate->FinalEdit()->SetText("2024/01/31");
  form->splList->BeginEdit()->SetText("E101");  // a list panel counts its rows only
  form->btnOk->Click();
  EXPECT_EQ(form->ActiveControl(), form->splList->ListView());
  form->splList->ListView()->AddRow({"E101"});
  form->btnOk->Click();
  EXPECT_TRUE(Logged(*form, "click btnOk"));

  form->SetRequiredFields("edtCode");
  // A disabled control cannot take the focus, so the check may only show its page.
  form->edtCode->SetEnabled(false);
  form->pgOption->SetActivePage(form->tsOption3);
  form->btnOk->Click();
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);  // the page, but no focus
  EXPECT_NE(form->ActiveControl(), form->edtCode);
}

TEST_F(FieldsTest, EmptinessDoesNotTouchTheControl) {
  TfrmQxtFixture* form = ShownForm();
  form->medDate->SetEditMask("9999/99/99;1; ");
  // ButtonClick logs each change of medDate, so a check that altered the text for a moment would
  // leave a line.
  form->medDate->OnChange = MakeMethod<&TfrmQxtFixture::ButtonClick>(form);
  form->Log.clear();
  EXPECT_TRUE(form->IsFieldEmpty(form->medDate));
  form->medDate->SetText("2024/01/01");
  form->Log.clear();
  EXPECT_FALSE(form->IsFieldEmpty(form->medDate));
  EXPECT_TRUE(form->Log.empty());  // no text, mask or change event moved
  EXPECT_EQ(form->medDate->EditMask(), "9999/99/99;1; ");
  // The middle part of a mask tells whether literals belong to the text. With 1 a blank date still
  // holds its slashes, with 0 it is an empty string; both must count as empty.
  form->medDate->SetEditMask("9999/99/99;0; ");
  form->medDate->SetText("");
  EXPECT_TRUE(form->IsFieldEmpty(form->medDate));
  EXPECT_FALSE(form->IsFieldEmpty(form->lblToday));  // no text: never empty
  EXPECT_TRUE(form->IsFieldEmpty(form->edtCode));
}

TEST_F(FieldsTest, AFailedCheckBlocksThePageUntilTheNextEvent) {
  TfrmQxtFixture* form = ShownForm();
  form->btnOk->Click();
  EXPECT_TRUE(form->FieldCheckFailed);
  form->edtPlainDate->SetFocus();  // entering a date field clears it
  EXPECT_FALSE(form->FieldCheckFailed);
  // Starts as false, so the expectation shows that the handler sets the answer itself.
  bool allow = false;
  form->pgOptionChanging(form->pgOption, allow);
  EXPECT_TRUE(allow);
  // With the year-first layout this is no date, and changing the page must be refused while the
  // field holds it. PageChanging has to be down again after the refusal too.
  form->edtPlainDate->SetText("31/31/2024");
  form->pgOptionChanging(form->pgOption, allow);
  EXPECT_FALSE(allow);
  EXPECT_FALSE(form->PageChanging);
}

}  // namespace

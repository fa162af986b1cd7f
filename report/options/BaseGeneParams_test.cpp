// The parameter arrays of a run and the host's preset conditions.
#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene_testsupport.h"

namespace {

// Checks how an option form turns its controls into the parameter arrays of a report run, and how
// conditions handed in by the host fill those same controls. BuildParameters leaves its result in
// ReportParams as three arrays: environment, texts and values, where texts and values share one
// numbering. ApplyPresetConditions works the other way: it takes a nested variant, sets the
// controls through it and, depending on the mode, starts the run. The tests get a prepared form
// from InitializedForm and read the messages it raised from dialogs_.
const Variant kRange("\x04");
// The first element of a panel's value tells how to read the rest: after kRange come a begin and
// an end, after kList come the chosen rows.
const Variant kList("\x05");

class ParametersTest : public OptionFormTest {};

// The report's own options take the low numbers and the base form's follow, here 9 and 10. An
// option added to the report shifts the base ones, so code must not rely on their fixed place.
TEST_F(ParametersTest, ReportOptionsComeFirstThenTheBaseLevels) {
  TfrmQxtFixture* form = InitializedForm();
  EXPECT_EQ(form->OptionCount, 10);
  form->splDate->BeginEdit()->SetText("2024/05/01");
  form->splList->ListView()->AddRow({"E101", "quote"});
  form->edtCode->SetText("E1");
  form->edPrintDate->SetText("2024/06/30");
  ASSERT_TRUE(form->BuildParameters());
  const Variant& params = form->ReportParams;
  // The outer array counts from 0, the inner ones from 1.
  const Variant &env = params[0], &texts = params[1], &values = params[2];
  ASSERT_EQ(texts.LowBound(), 1);
  ASSERT_EQ(texts.HighBound(), 10);
  EXPECT_EQ(texts[1], Variant("TA001"));
  EXPECT_EQ(texts[8], Variant("note"));
  EXPECT_EQ(texts[9], Variant("send status"));
  EXPECT_EQ(texts[10], Variant::Of({form->lblToday->Caption(), "edPrintDate"}));
  // Dates lose their separators on the way, so "2024/05/01" becomes "20240501", and a blank end
  // stays in its place as an empty string.
  EXPECT_EQ(values[1], Variant::Of({kRange, "20240501", ""}));
  EXPECT_EQ(values[2], Variant::Of({kList, Variant::Of({"E101", "quote"})}));
  EXPECT_EQ(values[3], Variant::Of({kRange, "", ""}));  // user choice starts in range mode
  EXPECT_EQ(values[9], Variant("N"));
  EXPECT_EQ(values[10], Variant("20240630"));
  EXPECT_TRUE(form->TextsBuilt);
  const Variant expectedEnv[] = {"QXTR17", 9, 10, "DEMO", "DS", "DEMO", Variant(), "QXTR17S.Class1", "R"};
  for (int i = 1; i <= 9; ++i) {
    // Element 7 holds a date, so its table entry is just a filler that keeps the later ones
    // aligned; the type is checked below instead.
    if (i == 7) continue;
    EXPECT_EQ(env[i], expectedEnv[i - 1]) << i;
  }
  EXPECT_EQ(env[7].VarType(), varDate);
  EXPECT_EQ(dialogs_.Count(), 0);
}

// An incomplete date counts as blank and does not stop the build. A complete one is trimmed and
// padded: "2024/5/6" gives "20240506".
TEST_F(ParametersTest, PrintDateValue) {
  TfrmQxtFixture* form = InitializedForm();
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {{"", ""}, {"2024/05/", ""}, {"/05/06", ""}, {"2024/5/6", "20240506"}, {" 2024/05/06 ", "20240506"}};
  for (const Case& c : cases) {
    form->edPrintDate->SetText(c.text);
    ASSERT_TRUE(form->BuildParameters()) << c.text;
    EXPECT_EQ(form->ReportParams[2][10].AsString(), c.value) << c.text;
  }
}

// One form goes through four refused builds, and dialogs_ is not cleared in between, so the final
// count of 4 covers them together.
TEST_F(ParametersTest, ArraysThatDoNotFitStopTheRun) {
  TfrmQxtFixture* form = InitializedForm();
  // Leaves text number 3 unset, which the message must name.
  form->ForgetText = 3;
  EXPECT_FALSE(form->BuildParameters());
  ASSERT_EQ(dialogs_.Count(), 1);
  EXPECT_EQ(dialogs_.Last().Type, mtWarning);
  EXPECT_EQ(dialogs_.Last().Text, "选择条件文字 (共 10 个) 的第 3 个元素没有设置!"_gb);
  form->ForgetText = 0;
  form->WrongValueCount = true;
  EXPECT_FALSE(form->BuildParameters());
  EXPECT_EQ(dialogs_.Last().Text, "选择条件信息 的大小错误: 应为 10 个, 实际上界为 11!"_gb);
  form->WrongValueCount = false;
  // Having no options at all is reported as information, not as a warning.
  form->OptionCount = 0;
  EXPECT_FALSE(form->BuildParameters());
  EXPECT_EQ(dialogs_.Last().Type, mtInformation);
  EXPECT_EQ(dialogs_.Last().Text, "没有任何选择条件! "_gb);
  form->EnvCount = 0;
  // OptionCount is still 0, so this lets the build past that refusal and leaves the empty
  // environment as the thing under test.
  form->AllowNoOptions = true;
  EXPECT_FALSE(form->BuildParameters());
  EXPECT_EQ(dialogs_.Count(), 4);
}

// A begin later than the end is swapped with it: 2024/05/31 and 2024/5/1 come out as 20240501 and
// 20240531. A range with one blank side is not swapped, since the blank means that side is open.
TEST_F(ParametersTest, DateRangesAreNormalisedAndOrdered) {
  TfrmQxtFixture* form = InitializedForm();
  Variant values = Variant::CreateArray({1, 3});
  form->PutRangeValue("2024/05/31", "2024/5/1", values, 1);
  form->PutRangeValue("2024/05/31", "", values, 2);
  form->PutRangeValue("", "2023/01/01", values, 3);
  EXPECT_EQ(values[1], Variant::Of({kRange, "20240501", "20240531"}));
  EXPECT_EQ(values[2], Variant::Of({kRange, "20240531", ""}));
  EXPECT_EQ(values[3], Variant::Of({kRange, "", "20230101"}));
}

TEST_F(ParametersTest, PanelValuesFollowTheStyle) {
  TfrmQxtFixture* form = InitializedForm();
  form->splChoice->BeginEdit()->SetText("B");
  form->splChoice->FinalEdit()->SetText("A");  // no ordering here: the panel does it
  form->splChoice->ListView()->AddRow({"X"});
  Variant value;
  // The bounds run from 1 to 1, so the index passed below is the element's own number.
  Variant values = Variant::CreateArray({1, 1});
  form->PutSelectPanelValue(form->splChoice, values, 1);
  EXPECT_EQ(values[1], Variant::Of({kRange, "B", "A"}));
  // The same panel now gives its rows and drops the texts. Both kinds of content sit in the panel
  // together, and the user-choice flag decides which one is reported.
  form->splChoice->SetUserChoice(false);
  form->PutSelectPanelValue(form->splChoice, values, 1);
  EXPECT_EQ(values[1], Variant::Of({kList, Variant::Of({"X"})}));
  // With no rows in the list, the leading tag is still written, so the result is an array of one
  // and not an empty value.
  form->ListItemsToVariant(form->splList->Items(), value, -1, "tag");
  EXPECT_EQ(value, Variant::Of({"tag"}));
}

// ---- presets ---------------------------------------------------------------------------

Variant Item(const char* name) { return Variant::Of({"", name}); }

// Wraps values the way the host passes them: the second element holds the mode, then a pair of the
// by-name flag and the values.
Variant Preset(int mode, bool byName, const Variant& values) {
  return Variant::Of({Variant(), Variant::Of({mode, Variant::Of({byName, values})})});
}

// One preset of every kind the form takes.
Variant NamedValues() {
  // Items and values run in parallel: the control named at one position takes the value at the
  // same position, so both lists must be extended together.
  Variant items = Variant::Of({Item("splDate"), Item("splList"), Item("splChoice"), Item("cboKind"), Item("rgpLayout"),
                               Item("chkPrinted"), Item("edtCode"), Item("memNote"), Item("medDate")});
  // A row of one cell may stand as plain text, like "E101", while a row with more cells is an
  // array of its own.
  Variant values = Variant::Of({Variant::Of({kRange, "20240501", "20240531"}),
                                Variant::Of({kList, "E101", Variant::Of({"E102", "second"})}),
                                Variant::Of({kList, "E103"}), "Closed", 1, true, "E1",
                                Variant::Of({"line 1", "line 2"}), "20241231"});
  return Variant::Of({items, values});
}

TEST_F(ParametersTest, NamedPresetFillsEveryKindOfControl) {
  TfrmQxtFixture* form = InitializedForm();
  form->ApplyPresetConditions(Preset(0, true, NamedValues()));
  EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "2024/05/01");  // date fields in the company's layout
  EXPECT_EQ(form->splDate->FinalEdit()->GetText(), "2024/05/31");
  ASSERT_EQ(form->splList->Items()->Count(), 2);
  EXPECT_EQ(form->splList->Items()->Item(1)->SubItems()->Strings(0), "second");
  EXPECT_FALSE(form->splChoice->UserChoice());  // switched to its list
  EXPECT_EQ(form->splChoice->Items()->Item(0)->Caption(), "E103");
  EXPECT_EQ(form->cboKind->ItemIndex(), 1);
  EXPECT_EQ(form->rgpLayout->ItemIndex(), 1);
  EXPECT_TRUE(form->chkPrinted->Checked());
  EXPECT_EQ(form->edtCode->GetText(), "E1");
  EXPECT_EQ(form->memNote->Lines()->Count(), 2);
  EXPECT_EQ(form->medDate->GetText(), "2024/12/31");
  EXPECT_EQ(form->ErrorIds, "");
  // Mode 0 fills only.
  EXPECT_TRUE(form->Log.empty());
  EXPECT_TRUE(form->RunPresets.empty());
  EXPECT_FALSE(form->AllowNoOptions);
  EXPECT_TRUE(form->Converted);
}

// Modes 1 and 2 press the OK button, while mode 3 runs the preset without a click. A fresh form
// per case keeps one case's log and flags out of the next.
TEST_F(ParametersTest, PresetModesDecideWhatRuns) {
  struct Case {
    int mode;
    bool byName;
    std::vector<std::string> log;
    std::vector<int> presets;
    bool allowNoOptions;
  } cases[] = {
      {0, true, {}, {}, false},
      {1, true, {"click btnOk"}, {}, true},
      {2, true, {"click btnOk"}, {}, true},
      {3, true, {}, {3}, true},
      {1, false, {}, {}, false},  // the base takes no values by position
  };
  for (const Case& c : cases) {
    TfrmQxtFixture* form = InitializedForm();
    // The by-position case fills nothing, so without this a blank field could be why no click was
    // logged.
    form->edtCode->SetText("E1");  // the required field
    form->ApplyPresetConditions(Preset(c.mode, c.byName, NamedValues()));
    EXPECT_EQ(form->Log, c.log) << c.mode << c.byName;
    EXPECT_EQ(form->RunPresets, c.presets) << c.mode << c.byName;
    EXPECT_EQ(form->AllowNoOptions, c.allowNoOptions) << c.mode << c.byName;
    EXPECT_EQ(form->UseNamedPresets, c.byName);
    form->Free();
  }
}

// Filling is all or nothing. The bad item is added after nine good ones, so a form that set
// controls while still checking would show up in the blank fields tested below.
TEST_F(ParametersTest, OneUnusableItemChangesNothing) {
  struct Case {
    const char* name;
    Variant value;
  } cases[] = {
      {"nosuch", "x"},
      {"splList", Variant::Of({kRange, "a", "b"})},  // a list panel shows no range
      {"splDate", Variant::Of({kList, "a"})},        // a range panel shows no list
      {"splDate", Variant::Of({kRange, "a"})},
      {"cboKind", 3},
      {"cboKind", "Nothing"},
      {"rgpLayout", 2},
      {"rgpLayout", "1"},
      {"chkPrinted", 1},
      {"edtCode", Variant::Of({"E1"})},
      {"memNote", Variant::Of({"a", Variant::Of({"b"})})},
      {"lblToday", "x"},  // a label takes no preset
  };
  // One form serves all cases, since a refused preset must leave it as it was.
  TfrmQxtFixture* form = InitializedForm();
  for (const Case& c : cases) {
    Variant values = NamedValues();
    // Both arrays grow by one, so the added name and its value meet at the same index.
    values[0].Redim(values[0].HighBound() + 1);
    values[1].Redim(values[1].HighBound() + 1);
    values[0][values[0].HighBound()] = Item(c.name);
    values[1][values[1].HighBound()] = c.value;
    dialogs_.Clear();
    EXPECT_FALSE(form->SetPresetValues(values)) << c.name;
    EXPECT_EQ(form->edtCode->GetText(), "") << c.name;
    EXPECT_EQ(form->splDate->BeginEdit()->GetText(), "") << c.name;
    EXPECT_EQ(form->cboKind->ItemIndex(), -1) << c.name;
    ASSERT_EQ(dialogs_.Count(), 1) << c.name;
    EXPECT_EQ(dialogs_.Last().Text, "预设条件没有可用的元件!"_gb);
  }
  // Bounds of 0 and -1 make arrays without elements, which are refused as well.
  EXPECT_FALSE(form->SetPresetValues(Variant::Of({Variant::CreateArray({0, -1}), Variant::CreateArray({0, -1})})));
  form->ApplyPresetConditions(Preset(1, true, Variant::Of({Variant::Of({Item("nosuch")}), Variant::Of({"x"})})));
  EXPECT_TRUE(form->Log.empty());  // nothing runs
  EXPECT_FALSE(form->AllowNoOptions);
}

// Covers wrong shapes from the outside in: nothing, plain text, a missing or null second element,
// then a faulty inner pair. They are passed over without an error id.
TEST_F(ParametersTest, PresetsThatAreNoPresetDoNothing) {
  TfrmQxtFixture* form = InitializedForm();
  for (const Variant& params : {Variant(), Variant("x"), Variant::Of({1}), Variant::Of({1, Variant::Null()}),
                                Variant::Of({1, Variant::Of({1})}), Variant::Of({1, Variant::Of({1, "x"})})}) {
    form->ApplyPresetConditions(params);
    EXPECT_TRUE(form->Log.empty());
  }
  EXPECT_EQ(form->ErrorIds, "");
}

TEST_F(ParametersTest, APresetOnABig5SystemConvertsTheProgramName) {
  // The code page and the ini entry must be changed before the form is created, so that it starts
  // under the new setting.
  SetSystemCodePage(950);
  ReplaceInClientIni("UICodePage=936", "UICodePage=950");
  TfrmQxtFixture* form = InitializedForm();
  // Taken beforehand because applying the preset overwrites ProgramName.
  std::string name = form->ProgramName;
  form->ApplyPresetConditions(Preset(0, true, NamedValues()));
  SetSystemCodePage(0);
  EXPECT_EQ(form->ProgramName, form->QwConverter->GBToBig5(name));
  // Guards the check above, which would also pass if the conversion left this name unchanged.
  EXPECT_NE(form->ProgramName, name);
}

}  // namespace

/*
 * Drives the standard controls, speed buttons and bit buttons as a program or a user would, then
 * checks the state they end in and the events they fired. The fixture gives each test a fresh form
 * and an empty log; a helper puts named controls on that form and ties their clicks to the log,
 * while tests that care about changes attach that handler themselves. Because clicks and changes
 * share one log, its contents show order as well as number. Several tests build each step on the
 * state left by the last, so their steps can't be reordered.
 */
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Input.h"

namespace {

class TClickLog : public TObject {
 public:
  std::vector<std::string> Log;
  // The cast is unchecked, so these handlers may only be attached to events whose sender is a
  // component.
  void Clicked(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
  void Changed(TObject* sender) { Log.push_back("change " + static_cast<TComponent*>(sender)->Name()); }
};

class StdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<TForm>(nullptr); }
  // Freeing the form also frees the controls it owns, so tests never delete them. The log is a
  // fixture member and outlives the form, which keeps the handlers' target valid throughout.
  void TearDown() override { form_->Free(); }

  // The form is both owner and parent: owning settles lifetime, while parenting makes the controls
  // siblings, which radio buttons depend on. The name is what identifies a control in the log.
  template <class C>
  C* Add(const std::string& name) {
    auto* control = new C(form_);
    control->SetName(name);
    control->SetParent(form_);
    control->OnClick = MakeMethod<&TClickLog::Clicked>(&log_);
    return control;
  }

  TForm* form_ = nullptr;
  TClickLog log_;
};

TEST_F(StdCtrlsTest, AComboBoxSelectionFollowsInsertsAndDeletes) {
  auto* combo = Add<TComboBox>("Combo");
  combo->Items()->SetText("a\r\nb\r\nc\r\n");
  struct Case {
    const char* Step;
    std::function<void()> Change;
    int Index;
  };
  combo->SetItemIndex(1);
  // The steps accumulate on one list: z a b c, then z a b y c, then a b y c, then a y c. The
  // selection stays on "b" until the last step deletes it.
  const Case cases[] = {
      {"insert before", [&] { combo->Items()->Insert(0, "z"); }, 2},
      {"insert after", [&] { combo->Items()->Insert(3, "y"); }, 2},
      {"delete before", [&] { combo->Items()->Delete(0); }, 1},
      {"delete the selected", [&] { combo->Items()->Delete(1); }, -1},
  };
  for (const Case& c : cases) {
    c.Change();
    EXPECT_EQ(combo->ItemIndex(), c.Index) << c.Step;
  }
  combo->SetItemIndex(0);
  combo->Items()->SetText("p\r\nq\r\n");  // a new list selects nothing
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(StdCtrlsTest, AComboBoxWithoutEditShowsItsSelectedItem) {
  auto* combo = Add<TComboBox>("Combo");
  combo->OnChange = MakeMethod<&TClickLog::Changed>(&log_);
  combo->Items()->SetText("one\r\ntwo\r\n");
  combo->SetText("typed");
  EXPECT_EQ(combo->GetText(), "typed");  // csDropDown keeps any text
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->GetText(), "two");
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->GetText(), "");  // no selection, no text
  combo->SetText("typed");
  // The typed text belongs to the edit, and this style has none. The text now comes from the
  // selected item, and with index -1 that is empty.
  combo->SetStyle(csDropDownList);
  EXPECT_EQ(combo->GetText(), "");
  combo->SetText("two");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_TRUE(log_.Log.empty());  // nothing the user did
  combo->SelectByUser(0);
  EXPECT_EQ(combo->GetText(), "one");
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"click Combo", "change Combo"}));
}

TEST_F(StdCtrlsTest, CheckBoxesToggleOnClickAndSpaceAndCycleThroughGrayed) {
  auto* box = Add<TCheckBox>("Box");
  form_->Show();
  std::vector<TCheckBoxState> states;
  for (int i = 0; i < 2; ++i) {
    MouseClick(box);
    states.push_back(box->State());
  }
  // The box is unchecked here after two clicks, so the next toggle goes to grayed instead of
  // checked.
  box->SetAllowGrayed(true);
  for (int i = 0; i < 3; ++i) {
    PressKey(box, VK_SPACE);
    states.push_back(box->State());
  }
  EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));
  // Counted before the SetState call below, which would add an entry of its own.
  EXPECT_EQ(log_.Log.size(), 5u);  // every change fires OnClick
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(false);
  EXPECT_EQ(box->State(), cbUnchecked);
}

TEST_F(StdCtrlsTest, CheckingARadioButtonUnchecksItsSiblings) {
  auto* a = Add<TRadioButton>("A");
  auto* b = Add<TRadioButton>("B");
  form_->Show();
  a->SetChecked(true);
  // Unchecking A as a side effect logs nothing; only the button that becomes checked fires
  // OnClick.
  MouseClick(b);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(b->TabStop());
  MouseClick(b);  // already checked: no click
  EXPECT_EQ(log_.Log, (std::vector<std::string>{"click A", "click B"}));
}

TEST_F(StdCtrlsTest, ListBoxSelectionsFollowTheItems) {
  auto* list = Add<TListBox>("List");
  list->Items()->SetText("a\r\nb\r\nc\r\n");
  list->SetMultiSelect(true);
  list->SetSelected(0, true);
  list->SetSelected(2, true);
  // Removes the unselected "b", so the selection of "c" must move from index 2 to 1.
  list->Items()->Delete(1);
  EXPECT_TRUE(list->Selected(0));
  EXPECT_TRUE(list->Selected(1));
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_THROW(list->Selected(5), EListError);
}

TEST_F(StdCtrlsTest, EditsTakeTypedCharactersWithinTheirLimits) {
  auto* edit = Add<TEdit>("Edit");
  edit->OnChange = MakeMethod<&TClickLog::Changed>(&log_);
  form_->Show();
  TypeText(edit, "ab");
  EXPECT_EQ(edit->GetText(), "ab");
  EXPECT_TRUE(edit->Modified());
  edit->SetText("叫修"_gb);
  PressKey(edit, VK_BACK);  // removes a whole double-byte character
  EXPECT_EQ(edit->GetText(), "叫"_gb);
  // The limit counts bytes: the remaining character takes two, leaving room for "x" but not for
  // "y" or "z".
  edit->SetMaxLength(3);
  TypeText(edit, "xyz");
  EXPECT_EQ(edit->GetText(), "叫"_gb + "x");
  edit->SetReadOnly(true);
  TypeText(edit, "q");
  EXPECT_EQ(edit->GetText(), "叫"_gb + "x");
  // Two for "ab", one for the set text, one for the backspace and one for "x"; rejected keys add
  // none.
  EXPECT_EQ(log_.Log.size(), 5u);  // each change, typed or set
}

TEST_F(StdCtrlsTest, MemoLinesAndTextAreOneContent) {
  auto* memo = Add<TMemo>("Memo");
  memo->OnChange = MakeMethod<&TClickLog::Changed>(&log_);
  form_->Show();
  memo->SetText("one\r\ntwo");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(log_.Log.size(), 1u);  // one change for the whole text
  // The key press below names no control, so the memo needs the focus to receive it.
  memo->SetFocus();
  PressKey(VK_RETURN);  // a memo wants Enter: a new line, not a dialog key
  TypeText(memo, "3");
  EXPECT_EQ(memo->GetText(), "one\r\ntwo\r\n3");
  EXPECT_TRUE(memo->WantsKey(VK_RETURN));
  EXPECT_FALSE(memo->WantsKey(VK_TAB));
}

TEST_F(StdCtrlsTest, MemoTypesAtItsCaret) {
  auto* memo = Add<TMemo>("Memo");
  form_->Show();
  memo->SetFocus();
  memo->SetText("one\r\ntwo");
  EXPECT_EQ(memo->CaretPos(), Point(3, 1));  // a new text puts it at the end
  memo->SetCaretPos(Point(1, 0));
  PressKey(VK_RETURN);
  EXPECT_EQ(memo->GetText(), "o\r\nne\r\ntwo");
  EXPECT_EQ(memo->CaretPos(), Point(0, 1));
  // The first backspace removes "x"; the second, at column 0, joins "ne" to "o" and leaves the
  // caret at the join, offset 1.
  TypeText(memo, "x\b\b");  // typed and taken back, then the line break
  EXPECT_EQ(memo->GetText(), "one\r\ntwo");
  EXPECT_EQ(memo->CaretPos(), Point(1, 0));
  // The line is limited first, 7 to 1, then the offset to that line's length, 99 to 3.
  memo->SetCaretPos(Point(99, 7));
  EXPECT_EQ(memo->CaretPos(), Point(3, 1));
  memo->SetText("\xB0\xA1");  // one double-byte character
  memo->SetCaretPos(Point(1, 0));
  EXPECT_EQ(memo->CaretPos(), Point(0, 0));  // never inside a character
  memo->Lines()->Clear();
  EXPECT_EQ(memo->CaretPos(), Point(0, 0));
  // Enter in a memo without lines yields one empty line, not two.
  PressKey(VK_RETURN);
  EXPECT_EQ(memo->Lines()->Count(), 1);
}

TEST_F(StdCtrlsTest, AButtonGivesItsFormItsModalResult) {
  auto* button = Add<TButton>("Ok");
  button->SetModalResult(mrOk);
  button->Click();
  EXPECT_EQ(form_->ModalResult(), mrOk);
  EXPECT_EQ(log_.Log, std::vector<std::string>{"click Ok"});
}

TEST_F(StdCtrlsTest, AGlyphWhoseWidthIsAMultipleOfItsHeightSetsNumGlyphs) {
  auto* button = Add<TSpeedButton>("Glyph");
  struct Case {
    int Width, Height, NumGlyphs;
  };
  // The width must divide evenly and give at most 4 glyphs: 48/16 is 3, 19/14 leaves a remainder,
  // and 80/16 is 5, so the last two count as 1.
  const Case cases[] = {{48, 16, 3}, {16, 16, 1}, {19, 14, 1}, {80, 16, 1}, {32, 16, 2}};
  button->SetNumGlyphs(1);
  for (const Case& c : cases) {
    button->SetNumGlyphs(1);
    button->Glyph()->SetSize(c.Width, c.Height);
    EXPECT_EQ(button->NumGlyphs(), c.NumGlyphs) << c.Width << "x" << c.Height;
  }
  button->SetNumGlyphs(9);
  EXPECT_EQ(button->NumGlyphs(), 4);
}

TEST_F(StdCtrlsTest, GroupedSpeedButtonsStayDownOneAtATime) {
  auto* a = Add<TSpeedButton>("A");
  auto* b = Add<TSpeedButton>("B");
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  // A goes down here, so the check that it is up afterwards shows that B's click released it.
  a->Click();
  b->Click();
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  b->Click();  // all up not allowed
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->Click();
  EXPECT_FALSE(b->Down());
}

TEST_F(StdCtrlsTest, BitButtonKindsSetCaptionAndModalResult) {
  auto* ok = Add<TBitBtn>("Ok");
  ok->SetKind(bkOK);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  auto* close = Add<TBitBtn>("Close");
  close->SetKind(bkClose);
  // Shown first, so that the form being hidden afterwards is the result of the click.
  form_->Show();
  close->Click();
  EXPECT_FALSE(form_->Visible());
}

}  // namespace

// The query-condition panel: layouts in exact integers under the fixed text metrics,
// style changes, events, lookups, exit rules and the value list.
#include "controls/SelectPnl.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "platform/text/Gb.h"
#include "platform/ui/Input.h"

namespace {

// With the fixed metrics every text is 13 high, "起" and "止" 11 wide, "区间选择" 44.
class TPanelEvents : public TEventLog {
 public:
  // The constructor of SelectPanelTest fills this in. The handlers dereference it without a check,
  // so it must be set before an event can arrive.
  TSelectPanel* Panel = nullptr;
  // Answer given by StyleChanging and DeleteClick alike; false vetoes the style change or the
  // deletion.
  bool Accept = true;
  bool Replace = false;
  TSelectStyle Replacement = sp_Range;

  // The requested style is logged before Replacement is put in, so the line shows what the caller
  // asked for and not what the handler turned it into.
  void StyleChanging(TObject*, TSelectStyle now, TSelectStyle& next, bool& accept) {
    Add("changing " + std::to_string(now) + ">" + std::to_string(next));
    if (Replace) next = Replacement;
    accept = Accept;
  }
  // Logs Panel->Style() next to the two arguments, which lets a test see whether the property has
  // already moved on while the event runs.
  void StyleChange(TObject*, TSelectStyle old, TSelectStyle next) {
    Add("change " + std::to_string(old) + ">" + std::to_string(next) + " style " + std::to_string(Panel->Style()));
  }
  void TypeClick(TObject*) { Add("type"); }
  // The list view is the only sender told apart; every other sender is logged as "edit", so "
  // edit" alone does not prove which edit asked.
  void OpenWin(TObject* parent, TObject* sender) {
    Add(std::string("open ") + (parent == Panel ? "panel" : "?") + (sender == Panel->ListView() ? " list" : " edit"));
  }
  // A question mark in the log means the event came with a sender other than the delete button.
  // ClearClick does the same for its button.
  void DeleteClick(TObject* sender, bool& accept) {
    Add(sender == Panel->DeleteButton() ? "delete" : "delete?");
    accept = Accept;
  }
  void ClearClick(TObject* sender) { Add(sender == Panel->ClearButton() ? "clear" : "clear?"); }
  // Reads both edits at the moment of the event, so the logged pair shows whether the bounds were
  // already put in order by then.
  void Exit(TObject*) { Add("exit " + Panel->BeginEdit()->GetText() + "|" + Panel->FinalEdit()->GetText()); }
  // Logs "panel" when the panel itself is the sender and "part" for anything else, with the
  // coordinates exactly as they arrive.
  void MouseDown(TObject* sender, TMouseButton, TShiftState, int x, int y) {
    Add(std::string(sender == Panel ? "panel" : "part") + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void KeyDown(TObject* sender, Word& key, TShiftState) {
    Add(std::string(sender == Panel->BeginEdit() ? "edit" : "?") + " key " + std::to_string(key));
  }
};

// Logs one line for each OnChange, so an empty Lines proves that an operation left the edit's
// change event silent.
class TChangeCounter : public TEventLog {
 public:
  void Changed(TObject*) { Add("change"); }
};

class SelectPanelTest : public FormFixture, public ::testing::Test {
 protected:
  // The panel is created in the initializer list and the events are connected only in the body, so
  // nothing raised during creation reaches the log. Each test starts with empty Lines.
  SelectPanelTest() : panel(Add<TSelectPanel>()) {
    events.Panel = panel;
    panel->OnStyleChanging = MakeMethod<&TPanelEvents::StyleChanging>(&events);
    panel->OnStyleChange = MakeMethod<&TPanelEvents::StyleChange>(&events);
    panel->OnTypeClick = MakeMethod<&TPanelEvents::TypeClick>(&events);
    panel->OnOpenWinClick = MakeMethod<&TPanelEvents::OpenWin>(&events);
    panel->OnDeleteClick = MakeMethod<&TPanelEvents::DeleteClick>(&events);
    panel->OnClearClick = MakeMethod<&TPanelEvents::ClearClick>(&events);
    panel->OnExit = MakeMethod<&TPanelEvents::Exit>(&events);
  }
  // Goes through SetText, so an edit mask that is already set shapes the texts: with "!99:99;1;_"
  // an empty bound becomes "  :  ". Set the mask first when a test depends on that.
  void SetBounds(const std::string& begin, const std::string& final) {
    panel->BeginEdit()->SetText(begin);
    panel->FinalEdit()->SetText(final);
  }
  // Gives the first-column texts in the list's current order, so comparing the result checks both
  // which rows remain and how they are sorted.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < panel->Items()->Count(); ++i) captions.push_back(panel->Items()->Item(i)->Caption());
    return captions;
  }
  TSelectPanel* panel;
  TPanelEvents events;
};

// Looks at the panel straight after creation, before any layout has been requested; the sizes here
// are therefore not the ones of the layout tests.
TEST_F(SelectPanelTest, CreatedWithItsPartsAndDefaults) {
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_EQ(panel->HintWord(), "区间选择"_gb);
  EXPECT_EQ(panel->CheckBox()->Caption(), "区间选择"_gb);
  EXPECT_EQ(panel->BeginWords()->CommaText(), "起,起"_gb);
  EXPECT_EQ(panel->FinalWords()->CommaText(), "止,止"_gb);
  EXPECT_EQ(panel->ChildHints()->Count(), 9);
  // Index 8 is the last of the nine hints.
  EXPECT_EQ(panel->ChildHints()->Strings(8), "多选-删除己选信息"_gb);
  EXPECT_EQ(panel->BeginEdit()->Hint(), "");  // the defaults are not given to the parts
  // These are the sizes at creation, 42 by 350. Relayout brings them down to 26 and 348, as the
  // horizontal layout test expects.
  EXPECT_EQ(panel->RangePanel()->Height(), 45 - 0 - 1 - 2);
  EXPECT_EQ(panel->RangePanel()->Width(), 353 - 0 - 1 - 2);
  EXPECT_EQ(panel->BeginEdit()->Height(), 24);
  EXPECT_EQ(panel->ListView()->ViewStyle(), vsReport);
  EXPECT_TRUE(panel->ListView()->MultiSelect());
  EXPECT_FALSE(panel->ListView()->ShowColumnHeaders());
  EXPECT_EQ(panel->ListView()->Cursor(), crHandPoint);
  EXPECT_EQ(panel->BeginButton()->GlyphIndex(), 8);
  EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), 47);
  EXPECT_EQ(panel->ClearButton()->GlyphIndex(), 4);
  EXPECT_EQ(panel->ClearButton()->NumGlyphs(), 2);
  EXPECT_EQ(panel->ListButton()->Width(), 23);
  // The size held in reserve for the other orientation. It trades places with the current 353 by
  // 45 when the panel changes to an upright layout.
  EXPECT_EQ(panel->OtherWidth(), 200);
  EXPECT_EQ(panel->OtherHeight(), 105);
}

// Follows one row from left to right: label 2 to 13, edit 14 to 148, button 150 to 173, second
// label 175 to 186, second edit 188 to 322, second button 324 to 347. That just fits the 348 wide
// range panel, so a change to one gap moves everything to its right.
TEST_F(SelectPanelTest, HorizontalRangeLayout) {
  panel->Relayout();
  // The toggle is as wide as its text plus 24. It is measured even though this style keeps it
  // hidden.
  EXPECT_EQ(panel->CheckBox()->Width(), 44 + 24);
  EXPECT_EQ(panel->CheckBox()->Height(), 15);
  EXPECT_FALSE(panel->CheckBox()->Visible());
  EXPECT_EQ(panel->RangePanel()->BoundsRect(), Bounds(2, 16, 348, 26));
  // Both inner panels get the same rectangle, so visibility and the stacking order decide which of
  // them the user sees.
  EXPECT_EQ(panel->ListPanel()->BoundsRect(), Bounds(2, 16, 348, 26));
  EXPECT_EQ(panel->BeginLabel()->BoundsRect(), Bounds(2, 1, 11, 13));
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), Bounds(14, 1, 134, 24));
  EXPECT_EQ(panel->BeginButton()->BoundsRect(), Bounds(150, 1, 23, 23));
  EXPECT_EQ(panel->FinalLabel()->BoundsRect(), Bounds(175, 1, 11, 13));
  EXPECT_EQ(panel->FinalEdit()->BoundsRect(), Bounds(188, 1, 134, 24));
  EXPECT_EQ(panel->FinalButton()->BoundsRect(), Bounds(324, 1, 23, 23));
  // The range panel is in front of the list panel.
  EXPECT_EQ(panel->Controls(panel->ControlCount() - 1), panel->RangePanel());
  // Index 0 is the back of the stacking order and the last index the front.
  EXPECT_EQ(panel->Controls(0), panel->ListPanel());
}

// Each edit gains the 23 of its button and the gap of 2 before it: 134 + 25 = 159.
TEST_F(SelectPanelTest, WithoutLookupButtonsTheEditsTakeTheRoom) {
  panel->SetCanOpenWin(false);
  EXPECT_FALSE(panel->BeginButton()->Visible());
  EXPECT_FALSE(panel->ListButton()->Visible());
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), Bounds(14, 1, 159, 24));
  EXPECT_EQ(panel->FinalLabel()->Left(), 14 + 159 + 4);
  EXPECT_EQ(panel->FinalEdit()->BoundsRect(), Bounds(177 + 11 + 2, 1, 159, 24));
  panel->SetUseVertical(true);
  // The edit now runs to the right edge of the 195 wide range panel: 15 + 180 = 195.
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), Bounds(15, 12, 195 - 2 - 11 - 2, 24));
}

// The size pair is exchanged first and the parts are laid out in the new size. The margins stay
// those of the horizontal layout: 200 - 5 = 195 wide and 105 - 19 = 86 high. The second row starts
// 36 below the first, at 12 + 36 = 48.
TEST_F(SelectPanelTest, VerticalRangeLayoutSwapsToTheOtherSize) {
  panel->SetUseVertical(true);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_EQ(panel->OtherHeight(), 45);
  EXPECT_EQ(panel->RangePanel()->BoundsRect(), Bounds(2, 16, 195, 86));
  EXPECT_EQ(panel->BeginLabel()->BoundsRect(), Bounds(2, 12, 11, 13));
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), Bounds(15, 12, 155, 24));
  EXPECT_EQ(panel->BeginButton()->BoundsRect(), Bounds(171, 12, 23, 23));
  EXPECT_EQ(panel->FinalLabel()->BoundsRect(), Bounds(2, 48, 11, 13));
  EXPECT_EQ(panel->FinalEdit()->BoundsRect(), Bounds(15, 48, 155, 24));
  EXPECT_EQ(panel->FinalButton()->BoundsRect(), Bounds(171, 48, 23, 23));
}

// The list gives up the right-hand column: 169 wide, a gap of 2, then buttons at 171. The three
// buttons stand directly on top of each other, at 0, 23 and 46.
TEST_F(SelectPanelTest, ListLayoutKeepsItsButtonColumn) {
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->ListPanel()->BoundsRect(), Bounds(2, 16, 195, 86));
  EXPECT_EQ(panel->ListView()->BoundsRect(), Bounds(0, 0, 169, 86));
  EXPECT_EQ(panel->ListButton()->BoundsRect(), Bounds(171, 0, 23, 23));
  EXPECT_EQ(panel->DeleteButton()->BoundsRect(), Bounds(171, 23, 23, 23));
  EXPECT_EQ(panel->ClearButton()->BoundsRect(), Bounds(171, 46, 23, 23));
  EXPECT_TRUE(panel->ListPanel()->Visible());
  EXPECT_FALSE(panel->RangePanel()->Visible());
  // A style change must also bring the matching panel to the front, because both panels cover the
  // same area.
  EXPECT_EQ(panel->Controls(panel->ControlCount() - 1), panel->ListPanel());
  panel->SetCanOpenWin(false);  // delete and clear stay below the lookup button's place
  EXPECT_EQ(panel->DeleteButton()->BoundsRect(), Bounds(171, 23, 23, 23));
  EXPECT_TRUE(panel->DeleteButton()->Visible());
}

// The toggle takes the top, from 14 to 29, and the inner panels start right below it, which leaves
// them 105 - 29 - 2 = 74 high. The two range rows move closer together to fit, 32 apart instead of
// the 36 of the vertical range layout.
TEST_F(SelectPanelTest, UserChoiceStacksTheRangeRowsAndShowsTheToggle) {
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(true);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_TRUE(panel->CheckBox()->Visible());
  EXPECT_TRUE(panel->CheckBox()->Checked());
  EXPECT_EQ(panel->CheckBox()->BoundsRect(), Bounds(16, 14, 68, 15));
  EXPECT_EQ(panel->RangePanel()->BoundsRect(), Bounds(2, 29, 196, 74));
  EXPECT_EQ(panel->ListPanel()->BoundsRect(), Bounds(2, 29, 196, 74));
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), Bounds(15, 8, 156, 24));
  EXPECT_EQ(panel->BeginButton()->BoundsRect(), Bounds(172, 8, 23, 23));
  EXPECT_EQ(panel->FinalEdit()->BoundsRect(), Bounds(15, 40, 156, 24));
  EXPECT_EQ(panel->ListView()->BoundsRect(), Bounds(0, 0, 170, 74));
  EXPECT_EQ(panel->ClearButton()->BoundsRect(), Bounds(172, 46, 23, 23));
  EXPECT_TRUE(panel->IsRangeMode());
  EXPECT_TRUE(panel->RangePanel()->Visible());
  EXPECT_FALSE(panel->ListPanel()->Visible());
}

// Going from sp_Range to sp_UserChoice exchanges the two sizes and going back exchanges them
// again, so a round trip ends at 353 by 45. In the log 0 stands for sp_Range, 1 for sp_Discrete
// and 2 for sp_UserChoice.
TEST_F(SelectPanelTest, StyleChangesSwapSizesAndFireInOrder) {
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_EQ(panel->OtherHeight(), 45);
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
  // During OnStyleChange the property still reads the old style.
  EXPECT_EQ(events.Lines, (std::vector<std::string>{"changing 0>2", "change 0>2 style 0", "changing 2>0",
                                                    "change 2>0 style 2"}));
}

// A veto must come before any side effect: size, layout and visible panel stay as they were, and
// OnStyleChange does not follow OnStyleChanging.
TEST_F(SelectPanelTest, AVetoedStyleChangeChangesNothing) {
  panel->Relayout();
  TRect before = panel->BeginEdit()->BoundsRect();
  events.Accept = false;
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->BeginEdit()->BoundsRect(), before);
  EXPECT_TRUE(panel->RangePanel()->Visible());
  EXPECT_EQ(events.Lines, (std::vector<std::string>{"changing 0>1"}));
}

// The caller asks for style 1 and the handler answers with 2. Everything after OnStyleChanging has
// to work with the answer, including the arguments of OnStyleChange.
TEST_F(SelectPanelTest, AReplacedStyleIsTaken) {
  events.Replace = true;
  events.Replacement = sp_UserChoice;
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  EXPECT_TRUE(panel->CheckBox()->Visible());
  EXPECT_EQ(events.Lines.back(), "change 0>2 style 0");
}

// A vertical range panel already has the upright size. Exchanging again on the way to sp_Discrete
// would give the list the flat 353 by 45.
TEST_F(SelectPanelTest, NoSizeExchangeWhenVertical) {
  panel->SetUseVertical(true);  // 200 by 105 now
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
}

// Each setter is ignored outside its own style: SetUserChoice under sp_Range keeps the value and
// fires nothing, and SetUseVertical under sp_Discrete has no effect.
TEST_F(SelectPanelTest, UserChoiceAndUseVerticalOnlyInTheirStyles) {
  panel->SetUserChoice(false);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_TRUE(events.Lines.empty());
  panel->SetStyle(sp_Discrete);
  panel->SetUseVertical(true);
  EXPECT_FALSE(panel->UseVertical());
  panel->SetStyle(sp_UserChoice);
  // Drops the lines logged by the two style changes, so that only the event of SetUserChoice is
  // left to compare.
  events.Lines.clear();
  panel->SetUserChoice(false);
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_FALSE(panel->IsRangeMode());
  EXPECT_TRUE(panel->ListPanel()->Visible());
  EXPECT_EQ(events.Lines, (std::vector<std::string>{"type"}));
}

// The first click leads to the range part and the second back to the list, each bringing its panel
// to the front.
TEST_F(SelectPanelTest, ClickingTheToggleSwitchesTheParts) {
  panel->SetStyle(sp_UserChoice);
  panel->CheckBox()->Click();
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_TRUE(panel->IsRangeMode());
  EXPECT_TRUE(panel->RangePanel()->Visible());
  EXPECT_EQ(panel->Controls(panel->ControlCount() - 1), panel->RangePanel());
  panel->CheckBox()->Click();
  EXPECT_FALSE(panel->IsRangeMode());
  EXPECT_EQ(panel->Controls(panel->ControlCount() - 1), panel->ListPanel());
  // Counts over the whole log, the style change included, so exactly two also shows that SetStyle
  // raises no OnTypeClick.
  EXPECT_EQ(std::count(events.Lines.begin(), events.Lines.end(), "type"), 2);
}

// Entry 0 is the word of the horizontal layout and entry 1 that of the vertical one. The test
// stays vertical, so it is entry 1 that shows.
TEST_F(SelectPanelTest, WordsOfTheLabels) {
  panel->SetUseVertical(true);
  TStringList words;
  words.Add("From");
  panel->SetBeginWords(&words);  // one entry: the vertical layout shows it as well
  EXPECT_EQ(panel->BeginLabel()->Caption(), "From");
  // Four Latin letters at 6 each. The edit starts a gap of 2 after the label, so a longer word
  // pushes it to the right.
  EXPECT_EQ(panel->BeginLabel()->Width(), 24);
  EXPECT_EQ(panel->BeginEdit()->Left(), 2 + 24 + 2);
  words.Clear();
  panel->SetFinalWords(&words);  // no entries: the list stays empty
  EXPECT_EQ(panel->FinalWords()->Count(), 0);
  panel->Relayout();
  EXPECT_EQ(panel->FinalLabel()->Caption(), "");
  words.SetCommaText("a,b,c");
  panel->SetBeginWords(&words);
  // A third entry is dropped, since there are only two layouts to serve.
  EXPECT_EQ(panel->BeginWords()->CommaText(), "a,b");
  EXPECT_EQ(panel->BeginLabel()->Caption(), "b");  // vertical reads entry 1
  panel->BeginWords()->SetStrings(1, "bb");         // a change in place lays out again
  EXPECT_EQ(panel->BeginLabel()->Caption(), "bb");
}

TEST_F(SelectPanelTest, HintWordResizesTheToggle) {
  panel->SetHintWord("Range");
  EXPECT_EQ(panel->CheckBox()->Caption(), "Range");
  // Five letters at 6 make 30, plus the 24 that the toggle adds to its text.
  EXPECT_EQ(panel->CheckBox()->Width(), 30 + 24);
}

// Hints are given out by position: 0 to the toggle, 1 and 2 to the first edit and its button, 3 to
// the second edit. A part without an entry gets an empty hint, and adding an entry in place gives
// them out again.
TEST_F(SelectPanelTest, ChildHintsGoToTheirParts) {
  TStringList hints;
  hints.SetCommaText("h0,h1,h2");
  panel->SetChildHints(&hints);
  EXPECT_EQ(panel->CheckBox()->Hint(), "h0");
  EXPECT_EQ(panel->BeginEdit()->Hint(), "h1");
  EXPECT_EQ(panel->BeginButton()->Hint(), "h2");
  EXPECT_EQ(panel->FinalEdit()->Hint(), "");
  panel->ChildHints()->Add("h3");
  EXPECT_EQ(panel->FinalEdit()->Hint(), "h3");
}

// The 1 in the mask keeps the separators in the text, and the blanks of an unfilled mask read as
// spaces, not as the underscore shown on screen. An empty bound is therefore ten characters long,
// which is why the panel has to know its EmptyMaskText.
TEST_F(SelectPanelTest, EditMaskGivesTheEmptyTextAndKeepsTheText) {
  TChangeCounter counter;
  panel->BeginEdit()->SetText("2021/01/02");
  // Connected after the first SetText, so what is counted can come only from setting the mask. The
  // panel must not report that as a change by the user.
  panel->BeginEdit()->OnChange = MakeMethod<&TChangeCounter::Changed>(&counter);
  panel->SetEditMask("!9999/99/99;1;_");
  EXPECT_EQ(panel->EmptyMaskText(), "    /  /  ");
  EXPECT_EQ(panel->BeginEdit()->GetText(), "2021/01/02");
  EXPECT_EQ(panel->FinalEdit()->GetText(), "    /  /  ");
  EXPECT_EQ(panel->FinalEdit()->EditMask(), "!9999/99/99;1;_");
  EXPECT_TRUE(counter.Lines.empty());
}

TEST_F(SelectPanelTest, GlyphIndexGoesToTheThreeLookupButtons) {
  panel->SetGlyphIndex(9);
  EXPECT_EQ(panel->GlyphIndex(), 9);
  for (TF2Button* b : {panel->BeginButton(), panel->FinalButton(), panel->ListButton()}) EXPECT_EQ(b->GlyphIndex(), 9);
}

// Uses sp_UserChoice because both lookups can be reached there without another style change. The
// edit or list that is to receive the result must hold the focus by the time the request reaches
// the form.
TEST_F(SelectPanelTest, LookupButtonsSendTheRequestWithTheFocusedTarget) {
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(true);
  panel->BeginButton()->Click();
  panel->SetUserChoice(false);
  panel->ListButton()->Click();
  // An ASSERT, because the lines below index into Requests and would read past its end if one were
  // absent.
  ASSERT_EQ(form->Requests.size(), 2u);
  EXPECT_EQ(form->Requests[0].Control, panel->BeginEdit());
  EXPECT_TRUE(form->Requests[0].Focused);
  EXPECT_EQ(form->Requests[1].Control, panel->ListView());
  EXPECT_TRUE(form->Requests[1].Focused);
  EXPECT_EQ(events.Lines.back(), "open panel list");
}

// The same click that sends a request at run time must send none while the form is being designed.
TEST_F(SelectPanelTest, LookupClicksAreIgnoredInADesigner) {
  panel->SetDesigning(true);
  panel->FinalButton()->Click();
  EXPECT_TRUE(form->Requests.empty());
}

// Selects all three rows but focuses only "b". The focus decides what is deleted, so "a" and "c"
// survive although they are selected too.
TEST_F(SelectPanelTest, DeleteRemovesTheFocusedRowOnly) {
  for (const char* v : {"a", "b", "c"}) panel->ListView()->AddRow({v});
  for (int i = 0; i < 3; ++i) panel->Items()->Item(i)->SetSelected(true);
  panel->Items()->Item(1)->SetFocused(true);
  // First the veto: the handler still runs, but the row has to stay.
  events.Accept = false;
  panel->DeleteButton()->Click();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b", "c"}));
  events.Accept = true;
  panel->DeleteButton()->Click();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "c"}));
}

// Only the rows go. The two columns that AddRow created remain, so the next row finds them in
// place.
TEST_F(SelectPanelTest, ClearRemovesTheRowsAndFocusesTheList) {
  panel->SetStyle(sp_Discrete);
  panel->ListView()->AddRow({"a", "x"});
  panel->ClearButton()->Click();
  EXPECT_EQ(panel->Items()->Count(), 0);
  EXPECT_EQ(panel->Columns()->Count(), 2);
  EXPECT_TRUE(panel->ListView()->Focused());
  EXPECT_EQ(events.Lines.back(), "clear");
}

// Disables one edit by itself beforehand. Enabling the panel switches it on again, so a part's own
// earlier state is not remembered.
TEST_F(SelectPanelTest, EnablingReachesEveryPart) {
  panel->BeginEdit()->SetEnabled(false);
  panel->SetEnabled(false);
  // The cast is unchecked; it relies on everything the panel owns being a TControl. A component of
  // another kind would make this loop invalid.
  for (int i = 0; i < panel->ComponentCount(); ++i)
    EXPECT_FALSE(static_cast<TControl*>(panel->Components(i))->Enabled()) << i;
  panel->SetEnabled(true);
  for (int i = 0; i < panel->ComponentCount(); ++i)
    EXPECT_TRUE(static_cast<TControl*>(panel->Components(i))->Enabled()) << i;
}

// Focus given to the panel itself is handed on to the list when the list is the part in use.
TEST_F(SelectPanelTest, FocusInListModeGoesToTheList) {
  panel->SetStyle(sp_Discrete);
  panel->SetFocus();
  EXPECT_TRUE(panel->ListView()->Focused());
}

// A press on a label is reported with the panel as sender and in the panel's coordinates, while an
// edit reports itself and its own point. The key press keeps the edit as its sender.
TEST_F(SelectPanelTest, PartEventsReachTheFormAsThePanels) {
  events.Lines.clear();
  panel->OnMouseDown = MakeMethod<&TPanelEvents::MouseDown>(&events);
  panel->OnKeyDown = MakeMethod<&TPanelEvents::KeyDown>(&events);
  // Puts the label at its final place; the expected point depends on it.
  panel->Relayout();
  // The message packs y into the high word and x into the low one, so this is the point 1,2. It
  // arrives as 2 + 2 + 1 = 5 and 16 + 1 + 2 = 19.
  panel->BeginLabel()->Perform(WM_LBUTTONDOWN, 0, (2 << 16) | 1);
  panel->BeginEdit()->Perform(WM_LBUTTONDOWN, 0, (2 << 16) | 1);
  PressKey(panel->BeginEdit(), VK_F2);
  // The label's point is moved into the panel: label at 2,1 inside the range panel at 2,16.
  EXPECT_EQ(events.Lines, (std::vector<std::string>{"panel 5,19", "part 1,2", "edit key 113"}));
}

// Exit rules.

struct ExitCase {
  // How the two bounds are compared; the date type matters only together with vt_Date.
  TValueType type;
  TDateType dateType;
  std::string begin, final;
  std::string wantBegin, wantFinal;
};

// Leaving the panel trims both texts, compares them as the value type says and exchanges them when
// the first is the greater. An empty bound prevents the exchange: "5" and "" stay put, although an
// empty text read as 0 would come first.
TEST_F(SelectPanelTest, ExitOrdersTheBoundsByValueType) {
  // As text "20" precedes "3", and capitals precede small letters. An impossible date sorts before
  // every real one, so 2021/13/40 moves to the front. Floats are the only type whose text may be
  // rewritten: "abc" becomes "0" and "3.x" becomes "3.0". The numbers around nine billion need
  // more than 32 bits.
  const ExitCase cases[] = {
      {vt_Number, dt_NoneCare, "20", "3", "3", "20"},
      {vt_Number, dt_NoneCare, "x", "-1", "-1", "x"},  // a text that is no number reads as 0
      {vt_Number, dt_NoneCare, "9000000000", "8000000000", "8000000000", "9000000000"},
      {vt_String, dt_NoneCare, "20", "3", "20", "3"},
      {vt_String, dt_NoneCare, "B", "a", "B", "a"},
      {vt_String, dt_NoneCare, "b", "A", "A", "b"},
      {vt_Time, dt_NoneCare, "12:00", "09:30", "09:30", "12:00"},
      {vt_String, dt_NoneCare, " z ", " y", "y", "z"},  // trimmed first
      {vt_Date, dt_YYYYMMDD, "2021/03/05", "2021/2", "2021/2", "2021/03/05"},
      {vt_Date, dt_DDMMYYYY, "05/03/2021", "04/03/2021", "04/03/2021", "05/03/2021"},
      {vt_Date, dt_YYYMMDD, "110/01/02", "110/01/01", "110/01/01", "110/01/02"},
      {vt_Date, dt_YYYYMMDD, "2021/01/01", "2021/13/40", "2021/13/40", "2021/01/01"},
      {vt_Date, dt_YYYYMMDD, "2021/13/40", "2021/01/01", "2021/13/40", "2021/01/01"},
      {vt_Date, dt_NoneCare, "2021/9", "2021/10", "2021/10", "2021/9"},  // as texts
      {vt_Float, dt_NoneCare, "10.5", "9.25", "9.25", "10.5"},
      {vt_Float, dt_NoneCare, "-0.5", "-1", "-1", "-0.5"},
      {vt_Float, dt_NoneCare, "abc", "1.5", "0", "1.5"},
      {vt_Float, dt_NoneCare, "3.x", "2", "2", "3.0"},
      {vt_OtherMask, dt_NoneCare, "9", "1", "9", "1"},
      {vt_Number, dt_NoneCare, "", "1", "", "1"},
      {vt_Number, dt_NoneCare, "5", "", "5", ""},
  };
  // All cases share one panel, so each sets both types again and clears the log before leaving.
  for (const ExitCase& c : cases) {
    panel->ValueType = c.type;
    panel->DateType = c.dateType;
    SetBounds(c.begin, c.final);
    events.Lines.clear();
    panel->Perform(CM_EXIT);
    EXPECT_EQ(panel->BeginEdit()->GetText(), c.wantBegin) << c.begin << " " << c.final;
    EXPECT_EQ(panel->FinalEdit()->GetText(), c.wantFinal) << c.begin << " " << c.final;
    EXPECT_EQ(events.Lines.size(), 1u) << c.begin << " " << c.final;  // OnExit, whatever happened
  }
}

// Covers what stops the exchange: the switch for dates, the discard text and a bound that shows
// only its empty mask.
TEST_F(SelectPanelTest, ExitExemptionsAndSwitches) {
  panel->ValueType = vt_Date;
  panel->DateType = dt_YYYYMMDD;
  panel->AutoChangeDateSite = false;
  SetBounds("2021/05/01", "2021/01/01");
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), "2021/05/01");

  panel->ValueType = vt_String;
  // "Z" is greater than "ALL" and would be exchanged, but a bound equal to Discard is exempt. The
  // same texts do change places below once UseDiscard is off.
  panel->UseDiscard = true;
  panel->Discard = "ALL";
  SetBounds("Z", "ALL");
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), "Z");
  panel->UseDiscard = false;
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), "ALL");

  panel->SetEditMask("!99:99;1;_");  // empty bounds show "  :  "
  panel->ValueType = vt_Time;
  // The second bound holds "  :  ", which as plain text would sort before "12:00". It has to count
  // as empty for the bounds to stay.
  SetBounds("12:00", "");
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), "12:00");
  EXPECT_EQ(panel->FinalEdit()->GetText(), "  :  ");
}

// vt_OtherMask keeps the ordering rule out of the way, so only trimming is at work. Without the
// bang " 5 " is trimmed to "5", and the three-place mask then fills it up again to "5  ".
TEST_F(SelectPanelTest, AMaskBeginningWithBangKeepsBlanks) {
  panel->ValueType = vt_OtherMask;
  panel->SetEditMask("!ccc;1;_");
  SetBounds(" 5 ", "");
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), " 5 ");
  panel->SetEditMask("ccc;1;_");
  SetBounds(" 5 ", "");
  panel->Perform(CM_EXIT);
  EXPECT_EQ(panel->BeginEdit()->GetText(), "5  ");
}

// Uses real focus changes instead of sending CM_EXIT. Moving between the two edits stays within
// the panel and must raise nothing; only the step to an outside control runs the rules, and OnExit
// then sees the bounds already in order.
TEST_F(SelectPanelTest, LeavingThePanelRunsTheExitRulesOnce) {
  auto* other = Add<TEdit>();
  panel->ValueType = vt_Number;
  SetBounds("20", "3");
  panel->BeginEdit()->SetFocus();
  panel->FinalEdit()->SetFocus();  // still inside
  EXPECT_TRUE(events.Lines.empty());
  other->SetFocus();
  EXPECT_EQ(events.Lines, (std::vector<std::string>{"exit 3|20"}));
}

// A text of two parts lacks the day and gets the first of the month. The short year types add 1911
// as the Minguo calendar does, so 10 gives 1921 and 110 gives 2021. Impossible days, a year alone,
// four parts, letters and dt_NoneCare all give an empty date.
TEST_F(SelectPanelTest, DateTextValueByDateType) {
  struct Case {
    TDateType type;
    std::string text;
    int year, month, day;  // 0: no date
  };
  const Case cases[] = {
      {dt_YYYYMMDD, "2021/2", 2021, 2, 1},       {dt_MMDDYYYY, "03/2021", 2021, 3, 1},
      {dt_DDMMYYYY, "03/2021", 2021, 3, 1},      {dt_MMDDYYYY, "12/31/2020", 2020, 12, 31},
      {dt_YYMMDD, "10/1/1", 1921, 1, 1},         {dt_YYYMMDD, " 110 / 01 / 01 ", 2021, 1, 1},
      {dt_YYYYMMDD, "2021/02/30", 0, 0, 0},      {dt_YYYYMMDD, "2021", 0, 0, 0},
      {dt_YYYYMMDD, "1/2/3/4", 0, 0, 0},         {dt_YYYYMMDD, "a/2/3", 0, 0, 0},
      {dt_NoneCare, "2021/01/01", 0, 0, 0},      {dt_YYYYMMDD, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    panel->DateType = c.type;
    // A year of 0 in the table expects a default TDateTime, the value that stands for no date.
    TDateTime want = c.year ? EncodeDate(c.year, c.month, c.day) : TDateTime();
    EXPECT_EQ(panel->DateTextValue(c.text), want) << c.text;
  }
}

// The value list.

TEST_F(SelectPanelTest, AddRowAddsColumnsAndPadsRows) {
  THaxListView* list = panel->ListView();
  // A row without any cell is refused and reported as false.
  EXPECT_FALSE(list->AddRow({}));
  EXPECT_TRUE(list->AddRow({"A", "x", "y"}));
  // Columns appear as a row needs them and are named by their position, counted from 1.
  EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "Data1,Data2,Data3");
  TStringList captions;
  captions.SetCommaText("No,Name");
  panel->SetColumnCaptions(&captions);
  EXPECT_EQ(panel->Columns()->Items(0)->Caption(), "No");
  list->SetColumnsAutoSize(false);
  // With automatic sizing off the columns read -1 instead of a measured width.
  EXPECT_EQ(panel->Columns()->Items(1)->Width(), -1);
  // Four cells call for a fourth column. The older row is padded to match: three subitems beside
  // its caption, the last one empty.
  EXPECT_TRUE(list->AddRow({"B", "1", "2", "3"}));
  EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "No,Name,Data3,Data4");
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Count(), 3);
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Strings(2), "");
}

// A column's width is 6 for each byte of its longest text, with the caption counted among the
// texts: "Data1" beats "abc" with 5 x 6 = 30, and once the caption is "N" the cell wins with 18.
TEST_F(SelectPanelTest, ColumnsFollowTheirLongestTexts) {
  panel->ListView()->AddRow({"abc", "x"});
  panel->ListView()->AddRow({"a", "起起"_gb});
  EXPECT_EQ(panel->Columns()->Items(0)->Width(), 6 * 5);  // "Data1"
  panel->Columns()->Items(0)->SetCaption("N");
  panel->ListView()->AutoSizeColumns();
  EXPECT_EQ(panel->Columns()->Items(0)->Width(), 6 * 3);
  EXPECT_EQ(panel->Columns()->Items(1)->Width(), 6 * 5);
  panel->Columns()->Items(1)->SetCaption("");
  panel->ListView()->AutoSizeColumns();
  EXPECT_EQ(panel->Columns()->Items(1)->Width(), 6 * 4);  // byte length of two characters
}

// The first row to arrive stays and a later equal one is dropped, so "ABC" remains and "abc" goes.
TEST_F(SelectPanelTest, DuplicatesGoUnderThePanelsNotionOfEqual) {
  panel->SetStyle(sp_Discrete);
  panel->SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_TRUE(panel->SortListBox());
  panel->ListView()->AddRow({"ABC"});
  panel->ListView()->AddRow({"abc"});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"ABC"}));
  // Trail bytes that look like letters are no letters.
  panel->ListView()->AddRow({"\x81\x41"});
  // The two characters differ only in their second byte, which would be A and a if read alone.
  // Folding case byte by byte would merge them, so the comparison has to respect double-byte
  // characters.
  panel->ListView()->AddRow({"\x81\x61"});
  EXPECT_EQ(panel->Items()->Count(), 3);
}

// The second "x" is three rows away from the first, so comparing neighbours would not find it. "X"
// stays because this mode respects case.
TEST_F(SelectPanelTest, DuplicatesAreFoundBeyondNeighbours) {
  panel->SetCheckDuplicate(cd_CheckCase);
  // Has to follow SetCheckDuplicate, which puts the list in order as well; sorted rows would bring
  // the duplicates together and defeat the test.
  panel->SetSortListBox(false);
  for (const char* v : {"x", "y", "X", "x"}) panel->ListView()->AddRow({v});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"x", "y", "X"}));
}

// The rows are in the list before the check is switched on, so the setter itself must clean up
// what is already there.
TEST_F(SelectPanelTest, CheckDuplicateRemovesAtOnceOutsideRangeMode) {
  panel->SetStyle(sp_Discrete);
  for (const char* v : {"b", "a", "b"}) panel->ListView()->AddRow({v});
  panel->SetCheckDuplicate(cd_CheckCase);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b"}));  // sorted as well
}

// A click on the current sort column reverses the direction, and a click on another column starts
// ascending. Letters are compared without case, which puts "C" ahead of "b" in descending order.
TEST_F(SelectPanelTest, ColumnClicksSortWithTieBreaks) {
  THaxListView* list = panel->ListView();
  list->AddRow({"b", "2"});
  list->AddRow({"a", "2"});
  list->AddRow({"C", "1"});
  list->ClickColumn(0);  // already the sort column: descending
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "b", "a"}));
  EXPECT_FALSE(panel->SortAscending());
  list->ClickColumn(1);
  EXPECT_EQ(panel->SortColumn(), 1);
  // "C" leads with 1; "a" and "b" tie on 2, and the first column settles it.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"C", "a", "b"}));
  list->ClickColumn(1);
  // The tie-break turns round with the direction, so this is the exact reverse of the previous
  // order.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"b", "a", "C"}));
}

// Each new row goes to its sorted place without regard to case; by plain byte order "B" would come
// before "a".
TEST_F(SelectPanelTest, ASortedListKeepsItsOrderAsRowsArrive) {
  panel->SetSortListBox(true);
  for (const char* v : {"m", "B", "a"}) panel->ListView()->AddRow({v});
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "B", "m"}));
}

// The press is sent to the list as a bare message, so the list has to fetch the focus by itself.
// sp_Discrete is set first because it makes the list the visible part.
TEST_F(SelectPanelTest, ListViewTakesTheFocusBeforeAPress) {
  panel->SetStyle(sp_Discrete);
  panel->ListView()->Perform(WM_LBUTTONDOWN);
  EXPECT_TRUE(panel->ListView()->Focused());
}

}  // namespace

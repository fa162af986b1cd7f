// The glyph button and the lookup button.
#include "controls/F2Button.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "platform/graphics/Glyphs.h"
#include "platform/text/Gb.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/StdCtrls.h"

namespace {

class TButtonClickLog : public TEventLog {
 public:
  void Clicked(TObject*) { Add("click"); }
};

class F2ButtonTest : public FormFixture, public ::testing::Test {
 protected:
  // The edit's bounds are the base of the positions below: its right edge is at 100 + 70 = 170.
  // Button and edit have the form as both owner and parent, which the check for a second button
  // relies on.
  F2ButtonTest() : edit(Add<TEdit>()), button(Add<TF2Button>()) { edit->SetBounds(100, 14, 70, 21); }
  TEdit* edit;
  TF2Button* button;
  TDialogRecorder dialogs;
};

TEST_F(F2ButtonTest, GlyphNumbersLoadOrShowAsCaption) {
  auto* b = Add<TGSpeedButton>();
  b->SetGlyphIndex(0);  // already 0
  EXPECT_EQ(b->Caption(), "");
  b->SetGlyphIndex(8);
  EXPECT_EQ(b->Caption(), "");
  EXPECT_EQ(b->Glyph()->Width(), 16);
  EXPECT_EQ(b->NumGlyphs(), 1);
  b->SetGlyphIndex(4);
  EXPECT_EQ(b->NumGlyphs(), 2);
  // A number past the end of the set clears the picture and shows the number itself as caption; a
  // gap inside the set, such as 5, does the same without an error box.
  b->SetGlyphIndex(GetMaxBmpID() + 1);
  EXPECT_TRUE(b->Glyph()->Empty());
  EXPECT_EQ(b->Caption(), std::to_string(GetMaxBmpID() + 1));
  b->SetGlyphIndex(5);  // a number the set does not hold
  EXPECT_EQ(b->Caption(), "5");
  EXPECT_EQ(b->GlyphIndex(), 5);
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(F2ButtonTest, CreatedFlatWithTheLookupGlyph) {
  EXPECT_EQ(button->GlyphIndex(), 8);
  EXPECT_TRUE(button->Flat());
  EXPECT_TRUE(button->AutoAlign());
  EXPECT_EQ(button->Gap(), 2);
  EXPECT_EQ(WM_F2LOOKUP, 1034u);
}

TEST_F(F2ButtonTest, PlacesItselfBesideTheEdit) {
  button->SetF2Control(edit);
  EXPECT_EQ(button->BoundsRect(), Bounds(172, 14, 21, 21));
  // A new gap aligns at once: 170 + 5 = 175.
  button->SetGap(5);
  EXPECT_EQ(button->Left(), 175);
  edit->SetLeft(0);  // outside a designer the button stays where it is
  EXPECT_EQ(button->Left(), 175);
  button->SetAutoAlign(false);
  // With AutoAlign off the gap is stored but the button stays at 175.
  button->SetGap(9);
  EXPECT_EQ(button->Left(), 175);
}

TEST_F(F2ButtonTest, InADesignerTheButtonFollowsTheEdit) {
  // Design mode has to be on before the binding, because the hook is installed while binding and
  // only in that state.
  button->SetDesigning(true);
  button->SetF2Control(edit);
  edit->SetBounds(10, 20, 50, 30);
  // Left is 10 + 50 + 2 = 62, and both sides follow the new height of 30.
  EXPECT_EQ(button->BoundsRect(), Bounds(62, 20, 30, 30));
  delete button;  // the edit gets its own window procedure back
  // If the hook were still in place, this move would call into the deleted button.
  edit->SetBounds(0, 0, 40, 20);
  EXPECT_EQ(edit->Width(), 40);
}

TEST_F(F2ButtonTest, ASecondButtonForTheSameEditIsRefused) {
  auto* other = Add<TEdit>();
  auto* second = Add<TF2Button>();
  button->SetF2Control(edit);
  second->SetF2Control(other);
  // The edit is already served by the first button, so the second keeps its own and one error box
  // appears.
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), other);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Text, "不能同时有两个 F2Button 指到同一个 Edit."_gb);
  EXPECT_EQ(dialogs.Last().Type, mtError);
  button->SetF2Control(edit);  // the same binding again: nothing, no message
  EXPECT_EQ(dialogs.Count(), 1);
}

// The check walks the components owned by the parent. Here the parent is the sheet but the owner
// is the form, so neither button finds the other and both bind.
TEST_F(F2ButtonTest, ButtonsOwnedByTheFormOnATabSheetAlwaysBind) {
  auto* pages = Add<TPageControl>();
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  auto* first = new TF2Button(form);
  auto* second = new TF2Button(form);
  first->SetParent(sheet);
  second->SetParent(sheet);
  first->SetF2Control(edit);
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), edit);
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(F2ButtonTest, ClickFocusesTheEditAndAsksTheOwnerForTheLookup) {
  TButtonClickLog log;
  button->OnClick = MakeMethod<&TButtonClickLog::Clicked>(&log);
  button->SetF2Control(edit);
  button->Click();
  ASSERT_EQ(form->Requests.size(), 1u);
  EXPECT_EQ(form->Requests[0].Control, edit);
  // Focus must be set before the request goes out; the form notes it at the moment the message
  // arrives.
  EXPECT_TRUE(form->Requests[0].Focused);
  // A disabled edit stops the request but not OnClick, which has run before the edit is tested.
  edit->SetEnabled(false);
  button->Click();
  EXPECT_EQ(form->Requests.size(), 1u);
  EXPECT_EQ(log.Lines.size(), 2u);  // OnClick both times
}

TEST_F(F2ButtonTest, ABoundEditThatGoesLeavesTheButtonUnbound) {
  button->SetF2Control(edit);
  // Deleting the edit clears the button's reference, so the click that follows finds nothing to
  // focus and sends no request.
  delete edit;
  EXPECT_EQ(button->F2Control(), nullptr);
  button->Click();
  EXPECT_TRUE(form->Requests.empty());
}

}  // namespace

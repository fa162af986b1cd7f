// The radio button that repaints its caption and the radio group of such buttons.
#include "controls/QwRadioGroup.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"

namespace {

// Records one line per OnClick, so a test can count clicks by the number of lines.
class TGroupClickLog : public TEventLog {
 public:
  void Clicked(TObject*) { Add("click"); }
};

// A group that refuses changes, used to show that a click on its buttons then has no effect.
class TFixedGroup : public TQwRadioGroup {
 public:
  using TQwRadioGroup::TQwRadioGroup;
  bool CanModify() const override { return false; }
};

class RadioGroupTest : public FormFixture, public ::testing::Test {
 protected:
  RadioGroupTest() : group(Add<TQwRadioGroup>()) {
    // The expected bounds below follow from this size: 163 - 10 leaves 153 pixels for the columns,
    // and 47 - 13 - 5 leaves 29 for the rows.
    group->SetBounds(0, 0, 163, 47);
    group->OnClick = MakeMethod<&TGroupClickLog::Clicked>(&log);
  }
  void SetItems(const char* commaText) { group->Items()->SetCommaText(commaText); }
  TQwRadioGroup* group;
  TGroupClickLog log;
};

TEST_F(RadioGroupTest, ColumnsAreClamped) {
  // Covers both limits from outside and one value that is kept as given.
  for (auto [given, taken] : {std::pair{0, 1}, {-5, 1}, {17, 16}, {3, 3}}) {
    group->SetColumns(given);
    EXPECT_EQ(group->Columns(), taken) << given;
  }
}

TEST_F(RadioGroupTest, ItemIndexIsClampedAndChecksItsButton) {
  SetItems("a,b");
  EXPECT_EQ(group->ButtonCount(), 2);
  // Filling the list creates buttons but selects nothing, so no click is logged.
  EXPECT_TRUE(log.Lines.empty());
  // With two buttons 5 becomes 1, and checking that button raises exactly one click.
  group->SetItemIndex(5);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_EQ(log.Lines.size(), 1u);
  // Becomes -1, which must also clear the button checked before.
  group->SetItemIndex(-7);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_FALSE(group->Buttons(0)->Checked());
  EXPECT_FALSE(group->Buttons(1)->Checked());
}

TEST_F(RadioGroupTest, RemovingTheSelectedLastItemSelectsTheNewLast) {
  SetItems("a,b,c");
  group->SetItemIndex(2);
  // Drops the click from the selection above, so that the log shows just what the deletion causes.
  log.Lines.clear();
  group->Items()->Delete(2);
  EXPECT_EQ(group->ButtonCount(), 2);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_TRUE(log.Lines.empty());  // the group checks it without a click
  EXPECT_EQ(group->Buttons(1)->Caption(), "b");
}

TEST_F(RadioGroupTest, ButtonsAreArrangedInColumns) {
  SetItems("a,b");
  group->SetColumns(2);
  // Each column is 153 / 2 = 76 wide; the second starts at 76 + 8 = 84. One row takes all 29
  // pixels, from 13 + 1 = 14.
  EXPECT_EQ(group->Buttons(0)->BoundsRect(), Bounds(8, 14, 76, 29));
  EXPECT_EQ(group->Buttons(1)->BoundsRect(), Bounds(84, 14, 76, 29));
  EXPECT_TRUE(group->Buttons(1)->Visible());
  group->SetColumns(1);
  SetItems("a,b,c");  // 29 rows of space: 9 each, the odd 2 split above
  EXPECT_EQ(group->Buttons(0)->BoundsRect(), Bounds(8, 15, 153, 9));
  // The third row starts two rows of 9 below the first: 15 + 18.
  EXPECT_EQ(group->Buttons(2)->Top(), 33);
  // The new height alone must rearrange the buttons: 60 - 13 - 5 = 42 gives three rows of 14 with
  // nothing left over.
  group->SetHeight(60);
  EXPECT_EQ(group->Buttons(2)->Top(), 13 + 1 + 2 * 14);
}

TEST_F(RadioGroupTest, ClickingAButtonChoosesItUnlessTheGroupRefuses) {
  SetItems("a,b");
  MouseClick(group->Buttons(1));
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(log.Lines.size(), 1u);
  // The same click on a refusing group leaves the index at -1 and the button unchecked.
  auto* fixed = Add<TFixedGroup>();
  fixed->SetBounds(0, 60, 163, 47);
  fixed->Items()->SetCommaText("a,b");
  MouseClick(fixed->Buttons(1));
  EXPECT_EQ(fixed->ItemIndex(), -1);
  EXPECT_FALSE(fixed->Buttons(1)->Checked());
}

TEST_F(RadioGroupTest, DisablingTheGroupDisablesItsButtons) {
  SetItems("a,b");
  // Changes the group only; its buttons must follow in both directions.
  group->SetEnabled(false);
  EXPECT_FALSE(group->Buttons(0)->Enabled());
  group->SetEnabled(true);
  EXPECT_TRUE(group->Buttons(1)->Enabled());
}

// The sizes stand on both sides of the steps, such as 8 and 9, 15 and 16, 60 and 61, or 80 and 81.
// Zero and negative sizes take the same offset as the largest ones.
TEST(QwRadioButton, CaptionOffsetByPointSize) {
  const std::pair<int, int> cases[] = {{1, 17}, {8, 17}, {9, 19},  {15, 19}, {16, 20}, {17, 20}, {18, 21},
                                       {23, 21}, {24, 23}, {30, 25}, {36, 27}, {42, 29}, {44, 31}, {60, 31},
                                       {61, 39}, {80, 39}, {81, 44}, {100, 44}, {0, 44},  {-3, 44}};
  for (auto [size, offset] : cases) EXPECT_EQ(TQwRadioButton::CaptionOffset(size), offset) << size;
}

class RadioButtonTest : public FormFixture, public ::testing::Test {};

// A plain TRadioButton under the same parent keeps its check, while the second TQwRadioButton
// takes both the check and the tab stop from the first.
TEST_F(RadioButtonTest, CheckingUnchecksSiblingsOfItsClassOnly) {
  auto* a = Add<TQwRadioButton>();
  auto* b = Add<TQwRadioButton>();
  auto* standard = Add<TRadioButton>();
  standard->SetChecked(true);
  a->SetChecked(true);
  EXPECT_TRUE(a->TabStop());
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_FALSE(a->TabStop());
  EXPECT_TRUE(standard->Checked());
  EXPECT_EQ(a->Width(), 113);
  EXPECT_EQ(a->Height(), 17);
}

TEST_F(RadioButtonTest, PaintsItsCaptionOverTheSystemsInItsOwnFont) {
  auto* button = Add<TQwRadioButton>();
  button->SetCaption("&Yes");
  button->Font()->SetSize(9);
  button->Font()->SetColor(clRed);
  button->SetColor(clAqua);
  button->SetEnabled(false);
  TRecordingCanvas canvas;
  PaintControl(*button, canvas);
  // Two calls in this order: the rectangle clears the area first, then the caption is drawn over
  // it.
  ASSERT_EQ(canvas.Calls().size(), 2u);
  const TCanvasCall& erase = canvas.Calls()[0];
  EXPECT_EQ(erase.Op, TCanvasOp::Rectangle);
  // Starts 4 pixels left of the caption offset, which is 19 for size 9, and reaches 4 pixels past
  // the other edges of the 113 by 17 button.
  EXPECT_EQ(erase.Rect, Rect(19 - 4, -4, 113 + 4, 17 + 4));
  EXPECT_EQ(erase.BrushColor, clAqua);
  EXPECT_EQ(erase.PenColor, clAqua);
  const TCanvasCall& text = canvas.Calls()[1];
  EXPECT_EQ(text.Rect, Rect(19, 0, 113, 17));
  EXPECT_EQ(text.Text, "&Yes");
  EXPECT_EQ(text.FontColor, clRed);  // disabled or not
}

}  // namespace

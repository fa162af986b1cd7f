// The three-state check box: its state cycle, images and painting.
#include "controls/BtChkBox.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"

namespace {

// Logs the state as it is while OnClick runs, which shows that the toggle came first. Box has to
// be set before the first click.
class TStateLog : public TEventLog {
 public:
  TBitCheckBox* Box = nullptr;
  void Clicked(TObject*) { Add("click " + std::to_string(Box->State())); }
};

class BitCheckBoxTest : public FormFixture, public ::testing::Test {
 protected:
  // The handler is bound to this fixture's log, so each test starts with an empty one.
  BitCheckBoxTest() : box(Add<TBitCheckBox>()) {
    log.Box = box;
    box->OnClick = MakeMethod<&TStateLog::Clicked>(&log);
  }
  // A new canvas for each call, so the recorded operations belong to that one painting.
  std::unique_ptr<TRecordingCanvas> Paint() {
    auto canvas = std::make_unique<TRecordingCanvas>();
    PaintControl(*box, *canvas);
    return canvas;
  }
  TBitCheckBox* box;
  TStateLog log;
};

TEST_F(BitCheckBoxTest, ClicksCycleThroughTheStates) {
  EXPECT_EQ(box->Width(), 97);
  EXPECT_EQ(box->Height(), 17);
  box->Click();
  box->Click();
  // The box is unchecked again after two clicks, so the third is the first one that can turn it
  // gray.
  box->SetAllowGrayed(true);
  box->Click();
  box->Click();
  box->Click();
  // OnClick sees the new state: checked, unchecked, then grayed, checked, unchecked.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"click 1", "click 0", "click 2", "click 1", "click 0"}));
  EXPECT_TRUE(box->Focused());
}

TEST_F(BitCheckBoxTest, CheckedReadsTheCheckedStateOnly) {
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->Checked());
  // Setting Checked to false also takes a grayed box to unchecked, although Checked already read
  // false.
  box->SetChecked(false);
  EXPECT_EQ(box->State(), cbUnchecked);
  box->SetChecked(true);
  EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(BitCheckBoxTest, ImagesAndTheirCounts) {
  EXPECT_EQ(box->CheckedGlyph()->Width(), 19);
  EXPECT_EQ(box->UncheckedGlyph()->Height(), 14);
  EXPECT_EQ(box->CheckedNumGlyphs(), 1);
  TBitmap pair, three, odd, wide;
  pair.SetSize(38, 19);
  wide.SetSize(38, 14);
  three.SetSize(57, 19);
  odd.SetSize(19, 14);
  box->SetCheckedGlyph(&wide);  // 38 is no whole multiple of 14: the count stays
  EXPECT_EQ(box->CheckedNumGlyphs(), 1);
  box->SetCheckedGlyph(&pair);
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);
  box->SetGrayedGlyph(&three);
  // 57 / 19 is 3 images, limited to 2.
  EXPECT_EQ(box->GrayedNumGlyphs(), 2);
  box->SetUncheckedNumGlyphs(2);
  box->SetUncheckedGlyph(&odd);  // not a whole number of squares: the count stays
  EXPECT_EQ(box->UncheckedNumGlyphs(), 2);
  box->SetUncheckedNumGlyphs(0);
  // A count of 0 is raised to 1.
  EXPECT_EQ(box->UncheckedNumGlyphs(), 1);
  box->SetCheckedGlyph(nullptr);  // the built-in image again; 19 by 14 keeps the count
  EXPECT_EQ(box->CheckedGlyph()->Width(), 19);
  EXPECT_EQ(box->CheckedNumGlyphs(), 2);
  TBitmap unknown;
  EXPECT_FALSE(LoadCheckBoxImage(unknown, "OTHER"));
}

TEST_F(BitCheckBoxTest, PaintsBackgroundCaptionAndImage) {
  box->SetCaption("&Go");
  box->SetColor(clYellow);
  auto canvas = Paint();
  // Background, caption and image; the box has no focus here, so there is no frame among them.
  ASSERT_EQ(canvas->Calls().size(), 3u);
  const TCanvasCall& fill = canvas->Calls()[0];
  EXPECT_EQ(fill.Op, TCanvasOp::FillRect);
  EXPECT_EQ(fill.Rect, Rect(0, 0, 97, 17));
  EXPECT_EQ(fill.BrushColor, clYellow);
  const TCanvasCall& text = canvas->Calls()[1];
  EXPECT_EQ(text.Op, TCanvasOp::DrawText);
  EXPECT_EQ(text.Text, "&Go");
  // left = image width + 4; one "&" narrower than the text; top = (17 - 13) div 2 - 2.
  EXPECT_EQ(text.Rect, Rect(23, 0, 35, 16));
  EXPECT_EQ(text.BrushStyle, bsClear);
  EXPECT_EQ(text.FontColor, clWindowText);
  EXPECT_TRUE(text.Format.Contains(tfSingleLine) && text.Format.Contains(tfVerticalCenter));
  const TCanvasCall& image = canvas->Calls()[2];
  EXPECT_EQ(image.Op, TCanvasOp::BrushCopy);
  // The image is centred in the height: (17 - 14) / 2 rounds down to 1.
  EXPECT_EQ(image.Rect, Bounds(0, 1, 19, 14));
  EXPECT_EQ(image.Source, Bounds(0, 0, 19, 14));
  EXPECT_EQ(image.Bitmap, box->UncheckedGlyph());
  EXPECT_EQ(image.Transparent, box->UncheckedGlyph()->TransparentColor());
  EXPECT_EQ(image.BrushColor, clYellow);
}

TEST_F(BitCheckBoxTest, LeftJustifiedPutsTheImageAtTheRightEdge) {
  box->SetCaption("Go");
  box->SetAlignment(taLeftJustify);
  auto canvas = Paint();
  // The caption starts at 1 and is two characters of 6 pixels wide, ending at 13.
  EXPECT_EQ(canvas->CallsOf(TCanvasOp::DrawText).at(0).Rect, Rect(1, 0, 13, 16));
  // The image ends at the right edge: 97 - 19 = 78.
  EXPECT_EQ(canvas->CallsOf(TCanvasOp::BrushCopy).at(0).Rect, Bounds(78, 1, 19, 14));
}

// The 38 by 19 bitmap counts as two images, so the disabled box has a second one to show.
TEST_F(BitCheckBoxTest, DisabledPaintsEmbossedCaptionAndTheSecondImage) {
  TBitmap pair;
  pair.SetSize(38, 19);
  box->SetCheckedGlyph(&pair);
  box->SetChecked(true);
  box->SetCaption("Go");
  box->SetEnabled(false);
  auto canvas = Paint();
  auto texts = canvas->CallsOf(TCanvasOp::DrawText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].FontColor, clBtnHighlight);
  // The highlight copy is the caption rectangle moved by one pixel each way; the gray text after
  // it sits at the normal place.
  EXPECT_EQ(texts[0].Rect, Rect(24, 1, 36, 17));
  EXPECT_EQ(texts[1].FontColor, clGrayText);
  EXPECT_EQ(texts[1].Rect, Rect(23, 0, 35, 16));
  TCanvasCall image = canvas->CallsOf(TCanvasOp::BrushCopy).at(0);
  // The second image begins at 38 / 2 = 19. On the canvas it starts at -1, since 19 pixels are
  // centred in 17.
  EXPECT_EQ(image.Source, Bounds(19, 0, 19, 19));
  EXPECT_EQ(image.Rect, Bounds(0, -1, 19, 19));
  box->SetCtl3D(false);
  // Without Ctl3D the highlight copy is dropped and only the gray text remains.
  EXPECT_EQ(Paint()->CallsOf(TCanvasOp::DrawText).size(), 1u);
}

// Without the focus frame the caption rectangle is (23, 0, 35, 16).
TEST_F(BitCheckBoxTest, FocusedBoxFramesItsCaption) {
  box->SetCaption("Go");
  box->SetFocus();
  auto canvas = Paint();
  // Grown by one pixel, but not above the top or below the bottom edge.
  EXPECT_EQ(canvas->CallsOf(TCanvasOp::DrawFocusRect).at(0).Rect, Rect(22, 0, 36, 17));
}

TEST_F(BitCheckBoxTest, AcceleratorTogglesWithoutClickAndSpaceClicks) {
  box->SetCaption("&Go");
  // The lower-case key matches the "G" of the caption, and the result 1 says that it was used.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'g'), 1);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  // The accelerator changed the state through Toggle alone, so nothing was logged.
  EXPECT_TRUE(log.Lines.empty());
  // A key that is not the accelerator is not claimed and yields 0.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'x'), 0);
  PressKey(box, VK_SPACE);
  // The accelerator had checked the box, so the space bar unchecks it and OnClick sees 0; the
  // mouse click below checks it again.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"click 0"}));
  MouseClick(box);
  EXPECT_EQ(log.Lines.back(), "click 1");
}

}  // namespace

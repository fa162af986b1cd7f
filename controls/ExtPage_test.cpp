// The owner-drawn page control and the spin edit.
#include "controls/ExtPage.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "controls/QwSpin.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Paint.h"

namespace {

// Serves both suites below: tabs are noted as index, left edge and an active mark, and the spin
// edit's changes as the text it shows at that moment.
class TTabLog : public TEventLog {
 public:
  void DrawTab(TObject*, int index, const TRect& rect, bool active) {
    Add(std::to_string(index) + " " + std::to_string(rect.Left) + (active ? " active" : ""));
  }
  TSpinEdit* Spin = nullptr;
  void Changed(TObject*) { Add(Spin->GetText()); }
};

class PageControlTest : public FormFixture, public ::testing::Test {
 protected:
  PageControlTest() : pages(Add<TExtPageControl>()) {
    // Three visible pages with captions of different widths; the widest, "Three", sets the width
    // of every tab.
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* sheet = new TTabSheet(form);
      sheet->SetPageControl(pages);
      sheet->SetCaption(caption);
    }
  }
  TExtPageControl* pages;
};

TEST_F(PageControlTest, TabsCountVisiblePagesOnly) {
  EXPECT_EQ(pages->PageOfTab(1), pages->Pages(1));
  // With page 1 hidden, tab 1 moves on to page 2. Tab 2 no longer exists and gives page 2 as well.
  pages->Pages(1)->SetTabVisible(false);
  EXPECT_EQ(pages->PageOfTab(0), pages->Pages(0));
  EXPECT_EQ(pages->PageOfTab(1), pages->Pages(2));
  EXPECT_EQ(pages->PageOfTab(2), pages->Pages(2));  // stops at the last page
  pages->Pages(0)->SetTabVisible(false);
  EXPECT_EQ(pages->PageOfTab(0), pages->Pages(2));
}

TEST_F(PageControlTest, DefaultDrawingMarksTheActiveTab) {
  pages->Pages(1)->SetTabVisible(false);
  TRecordingCanvas canvas;
  PaintControl(*pages, canvas);
  // Two fills and two texts for three pages: the hidden page takes no tab place.
  auto fills = canvas.CallsOf(TCanvasOp::FillRect);
  auto texts = canvas.CallsOf(TCanvasOp::DrawText);
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  // Tabs are 30 + 12 wide and 13 + 6 high; the active one is drawn 2 pixels smaller.
  EXPECT_EQ(fills[0].Rect, Rect(4, 4, 42, 19));
  EXPECT_EQ(fills[0].BrushColor, clActiveCaption);
  EXPECT_EQ(texts[0].Text, "One");
  EXPECT_EQ(texts[0].Rect, Rect(4, 4, 42, 19));
  EXPECT_TRUE(texts[0].FontStyle.Contains(fsBold));
  EXPECT_EQ(texts[0].FontColor, clCaptionText);
  EXPECT_TRUE(texts[0].Format.Contains(tfCenter) && texts[0].Format.Contains(tfVerticalCenter));
  // The second tab starts at 2 + 42 = 44 and keeps its full size, being inactive; only its text
  // rectangle starts 2 pixels lower, at 4.
  EXPECT_EQ(fills[1].Rect, Rect(44, 2, 86, 21));
  EXPECT_EQ(fills[1].BrushColor, clInactiveCaption);
  EXPECT_EQ(texts[1].Text, "Three");  // the hidden tab's page is skipped
  EXPECT_EQ(texts[1].Rect, Rect(44, 4, 86, 21));
  EXPECT_FALSE(texts[1].FontStyle.Contains(fsBold));
  EXPECT_EQ(texts[1].FontColor, clInactiveCaptionText);
}

TEST_F(PageControlTest, AFormsHandlerDrawsInstead) {
  TTabLog log;
  pages->OnDrawTab = MakeMethod<&TTabLog::DrawTab>(&log);
  pages->SetActivePageIndex(2);
  TRecordingCanvas canvas;
  PaintControl(*pages, canvas);
  // The handler only logs, so an empty canvas shows that the default drawing was left out
  // entirely.
  EXPECT_TRUE(canvas.Calls().empty());
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"0 2", "1 44", "2 86 active"}));
}

class SpinEditTest : public FormFixture, public ::testing::Test {
 protected:
  SpinEditTest() : spin(Add<TQwSpinEdit>()) {
    // Changed reads the text through Spin, so the pointer is set before the event is connected.
    log.Spin = spin;
    spin->OnChange = MakeMethod<&TTabLog::Changed>(&log);
  }
  TQwSpinEdit* spin;
  TTabLog log;
};

// The rule repeats until no sign stands after the first character: "1-2" loses the 2, then the
// sign, and ends as "1".
TEST_F(SpinEditTest, ASignAfterTheFirstCharacterTakesTheLastOff) {
  struct Case {
    std::string typed, kept;
  };
  for (const Case& c : {Case{"12-", "12"}, Case{"-5", "-5"}, Case{"1-2", "1"}, Case{"+3", "+3"}, Case{"3+", "3"},
                        Case{"4+-", "4"}}) {
    log.Lines.clear();
    spin->SetText(c.typed);
    EXPECT_EQ(spin->GetText(), c.kept) << c.typed;
    // Without this check the loop below would pass on an empty log. The loop itself shows that
    // OnChange sees only the corrected text, never the typed one.
    ASSERT_FALSE(log.Lines.empty()) << c.typed;
    for (const std::string& seen : log.Lines) EXPECT_EQ(seen, c.kept) << c.typed;
  }
}

TEST_F(SpinEditTest, ABlankTextFiresNoChange) {
  spin->SetText("7");
  // Setting "7" may have logged a change, which must not count against the blank texts.
  log.Lines.clear();
  spin->SetText("");
  spin->SetText("  ");
  EXPECT_TRUE(log.Lines.empty());
  spin->SetText("8");
  EXPECT_EQ(spin->Value(), 8);
}

}  // namespace

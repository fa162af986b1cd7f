/*
 * Checks how accelerator marks are dropped from captions, double-byte text included, and that a
 * label follows its caption's size only while AutoSize is on.
 */
#include "platform/ui/LabelSize.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"

namespace {

TEST(LabelSize, AcceleratorMarksAreNotMeasured) {
  const std::pair<std::string, std::string> cases[] = {
      {"&Go", "Go"}, {"a&&b", "a&b"}, {"end&", "end&"}, {"起&始"_gb, "起始"_gb}, {"", ""}};
  for (const auto& [caption, shown] : cases) EXPECT_EQ(CaptionWithoutAccelerator(caption), shown) << caption;
}

TEST(LabelSize, AutoSizedLabelsTakeTheirTextsSize) {
  TLabel label(nullptr);
  label.SetCaption("&Go");
  AdjustLabelSize(label);
  // "Go" measures 12; with the mark shown, "&Go" has three characters and measures 18 below.
  EXPECT_EQ(label.Width(), 12);
  EXPECT_EQ(label.Height(), 13);
  label.SetShowAccelChar(false);
  AdjustLabelSize(label);
  EXPECT_EQ(label.Width(), 18);
  label.SetAutoSize(false);
  label.SetCaption("longer");
  AdjustLabelSize(label);
  // Still the width of "&Go", as the call returned early.
  EXPECT_EQ(label.Width(), 18);
}

}  // namespace

/*
 * Checks the fixed measure against hand-computed sizes, then swaps a provider in and out.
 */
#include "platform/graphics/TextMetrics.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"

namespace {

TEST(TextMetrics, FixedMetricsCountSingleAndDoubleByteCharacters) {
  struct Case {
    int height;
    std::string text;
    TTextExtent extent;
  };
  // A negative height counts by its absolute value: at -12 the A takes (12 + 1) / 2 = 6 and the
  // two double-byte characters 12 each.
  const Case cases[] = {
      {-11, "", {0, 13}},
      {-11, "abc", {18, 13}},
      {-11, "起"_gb, {11, 13}},
      {-12, "A区间"_gb, {6 + 24, 14}},
      {12, "ab", {12, 14}},  // a cell height measures like a character height
  };
  for (const Case& c : cases) {
    TFont font;
    font.SetHeight(c.height);
    EXPECT_EQ(TextMetrics().TextExtent(font, c.text), c.extent) << c.text;
  }
}

TEST(TextMetrics, InstalledProviderIsUsedUntilReset) {
  struct Wide : TTextMetrics {
    TTextExtent TextExtent(const TFont&, std::string_view text) const override {
      return {100 * static_cast<int>(text.size()), 7};
    }
  };
  TFont font;
  SetTextMetrics(std::make_shared<Wide>());
  EXPECT_EQ(TextWidth(font, "ab"), 200);
  EXPECT_EQ(TextHeight(font, "ab"), 7);
  // The provider is process-wide, so leaving it installed would change later tests.
  SetTextMetrics(nullptr);
  EXPECT_EQ(TextWidth(font, "ab"), 12);
}

}  // namespace

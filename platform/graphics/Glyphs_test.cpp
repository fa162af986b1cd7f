/*
 * Checks the built-in glyphs by size, transparent colour and grey twin, and the painting rules on
 * a tiny picture of its own.
 */
#include "platform/graphics/Glyphs.h"

#include <gtest/gtest.h>

namespace {

TEST(Glyphs, NamedNumbersLoadAsSixteenPixelStates) {
  struct Case {
    int index;
    int states;
  };
  // The second number is the count of images side by side, so {4, 2} expects a width of 32.
  for (Case c : {Case{4, 2}, Case{8, 1}, Case{9, 1}, Case{39, 1}, Case{47, 1}, Case{81, 1}}) {
    TBitmap bitmap;
    ASSERT_TRUE(LoadBmp(&bitmap, c.index)) << c.index;
    EXPECT_EQ(bitmap.Height(), 16) << c.index;
    EXPECT_EQ(bitmap.Width(), 16 * c.states) << c.index;
    EXPECT_EQ(bitmap.TransparentColor(), clFuchsia) << c.index;
    EXPECT_LE(c.index, GetMaxBmpID());
  }
}

TEST(Glyphs, UnknownNumbersAndNullBitmapLoadNothing) {
  // 5 lies in a gap between existing numbers, and the last value is just past the highest.
  for (int index : {0, -1, 5, GetMaxBmpID() + 1}) {
    TBitmap bitmap;
    // An unusual size, so that any resizing by the failed load would show.
    bitmap.SetSize(3, 2);
    EXPECT_FALSE(LoadBmp(&bitmap, index)) << index;
    EXPECT_EQ(bitmap.Width(), 3) << index;
  }
  EXPECT_FALSE(LoadBmp(nullptr, 8));
}

TEST(Glyphs, DisabledStateIsTheGreyTwinOfTheEnabledOne) {
  TBitmap bitmap;
  ASSERT_TRUE(LoadBmp(&bitmap, 4));
  int coloured = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      TColor enabled = bitmap.Pixel(x, y), disabled = bitmap.Pixel(x + 16, y);
      // Both images must have the same outline: background in one means background in the other.
      EXPECT_EQ(enabled == clFuchsia, disabled == clFuchsia) << x << "," << y;
      if (enabled != clFuchsia) {
        EXPECT_TRUE(disabled == clGray || disabled == clSilver) << x << "," << y;
        coloured += enabled == clRed;
      }
    }
  // Makes sure the enabled image has red pixels at all, so the loop really compared colour with
  // grey.
  EXPECT_GT(coloured, 0);
}

TEST(Glyphs, PixelArtTakesTheLongestRowAndTheFirstColourForUnknownKeys) {
  const std::string_view rows[] = {"ab", "a?c"};
  const TPixelColor palette[] = {{'a', clYellow}, {'b', clRed}, {'c', clBlue}};
  TBitmap bitmap;
  PaintPixelArt(bitmap, rows, palette);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixel(1, 0), clRed);
  EXPECT_EQ(bitmap.Pixel(1, 1), clYellow);
  EXPECT_EQ(bitmap.Pixel(2, 1), clBlue);
  // The first row ends before this pixel, so it takes the first colour, as the unknown '?' does.
  EXPECT_EQ(bitmap.Pixel(2, 0), clYellow);
}

}  // namespace

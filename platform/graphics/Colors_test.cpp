/*
 * Checks colour resolution against a table of expected RGB values, then the conversion to and from
 * text, including input that must be refused.
 */
#include "platform/graphics/Colors.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

TEST(ColorsTest, SystemColoursResolveThroughTheFixedScheme) {
  struct Case {
    TColor Color;
    TColor Rgb;
  };
  // Plain colours belong here too: clRed passes through unchanged, and 0x7F123456 loses its high
  // byte.
  const Case cases[] = {
      {clBtnFace, RGB(192, 192, 192)},   {clBtnShadow, RGB(128, 128, 128)}, {clBtnHighlight, clWhite},
      {clWindow, clWhite},               {clWindowText, clBlack},           {clActiveCaption, RGB(0, 0, 128)},
      {clInactiveCaption, RGB(128, 128, 128)}, {clCaptionText, clWhite},   {clHighlight, RGB(0, 0, 128)},
      {clRed, clRed},                    {static_cast<TColor>(0x7F123456), 0x123456},
      {SysColor(200), clBlack},  // outside the table
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
}

TEST(ColorsTest, ColoursReadAndWriteAsIdentifiersOrNumbers) {
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(StringToColor("clbtnface"), clBtnFace);
  // Blue is written first and red last, so 1, 2, 3 comes out as 03, 02, 01.
  EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
  EXPECT_EQ(StringToColor("$00030201"), RGB(1, 2, 3));
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor(ColorToString(clInfoBk)), clInfoBk);
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
  // One hexadecimal digit too many: the value exceeds 32 bits and must not be truncated.
  EXPECT_THROW(StringToColor("$1FFFFFFFF"), EConvertError);
}

}  // namespace

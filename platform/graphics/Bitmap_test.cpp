/*
 * Exercises TBitmap and its canvas on pictures a few pixels wide, and the BMP encoder and decoder
 * on small images. Many expectations are drawn as text: Picture turns rows of characters into a
 * bitmap and Rows turns a bitmap back into them, so a failure prints a readable picture. The tests
 * share no state; each builds its own data, and canvas settings such as brush and copy mode are
 * made before the drawing call that depends on them.
 */
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include "platform/graphics/BmpFile.h"

namespace {

// A bitmap from rows of characters: '.' white, '#' black, 'r' red, 'g' green, 'b' blue.
std::unique_ptr<TBitmap> Picture(std::initializer_list<const char*> rows) {
  auto bitmap = std::make_unique<TBitmap>();
  int height = static_cast<int>(rows.size());
  // The first row fixes the width, so the list must not be empty and no other row may be shorter.
  int width = static_cast<int>(std::string_view(*rows.begin()).size());
  bitmap->SetSize(width, height);
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < width; ++x) {
      TColor c = row[x] == '#' ? clBlack : row[x] == 'r' ? clRed : row[x] == 'g' ? clLime : row[x] == 'b' ? clBlue : clWhite;
      bitmap->SetPixel(x, y, c);
    }
    ++y;
  }
  return bitmap;
}

std::vector<std::string> Rows(const TBitmap& bitmap) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x) {
      TColor c = bitmap.Pixel(x, y);
      // A colour outside the five becomes '?', so it cannot pass for an expected one.
      row += c == clBlack ? '#' : c == clRed ? 'r' : c == clLime ? 'g' : c == clBlue ? 'b' : c == clWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(BitmapTest, PixelsOutsideAreIgnoredAndReadAsMinusOne) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.SetPixel(5, 0, clRed);
  bitmap.SetPixel(-1, 0, clRed);
  // x = 2 is the first column past the right edge of a bitmap two pixels wide.
  EXPECT_EQ(bitmap.Pixel(2, 0), -1);
  EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{"..", ".."}));
  bitmap.SetPixel(1, 1, clBtnFace);  // a system colour is stored as its RGB value
  EXPECT_EQ(bitmap.Pixel(1, 1), ColorToRGB(clBtnFace));
}

TEST(BitmapTest, ResizingKeepsThePixelsAndFillsWithTheBrush) {
  auto bitmap = Picture({"r#", "#b"});
  bitmap->Canvas()->Brush()->SetColor(clLime);
  // The new columns 2 and 3 take the brush's lime; the old four pixels stay where they were.
  bitmap->SetWidth(4);
  EXPECT_EQ(Rows(*bitmap), (std::vector<std::string>{"r#gg", "#bgg"}));
  bitmap->SetHeight(1);
  EXPECT_EQ(Rows(*bitmap), std::vector<std::string>{"r#gg"});
}

TEST(BitmapTest, FillRectIsClippedAndAClearBrushPaintsNothing) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  // Clipped to 3x2 this leaves columns 1 and 2 of row 0, since the right and bottom edges are
  // exclusive.
  bitmap.Canvas()->FillRect(Rect(1, -5, 10, 1));
  EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{".rr", "..."}));
  bitmap.Canvas()->Brush()->SetStyle(bsClear);
  bitmap.Canvas()->FillRect(Rect(0, 0, 3, 2));
  EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{".rr", "..."}));
}

TEST(BitmapTest, DrawCopiesAtAnOffsetAndATransparentBitmapLeavesItsColourOut) {
  auto glyph = Picture({"r.", "#b"});
  glyph->SetPixel(0, 1, clLime);  // bottom-left: the transparent colour
  TBitmap target;
  target.SetSize(4, 3);
  target.Canvas()->Draw(1, 1, glyph.get());
  EXPECT_EQ(Rows(target), (std::vector<std::string>{"....", ".r..", ".gb."}));
  EXPECT_EQ(glyph->TransparentColor(), clLime);
  // The glyph is now red, white over lime, blue; with lime left out, the cell at (2, 2) keeps the
  // white of the target.
  glyph->SetTransparent(true);
  TBitmap clean;
  clean.SetSize(4, 3);
  clean.Canvas()->Draw(2, 1, glyph.get());
  EXPECT_EQ(Rows(clean), (std::vector<std::string>{"....", "..r.", "...b"}));
  glyph->SetTransparentColor(clRed);  // fixed instead of the bottom-left pixel
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  EXPECT_EQ(glyph->TransparentColor(), clRed);
}

TEST(BitmapTest, CopyModesCombineBrushSourceAndDestination) {
  struct Case {
    TCopyMode Mode;
    TColor Result;  // brush red, source blue, destination lime
  };
  // Worked per channel as 0xRRGGBB: source 0000FF or destination 00FF00 gives aqua 00FFFF, their
  // AND gives black, and inverting the destination gives FF00FF, fuchsia.
  const Case cases[] = {
      {cmSrcCopy, clBlue},  {cmPatCopy, clRed},          {cmBlackness, clBlack},       {cmWhiteness, clWhite},
      {cmSrcPaint, clAqua}, {cmSrcAnd, clBlack},         {cmNotSrcCopy, RGB(255, 255, 0)},
      {cmDstInvert, clFuchsia},
  };
  for (const Case& c : cases) {
    TBitmap source, target;
    source.SetSize(1, 1);
    source.SetPixel(0, 0, clBlue);
    target.SetSize(1, 1);
    target.SetPixel(0, 0, clLime);
    target.Canvas()->Brush()->SetColor(clRed);
    target.Canvas()->SetCopyMode(c.Mode);
    target.Canvas()->CopyRect(Rect(0, 0, 1, 1), source.Canvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(target.Pixel(0, 0), c.Result) << std::hex << c.Mode;
  }
  TBitmap a, b;
  a.SetSize(2, 2);
  b.SetSize(1, 1);
  // Source and destination sizes differ here, which CopyRect refuses instead of stretching.
  EXPECT_THROW(a.Canvas()->CopyRect(Rect(0, 0, 2, 2), b.Canvas(), Rect(0, 0, 1, 1)), EInvalidGraphic);
}

// The recipe of a disabled glyph: a mask of the black ink, then the mask painted with
// two brushes (raster operation 0xE20746: the brush where the mask is set).
TEST(BitmapTest, AMonochromeMaskPaintsTheBrushWhereItIsSet) {
  auto ink = Picture({"#.", ".#"});
  TBitmap mask;
  mask.Assign(ink.get());
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.SetMonochrome(true);  // black pixels are set (white), the others clear (black)
  EXPECT_EQ(Rows(mask), (std::vector<std::string>{".#", "#."}));

  TBitmap target;
  target.SetSize(3, 3);
  target.Canvas()->Brush()->SetColor(clBtnFace);
  target.Canvas()->FillRect(Rect(0, 0, 3, 3));
  target.Canvas()->SetCopyMode(0xE20746);
  target.Canvas()->Brush()->SetColor(clRed);
  // The mask is set at (0, 0) and (1, 1), so red lands on (1, 1) and (2, 2); the blue copy, one
  // pixel up and left, then covers (1, 1).
  target.Canvas()->CopyRect(Rect(1, 1, 3, 3), mask.Canvas(), Rect(0, 0, 2, 2));
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->CopyRect(Rect(0, 0, 2, 2), mask.Canvas(), Rect(0, 0, 2, 2));
  TColor face = ColorToRGB(clBtnFace);
  std::vector<TColor> expected = {clBlue, face, face, face, clBlue, face, face, face, clRed};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(target.Pixel(i % 3, i / 3), expected[i]) << i;
}

TEST(BitmapTest, BmpDataReadsBackInEveryBitCount) {
  auto picture = Picture({"r#.g", "b..#", "####"});
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit}) {
    TBitmap original;
    original.Assign(picture.get());
    // Five colours do not fit one bit; the brush is set first because the reduction to two colours
    // depends on it, as in the mask test.
    if (format == pf1bit) {
      original.Canvas()->Brush()->SetColor(clWhite);
      original.SetPixelFormat(pf1bit);
    } else {
      original.SetPixelFormat(format);
    }
    TStringStream stream;
    original.SaveToStream(stream);
    stream.SetPosition(0);
    TBitmap copy;
    copy.LoadFromStream(stream);
    EXPECT_TRUE(copy.SameAs(original)) << format;
    // Equal pixels alone would not show a fallback to 24 bits, so the format is compared as well.
    EXPECT_EQ(copy.PixelFormat(), format);
  }
}

TEST(BitmapTest, TooManyColoursForThePaletteAreWrittenWith24Bits) {
  // One bit allows two palette entries; the third colour forces 24 bits.
  TBmpImage image{3, 1, 1, {clRed, clLime, clBlue}};
  TBmpImage copy = DecodeBmp(EncodeBmp(image));
  EXPECT_EQ(copy.BitCount, 24);
  EXPECT_EQ(copy.Pixels, image.Pixels);
}

TEST(BitmapTest, TopDownRowsAreRead) {
  TBmpImage image{2, 2, 24, {clRed, clLime, clBlue, clBlack}};
  std::string data = EncodeBmp(image);
  // Negate the height and reverse the rows (each 8 bytes with padding).
  std::int32_t negative = -2;
  // The height is four little-endian bytes at offset 22; -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) data[22 + i] = static_cast<char>((negative >> (8 * i)) & 0xFF);
  // 54 bytes of headers come first, as a 24-bit image has no palette.
  std::string pixels = data.substr(54);
  data = data.substr(0, 54) + pixels.substr(8, 8) + pixels.substr(0, 8);
  EXPECT_EQ(DecodeBmp(data).Pixels, image.Pixels);
}

TEST(BitmapTest, BrokenBmpDataIsAnInvalidGraphic) {
  std::string good = EncodeBmp(TBmpImage{2, 2, 24, {clRed, clLime, clBlue, clBlack}});
  // The good file has 70 bytes, 54 of headers and two rows of 8, so 60 leaves less than one row.
  // The last case changes the low byte of the bit count, at offset 28.
  const std::string cases[] = {
      "",
      "XX" + good.substr(2),
      good.substr(0, 60),                 // pixels cut off
      good.substr(0, 28) + '\x10' + good.substr(29),  // 16 bits per pixel
  };
  for (const std::string& data : cases) EXPECT_THROW(DecodeBmp(data), EInvalidGraphic) << data.size();
  TBitmap bitmap;
  TStringStream stream("not a bitmap");
  EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic);
}

TEST(BitmapTest, AssignCopiesAndNilEmpties) {
  auto picture = Picture({"rg"});
  picture->SetTransparent(true);
  TBitmap copy;
  copy.Assign(picture.get());
  EXPECT_TRUE(copy.SameAs(*picture));
  EXPECT_TRUE(copy.Transparent());
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(copy.TransparentColor(), clNone);
}

}  // namespace

/*
 * Encodes synthetic bitmaps as GIF and JPEG, decodes them again and compares the pixels. Up to 256
 * colours GIF must be exact; beyond that, and for JPEG, only a bounded mean error is asked for.
 * The saving functions are checked against the in-memory encoders and on a path that cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GifFile.h"
#include "platform/graphics/JpegFile.h"
#include "platform/graphics/PictureDecode_testsupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"

namespace {

// A page-like picture: white with a few coloured bars and lines.
std::unique_ptr<TBitmap> FewColors(int width, int height) {
  auto made = std::make_unique<TBitmap>();
  TBitmap& bitmap = *made;
  bitmap.SetSize(width, height);
  const TColor colors[] = {clWhite, clBlack, clRed, RGB(12, 34, 56), clBlue};
  // Cells are 7 by 5 pixels and the colour index steps along both axes: (8, 5) gives 1 + 1 = 2,
  // red. A 1x1 bitmap is just white.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, colors[(x / 7 + y / 5) % 5]);
  return made;
}

// Smooth gradients: many more than 256 colours.
std::unique_ptr<TBitmap> ManyColors(int width, int height) {
  auto made = std::make_unique<TBitmap>();
  TBitmap& bitmap = *made;
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, RGB(x * 255 / width, y * 255 / height, (x + y) % 256));
  return made;
}

TEST(GifFile, FewColoursComeBackExactly) {
  for (auto [width, height] : {std::pair{1, 1}, {37, 23}, {200, 100}}) {
    auto bitmap_ = FewColors(width, height);
    TBitmap& bitmap = *bitmap_;
    int palette = 0;
    TDecoded decoded = DecodeGif(EncodeGif(bitmap), &palette);
    ASSERT_EQ(decoded.Width, width);
    ASSERT_EQ(decoded.Height, height);
    // A GIF colour table has a power-of-two size, so five colours need 8 entries; the 1x1 bitmap
    // needs fewer.
    EXPECT_LE(palette, 8);
    EXPECT_EQ(MeanError(bitmap, decoded), 0.0) << width << "x" << height;
  }
}

TEST(GifFile, ExactlyTwoHundredFiftySixColoursStayExact) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  // Red alone is i, so all 256 pixels differ and the palette is exactly full.
  for (int i = 0; i < 256; ++i) bitmap.SetPixel(i % 16, i / 16, RGB(i, 255 - i, (i * 7) % 256));
  EXPECT_EQ(MeanError(bitmap, DecodeGif(EncodeGif(bitmap))), 0.0);
}

TEST(GifFile, ManyColoursGetAPaletteOf256) {
  auto bitmap_ = ManyColors(120, 90);
    TBitmap& bitmap = *bitmap_;
  int palette = 0;
  TDecoded decoded = DecodeGif(EncodeGif(bitmap), &palette);
  ASSERT_EQ(decoded.Width, 120);
  ASSERT_EQ(decoded.Height, 90);
  EXPECT_EQ(palette, 256);
  EXPECT_LT(MeanError(bitmap, decoded), 8.0);
}

TEST(JpegFile, DecodesBackWithinASmallError) {
  // 37 and 23 are not multiples of JPEG's 8-pixel block, so partly filled edge blocks are covered
  // too.
  for (auto [width, height] : {std::pair{1, 1}, {37, 23}, {816, 40}}) {
    auto bitmap_ = ManyColors(width, height);
    TBitmap& bitmap = *bitmap_;
    TDecoded decoded = DecodeJpeg(EncodeJpeg(bitmap));
    ASSERT_EQ(decoded.Width, width);
    ASSERT_EQ(decoded.Height, height);
    EXPECT_LT(MeanError(bitmap, decoded), 4.0) << width << "x" << height;
  }
  auto page_ = FewColors(100, 60);
    TBitmap& page = *page_;
  // Hard colour edges lose more in JPEG than gradients do, hence the wider limit.
  EXPECT_LT(MeanError(page, DecodeJpeg(EncodeJpeg(page))), 12.0);
}

TEST(JpegGifFile, EmptyBitmapsAndUnwritableFilesAreErrors) {
  TBitmap empty;
  EXPECT_THROW(EncodeJpeg(empty), EInvalidGraphic);
  EXPECT_THROW(EncodeGif(empty), EInvalidGraphic);
  auto one_ = FewColors(2, 2);
    TBitmap& one = *one_;
  // The bitmap is not empty here, so the error has to come from writing.
  EXPECT_THROW(SaveJpegFile(one, "/nonexistent-folder/x.jpg"), EInOutError);
  EXPECT_THROW(SaveGifFile(one, "/nonexistent-folder/x.gif"), EInOutError);
}

TEST(JpegGifFile, SavedFilesHoldTheEncodedBytes) {
  TPrivateFolder folder(TempFolder(), "qx-pictures-");
  auto bitmap_ = FewColors(30, 20);
    TBitmap& bitmap = *bitmap_;
  SaveJpegFile(bitmap, folder.Path() + "p.jpg");
  SaveGifFile(bitmap, folder.Path() + "p.gif");
  // Encoding a second time and comparing relies on the encoder giving the same bytes for the same
  // bitmap.
  EXPECT_EQ(ReadFileBytes(folder.Path() + "p.jpg"), EncodeJpeg(bitmap));
  EXPECT_EQ(ReadFileBytes(folder.Path() + "p.gif"), EncodeGif(bitmap));
}

}  // namespace

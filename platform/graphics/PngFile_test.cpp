/*
 * Checks that pixels survive encoding by reading them back with libpng, and that an empty bitmap
 * and an unwritable path raise their exceptions.
 */
#include "platform/graphics/PngFile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace {

TEST(PngFile, RoundTripsThePixels) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  const TColor colors[] = {clRed, clLime, clBlue, clWhite, clBlack, RGB(12, 34, 56)};
  for (int i = 0; i < 6; ++i) bitmap.SetPixel(i % 3, i / 3, colors[i]);
  std::string data = EncodePng(bitmap);
  // The PNG signature starts with a non-letter byte, so the name is at offsets 1 to 3.
  ASSERT_EQ(data.substr(1, 3), "PNG");

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, data.data(), data.size())) << image.message;
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Reading the header fills in the file's own format, so the wanted one is set afterwards.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]), colors[i]) << i;
}

TEST(PngFile, AnEmptyBitmapOrAnUnwritableFileIsAnError) {
  TBitmap empty;
  EXPECT_THROW(EncodePng(empty), EInvalidGraphic);
  TBitmap one;
  one.SetSize(1, 1);
  EXPECT_THROW(SavePngFile(one, "/nonexistent-folder/x.png"), EFCreateError);
}

}  // namespace

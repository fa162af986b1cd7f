#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/graphics/GifFile.h"
#include "platform/graphics/JpegFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"

namespace {

struct TDecoded {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;
  TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

TDecoded DecodeJpeg(const std::string& data) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EXPECT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  TDecoded out{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
  std::vector<unsigned char> row(static_cast<std::size_t>(out.Width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = row.data();
    jpeg_read_scanlines(&info, &line, 1);
    for (int x = 0; x < out.Width; ++x) out.Pixels.push_back(RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

struct TGifReader {
  const std::string* Data;
  std::size_t At = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<TGifReader*>(gif->UserData);
  int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(length), reader->Data->size() - reader->At));
  std::copy_n(reader->Data->data() + reader->At, n, buffer);
  reader->At += static_cast<std::size_t>(n);
  return n;
}

TDecoded DecodeGif(const std::string& data, int* paletteSize = nullptr) {
  TGifReader reader{&data};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromString, &error);
  EXPECT_NE(gif, nullptr);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  TDecoded out{gif->SWidth, gif->SHeight, {}};
  const SavedImage& image = gif->SavedImages[0];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (paletteSize) *paletteSize = map->ColorCount;
  for (int i = 0; i < out.Width * out.Height; ++i) {
    GifColorType c = map->Colors[image.RasterBits[i]];
    out.Pixels.push_back(RGB(c.Red, c.Green, c.Blue));
  }
  DGifCloseFile(gif, &error);
  return out;
}

// A page-like picture: white with a few coloured bars and lines.
std::unique_ptr<TBitmap> FewColors(int width, int height) {
  auto made = std::make_unique<TBitmap>();
  TBitmap& bitmap = *made;
  bitmap.SetSize(width, height);
  const TColor colors[] = {clWhite, clBlack, clRed, RGB(12, 34, 56), clBlue};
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

double MeanError(const TBitmap& bitmap, const TDecoded& decoded) {
  double sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      auto a = static_cast<std::uint32_t>(bitmap.Pixel(x, y)), b = static_cast<std::uint32_t>(decoded.At(x, y));
      for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
  return sum / (3.0 * bitmap.Width() * bitmap.Height());
}

TEST(GifFile, FewColoursComeBackExactly) {
  for (auto [width, height] : {std::pair{1, 1}, {37, 23}, {200, 100}}) {
    auto bitmap_ = FewColors(width, height);
    TBitmap& bitmap = *bitmap_;
    int palette = 0;
    TDecoded decoded = DecodeGif(EncodeGif(bitmap), &palette);
    ASSERT_EQ(decoded.Width, width);
    ASSERT_EQ(decoded.Height, height);
    EXPECT_LE(palette, 8);
    EXPECT_EQ(MeanError(bitmap, decoded), 0.0) << width << "x" << height;
  }
}

TEST(GifFile, ExactlyTwoHundredFiftySixColoursStayExact) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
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
  EXPECT_LT(MeanError(page, DecodeJpeg(EncodeJpeg(page))), 12.0);
}

TEST(JpegGifFile, EmptyBitmapsAndUnwritableFilesAreErrors) {
  TBitmap empty;
  EXPECT_THROW(EncodeJpeg(empty), EInvalidGraphic);
  EXPECT_THROW(EncodeGif(empty), EInvalidGraphic);
  auto one_ = FewColors(2, 2);
    TBitmap& one = *one_;
  EXPECT_THROW(SaveJpegFile(one, "/nonexistent-folder/x.jpg"), EInOutError);
  EXPECT_THROW(SaveGifFile(one, "/nonexistent-folder/x.gif"), EInOutError);
}

TEST(JpegGifFile, SavedFilesHoldTheEncodedBytes) {
  TPrivateFolder folder(TempFolder(), "qx-pictures-");
  auto bitmap_ = FewColors(30, 20);
    TBitmap& bitmap = *bitmap_;
  SaveJpegFile(bitmap, folder.Path() + "p.jpg");
  SaveGifFile(bitmap, folder.Path() + "p.gif");
  EXPECT_EQ(ReadFileBytes(folder.Path() + "p.jpg"), EncodeJpeg(bitmap));
  EXPECT_EQ(ReadFileBytes(folder.Path() + "p.gif"), EncodeGif(bitmap));
}

}  // namespace

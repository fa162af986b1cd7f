/*
 * Turns encoded picture data held in a string back into rows of colours, so that tests can compare
 * them with the bitmap that was encoded. Both decoders fill the same row-by-row structure, one
 * reading scanlines and the other looking palette indices up in a colour map. They expect
 * well-formed data from the encoders under test.
 */
#pragma once
// Test support: JPEG and GIF data decoded back to pixels (through libjpeg-turbo and
// giflib), and the mean error of a decoded picture against a bitmap.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/graphics/Bitmap.h"

struct TDecoded {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;
  TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

inline TDecoded DecodeJpeg(const std::string& data) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EXPECT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  // Reading the header sets a default output colour space, so this has to come after it and before
  // decompression starts.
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

// giflib calls this for its reads and takes the return value as the number of bytes delivered.
// Near the end it gives fewer than asked: with 2 left and 5 wanted, 2.
inline int ReadGifFromString(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<TGifReader*>(gif->UserData);
  int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(length), reader->Data->size() - reader->At));
  std::copy_n(reader->Data->data() + reader->At, n, buffer);
  reader->At += static_cast<std::size_t>(n);
  return n;
}

inline TDecoded DecodeGif(const std::string& data, int* paletteSize = nullptr) {
  TGifReader reader{&data};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadGifFromString, &error);
  EXPECT_NE(gif, nullptr);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  TDecoded out{gif->SWidth, gif->SHeight, {}};
  const SavedImage& image = gif->SavedImages[0];
  // An image's own colour map takes precedence over the one for the whole file.
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (paletteSize) *paletteSize = map->ColorCount;
  // Only the first image is read, and it must cover the whole screen for the indices to line up.
  for (int i = 0; i < out.Width * out.Height; ++i) {
    GifColorType c = map->Colors[image.RasterBits[i]];
    out.Pixels.push_back(RGB(c.Red, c.Green, c.Blue));
  }
  DGifCloseFile(gif, &error);
  return out;
}

// Mean of the channels' absolute differences, 0 to 255.
inline double MeanError(const TBitmap& bitmap, const TDecoded& decoded) {
  double sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      auto a = static_cast<std::uint32_t>(bitmap.Pixel(x, y)), b = static_cast<std::uint32_t>(decoded.At(x, y));
      // A single pixel off by 3 in red alone gives 3 / 3 = 1.0.
      for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
  return sum / (3.0 * bitmap.Width() * bitmap.Height());
}


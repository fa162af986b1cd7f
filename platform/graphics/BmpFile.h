#pragma once
// The BMP file format: uncompressed device-independent bitmaps with 1, 4, 8, 24 or 32
// bits per pixel (palette or BGR), rows bottom-up or top-down.
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Graphics.h"

struct TBmpImage {
  int Width = 0;
  int Height = 0;
  int BitCount = 24;
  std::vector<TColor> Pixels;  // rows top-down, RGB colours
};

// EInvalidGraphic for data that is not such a BMP file.
TBmpImage DecodeBmp(std::string_view data);
// A palette of the image's distinct colours for 1, 4 and 8 bits; an image with more
// colours than the palette holds is written with 24 bits.
std::string EncodeBmp(const TBmpImage& image);

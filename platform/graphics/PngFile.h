#pragma once
// PNG files of bitmaps: 8-bit RGB, written through libpng.
#include <string>

#include "platform/graphics/Bitmap.h"

// EInvalidGraphic for an empty bitmap or one libpng cannot encode.
std::string EncodePng(const TBitmap& bitmap);
// EFCreateError when the file cannot be made.
void SavePngFile(const TBitmap& bitmap, const std::string& fileName);

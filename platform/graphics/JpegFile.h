#pragma once
// JPEG files of bitmaps: baseline 8-bit RGB, written through libjpeg-turbo.
#include <string>

#include "platform/graphics/Bitmap.h"

constexpr int kDefaultJpegQuality = 90;

// EInvalidGraphic for an empty bitmap or one too large for JPEG.
std::string EncodeJpeg(const TBitmap& bitmap, int quality = kDefaultJpegQuality);
// Written whole or not at all; EInOutError with the reason when the file cannot be written.
void SaveJpegFile(const TBitmap& bitmap, const std::string& fileName, int quality = kDefaultJpegQuality);

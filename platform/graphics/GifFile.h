#pragma once
// GIF files of bitmaps, written through giflib: a bitmap of up to 256 colours keeps
// them exactly; one of more is reduced to a palette of 256 chosen from its pixels.
#include <string>

#include "platform/graphics/Bitmap.h"

// EInvalidGraphic for an empty bitmap or one too large for GIF.
std::string EncodeGif(const TBitmap& bitmap);
// Written whole or not at all; EInOutError with the reason when the file cannot be written.
void SaveGifFile(const TBitmap& bitmap, const std::string& fileName);

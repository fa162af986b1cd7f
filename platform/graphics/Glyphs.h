#pragma once
// Our own small glyph set for glyph buttons, by number: LoadBmp fills a bitmap with
// glyph number N, GetMaxBmpID is the highest number there is. A glyph is 16 pixels
// high; a bitmap twice as wide holds an enabled and a disabled image side by side.
// Numbers: 4 clear all rows, 8 lookup, 9 date input, 39 staff lookup, 47 delete one
// row, 81 scheme lookup. The bottom-left pixel is the transparent colour.
#include <span>
#include <string_view>

#include "platform/graphics/Bitmap.h"

// False (the bitmap unchanged) for a null bitmap or a number without a glyph.
bool LoadBmp(TBitmap* bitmap, int index);
int GetMaxBmpID();

// Pixel art: one text per row, one character per pixel; each character is coloured by
// its palette entry, and a character without one by the first entry.
struct TPixelColor {
  char Key;
  TColor Color;
};
void PaintPixelArt(TBitmap& bitmap, std::span<const std::string_view> rows, std::span<const TPixelColor> palette);

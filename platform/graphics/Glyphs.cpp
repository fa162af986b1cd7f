/*
 * Draws small button images from character art held in the code. Each character is looked up in a
 * palette and set as one pixel; LoadBmp does this for the built-in glyphs and PaintPixelArt for
 * art given by the caller. Both size the bitmap first and then paint through the same helper. A
 * glyph with a disabled state is painted twice from the same art, the second time with a grey
 * palette.
 */
#include "platform/graphics/Glyphs.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

constexpr int kGlyphSize = 16;
// The corners of the glyphs are drawn in this colour, including the bottom-left pixel that marks
// transparency.
constexpr TColor kBackground = clFuchsia;

using TArt = std::array<std::string_view, kGlyphSize>;

struct TGlyph {
  TArt Art;
  bool WithDisabled;  // a second, grey image beside the first
};

// The background must stay first here and in kGreys, since ColorOf falls back to the first entry.
// A key added here needs a grey partner as well, or it vanishes into the background of the
// disabled image.
constexpr TPixelColor kColors[] = {
    {'.', kBackground}, {'k', clBlack}, {'w', clWhite}, {'c', clSilver}, {'b', clNavy},
    {'r', clRed},       {'y', RGB(255, 204, 153)},
};
// Light keys (w, y) become silver and the others grey, so the shape stays readable without its
// colours.
constexpr TPixelColor kGreys[] = {{'.', kBackground}, {'w', clSilver}, {'k', clGray}, {'c', clGray},
                                  {'b', clGray},      {'r', clGray},   {'y', clSilver}};

const std::map<int, TGlyph>& GlyphSet() {
  // Built once, on the first call. The map is ordered by number, which GetMaxBmpID relies on.
  static const std::map<int, TGlyph> glyphs = {
      {4,
       {{"................", ".kkkkkkkkkkkk...", ".kwwwwwwwwwwk...", ".kkkkkkkkkkkk.r.", ".kwwwwwwwwwwkrr.",
         ".kkkkkkkkkkkrr..", ".kwwwwwwwwwrrk..", ".kkkkkkkkkrrkk..", ".kwwwwwwwrrwwk..", ".kkkkkkkrrkkkk..",
         ".kwwwwwrrwwwwk..", ".kkkkkrrkkkkkk..", ".....rr.........", "....rr..........", "...rr...........",
         "................"},
        true}},
      {8,
       {{"................", "....kkkkk.......", "...kwwwwwk......", "..kwwcwwwwk.....", ".kwwcwwwwwwk....",
         ".kwcwwwwwwwk....", ".kwwwwwwwwwk....", ".kwwwwwwwwwk....", ".kwwwwwwwwwk....", "..kwwwwwwwk.....",
         "...kwwwwwkbb....", "....kkkkk.bbb...", "...........bbb..", "............bbb.", ".............bb.",
         "................"},
        false}},
      {9,
       {{"................", "...k..k..k..k...", ".rrkrrkrrkrrkrr.", ".rrrrrrrrrrrrrr.", ".kkkkkkkkkkkkkk.",
         ".kwwwwwwwwwwwwk.", ".kwkkwkkwkkwkkk.", ".kwwwwwwwwwwwwk.", ".kwkkwkkwkkwkkk.", ".kwwwwwwwwwwwwk.",
         ".kwkkwkkwrrwkkk.", ".kwwwwwwwrrwwwk.", ".kwkkwkkwkkwwwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.",
         "................"},
        false}},
      {39,
       {{"................", "......kkkk......", ".....kyyyyk.....", "....kyyyyyyk....", "....kyyyyyyk....",
         "....kyyyyyyk....", ".....kyyyyk.....", "......kkkk......", "....kkbbbbkk....", "...kbbbbbbbbk...",
         "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kkkkkkkkkkkk..",
         "................"},
        false}},
      {47,
       {{"................", "................", "..rr........rr..", "..rrr......rrr..", "...rrr....rrr...",
         "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......", "......rrrr......", ".....rrrrrr.....",
         "....rrr..rrr....", "...rrr....rrr...", "..rrr......rrr..", "..rr........rr..", "................",
         "................"},
        false}},
      {81,
       {{"................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...", "...kwbbbbwkkkk..",
         "...kwwwwwwwwwk..", "...kwbbbbbbbwk..", "...kwwwwwwwwwk..", "...kwbbbbbbbwk..", "...kwwwwwwwwwk..",
         "...kwbbbbbbbwk..", "...kwwwwwwwwwk..", "...kwbbbbbwwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..",
         "................"},
        false}},
  };
  return glyphs;
}

TColor ColorOf(char key, std::span<const TPixelColor> palette) {
  for (const TPixelColor& entry : palette)
    if (entry.Key == key) return entry.Color;
  // Needs at least one palette entry; PaintPixelArt checks for that before painting.
  return palette.front().Color;
}

void PaintAt(TBitmap& bitmap, int left, int width, std::span<const std::string_view> rows,
             std::span<const TPixelColor> palette) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < width; ++x) {
      // Past the end of a short row the key is '\0', which matches none of the glyph palettes'
      // entries and so gives the background.
      char key = x < static_cast<int>(rows[y].size()) ? rows[y][x] : '\0';
      bitmap.SetPixel(left + x, y, ColorOf(key, palette));
    }
}

}  // namespace

void PaintPixelArt(TBitmap& bitmap, std::span<const std::string_view> rows, std::span<const TPixelColor> palette) {
  int width = 0;
  // The longest row sets the width, so no row is cut off: "ab" and "a?c" make a bitmap 3 wide and
  // 2 high.
  for (std::string_view row : rows) width = std::max(width, static_cast<int>(row.size()));
  bitmap.SetSize(width, static_cast<int>(rows.size()));
  // Without a palette there is no fallback colour, so the bitmap is sized but not painted.
  if (!palette.empty()) PaintAt(bitmap, 0, width, rows, palette);
}

bool LoadBmp(TBitmap* bitmap, int index) {
  // Both refusals come before the first change to the bitmap, so a failed load leaves it as it
  // was.
  if (bitmap == nullptr) return false;
  auto found = GlyphSet().find(index);
  if (found == GlyphSet().end()) return false;
  const TGlyph& glyph = found->second;
  // Glyph 4 has a disabled image and gives 32 by 16 pixels; the others give 16 by 16.
  bitmap->SetSize(glyph.WithDisabled ? 2 * kGlyphSize : kGlyphSize, kGlyphSize);
  PaintAt(*bitmap, 0, kGlyphSize, glyph.Art, kColors);
  if (glyph.WithDisabled) PaintAt(*bitmap, kGlyphSize, kGlyphSize, glyph.Art, kGreys);
  return true;
}

// The last key of the ordered map, 81 with the present set. The numbers have gaps, so a lower
// number can still be refused, such as 5.
int GetMaxBmpID() { return GlyphSet().rbegin()->first; }

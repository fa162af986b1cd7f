#pragma once
// The fonts text is measured and drawn with. Every face a form or layout names is drawn
// in one CJK family found through a font configuration of our own (never the user's),
// so a text has the same size on every machine. Texts are 8-bit in the code page of the
// font's character set; they are laid out here once for measuring and drawing alike.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Metafile.h"
#include "platform/graphics/TextMetrics.h"

QX_EXCEPTION(EFontError, Exception);  // the family text is drawn in is not installed

struct FT_FaceRec_;
struct _cairo_font_face;

// The family a face name is drawn in: "AR PL UMing TW" for the Big5 faces ("新細明體",
// "PMingLiU", ...) and for any other face of the Big5 character set, else
// "AR PL UMing CN". `faceName` is 8-bit in the code page of `charset`.
std::string MappedFontFamily(std::string_view faceName, TFontCharset charset);
// The code page a font's texts are in: 936 for GB2312, 950 for Big5, else the system's.
int FontCodePage(TFontCharset charset);

// A font file loaded for measuring and drawing.
struct TFontFace {
  std::string Family;
  std::string File;
  int Index = 0;
  FT_FaceRec_* Face = nullptr;
  _cairo_font_face* CairoFace = nullptr;  // for drawing
  // The same glyphs emboldened, as the family has no bold face. A PDF embeds each bold
  // glyph once, not its outline at every use.
  _cairo_font_face* CairoBoldFace = nullptr;
  int UnitsPerEm = 1000;
  int Ascent = 800;   // font units above the baseline
  int Descent = 200;  // font units below it
  int UnderlinePosition = -100;
  int UnderlineThickness = 50;
};

// The fonts of the folders given, found through a fontconfig configuration holding
// only those folders.
class TFontLibrary {
 public:
  explicit TFontLibrary(std::vector<std::string> folders);
  ~TFontLibrary();
  TFontLibrary(const TFontLibrary&) = delete;
  TFontLibrary& operator=(const TFontLibrary&) = delete;

  // EFontError naming the family (and the package that holds it) when it is missing.
  const TFontFace& Face(const std::string& family) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// The process's fonts: the folders of the setting QX_FONT_DIRS (':'-separated), else
// the folder of the CJK font package.
const TFontLibrary& Fonts();
// FreeType faces are not shared between threads: hold this while using one.
std::recursive_mutex& FontLock();

// One line of text laid out in its font, in pixels of the font's device, from the
// origin at the top-left of the line.
struct TGlyphRun {
  const TFontFace* Face = nullptr;
  double EmSize = 0;
  std::string Utf8;
  std::vector<unsigned long> Glyphs;
  std::vector<double> X;                // each glyph's pen position
  std::vector<int> ClusterBytes;        // the UTF-8 bytes of each glyph's character
  double Width = 0;
  double Ascent = 0;
  double Descent = 0;
  double Height() const { return Ascent + Descent; }
};
TGlyphRun LayoutText(const TMetafileFont& font, std::string_view text);
// The same run as kept for measuring and drawing, without a copy: hold FontLock while
// using it, and lay out no other text meanwhile.
const TGlyphRun& HeldLayout(const TMetafileFont& font, std::string_view text);

// Text metrics of the real fonts, as drawn.
class TFontTextMetrics : public TTextMetrics {
 public:
  TTextExtent TextExtent(const TFont& font, std::string_view text) const override;
};

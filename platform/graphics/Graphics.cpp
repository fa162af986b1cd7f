/*
 * Implements the font, pen and brush attributes: their setters, copying and published properties.
 * A setter stores a new value and then calls Changed, which fires OnChange; setting the value
 * already held does nothing. A font keeps only its pixel height and works out the point size from
 * it at its own resolution. The published tables also register the names of colours and character
 * sets, so the properties typed with them can be read and written by identifier.
 */
#include "platform/graphics/Graphics.h"

#include <cmath>

namespace {

const TIdentMapEntry kCharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // Multiplying as double keeps a * b from overflowing an int. For 8 points at 96 per inch, 8 * 96
  // / 72 = 10.67 gives 11.
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

void RegisterGraphicsIdents() {
  RegisterIntegerConsts("TColor", ColorIdents());
  RegisterIntegerConsts("TFontCharset", kCharsetIdents);
}

QX_PUBLISHED(TGraphicsObject) { RegisterGraphicsIdents(); }

QX_PUBLISHED(TFont) {
  p.Property("Charset", &TFont::Charset, &TFont::SetCharset).Type("TFontCharset");
  p.Property("Color", &TFont::Color, &TFont::SetColor).Type("TColor");
  p.Property("Height", &TFont::Height, &TFont::SetHeight);
  p.Property("Name", &TFont::Name, &TFont::SetName).Type("TFontName");
  p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Not stored, because it is derived from Height, which is published itself.
  p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::Style, &TFont::SetStyle);
}

TFont::TFont() = default;

// Shared by the font's setters. The field is written before Changed, so a handler already sees the
// new value. The value comes as a copy, so it stays valid even if the caller passed a reference to
// the field itself.
template <class V>
void TFont::Update(V& field, V value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TFont::SetName(const std::string& name) {
  if (!name.empty()) Update(name_, name);
}
void TFont::SetCharset(TFontCharset charset) { Update(charset_, charset); }
void TFont::SetColor(TColor color) { Update(color_, color); }
void TFont::SetHeight(int height) { Update(height_, height); }
// The sign flips because a character height is negative: -11 * 72 / 96 = -8.25 rounds to -8, so
// the size is 8. A positive height gives a negative size.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }
void TFont::SetSize(int size) { SetHeight(-MulDiv(size, pixelsPerInch_, 72)); }
// Height stays and no change is reported, but Size reads differently afterwards: -12 is 9 points
// at 96 and 12 points at 72. Zero and negative values are ignored, which keeps the divisor in Size
// valid.
void TFont::SetPixelsPerInch(int pixelsPerInch) {
  if (pixelsPerInch > 0) pixelsPerInch_ = pixelsPerInch;
}
void TFont::SetStyle(TFontStyles style) { Update(style_, style); }
void TFont::SetPitch(TFontPitch pitch) { Update(pitch_, pitch); }

// Compares the raw pixel heights and leaves the resolution out, so Assign has to check the
// converted height as well.
bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && charset_ == other.charset_ && color_ == other.color_ &&
         height_ == other.height_ && style_ == other.style_ && pitch_ == other.pitch_;
}

void TFont::Assign(TPersistent* source) {
  auto* font = dynamic_cast<TFont*>(source);
  if (font == nullptr) return TGraphicsObject::Assign(source);
  // At equal resolution the height is copied as it is, free of rounding. Otherwise it goes through
  // the point size: -12 at 96 is 9 points, which becomes -75 at 600. The target keeps its own
  // resolution.
  int height = font->pixelsPerInch_ == pixelsPerInch_ ? font->height_ : -MulDiv(font->Size(), pixelsPerInch_, 72);
  if (SameAs(*font) && height == height_) return;
  name_ = font->name_;
  charset_ = font->charset_;
  color_ = font->color_;
  height_ = height;
  style_ = font->style_;
  pitch_ = font->pitch_;
  // Fields are set directly rather than through the setters, so a whole assignment reports one
  // change.
  Changed();
}

QX_PUBLISHED(TPen) {
  // The defaults here equal the initial values of the fields in the class, and the two have to be
  // kept in step.
  p.Property("Color", &TPen::Color, &TPen::SetColor).Type("TColor").Default(clBlack);
  p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  if (width_ == width) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void TPen::Assign(TPersistent* source) {
  auto* pen = dynamic_cast<TPen*>(source);
  if (pen == nullptr) return TGraphicsObject::Assign(source);
  color_ = pen->color_;
  width_ = pen->width_;
  style_ = pen->style_;
  // Reported once for each assignment, even if the pens were equal, unlike TFont::Assign.
  Changed();
}

QX_PUBLISHED(TBrush) {
  p.Property("Color", &TBrush::Color, &TBrush::SetColor).Type("TColor").Default(clWhite);
  p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::SetColor(TColor color) {
  // A clear brush goes on even with its present colour: a clear white brush given clWhite becomes
  // solid and reports a change.
  if (color_ == color && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;  // giving a colour makes the brush paint again
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void TBrush::Assign(TPersistent* source) {
  auto* brush = dynamic_cast<TBrush*>(source);
  if (brush == nullptr) return TGraphicsObject::Assign(source);
  // Copied directly, since SetColor would turn a clear brush solid. The result takes the source's
  // style exactly.
  color_ = brush->color_;
  style_ = brush->style_;
  Changed();
}

#pragma once
// Fonts, pens and brushes: persistent drawing attributes that tell their owner when
// they change (OnChange).
#include <cstdint>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/graphics/Colors.h"

QX_EXCEPTION(EInvalidGraphic, Exception);  // picture data that cannot be read

// Character sets of fonts (published as TFontCharset with these identifiers).
using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
inline constexpr TFontCharset OEM_CHARSET = 255;

// Registers the identifier tables of TColor and TFontCharset with the class library
// (the published classes here call it as their tables are built; again changes nothing).
void RegisterGraphicsIdents();

// Point sizes and pixel heights convert at this fixed resolution.
inline constexpr int ScreenPixelsPerInch = 96;

class TGraphicsObject : public TPersistent {
  QX_CLASS(TGraphicsObject, TPersistent)
  TNotifyEvent OnChange;

 protected:
  void Changed() { OnChange(this); }
};

QX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
QX_SET(TFontStyles, TFontStyle);
QX_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed);

class TFont : public TGraphicsObject {
  QX_CLASS(TFont, TGraphicsObject)
  TFont();

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // Height < 0 is the character height in pixels, Size the point size; either sets both.
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;
  void SetSize(int size);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  // The resolution Size converts at: the screen's, or a page's device resolution. A font
  // assigned from one of another resolution keeps its point size.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int pixelsPerInch);

  void Assign(TPersistent* source) override;
  bool SameAs(const TFont& other) const;

 private:
  template <class V>
  void Update(V& field, V value);
  std::string name_ = "MS Sans Serif";
  TFontCharset charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  int height_ = -11;
  TFontStyles style_;
  TFontPitch pitch_ = fpDefault;
  int pixelsPerInch_ = ScreenPixelsPerInch;
};

QX_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame);

class TPen : public TGraphicsObject {
  QX_CLASS(TPen, TGraphicsObject)
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

QX_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross);

class TBrush : public TGraphicsObject {
  QX_CLASS(TBrush, TGraphicsObject)
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

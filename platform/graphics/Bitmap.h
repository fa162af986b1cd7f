#pragma once
// Bitmaps in memory and the canvas that draws on them. Pixels are held as TColor RGB
// values whatever the pixel format; the format decides how the bitmap is stored in
// BMP data and how a conversion to one bit per pixel maps colours.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Graphics.h"

// Raster operations of CopyRect (CopyMode): the boolean function of pattern (the
// brush), source and destination in bits 16..23, as the Windows ROP3 codes.
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042;
inline constexpr TCopyMode cmDstInvert = 0x00550009;
inline constexpr TCopyMode cmMergeCopy = 0x00C000CA;
inline constexpr TCopyMode cmMergePaint = 0x00BB0226;
inline constexpr TCopyMode cmNotSrcCopy = 0x00330008;
inline constexpr TCopyMode cmNotSrcErase = 0x001100A6;
inline constexpr TCopyMode cmPatCopy = 0x00F00021;
inline constexpr TCopyMode cmPatInvert = 0x005A0049;
inline constexpr TCopyMode cmPatPaint = 0x00FB0A09;
inline constexpr TCopyMode cmSrcAnd = 0x008800C6;
inline constexpr TCopyMode cmSrcCopy = 0x00CC0020;
inline constexpr TCopyMode cmSrcErase = 0x00440328;
inline constexpr TCopyMode cmSrcInvert = 0x00660046;
inline constexpr TCopyMode cmSrcPaint = 0x00EE0086;
inline constexpr TCopyMode cmWhiteness = 0x00FF0062;

class TBitmap;

// Layout of DrawText: horizontal (left unless tfCenter or tfRight) and vertical (top
// unless tfVerticalCenter) placement in the rectangle, one line, "&" as plain text.
enum TTextFormatFlag { tfCenter, tfRight, tfVerticalCenter, tfSingleLine, tfNoPrefix };
using TTextFormat = TSet<TTextFormatFlag>;

// The drawing operations are virtual so that a canvas can record instead of drawing
// (TRecordingCanvas of Canvas.h).
class TCanvas : public TPersistent {
  QX_CLASS(TCanvas, TPersistent)
  explicit TCanvas(TBitmap* target);
  ~TCanvas() override;

  TFont* Font() const { return font_.get(); }
  TPen* Pen() const { return pen_.get(); }
  TBrush* Brush() const { return brush_.get(); }
  TCopyMode CopyMode() const { return copyMode_; }
  void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

  // -1 outside the bitmap; writes outside it are ignored.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // Fills with the brush colour (nothing for a clear brush).
  virtual void FillRect(const TRect& rect);
  // Draws `bitmap` with its top-left corner at (x, y); a transparent bitmap leaves the
  // pixels of its transparent colour out, any other is copied with CopyMode.
  virtual void Draw(int x, int y, const TBitmap* bitmap);
  // Copies `source`'s rectangle `from` onto `to` through CopyMode; both rectangles
  // must have the same size (EInvalidGraphic otherwise).
  virtual void CopyRect(const TRect& to, const TCanvas* source, const TRect& from);
  // The inside in the brush, then the edge in the pen (a clear pen draws no edge).
  virtual void Rectangle(const TRect& rect);
  // A dotted frame that inverts the pixels it covers (drawn twice, it is gone).
  virtual void DrawFocusRect(const TRect& rect);
  // `bitmap`'s rectangle `from` onto `to` (same size), its pixels of `transparent`
  // replaced by the brush colour.
  virtual void BrushCopy(const TRect& to, const TBitmap* bitmap, const TRect& from, TColor transparent);
  // `text` in the font inside `rect`, over what is there.
  virtual void DrawText(const std::string& text, const TRect& rect, TTextFormat format);
  // `text` with its top-left corner at (x, y) on the brush (none for a clear brush);
  // the pen position moves to the end of the text.
  virtual void TextOut(int x, int y, const std::string& text);
  // `rect` filled with the brush, then `text` from (x, y) clipped to `rect`.
  virtual void TextRect(const TRect& rect, int x, int y, const std::string& text);
  // A line in the pen from the pen position up to, not including, (x, y), which
  // becomes the pen position.
  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y) { penPos_ = Point(x, y); }
  virtual void LineTo(int x, int y);
  // The ellipse inside `rect`, filled with the brush and edged with the pen.
  virtual void Ellipse(const TRect& rect);
  // A rectangle with corners rounded by ellipses `cornerWidth` x `cornerHeight`.
  virtual void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight);
  // `bitmap` scaled to fill `rect` (a transparent bitmap leaves its transparent colour out).
  virtual void StretchDraw(const TRect& rect, const TBitmap* bitmap);
  // Measured through the text metrics in force (TextMetrics.h).
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;

 private:
  TBitmap* target_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TCopyMode copyMode_ = cmSrcCopy;
  TPoint penPos_;
};

QX_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom);
QX_ENUM(TTransparentMode, tmAuto, tmFixed);

class TBitmap : public TPersistent {
  QX_CLASS(TBitmap, TPersistent)
  TBitmap();
  ~TBitmap() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Keeps the pixels that still fit; new pixels take the canvas's brush colour.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  bool Empty() const { return width_ == 0 || height_ == 0; }

  TCanvas* Canvas() const { return canvas_.get(); }
  TColor Pixel(int x, int y) const { return canvas_->Pixel(x, y); }
  void SetPixel(int x, int y, TColor color) { canvas_->SetPixel(x, y, color); }

  // Converting to pf1bit (or Monochrome) turns every pixel of the canvas brush's
  // colour white and every other pixel black; other conversions keep the pixels.
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return pixelFormat_ == pf1bit; }
  void SetMonochrome(bool monochrome);

  // tmAuto: the bottom-left pixel (clNone for an empty bitmap); tmFixed: as set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  // BMP file data (1, 4, 8, 24 and 32 bits per pixel, uncompressed).
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  // Another bitmap is copied with its pixels and settings; null empties this one.
  void Assign(TPersistent* source) override;
  // Form text keeps the picture as Data: a 32-bit length followed by the BMP file.
  void DefineProperties(TFiler& filer) override;
  bool SameAs(const TBitmap& other) const;

  TNotifyEvent OnChange;

 private:
  friend class TCanvas;
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  void Changed() { OnChange(this); }
  std::string FormData() const;
  void ReadFormData(const std::string& data);

  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
  TPixelFormat pixelFormat_ = pfDevice;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clDefault;
  bool transparent_ = false;
  std::unique_ptr<TCanvas> canvas_;
};

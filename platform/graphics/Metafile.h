#pragma once
// A recorded page: what was drawn on its canvas, each call with the pen, brush and font
// as they were, kept in the page's own device units so that it can be replayed at any
// size (onto another canvas here, onto a bitmap or a PDF page by the renderer).
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

struct TMetafilePen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

struct TMetafileBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TMetafileFont {
  std::string Name;
  TFontCharset Charset = DEFAULT_CHARSET;
  int Height = -11;  // in the page's device units
  TColor Color = clWindowText;
  TFontStyles Style;
  TFontPitch Pitch = fpDefault;
};

enum class TMetafileOp { FillRect, Rectangle, Ellipse, RoundRect, Line, TextOut, TextRect, DrawText, Picture };

struct TMetafileRecord {
  TMetafileOp Op = TMetafileOp::FillRect;
  // The shape's bounds; TextRect's clip, DrawText's box, Picture's target. TextOut:
  // empty at the text's origin.
  TRect Rect;
  TPoint From, To;      // Line (To excluded); TextOut and TextRect: From is the text's origin
  TPoint Corner;        // RoundRect: the corner ellipse's width and height
  std::string Text;     // 8-bit, in the code page of the font's character set
  TTextFormat Format;   // DrawText
  TMetafilePen Pen;
  TMetafileBrush Brush;
  TMetafileFont Font;
  std::shared_ptr<const TBitmap> Picture;  // a copy taken when it was drawn
};

class TMetafileCanvas;

class TMetafile {
 public:
  // A page `width` x `height` device units at `pixelsPerInch` (the fonts of its
  // canvas convert point sizes at that resolution).
  explicit TMetafile(int width = 0, int height = 0, int pixelsPerInch = ScreenPixelsPerInch);
  TMetafile(const TMetafile& other);
  TMetafile(TMetafile&& other) noexcept;
  TMetafile& operator=(const TMetafile& other);
  TMetafile& operator=(TMetafile&& other) noexcept;
  ~TMetafile();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetSize(int width, int height);

  // Drawing on this canvas records onto the page. Its pen, brush and font start as
  // any canvas's; a copy of the page starts with those of the original.
  TCanvas& Canvas();
  const std::vector<TMetafileRecord>& Records() const { return records_; }
  bool Empty() const { return records_.empty(); }
  void Clear() { records_.clear(); }

  // Replays the page onto `canvas` scaled so that the page fills `dest`.
  void Play(TCanvas& canvas, const TRect& dest) const;
  void Play(TCanvas& canvas) const { Play(canvas, Rect(0, 0, width_, height_)); }

 private:
  friend class TMetafileCanvas;
  int width_;
  int height_;
  int pixelsPerInch_;
  std::vector<TMetafileRecord> records_;
  std::unique_ptr<TMetafileCanvas> canvas_;
};

TMetafilePen PenOf(const TPen& pen);
TMetafileBrush BrushOf(const TBrush& brush);
TMetafileFont FontOf(const TFont& font);

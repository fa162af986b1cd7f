#pragma once
// A canvas that records the drawing calls made on it, with the brush, pen and font as
// they were at each call, so that tests can check what a control paints.
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

enum class TCanvasOp {
  FillRect, Draw, CopyRect, Rectangle, DrawFocusRect, BrushCopy, DrawText,
  TextOut, TextRect, Line, Ellipse, RoundRect, StretchDraw
};

struct TCanvasCall {
  TCanvasOp Op = TCanvasOp::FillRect;
  TRect Rect;    // where it drew (Draw: the bitmap's bounds at its position)
  TRect Source;  // CopyRect and BrushCopy: the rectangle taken
  TPoint From, To;  // Line; TextOut and TextRect: From is the text's origin; RoundRect: To is the corner
  const TBitmap* Bitmap = nullptr;  // Draw, BrushCopy and StretchDraw
  TColor Transparent = clNone;      // BrushCopy
  std::string Text;                 // DrawText, TextOut, TextRect
  TTextFormat Format;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;
  TColor PenColor = clBlack;
  TPenStyle PenStyle = psSolid;
  TColor FontColor = clWindowText;
  TFontStyles FontStyle;
};

class TRecordingCanvas : public TCanvas {
 public:
  TRecordingCanvas() : TCanvas(nullptr) {}

  const std::vector<TCanvasCall>& Calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<TCanvasCall> CallsOf(TCanvasOp op) const;
  void Clear() { calls_.clear(); }

  void FillRect(const TRect& rect) override;
  void Draw(int x, int y, const TBitmap* bitmap) override;
  void CopyRect(const TRect& to, const TCanvas* source, const TRect& from) override;
  void Rectangle(const TRect& rect) override;
  void DrawFocusRect(const TRect& rect) override;
  void BrushCopy(const TRect& to, const TBitmap* bitmap, const TRect& from, TColor transparent) override;
  void DrawText(const std::string& text, const TRect& rect, TTextFormat format) override;
  void TextOut(int x, int y, const std::string& text) override;
  void TextRect(const TRect& rect, int x, int y, const std::string& text) override;
  void LineTo(int x, int y) override;
  void Ellipse(const TRect& rect) override;
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override;
  void StretchDraw(const TRect& rect, const TBitmap* bitmap) override;

 private:
  TCanvasCall& Record(TCanvasOp op, const TRect& rect);
  std::vector<TCanvasCall> calls_;
};

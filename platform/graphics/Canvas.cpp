// The bitmap canvas's shapes and text, and the recording canvas.
#include "platform/graphics/Canvas.h"

#include "platform/graphics/CairoRender.h"
#include "platform/graphics/TextMetrics.h"

// The frame lies inside the rectangle, over the edge of the fill: for (60, 20) to (90, 40) it
// takes columns 60 and 89 and rows 20 and 39. An empty rectangle has no such edge, as Bottom - 1
// would lie above Top, so it returns before the loops.
void TCanvas::Rectangle(const TRect& rect) {
  FillRect(rect);
  if (pen_->Style() == psClear || rect.IsEmpty()) return;
  TColor color = pen_->Color();
  for (int x = rect.Left; x < rect.Right; ++x) {
    SetPixel(x, rect.Top, color);
    SetPixel(x, rect.Bottom - 1, color);
  }
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    SetPixel(rect.Left, y, color);
    SetPixel(rect.Right - 1, y, color);
  }
}

// Inverts every second pixel along the edge, so a second call with the same rectangle brings the
// old picture back. That holds only while no pixel is inverted twice in one call.
void TCanvas::DrawFocusRect(const TRect& rect) {
  auto invert = [this](int x, int y) {
    TColor c = Pixel(x, y);
    // Pixel gives -1 where there is no pixel to read, and inverting that would produce a false
    // colour.
    if (c != -1) SetPixel(x, y, c ^ 0xFFFFFF);
  };
  for (int x = rect.Left; x < rect.Right; x += 2) {
    invert(x, rect.Top);
    // In a rectangle one row high the bottom row is the top row, and a second inversion would undo
    // the first. The columns below are guarded in the same way.
    if (rect.Bottom - 1 > rect.Top) invert(x, rect.Bottom - 1);
  }
  // The rows have already done the corners, so the sides start two below Top and stop before the
  // last row. A 4 by 4 rectangle at the origin gets x 0 and 2 in rows 0 and 3, then y 2 in columns
  // 0 and 3.
  for (int y = rect.Top + 2; y < rect.Bottom - 1; y += 2) {
    invert(rect.Left, y);
    if (rect.Right - 1 > rect.Left) invert(rect.Right - 1, y);
  }
}

// Copies pixel by pixel without scaling, putting the brush's colour where the source has the
// transparent one. The sizes are checked first, so a mismatch throws even when there is no bitmap.
void TCanvas::BrushCopy(const TRect& to, const TBitmap* bitmap, const TRect& from, TColor transparent) {
  if (to.Width() != from.Width() || to.Height() != from.Height())
    throw EInvalidGraphic("BrushCopy needs rectangles of the same size");
  if (bitmap == nullptr) return;
  // Both are resolved to plain RGB once, before the loops, so that the key can be compared with
  // what Pixel returns.
  TColor key = ColorToRGB(transparent), fill = ColorToRGB(brush_->Color());
  for (int dy = 0; dy < from.Height(); ++dy)
    for (int dx = 0; dx < from.Width(); ++dx) {
      TColor c = bitmap->Pixel(from.Left + dx, from.Top + dy);
      if (c != -1) SetPixel(to.Left + dx, to.Top + dy, c == key ? fill : c);
    }
}

namespace {

// A call on a bitmap's canvas, drawn by the page renderer.
TMetafileRecord CallOf(const TCanvas& canvas, TMetafileOp op, const TRect& rect) {
  // Pen, brush and font go along with every call because PaintRecord is given only the bitmap and
  // the record, not the canvas. The caller adds what its own operation needs.
  TMetafileRecord r;
  r.Op = op;
  r.Rect = rect;
  r.Pen = PenOf(*canvas.Pen());
  r.Brush = BrushOf(*canvas.Brush());
  r.Font = FontOf(*canvas.Font());
  return r;
}

}  // namespace

void TCanvas::DrawText(const std::string& text, const TRect& rect, TTextFormat format) {
  if (target_ == nullptr) return;
  TMetafileRecord r = CallOf(*this, TMetafileOp::DrawText, rect);
  r.Text = text;
  r.Format = format;
  PaintRecord(*target_, r);
}

// The place travels in From, as the bounds have no size. The pen moves on even without a target,
// so code that continues from PenPos works the same on a canvas that draws nothing.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (target_ != nullptr) {
    TMetafileRecord r = CallOf(*this, TMetafileOp::TextOut, Bounds(x, y, 0, 0));
    r.From = Point(x, y);
    r.Text = text;
    PaintRecord(*target_, r);
  }
  MoveTo(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  if (target_ == nullptr) return;
  TMetafileRecord r = CallOf(*this, TMetafileOp::TextRect, rect);
  r.From = Point(x, y);
  r.Text = text;
  PaintRecord(*target_, r);
}

void TCanvas::LineTo(int x, int y) {
  if (target_ != nullptr) {
    TMetafileRecord r = CallOf(*this, TMetafileOp::Line, {});
    // Taken before MoveTo below, which overwrites the start of the line.
    r.From = PenPos();
    r.To = Point(x, y);
    PaintRecord(*target_, r);
  }
  MoveTo(x, y);
}

void TCanvas::Ellipse(const TRect& rect) {
  if (target_ != nullptr) PaintRecord(*target_, CallOf(*this, TMetafileOp::Ellipse, rect));
}

void TCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  if (target_ == nullptr) return;
  TMetafileRecord r = CallOf(*this, TMetafileOp::RoundRect, rect);
  r.Corner = Point(cornerWidth, cornerHeight);
  PaintRecord(*target_, r);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap* bitmap) {
  if (target_ == nullptr || bitmap == nullptr || bitmap->Empty()) return;
  TMetafileRecord r = CallOf(*this, TMetafileOp::Picture, rect);
  // The record holds a shared_ptr but the bitmap still belongs to the caller; the empty deleter
  // keeps `r` from deleting it on return.
  r.Picture = std::shared_ptr<const TBitmap>(bitmap, [](const TBitmap*) {});  // drawn at once, not kept
  PaintRecord(*target_, r);
}

// The :: is needed: without it the name would find this member and not the free function that
// measures with a font.
int TCanvas::TextWidth(std::string_view text) const { return ::TextWidth(*font_, text); }

int TCanvas::TextHeight(std::string_view text) const { return ::TextHeight(*font_, text); }

// Returns copies in the order of recording, and an empty vector when there was no such call.
std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasOp op) const {
  std::vector<TCanvasCall> found;
  for (const TCanvasCall& call : calls_)
    if (call.Op == op) found.push_back(call);
  return found;
}

// Copies the colours and styles as they are now, so later changes to the brush, pen or font do not
// alter calls already recorded. Callers fill in the rest through the returned reference at once.
TCanvasCall& TRecordingCanvas::Record(TCanvasOp op, const TRect& rect) {
  TCanvasCall& call = calls_.emplace_back();
  call.Op = op;
  call.Rect = rect;
  call.BrushColor = Brush()->Color();
  call.BrushStyle = Brush()->Style();
  call.PenColor = Pen()->Color();
  call.PenStyle = Pen()->Style();
  call.FontColor = Font()->Color();
  call.FontStyle = Font()->Style();
  return call;
}

void TRecordingCanvas::FillRect(const TRect& rect) { Record(TCanvasOp::FillRect, rect); }

void TRecordingCanvas::Draw(int x, int y, const TBitmap* bitmap) {
  // A null bitmap is still recorded, with a rectangle of no size at (x, y).
  int w = bitmap ? bitmap->Width() : 0, h = bitmap ? bitmap->Height() : 0;
  Record(TCanvasOp::Draw, Bounds(x, y, w, h)).Bitmap = bitmap;
}

// Only the two rectangles are kept; which canvas was the source is not recorded.
void TRecordingCanvas::CopyRect(const TRect& to, const TCanvas*, const TRect& from) {
  Record(TCanvasOp::CopyRect, to).Source = from;
}

void TRecordingCanvas::Rectangle(const TRect& rect) { Record(TCanvasOp::Rectangle, rect); }

void TRecordingCanvas::DrawFocusRect(const TRect& rect) { Record(TCanvasOp::DrawFocusRect, rect); }

void TRecordingCanvas::BrushCopy(const TRect& to, const TBitmap* bitmap, const TRect& from, TColor transparent) {
  TCanvasCall& call = Record(TCanvasOp::BrushCopy, to);
  call.Source = from;
  call.Bitmap = bitmap;
  call.Transparent = transparent;
}

void TRecordingCanvas::DrawText(const std::string& text, const TRect& rect, TTextFormat format) {
  TCanvasCall& call = Record(TCanvasOp::DrawText, rect);
  call.Text = text;
  call.Format = format;
}

void TRecordingCanvas::TextOut(int x, int y, const std::string& text) {
  TCanvasCall& call = Record(TCanvasOp::TextOut, Bounds(x, y, 0, 0));
  call.From = Point(x, y);
  call.Text = text;
  // Moves the pen as the drawing canvas does, so a LineTo that follows records the same start.
  MoveTo(x + TextWidth(text), y);
}

void TRecordingCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  TCanvasCall& call = Record(TCanvasOp::TextRect, rect);
  call.From = Point(x, y);
  call.Text = text;
}

void TRecordingCanvas::LineTo(int x, int y) {
  TCanvasCall& call = Record(TCanvasOp::Line, {});
  call.From = PenPos();
  call.To = Point(x, y);
  MoveTo(x, y);
}

void TRecordingCanvas::Ellipse(const TRect& rect) { Record(TCanvasOp::Ellipse, rect); }

void TRecordingCanvas::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  // The corner size is kept in To, whereas the page record has a field Corner for it.
  Record(TCanvasOp::RoundRect, rect).To = Point(cornerWidth, cornerHeight);
}

void TRecordingCanvas::StretchDraw(const TRect& rect, const TBitmap* bitmap) {
  // Null and empty bitmaps are recorded too, while the drawing canvas skips them.
  Record(TCanvasOp::StretchDraw, rect).Bitmap = bitmap;
}

/*
 * Records drawing calls as data and replays them later at another size. The page's canvas
 * overrides the drawing methods so that what is drawn becomes a record holding the call's
 * arguments and a snapshot of pen, brush and font. Play walks the records in order, sets that
 * state on the target canvas and repeats the call with scaled coordinates. The canvas keeps a
 * pointer to the page it records onto, so copying and moving a page must keep the two in step.
 */
#include "platform/graphics/Metafile.h"

#include <cmath>
#include <cstdlib>

TMetafilePen PenOf(const TPen& pen) { return {pen.Color(), pen.Width(), pen.Style()}; }

TMetafileBrush BrushOf(const TBrush& brush) { return {brush.Color(), brush.Style()}; }

TMetafileFont FontOf(const TFont& font) {
  return {font.Name(), font.Charset(), font.Height(), font.Color(), font.Style(), font.Pitch()};
}

namespace {

std::shared_ptr<const TBitmap> CopyOf(const TBitmap* bitmap) {
  auto copy = std::make_shared<TBitmap>();
  // Assign takes a non-const pointer, hence the cast.
  copy->Assign(const_cast<TBitmap*>(bitmap));
  return copy;
}

// A bitmap of `canvas`'s pixels in `from`, those of `transparent` turned into `fill`.
std::shared_ptr<const TBitmap> PixelsOf(const TCanvas& canvas, const TRect& from, TColor transparent = clNone,
                                        TColor fill = clNone) {
  auto copy = std::make_shared<TBitmap>();
  copy->SetSize(from.Width(), from.Height());
  // Pixels hold plain RGB, so the key is resolved to that first. With clNone the key is -1, which
  // no pixel matches because the loop turns -1 into white before comparing.
  TColor key = transparent == clNone ? -1 : ColorToRGB(transparent);
  for (int y = 0; y < from.Height(); ++y)
    for (int x = 0; x < from.Width(); ++x) {
      TColor c = canvas.Pixel(from.Left + x, from.Top + y);
      if (c == -1) c = clWhite;  // outside the source
      copy->SetPixel(x, y, c == key ? fill : c);
    }
  return copy;
}

void CheckSameSize(const TRect& to, const TRect& from, const char* what) {
  if (to.Width() != from.Width() || to.Height() != from.Height())
    throw EInvalidGraphic(std::string(what) + " needs rectangles of the same size");
}

// Page units to the units of the rectangle the page is played into.
class TPageScale {
 public:
  // A page without a width or height takes that of `dest`, which makes the factor on that axis 1.
  TPageScale(const TRect& dest, int width, int height)
      : dest_(dest), width_(width > 0 ? width : dest.Width()), height_(height > 0 ? height : dest.Height()) {}

  int X(int x) const { return dest_.Left + Scale(x, dest_.Width(), width_); }
  int Y(int y) const { return dest_.Top + Scale(y, dest_.Height(), height_); }
  TPoint Of(TPoint p) const { return Point(X(p.X), Y(p.Y)); }
  // Edges are scaled, not sizes, so rectangles that touch on the page still touch after rounding.
  TRect Of(const TRect& r) const { return Rect(X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)); }
  int Width(int w) const { return Scale(w, dest_.Width(), width_); }
  int Height(int h) const { return Scale(h, dest_.Height(), height_); }
  // A pen or a font never scales away to nothing.
  int Thickness(int w) const { return w > 0 ? std::max(1, Width(w)) : w; }
  int FontHeight(int h) const {
    // The size is scaled without its sign, which is put back afterwards: -20 at half size gives
    // -10, and -3 at a hundredth gives -1.
    int scaled = Height(std::abs(h));
    return (h < 0 ? -1 : 1) * std::max(1, scaled);
  }

 private:
  static int Scale(int v, int to, int from) {
    if (from == 0 || to == from) return v;
    // The product is formed as a double so that it cannot overflow an int; halves round away from
    // zero, so 15 at half size gives 8.
    return static_cast<int>(std::lround(static_cast<double>(v) * to / from));
  }
  TRect dest_;
  int width_;
  int height_;
};

void ApplyState(TCanvas& canvas, const TMetafileRecord& record, const TPageScale& scale) {
  TPen& pen = *canvas.Pen();
  pen.SetColor(record.Pen.Color);
  pen.SetWidth(scale.Thickness(record.Pen.Width));
  pen.SetStyle(record.Pen.Style);
  TBrush& brush = *canvas.Brush();
  brush.SetColor(record.Brush.Color);
  brush.SetStyle(record.Brush.Style);
  TFont& font = *canvas.Font();
  font.SetName(record.Font.Name);
  font.SetCharset(record.Font.Charset);
  font.SetHeight(scale.FontHeight(record.Font.Height));
  font.SetColor(record.Font.Color);
  font.SetStyle(record.Font.Style);
  font.SetPitch(record.Font.Pitch);
}

void PlayRecord(TCanvas& canvas, const TMetafileRecord& r, const TPageScale& s) {
  switch (r.Op) {
    case TMetafileOp::FillRect: canvas.FillRect(s.Of(r.Rect)); break;
    case TMetafileOp::Rectangle: canvas.Rectangle(s.Of(r.Rect)); break;
    case TMetafileOp::Ellipse: canvas.Ellipse(s.Of(r.Rect)); break;
    case TMetafileOp::RoundRect:
      // The corner is a size, not a position, so it is scaled without the offset of `dest`: 10 x 8
      // becomes 5 x 4 at half size.
      canvas.RoundRect(s.Of(r.Rect), s.Width(r.Corner.X), s.Height(r.Corner.Y));
      break;
    case TMetafileOp::Line:
      canvas.MoveTo(s.X(r.From.X), s.Y(r.From.Y));
      canvas.LineTo(s.X(r.To.X), s.Y(r.To.Y));
      break;
    case TMetafileOp::TextOut: canvas.TextOut(s.X(r.From.X), s.Y(r.From.Y), r.Text); break;
    case TMetafileOp::TextRect: canvas.TextRect(s.Of(r.Rect), s.X(r.From.X), s.Y(r.From.Y), r.Text); break;
    case TMetafileOp::DrawText: canvas.DrawText(r.Text, s.Of(r.Rect), r.Format); break;
    case TMetafileOp::Picture: canvas.StretchDraw(s.Of(r.Rect), r.Picture.get()); break;
  }
}

}  // namespace

// Records every drawing call onto its page instead of drawing.
class TMetafileCanvas : public TCanvas {
 public:
  explicit TMetafileCanvas(TMetafile& page) : TCanvas(nullptr), page_(&page) {
    Font()->SetPixelsPerInch(page.PixelsPerInch());
  }
  void Attach(TMetafile& page) { page_ = &page; }

  void FillRect(const TRect& rect) override { Record(TMetafileOp::FillRect, rect); }
  void Rectangle(const TRect& rect) override { Record(TMetafileOp::Rectangle, rect); }
  void Ellipse(const TRect& rect) override { Record(TMetafileOp::Ellipse, rect); }
  void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override {
    Record(TMetafileOp::RoundRect, rect).Corner = Point(cornerWidth, cornerHeight);
  }
  void LineTo(int x, int y) override {
    TMetafileRecord& r = Record(TMetafileOp::Line, {});
    // The start must be read before MoveTo below replaces it; consecutive LineTo calls then join
    // up.
    r.From = PenPos();
    r.To = Point(x, y);
    MoveTo(x, y);
  }
  void TextOut(int x, int y, const std::string& text) override {
    TMetafileRecord& r = Record(TMetafileOp::TextOut, Bounds(x, y, 0, 0));
    r.From = Point(x, y);
    r.Text = text;
    MoveTo(x + TextWidth(text), y);
  }
  void TextRect(const TRect& rect, int x, int y, const std::string& text) override {
    TMetafileRecord& r = Record(TMetafileOp::TextRect, rect);
    r.From = Point(x, y);
    r.Text = text;
  }
  void DrawText(const std::string& text, const TRect& rect, TTextFormat format) override {
    TMetafileRecord& r = Record(TMetafileOp::DrawText, rect);
    r.Text = text;
    r.Format = format;
  }
  void StretchDraw(const TRect& rect, const TBitmap* bitmap) override {
    // The right side of an assignment is evaluated first since C++17, so a copy that throws leaves
    // no record without a picture.
    if (bitmap != nullptr && !bitmap->Empty()) Record(TMetafileOp::Picture, rect).Picture = CopyOf(bitmap);
  }
  void Draw(int x, int y, const TBitmap* bitmap) override {
    if (bitmap != nullptr) StretchDraw(Bounds(x, y, bitmap->Width(), bitmap->Height()), bitmap);
  }
  void CopyRect(const TRect& to, const TCanvas* source, const TRect& from) override {
    CheckSameSize(to, from, "CopyRect");
    if (source != nullptr && !from.IsEmpty()) Record(TMetafileOp::Picture, to).Picture = PixelsOf(*source, from);
  }
  void BrushCopy(const TRect& to, const TBitmap* bitmap, const TRect& from, TColor transparent) override {
    CheckSameSize(to, from, "BrushCopy");
    if (bitmap == nullptr || from.IsEmpty()) return;
    Record(TMetafileOp::Picture, to).Picture = PixelsOf(*bitmap->Canvas(), from, transparent, Brush()->Color());
  }
  // An inverting frame means nothing on a page.
  void DrawFocusRect(const TRect&) override {}

 private:
  // The reference holds only until the next record is added, since the vector may then move its
  // elements; callers fill in their fields at once.
  TMetafileRecord& Record(TMetafileOp op, const TRect& rect) {
    TMetafileRecord& r = page_->records_.emplace_back();
    r.Op = op;
    r.Rect = rect;
    r.Pen = PenOf(*Pen());
    r.Brush = BrushOf(*Brush());
    r.Font = FontOf(*Font());
    return r;
  }
  TMetafile* page_;
};

TMetafile::TMetafile(int width, int height, int pixelsPerInch)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixelsPerInch_(pixelsPerInch > 0 ? pixelsPerInch : ScreenPixelsPerInch) {}

// A canvas points at one page, so the copy gets its own and takes over only pen, brush and font,
// not the pen position. Pictures are shared, which works because records hold them as const.
TMetafile::TMetafile(const TMetafile& other)
    : width_(other.width_), height_(other.height_), pixelsPerInch_(other.pixelsPerInch_),
      records_(other.records_) {
  if (other.canvas_ == nullptr) return;
  TCanvas& canvas = Canvas();
  canvas.Pen()->Assign(other.canvas_->Pen());
  canvas.Brush()->Assign(other.canvas_->Brush());
  canvas.Font()->Assign(other.canvas_->Font());
}

TMetafile::TMetafile(TMetafile&& other) noexcept
    : width_(other.width_), height_(other.height_), pixelsPerInch_(other.pixelsPerInch_),
      records_(std::move(other.records_)), canvas_(std::move(other.canvas_)) {
  // Without this the canvas would go on recording onto `other`. References to it obtained earlier
  // now record onto this page.
  if (canvas_) canvas_->Attach(*this);
  other.records_.clear();
}

TMetafile& TMetafile::operator=(const TMetafile& other) {
  // The copy is completed before anything here changes, so one that throws leaves this page as it
  // was.
  if (this != &other) *this = TMetafile(other);
  return *this;
}

TMetafile& TMetafile::operator=(TMetafile&& other) noexcept {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  pixelsPerInch_ = other.pixelsPerInch_;
  records_ = std::move(other.records_);
  // Destroys the canvas this page had, so a reference from an earlier Canvas() call must be
  // fetched again.
  canvas_ = std::move(other.canvas_);
  if (canvas_) canvas_->Attach(*this);
  other.records_.clear();
  return *this;
}

// Defined here because deleting the canvas needs its complete type, which the header only
// declares.
TMetafile::~TMetafile() = default;

void TMetafile::SetSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

TCanvas& TMetafile::Canvas() {
  // Made on first use, so that a moved-from page costs nothing until drawn on again.
  if (canvas_ == nullptr) canvas_ = std::make_unique<TMetafileCanvas>(*this);
  return *canvas_;
}

// Leaves the target with the state of the last record. `canvas` must not be this page's own:
// recording appends to the vector being walked.
void TMetafile::Play(TCanvas& canvas, const TRect& dest) const {
  TPageScale scale(dest, width_, height_);
  for (const TMetafileRecord& record : records_) {
    ApplyState(canvas, record, scale);
    PlayRecord(canvas, record, scale);
  }
}

/*
 * Prints the controls of a report onto a printer canvas: texts, expressions, memos, system data,
 * pictures and shapes. The work has two steps: PrepareValue fixes the value and returns the height
 * wanted in printer pixels, then Print draws at a given origin and height. For labels the second
 * step depends on the first, since Print draws the lines that PrepareValue wrapped. The label
 * classes differ mainly in ValueText, which supplies the text that TQRCustomLabel measures, aligns
 * and draws. Sizes of controls are in design pixels and go through context.ToPrinter. All drawing
 * shares the canvas's pen, brush and font, so each step sets what it needs.
 */
#include "platform/qrep/QRCtrls.h"

#include <algorithm>

#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRPublish.h"
#include "platform/rtl/DateTime.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Publish.h"

namespace {

// Splits `text` into the lines that fit `width` printer pixels: at line breaks, then
// after the last blank that still fits, else before the character that does not fit
// (a line holds at least one character).
std::vector<std::string> WrapText(const TCanvas& canvas, std::string_view text, int width, bool wrap) {
  // The result has at least one line, even for empty text. A line break at the very end adds none,
  // while blank lines in between are kept: "a\n\nb" gives "a", "" and "b".
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = DbcsFindAny(text, "\r\n", start);
    std::string_view paragraph = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (!wrap) {
      lines.emplace_back(paragraph);
    } else {
      // The body runs once even for an empty paragraph, which is how a blank line gets its entry.
      // Example with characters 10 wide: "ab cd ef" in 50 gives "ab cd" and "ef"; in 40 the "d"
      // does not fit, so the cut goes back to the blank and gives "ab", "cd" and "ef".
      do {
        std::size_t pos = 0, lastBlank = std::string_view::npos;
        int used = 0;
        while (pos < paragraph.size()) {
          // Steps by whole characters, so a character of several bytes is not cut in two.
          const std::size_t len = DbcsCharLen(paragraph, pos);
          const int w = canvas.TextWidth(paragraph.substr(pos, len));
          // The first character is taken even when it is wider than the line; otherwise nothing
          // would be consumed and the loop would not end.
          if (used + w > width && pos > 0) break;
          if (paragraph[pos] == ' ') lastBlank = pos;
          used += w;
          pos += len;
        }
        // Without a usable blank the line is cut before the character that did not fit, and
        // nothing is dropped. A blank at position 0 is not usable, as cutting there would give an
        // empty line.
        std::size_t cut = pos, next = pos;
        if (pos < paragraph.size() && paragraph[pos] == ' ') {
          next = pos + 1;  // the blank at the break goes
        } else if (pos < paragraph.size() && lastBlank != std::string_view::npos && lastBlank > 0) {
          cut = lastBlank;
          next = lastBlank + 1;
        }
        lines.emplace_back(paragraph.substr(0, cut));
        paragraph = paragraph.substr(next);
      } while (!paragraph.empty());
    }
    if (end == std::string_view::npos) break;
    // CR LF counts as one break, a lone CR or LF as one too.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (start >= text.size()) break;
  }
  return lines;
}

void UsePen(TCanvas& canvas, const TQRPrintContext& context, TColor color, int width, TPenStyle style) {
  canvas.Pen()->SetColor(color);
  // Kept at one printer pixel or more, so a thin pen does not vanish when scaled.
  canvas.Pen()->SetWidth(std::max(1, context.ToPrinter(width)));
  canvas.Pen()->SetStyle(style);
}

// A line of the pen's width along one edge of `rect`, drawn as a filled strip so that
// it lies exactly inside the rectangle.
enum class TEdge { Top, Bottom, Left, Right, MiddleHorizontal, MiddleVertical };
// Uses the canvas pen as it stands, so UsePen has to come first. A solid edge changes the canvas
// brush to the pen's colour and leaves it so; whoever fills afterwards must set the brush again.
void DrawEdge(TCanvas& canvas, const TRect& rect, TEdge edge) {
  const int w = canvas.Pen()->Width();
  TRect strip = rect;
  switch (edge) {
    case TEdge::Top: strip.Bottom = rect.Top + w; break;
    case TEdge::Bottom: strip.Top = rect.Bottom - w; break;
    case TEdge::Left: strip.Right = rect.Left + w; break;
    case TEdge::Right: strip.Left = rect.Right - w; break;
    // The strip is centred across the rectangle: with a height of 20 and a pen of 4 it covers 8 to
    // 12 from the top.
    case TEdge::MiddleHorizontal: strip.Top = rect.Top + (rect.Height() - w) / 2; strip.Bottom = strip.Top + w; break;
    case TEdge::MiddleVertical: strip.Left = rect.Left + (rect.Width() - w) / 2; strip.Right = strip.Left + w; break;
  }
  const TPenStyle style = canvas.Pen()->Style();
  if (style == psClear) return;
  if (style == psSolid || style == psInsideFrame) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(canvas.Pen()->Color());
    canvas.FillRect(strip);
    return;
  }
  // A dashed or dotted edge is stroked along the strip's middle so the pattern shows.
  const bool horizontal = strip.Width() >= strip.Height();
  // The strip's longer side gives the direction of the stroke.
  const int mid = horizontal ? strip.Top + strip.Height() / 2 : strip.Left + strip.Width() / 2;
  if (horizontal) {
    canvas.MoveTo(strip.Left, mid);
    canvas.LineTo(strip.Right, mid);
  } else {
    canvas.MoveTo(mid, strip.Top);
    canvas.LineTo(mid, strip.Bottom);
  }
}

// The pen is the shape's own, in design pixels, and is scaled by UsePen. Only the closed shapes
// take the brush; the line shapes go through DrawEdge, which sets the canvas brush itself.
void DrawQRShape(TQRPrintContext& context, TQRShapeType shape, const TPen& pen, TBrush& brush, const TRect& box) {
  TCanvas& canvas = context.Canvas();
  UsePen(canvas, context, pen.Color(), pen.Width(), pen.Style());
  switch (shape) {
    case qrsHorLine: return DrawEdge(canvas, box, TEdge::MiddleHorizontal);
    case qrsVertLine: return DrawEdge(canvas, box, TEdge::MiddleVertical);
    case qrsTopAndBottom:
      DrawEdge(canvas, box, TEdge::Top);
      return DrawEdge(canvas, box, TEdge::Bottom);
    case qrsRightAndLeft:
      DrawEdge(canvas, box, TEdge::Left);
      return DrawEdge(canvas, box, TEdge::Right);
    case qrsCircle:
      canvas.Brush()->Assign(&brush);
      return canvas.Ellipse(box);
    case qrsRoundRect: {
      canvas.Brush()->Assign(&brush);
      // A quarter of the shorter side, so the rounding stays in proportion: a box of 200 by 80
      // gets 20.
      const int corner = std::min(box.Width(), box.Height()) / 4;
      return canvas.RoundRect(box, corner, corner);
    }
    case qrsRectangle:
      canvas.Brush()->Assign(&brush);
      return canvas.Rectangle(box);
  }
}

void DrawQRPicture(TQRPrintContext& context, const TRect& target, const TBitmap& picture) {
  context.Canvas().StretchDraw(target, &picture);
}

}  // namespace

void DrawQRFrame(TQRPrintContext& context, const TQRFrame& frame, const TRect& rect) {
  // With no edge to draw, the canvas pen is left as it was.
  if (!frame.AnyFrame()) return;
  TCanvas& canvas = context.Canvas();
  UsePen(canvas, context, frame.Color, frame.Width, frame.Style);
  if (frame.DrawTop) DrawEdge(canvas, rect, TEdge::Top);
  if (frame.DrawBottom) DrawEdge(canvas, rect, TEdge::Bottom);
  if (frame.DrawLeft) DrawEdge(canvas, rect, TEdge::Left);
  if (frame.DrawRight) DrawEdge(canvas, rect, TEdge::Right);
}

// --- TQRPrintable --------------------------------------------------------------------

QX_PUBLISHED(TQRPrintable) {}

TQRPrintable::TQRPrintable(TComponent* owner) : TGraphicControl(owner), frame_(std::make_unique<TQRFrame>()) {
  SetBounds(0, 0, 65, 17);
  SetColor(clWhite);
}

TQRPrintable::~TQRPrintable() = default;

// Null when the control lies on something other than a band; ParentReport then returns null as
// well.
TQRCustomBand* TQRPrintable::ParentBand() const { return dynamic_cast<TQRCustomBand*>(Parent()); }

TQuickRep* TQRPrintable::ParentReport() const {
  TQRCustomBand* band = ParentBand();
  return band ? band->ParentReport() : nullptr;
}

int TQRPrintable::PrepareValue(TQRPrintContext& context) { return context.ToPrinter(Height()); }

// Origin and height are already printer pixels, while Width() is in design pixels and is converted
// here. The frame comes after the background, which would otherwise paint over it.
void TQRPrintable::Print(TQRPrintContext& context, TPoint origin, int height) {
  const TRect rect = Rect(origin.X, origin.Y, origin.X + context.ToPrinter(Width()), origin.Y + height);
  FillBackground(context, rect);
  DrawFrame(context, rect);
}

void TQRPrintable::FillBackground(TQRPrintContext& context, const TRect& rect) const {
  // A transparent control leaves what is already printed beneath it visible.
  if (transparent_) return;
  TCanvas& canvas = context.Canvas();
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);
}

void TQRPrintable::DrawFrame(TQRPrintContext& context, const TRect& rect) const {
  DrawQRFrame(context, *frame_, rect);
}

// --- Labels --------------------------------------------------------------------------

QX_PUBLISHED(TQRCustomLabel) {}

TQRCustomLabel::TQRCustomLabel(TComponent* owner) : TQRPrintable(owner) {}

std::string TQRCustomLabel::ValueText(TQRPrintContext&) { return Caption(); }

// Takes the text from ValueText, lets OnPrint change it through the reference, and only then
// measures, so wrapping and height follow the changed text. The lines and the line height are kept
// for Print.
int TQRCustomLabel::PrepareValue(TQRPrintContext& context) {
  std::string text = ValueText(context);
  OnPrint(this, text);
  printed_ = std::move(text);
  // The font must be selected before anything is measured, because TextHeight and TextWidth answer
  // for the canvas's current font.
  context.SelectFont(*Font());
  const TCanvas& canvas = context.Canvas();
  lineHeight_ = canvas.TextHeight("W");
  // An auto-sized text grows sideways instead of wrapping.
  lines_ = WrapText(canvas, printed_, context.ToPrinter(Width()), WordWrap() && !AutoSize());
  const int designed = context.ToPrinter(Height());
  // Without AutoStretch the designed height stands, and Print leaves out lines that do not fit.
  // With it, three lines of 40 in a designed height of 70 ask for 120.
  if (!AutoStretch()) return designed;
  return std::max(designed, lineHeight_ * static_cast<int>(lines_.size()));
}

void TQRCustomLabel::Print(TQRPrintContext& context, TPoint origin, int height) {
  TCanvas& canvas = context.Canvas();
  // Selected again, since other controls may have changed the shared canvas's font after
  // PrepareValue measured with it.
  context.SelectFont(*Font());
  const int width = context.ToPrinter(Width());
  TRect box = Rect(origin.X, origin.Y, origin.X + width, origin.Y + height);
  // The box widens away from the aligned side. With a width of 100 and a widest line of 140, right
  // alignment moves the left edge 40 outwards and keeps the right one, centring adds 20 on each
  // side, and left alignment adds 40 on the right.
  if (AutoSize()) {
    int widest = 0;
    for (const std::string& line : lines_) widest = std::max(widest, canvas.TextWidth(line));
    const int grow = std::max(0, widest - width);
    if (Alignment() == taRightJustify) box.Left -= grow;
    else if (Alignment() == taCenter) box.Left -= grow / 2;
    box.Right = box.Left + std::max(width, widest);
  }
  FillBackground(context, box);
  // Has to follow FillBackground, which sets a solid brush; with that brush the text would paint a
  // block behind its letters.
  canvas.Brush()->SetStyle(bsClear);
  int y = origin.Y;
  for (std::size_t i = 0; i < lines_.size(); ++i, y += lineHeight_) {
    // The first line is drawn even in a box too low for it; later ones only when they fit whole.
    // In a height of 100 with lines of 40, the third would end at 120 and is left out.
    if (i > 0 && y + lineHeight_ > box.Bottom) break;
    // An empty line draws nothing but still moves y on, so the gap stays.
    if (lines_[i].empty()) continue;
    int x = box.Left;  // a left-aligned line needs no measuring
    if (Alignment() == taRightJustify) x = box.Right - canvas.TextWidth(lines_[i]);
    else if (Alignment() == taCenter) x = box.Left + (box.Width() - canvas.TextWidth(lines_[i])) / 2;
    canvas.TextOut(x, y, lines_[i]);
  }
  DrawFrame(context, box);
}

QX_PUBLISHED(TQRLabel) {
  PublishLabel(p);
  PublishStd(p, "Caption");
}

// --- Data texts ----------------------------------------------------------------------

QX_PUBLISHED(TQRDBText) {
  PublishLabel(p);
  p.Property("DataSet", &TQRDBText::DataSet, &TQRDBText::SetDataSet);
  p.Property("DataField", &TQRDBText::DataField, &TQRDBText::SetDataField);
}

TQRDBText::TQRDBText(TComponent* owner) : TQRCustomLabel(owner) {}

void TQRDBText::Notification(TComponent* component, TOperation operation) {
  TQRCustomLabel::Notification(component, operation);
  // Lets go of a data set that is being removed, so that dataSet_ does not point to a destroyed
  // object.
  if (operation == opRemove) ForgetComponentRef(dataSet_, component);
}

std::string TQRDBText::FieldText() const {
  // These checks also protect Field(), which uses dataSet_ without testing it for null.
  if (dataSet_ == nullptr || !dataSet_->Active() || dataSet_->IsEmpty()) return {};
  TField* field = Field();
  return field ? field->DisplayText() : std::string();
}

// The lookup by name is repeated only when the data set's field generation has changed, not for
// each row. A name that was not found is remembered as null in the same way.
TField* TQRDBText::Field() const {
  if (fieldsGeneration_ != dataSet_->FieldsGeneration()) {
    field_ = dataSet_->FindField(dataField_);
    fieldsGeneration_ = dataSet_->FieldsGeneration();
  }
  return field_;
}

std::string TQRDBText::ValueText(TQRPrintContext&) { return FieldText(); }

QX_PUBLISHED(TQRDBIDText) {
  p.Property("Items", &TQRDBIDText::Items, &TQRDBIDText::SetItems);
}

TQRDBIDText::TQRDBIDText(TComponent* owner) : TQRDBText(owner), items_(std::make_unique<TStringList>()) {}

// The entries are copied into the control's own list; the pointer passed in is not kept.
void TQRDBIDText::SetItems(TStrings* items) { items_->Assign(items); }

// Turns a code into its text through "code=text" items: with the item "1=Open" a field showing 1
// prints "Open". A code without an item prints as it is.
std::string TQRDBIDText::ValueText(TQRPrintContext&) {
  std::string code = FieldText();
  // The first matching item wins. Entries without "=" are passed over, so an empty code cannot
  // match one that has no name.
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Names(i) == code && items_->Strings(i).find('=') != std::string::npos) return items_->ValueFromIndex(i);
  return code;
}

// --- Expressions, memos, system data --------------------------------------------------

QX_PUBLISHED(TQRExpr) {
  PublishLabel(p);
  p.Property("Expression", &TQRExpr::Expression, &TQRExpr::SetExpression);
  p.Property("ResetAfterPrint", &TQRExpr::ResetAfterPrint, &TQRExpr::SetResetAfterPrint).Default(false);
}

TQRExpr::TQRExpr(TComponent* owner) : TQRCustomLabel(owner) {}
TQRExpr::~TQRExpr() = default;

// A new evaluator for each run, so no sums are carried over from an earlier one. It is set up from
// the context before the expression is prepared.
void TQRExpr::ReportStarting(TQRPrintContext& context) {
  evaluator_ = std::make_unique<TQREvaluator>();
  context.SetupEvaluator(*evaluator_);
  evaluator_->Prepare(expression_);
}

void TQRExpr::ReportEnded() { evaluator_.reset(); }

void TQRExpr::RowPrinted() {
  // Only aggregates gather values from row to row; other expressions have nothing to update here.
  if (evaluator_ && evaluator_->IsAggregate()) evaluator_->UpdateAggregates();
}

std::string TQRExpr::ValueText(TQRPrintContext& context) {
  // Covers a value asked for before ReportStarting was called.
  if (!evaluator_) ReportStarting(context);
  return evaluator_->Text();
}

void TQRExpr::Print(TQRPrintContext& context, TPoint origin, int height) {
  TQRCustomLabel::Print(context, origin, height);
  // The reset comes after drawing and does not touch the printed text, which was fixed in
  // PrepareValue; it takes effect from the next value on.
  if (resetAfterPrint_ && evaluator_) evaluator_->ResetAggregates();
}

QX_PUBLISHED(TQRMemo) {
  PublishLabel(p);
  p.Property("Lines", &TQRMemo::Lines, &TQRMemo::SetLines);
}

TQRMemo::TQRMemo(TComponent* owner) : TQRCustomLabel(owner), lines_(std::make_unique<TStringList>()) {}

void TQRMemo::SetLines(TStrings* lines) { lines_->Assign(lines); }

std::string TQRMemo::ValueText(TQRPrintContext&) {
  std::string text;
  // The line feeds are split again by WrapText, so each memo line starts a new printed line. One
  // empty line at the end of the memo is lost there.
  for (int i = 0; i < lines_->Count(); ++i) text += (i > 0 ? "\n" : "") + lines_->Strings(i);
  return text;
}

QX_PUBLISHED(TQRSysData) {
  PublishLabel(p);
  p.Property("Data", &TQRSysData::Data, &TQRSysData::SetData).Default(qrsTime);
  PublishStd(p, "Text");
}

TQRSysData::TQRSysData(TComponent* owner) : TQRCustomLabel(owner) {}

// The control's Text stands in front of the value: "Page " on page 3 prints "Page 3". Times and
// dates are read anew at each call, so they can differ within one report.
std::string TQRSysData::ValueText(TQRPrintContext& context) {
  const TQuickRep& report = context.Report();
  std::string value;
  switch (data_) {
    case qrsTime: value = TimeToStr(Now()); break;
    case qrsDate: value = DateToStr(Now()); break;
    case qrsDateTime: value = DateTimeToStr(Now()); break;
    case qrsPageNumber: value = IntToStr(report.PageNumber()); break;
    case qrsReportTitle: value = report.ReportTitle(); break;
    case qrsDetailCount: value = IntToStr(report.RecordCount()); break;
    case qrsDetailNo: value = IntToStr(report.RecordNumber()); break;
  }
  return GetText() + value;
}

// --- Images and shapes ---------------------------------------------------------------

QX_PUBLISHED(TQRImage) {
  PublishPrintable(p);
  p.Property("Picture", &TQRImage::Picture, &TQRImage::SetPicture);
  p.Property("Stretch", &TQRImage::Stretch, &TQRImage::SetStretch).Default(false);
  p.Property("Center", &TQRImage::Center, &TQRImage::SetCenter).Default(false);
}

TQRImage::TQRImage(TComponent* owner) : TQRPrintable(owner), picture_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 105, 105);
}

TQRImage::~TQRImage() = default;

// An empty picture still gets its background and frame.
void TQRImage::Print(TQRPrintContext& context, TPoint origin, int height) {
  const TRect box = Rect(origin.X, origin.Y, origin.X + context.ToPrinter(Width()), origin.Y + height);
  FillBackground(context, box);
  if (!picture_->Empty()) {
    TRect target = box;
    // Unstretched, a picture pixel counts as one design pixel. Centring may give a start outside
    // the box: a picture 400 wide in a box of 300 starts 50 to its left. When stretched, the
    // picture takes the box's proportions and Center has no effect.
    if (!stretch_) {
      const int w = context.ToPrinter(picture_->Width()), h = context.ToPrinter(picture_->Height());
      const int x = center_ ? box.Left + (box.Width() - w) / 2 : box.Left;
      const int y = center_ ? box.Top + (box.Height() - h) / 2 : box.Top;
      target = Bounds(x, y, w, h);
    }
    DrawQRPicture(context, target, *picture_);
  }
  DrawFrame(context, box);
}

QX_PUBLISHED(TQRShape) {
  PublishPrintable(p);
  p.Property("Shape", &TQRShape::Shape, &TQRShape::SetShape).Default(qrsRectangle);
  p.Property("Pen", &TQRShape::Pen, &TQRShape::SetPen);
  p.Property("Brush", &TQRShape::Brush, &TQRShape::SetBrush);
}

TQRShape::TQRShape(TComponent* owner)
    : TQRPrintable(owner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  SetBounds(0, 0, 65, 65);
}

TQRShape::~TQRShape() = default;

// Neither the control's background nor its frame is drawn here; the area inside a closed shape
// comes from the shape's own brush.
void TQRShape::Print(TQRPrintContext& context, TPoint origin, int height) {
  const TRect box = Rect(origin.X, origin.Y, origin.X + context.ToPrinter(Width()), origin.Y + height);
  DrawQRShape(context, shape_, *pen_, *brush_, box);
}

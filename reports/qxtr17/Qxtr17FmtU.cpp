/*
 * Gives both quotation layouts their data access, problem text, amounts and print registration,
 * and draws the page under their bands. A layout's FormCreate draws the background, and a loaded
 * format draws it again, since captions and boxes are placed from the controls' current positions.
 * While printing, the page-start band splits the current document's problem text into ProblemLines
 * and registers the page; the three problem labels then read that shared field, so the band's
 * handler has to run before theirs. Detail rows whose test column is blank are dropped and their
 * height is given to the footer band.
 */
#include "reports/qxtr17/Qxtr17FmtU.h"

#include <algorithm>
#include <cmath>

#include "platform/db/DBClient.h"
#include "platform/graphics/Metafile.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "report/layout/VRFormatF.h"

namespace {

constexpr std::size_t kLineBytes = 60;

// The first line of `text` and the rest.
std::pair<std::string_view, std::string_view> CutLine(std::string_view text) {
  if (text.size() <= kLineBytes) return {text, {}};
  const std::size_t last = kLineBytes - 1;
  // The scan for a character's start is needed because a second byte may look like a first one.
  // With 59 letters and then a two-byte character, index 59 starts that character, so the cut
  // falls at 59 and the line is one byte short; with 58 letters index 59 is its second half and
  // the cut stays at 60.
  const bool leadAtLast = DbcsIsCharStart(text, last) && DbcsCharLen(text, last) == 2;
  const std::size_t cut = leadAtLast ? last : kLineBytes;
  return {text.substr(0, cut), text.substr(cut)};
}

std::string WithThousands(const std::string& digits) {
  std::string grouped;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    grouped += digits[i];
    // A comma follows a digit when the number of digits left is a multiple of three. In 1234567
    // that is after the 1, with six left, and after the 4, with three left; the first condition
    // keeps a comma from following the last digit.
    if (i + 1 < n && (n - i - 1) % 3 == 0) grouped += ',';
  }
  return grouped;
}

std::string FieldText(const TDataSet& data, const char* name) {
  TField* field = data.FindField(name);
  return field ? field->AsString() : "";
}

}  // namespace

signed char OpenQuotationData(TClientDataSet& data, const Variant& sql) {
  try {
    data.Close();
    data.DataRequest(sql);
    data.Open();
    if (!data.IsEmpty()) return 1;
    data.Close();
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

TProblemLines SplitProblemText(std::string_view text) {
  TProblemLines lines;
  auto [first, rest] = CutLine(text);
  lines.Line[0] = first;
  auto [second, third] = CutLine(rest);
  lines.Line[1] = second;
  lines.Line[2] = third;
  return lines;
}

std::string FormatAmountText(const std::string& value) {
  double number = 0;
  if (!TryStrToFloat(value, number) || !std::isfinite(number)) return value;
  // The sign is taken off first and put back at the end, so the grouping sees digits alone.
  // -1234567.5 becomes 1234567.50000000, then 1,234,567 and 5, then -1,234,567.5.
  std::string text = FloatToStrF(std::fabs(number), ffFixed, 18, 8);
  std::string integral = text, fraction;
  if (const std::size_t dot = text.find('.'); dot != std::string::npos) {
    integral = text.substr(0, dot);
    fraction = text.substr(dot + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  }
  std::string result = WithThousands(integral) + (fraction.empty() ? "" : "." + fraction);
  // A negative value too small for eight decimals, such as -0.000000001, is rounded to 0 and must
  // not print as -0.
  const bool zero = integral.find_first_not_of('0') == std::string::npos && fraction.empty();
  return number < 0 && !zero ? "-" + result : result;
}

std::string DocumentCondition(const TDataSet& data) {
  return "TA001=" + QuotedStr(FieldText(data, "TA001")) + " and TA002=" + QuotedStr(FieldText(data, "TA002"));
}

void RegisterQuotationPage(TfrmVRFormat& layout) {
  std::string condition;
  if (layout.DocPageNo == 1) {
    condition = DocumentCondition(*layout.ClientDataSet1);
    layout.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", condition}));
  }
  layout.RegisterSendPage("$$RMATA", condition);
}

// ---- background ---------------------------------------------------------------------

namespace {

// Design pixels of the layout (screen pixels at the report's zoom, from the page's
// printable top-left corner) into the pixels of the recorded page.
class TPagePainter {
 public:
  TPagePainter(TfrmVRFormat& layout, TMetafile& page)
      : layout_(layout), printer_(*layout.QuickRep1->QRPrinter()), canvas_(page.Canvas()) {
    const TQRPage& settings = *layout.QuickRep1->Page();
    left_ = printer_.XSize(settings.TenthMM(pvLeftMargin));
    top_ = printer_.YSize(settings.TenthMM(pvTopMargin));
    // Design pixels grow with the report's zoom, so the zoom is divided out: at 200 percent a
    // distance takes twice the design pixels and each counts for half.
    scale_ = double(qrPrinterDpi) / ScreenPixelsPerInch * 100.0 / layout.QuickRep1->Zoom();
    canvas_.Font()->Assign(layout.QRGroup->Font());
    // A clear brush leaves boxes unfilled, so the box drawn around the column heads after their
    // texts does not cover them.
    canvas_.Brush()->SetStyle(bsClear);
    canvas_.Pen()->SetWidth(Px(1));
  }

  int X(int design) const { return left_ + Px(design); }
  int Y(int design) const { return top_ + Px(design); }
  int Px(int design) const { return static_cast<int>(std::lround(design * scale_)); }

  void Font(int screenHeight, bool bold) {
    canvas_.Font()->SetHeight(static_cast<int>(std::lround(screenHeight * double(qrPrinterDpi) / ScreenPixelsPerInch)));
    canvas_.Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  }
  void Text(int x, int y, const std::string& text) { canvas_.TextOut(x, y, text); }
  // Right-aligned to end a little before `right` (design pixels).
  void TextBefore(int right, int y, const std::string& text) {
    canvas_.TextOut(X(right) - Px(4) - canvas_.TextWidth(text), Y(y), text);
  }
  void TextCentred(int width, int y, const std::string& text) {
    canvas_.TextOut(X(0) + (Px(width) - canvas_.TextWidth(text)) / 2, Y(y), text);
  }
  void Box(int left, int top, int right, int bottom) { canvas_.Rectangle(Rect(X(left), Y(top), X(right), Y(bottom))); }

  // The top of a band on the page: the page-start band first, the rows below it, the
  // page-end band under the attach band's designed height.
  int BandTop(const TControl* band) const {
    // Controls on another band than this one are counted from the page's top, which fits those on
    // QRGroup. A detail row left out while printing enlarges the footer, so this has to run while
    // the footer still has its designed height.
    if (band == layout_.GroupFooterChildBand) return layout_.QRGroup->Height() + layout_.QRGroupFooter->Height();
    return 0;
  }

 private:
  TfrmVRFormat& layout_;
  TQRPrinter& printer_;
  TCanvas& canvas_;
  int left_ = 0, top_ = 0;
  double scale_ = 1;
};

}  // namespace

const std::vector<TBackgroundCaption>& QuotationHeaderCaptions() {
  static const std::vector<TBackgroundCaption> captions = {
      {"制表日期", "lblCreateDate1"}, {"页次", "lblPageNo"},     {"叫修单别", "txtTA001"},   {"叫修单号", "txtTA002"},
      {"单据日期", "txtTA003"},       {"客户编号", "txtTA004"},  {"电话", "txtTA025"},       {"传真", "txtTA034"},
      {"问题描述", "lblTA010A"},      {"备注", "txtTA017"},      {"接单人员", "txtTA009"},   {"产品品号", "txtTA005"},
      {"产品品名", "txtTA006"},       {"产品规格", "txtTA007"},  {"产品序号", "txtTA013"},   {"合同编号", "txtTA008"},
      {"客户审核", "txtTA014"},       {"状态码", "txtTA031"},    {"审核码", "txtTA030"},     {"审核日期", "txtTA015"},
      {"审核者", "txtTA016"},         {"预计完修日", "txtTA011"}, {"报价金额", "txtTA029"}};
  return captions;
}

void DrawQuotationBackground(TfrmVRFormat& layout, const TQuotationBackground& background) {
  TQRPrinter& printer = *layout.QuickRep1->QRPrinter();
  const TQRPage& settings = *layout.QuickRep1->Page();
  TMetafile page(printer.XSize(settings.TenthMM(pvWidth)), printer.YSize(settings.TenthMM(pvLength)), qrPrinterDpi);
  TPagePainter paint(layout, page);
  auto shown = [&layout](const char* utf8) { return layout.ConvertText(Gb(utf8)); };
  const int width = layout.QRGroup->Width();

  paint.Font(16, true);
  paint.TextCentred(width, layout.lblVoucherName->Top(), shown("叫修报价单"));
  paint.Font(11, false);
  for (const TBackgroundCaption& caption : background.Captions) {
    auto* control = dynamic_cast<TControl*>(layout.FindComponent(caption.Component));
    // A component that is missing or has no parent loses its caption without an error, so renaming
    // a field means changing its entry in the caption list too.
    if (control == nullptr || control->Parent() == nullptr) continue;
    paint.TextBefore(control->Left(), paint.BandTop(control->Parent()) + control->Top(), shown(caption.Text));
  }
  paint.Text(paint.X(layout.lblTotalPage->Left()) - paint.Px(8), paint.Y(layout.lblTotalPage->Top()), "/");

  const int rowsTop = layout.QRGroup->Height(), rowHeight = layout.QRDetailBand->Height();
  int headLines = 0;
  for (const TColumnHead& head : background.Heads) headLines = std::max(headLines, head.Line + 1);
  // Heads stand in lines of 15 pixels with 2 above them, ending where the rows begin: two lines
  // start 32 pixels above rowsTop, with texts at 2 and 17 below that start; a single line starts
  // 17 above it.
  const int headTop = rowsTop - headLines * 15 - 2;
  for (const TColumnHead& head : background.Heads)
    if (auto* control = dynamic_cast<TControl*>(layout.FindComponent(head.Component)))
      paint.Text(paint.X(control->Left()), paint.Y(headTop + 2 + head.Line * 15), shown(head.Text));
  if (headLines > 0) paint.Box(0, headTop, width, rowsTop);
  for (int row = 0; row < background.RowBoxes; ++row)
    paint.Box(0, rowsTop + row * rowHeight, width, rowsTop + (row + 1) * rowHeight);
  layout.QuickRep1->SetBackgroundPage(page);
}


// ---- the layouts' handlers -------------------------------------------------------------

QX_PUBLISHED(TfrmQxtr17Fmt) {
  p.Method<&TfrmQxtr17Fmt::FormCreate>("FormCreate");
  p.Method<&TfrmQxtr17Fmt::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges");
  p.Method<&TfrmQxtr17Fmt::QRGroupBeforePrint>("QRGroupBeforePrint");
  p.Method<&TfrmQxtr17Fmt::QRDetailBandBeforePrint>("QRDetailBandBeforePrint");
  p.Method<&TfrmQxtr17Fmt::lblTA010APrint>("lblTA010APrint");
  p.Method<&TfrmQxtr17Fmt::lblTA010BPrint>("lblTA010BPrint");
  p.Method<&TfrmQxtr17Fmt::lblTA010CPrint>("lblTA010CPrint");
  p.Method<&TfrmQxtr17Fmt::txtTA003Print>("txtTA003Print");
  p.Method<&TfrmQxtr17Fmt::txtTA015Print>("txtTA015Print");
  p.Method<&TfrmQxtr17Fmt::txtTA011Print>("txtTA011Print");
}

TfrmQxtr17Fmt::TfrmQxtr17Fmt(TComponent* owner) : TfrmVRFormat(owner) {}

// Background() is pure virtual in this class and would not reach the derived layout from a
// constructor, so the drawing waits for FormCreate; the inherited handler runs first.
void TfrmQxtr17Fmt::FormCreate(TObject* sender) {
  TfrmVRFormat::FormCreate(sender);
  DrawQuotationBackground(*this, Background());
}

void TfrmQxtr17Fmt::DreamDesigner1LoadChanges(TObject* sender, bool& handled) {
  TfrmVRFormat::DreamDesigner1LoadChanges(sender, handled);
  DrawQuotationBackground(*this, Background());
}

signed char TfrmQxtr17Fmt::OpenData(const Variant& sql) { return OpenQuotationData(*ClientDataSet1, sql); }

void TfrmQxtr17Fmt::QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand) {
  TfrmVRFormat::QRGroupBeforePrint(sender, printBand);
  ProblemLines = SplitProblemText(FieldText(*ClientDataSet1, "TA010"));
  RegisterQuotationPage(*this);
}

void TfrmQxtr17Fmt::QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand) {
  TfrmVRFormat::QRDetailBandBeforePrint(sender, printBand);
  if (!printBand || !Trim(FieldText(*ClientDataSet1, EmptyLineField())).empty()) return;
  printBand = false;
  // The footer takes over the height of the row left out, so whatever is placed below it doesn't
  // move up; by category 515 grows to 538 for a row of 23.
  QRGroupFooter->SetHeight(QRGroupFooter->Height() + QRDetailBand->Height());
}

// The problem text comes from the database: converted for the interface like the data
// texts.
void TfrmQxtr17Fmt::PrintProblemLine(int line, std::string& value) {
  value = ProblemLines.Line[line];
  OnConvertPrint(this, value);
}

void TfrmQxtr17Fmt::lblTA010APrint(TObject*, std::string& value) { PrintProblemLine(0, value); }
void TfrmQxtr17Fmt::lblTA010BPrint(TObject*, std::string& value) { PrintProblemLine(1, value); }
void TfrmQxtr17Fmt::lblTA010CPrint(TObject*, std::string& value) { PrintProblemLine(2, value); }
void TfrmQxtr17Fmt::txtTA003Print(TObject*, std::string& value) { value = FormatYMDText(value); }
void TfrmQxtr17Fmt::txtTA015Print(TObject*, std::string& value) { value = FormatYMDText(value); }
void TfrmQxtr17Fmt::txtTA011Print(TObject*, std::string& value) { value = FormatYMDText(value); }

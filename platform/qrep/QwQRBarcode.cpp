/*
 * Turns a data field's value, or the fixed text when no field is named, into a barcode on a report
 * page, with libzint laying out the symbol and the report canvas drawing it. PrepareValue has to
 * run before Print: it filters the value for the chosen symbology and keeps the result in
 * printed_. Print works from printed_ alone, scales the symbol's rectangles into the box left
 * beside the caption and records in encoded_ whether there was a symbol to draw. The caption is
 * the same filtered string, so it matches what was encoded.
 */
#include "platform/qrep/QwQRBarcode.h"

#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRPublish.h"
#include "platform/text/Dbcs.h"

namespace {

int Symbology(TQwBarcodeType type) {
  // Indexed by the enum value, so the entries must keep the order of TQwBarcodeType. EAN-13 and
  // EAN-8 share one libzint symbology.
  static const int kSymbologies[] = {
      BARCODE_CODE128, BARCODE_CODE39,  BARCODE_EXCODE39, BARCODE_CODE93,  BARCODE_CODABAR,    BARCODE_EANX,
      BARCODE_EANX,    BARCODE_C25INTER, BARCODE_UPCA,    BARCODE_UPCE,    BARCODE_CODE11,     BARCODE_MSI_PLESSEY,
      BARCODE_C25IND,  BARCODE_POSTNET, BARCODE_QRCODE,   BARCODE_DATAMATRIX, BARCODE_PDF417,  BARCODE_AZTEC,
      BARCODE_GS1_128, BARCODE_CODE16K, BARCODE_TELEPEN,  BARCODE_LOGMARS, BARCODE_ITF14};
  // Catches a type added without an entry, but not two entries in the wrong order.
  static_assert(std::size(kSymbologies) == bcITF14 + 1);
  return kSymbologies[type];
}

// These take any byte, so a double-byte character stays whole.
bool TwoDimensional(TQwBarcodeType type) {
  return type == bcQRCode || type == bcDataMatrix || type == bcPDF417 || type == bcAztec;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool Code39Char(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || std::strchr(" -.$/+%", c) != nullptr;
}

struct TSymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

bool BarcodeAccepts(TQwBarcodeType type, unsigned char c) {
  // strchr also finds the terminating zero of its string, so without this test a zero byte would
  // pass as a Code 39 or Codabar character.
  if (c == 0) return false;
  switch (type) {
    case bcEAN13: case bcEAN8: case bcInterleaved2of5: case bcUPCA: case bcUPCE: case bcMSI:
    case bcIndustrial2of5: case bcPostnet: case bcITF14:
      return IsDigit(c);
    case bcCode11: return IsDigit(c) || c == '-';
    case bcCodabar: return IsDigit(c) || std::strchr("-$:/.+ABCD", c) != nullptr;
    case bcCode39: case bcLogmars: return Code39Char(c);
    default: return TwoDimensional(type) || c < 0x80;  // else an ASCII symbology
  }
}

QX_PUBLISHED(TQwQRDBBarcode) {
  PublishPrintable(p);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint);
  p.Property("DataSource", &TQwQRDBBarcode::DataSource, &TQwQRDBBarcode::SetDataSource);
  p.Property("DataField", &TQwQRDBBarcode::DataField, &TQwQRDBBarcode::SetDataField);
  p.Property("Text", &TQwQRDBBarcode::Text, &TQwQRDBBarcode::SetText);
  p.Property("BarcodeType", &TQwQRDBBarcode::BarcodeType, &TQwQRDBBarcode::SetBarcodeType).Default(bcCode128);
  p.Property("ShowText", &TQwQRDBBarcode::ShowText, &TQwQRDBBarcode::SetShowText).Default(bstCode);
  p.Property("TextPosition", &TQwQRDBBarcode::TextPosition, &TQwQRDBBarcode::SetTextPosition)
      .Default(btpBottomCenter);
  p.Property("AutoWidth", &TQwQRDBBarcode::AutoWidth, &TQwQRDBBarcode::SetAutoWidth).Default(false);
  p.Property("OnInvalidChar", &TQwQRDBBarcode::OnInvalidChar);
}

TQwQRDBBarcode::TQwQRDBBarcode(TComponent* owner) : TQRPrintable(owner) { SetBounds(0, 0, 100, 105); }

std::string TQwQRDBBarcode::EncodableText(const std::string& value) {
  std::string result;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t len = DbcsCharLen(value, i);
    // For a one-dimensional symbology a double-byte character fails the length test before its
    // bytes are looked at, so it is replaced once and never split.
    if (TwoDimensional(type_) || (len == 1 && BarcodeAccepts(type_, static_cast<unsigned char>(value[i])))) {
      result.append(value, i, len);
    } else {
      // Starts empty for each character, so an unbound event drops it. The handler's text is
      // appended as given, without another BarcodeAccepts test.
      std::string replacement;
      OnInvalidChar(this, replacement);
      result += replacement;
    }
    i += len;
  }
  return result;
}

std::string TQwQRDBBarcode::FieldText() const {
  if (dataField_.empty()) return text_;
  TDataSet* data = dataSource_ ? dataSource_->DataSet() : nullptr;
  // Once a field is named, a missing, closed or empty data set gives an empty value; text_ is not
  // a fallback here.
  if (data == nullptr || !data->Active() || data->IsEmpty()) return {};
  TField* field = data->FindField(dataField_);
  return field ? field->DisplayText() : std::string();
}

int TQwQRDBBarcode::PrepareValue(TQRPrintContext& context) {
  printed_ = EncodableText(FieldText());
  return context.ToPrinter(Height());
}

void TQwQRDBBarcode::DrawText(TQRPrintContext& context, const TRect& box, int textHeight) const {
  TCanvas& canvas = context.Canvas();
  canvas.Brush()->SetStyle(bsClear);
  const int w = canvas.TextWidth(printed_);
  int x = box.Left;
  switch (textPosition_) {
    // A caption wider than the box overhangs evenly: a width of 140 in a box of 100 starts 20 left
    // of it.
    case btpTopCenter: case btpBottomCenter: x = box.Left + (box.Width() - w) / 2; break;
    case btpTopRight: case btpBottomRight: x = box.Right - w; break;
    default: break;
  }
  // Relies on the enum listing the three top positions before the bottom ones; Print makes the
  // same comparison when it reserves the strip.
  const bool top = textPosition_ <= btpTopRight;
  canvas.TextOut(x, top ? box.Top : box.Bottom - textHeight, printed_);
}

// The symbol's rectangles scaled into the box left for the bars; nothing when the value
// does not encode (an empty or invalid value prints only its text).
void TQwQRDBBarcode::Print(TQRPrintContext& context, TPoint origin, int height) {
  const TRect box = Rect(origin.X, origin.Y, origin.X + context.ToPrinter(Width()), origin.Y + height);
  FillBackground(context, box);
  TCanvas& canvas = context.Canvas();
  context.SelectFont(*Font());
  // With no caption to show the strip has no height, and the bars get the whole box.
  const int textHeight = showText_ == bstNone || printed_.empty() ? 0 : canvas.TextHeight("W");
  TRect bars = box;
  if (textPosition_ <= btpTopRight) bars.Top += textHeight;
  else bars.Bottom -= textHeight;
  std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
  // Cleared first, so that a value skipped below does not keep the result of the previous print.
  encoded_ = false;
  if (symbol && !printed_.empty() && bars.Height() > 0) {
    symbol->symbology = Symbology(type_);
    // libzint's own caption stays off because DrawText places the text.
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;  // one vector unit per module
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(printed_.data()), static_cast<int>(printed_.size()), 0);
    // Codes below ZINT_ERROR are warnings, with which the symbol is still produced. The size tests
    // also protect the divisions below.
    encoded_ = rc < ZINT_ERROR && symbol->vector != nullptr && symbol->vector->width > 0 && symbol->vector->height > 0;
  }
  if (encoded_) {
    const zint_vector& v = *symbol->vector;
    const double sx = autoWidth_ ? context.ToPrinter(1) : bars.Width() / v.width;
    const double sy = bars.Height() / v.height;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Font()->Color());
    for (const zint_vector_rect* r = v.rectangles; r != nullptr; r = r->next) {
      if (r->colour > 0 && r->colour != 7) continue;  // only the foreground and black
      // Both edges are scaled from the symbol's origin and then cut to integers, so neighbours
      // meet without a gap: at 2.5 units per module, modules 0 and 1 cover 0 to 2 and 2 to 5.
      canvas.FillRect(Rect(bars.Left + static_cast<int>(r->x * sx), bars.Top + static_cast<int>(r->y * sy),
                           bars.Left + static_cast<int>((r->x + r->width) * sx),
                           bars.Top + static_cast<int>((r->y + r->height) * sy)));
    }
  }
  if (textHeight > 0) DrawText(context, box, textHeight);
  DrawFrame(context, box);
}

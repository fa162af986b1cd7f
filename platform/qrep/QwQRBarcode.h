#pragma once
// The barcode of the report package: the value of a data field (or its Text when it has
// none) drawn as a symbol through libzint, bars as filled rectangles so that they stay
// sharp in a PDF, with the value as text above or below.
//
// Characters the symbology cannot encode are replaced, each by what OnInvalidChar gives
// (nothing when unbound); a double-byte character counts as one.
#include <string>

#include "platform/classes/ComponentRef.h"
#include "platform/db/DB.h"
#include "platform/qrep/QRCtrls.h"

// The order is stored with formats.
QX_ENUM(TQwBarcodeType, bcCode128, bcCode39, bcCode39Extended, bcCode93, bcCodabar, bcEAN13, bcEAN8,
        bcInterleaved2of5, bcUPCA, bcUPCE, bcCode11, bcMSI, bcIndustrial2of5, bcPostnet, bcQRCode, bcDataMatrix,
        bcPDF417, bcAztec, bcGS1_128, bcCode16K, bcTelepen, bcLogmars, bcITF14);
QX_ENUM(TQwBarcodeShowText, bstNone, bstCode, bstCodeAndType);
QX_ENUM(TQwBarcodeTextPosition, btpTopLeft, btpTopCenter, btpTopRight, btpBottomLeft, btpBottomRight,
        btpBottomCenter);

QX_EVENT_TYPE(TQwBarcodeInvalidCharEvent, void(TObject* Sender, std::string& Replacement));

// Whether the symbology encodes the (single-byte) character.
bool BarcodeAccepts(TQwBarcodeType type, unsigned char c);

class TQwQRDBBarcode : public TQRPrintable {
  QX_CLASS(TQwQRDBBarcode, TQRPrintable)
  explicit TQwQRDBBarcode(TComponent* owner);

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* source) { dataSource_ = source; }
  const std::string& DataField() const { return dataField_; }
  void SetDataField(const std::string& field) { dataField_ = field; }
  // The value without a data field, also shown while designing.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  TQwBarcodeType BarcodeType() const { return type_; }
  void SetBarcodeType(TQwBarcodeType type) { type_ = type; }
  TQwBarcodeShowText ShowText() const { return showText_; }
  void SetShowText(TQwBarcodeShowText value) { showText_ = value; }
  TQwBarcodeTextPosition TextPosition() const { return textPosition_; }
  void SetTextPosition(TQwBarcodeTextPosition value) { textPosition_ = value; }
  // The symbol at its natural width (one module per design pixel) instead of the control's.
  bool AutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool value) { autoWidth_ = value; }

  TQwBarcodeInvalidCharEvent OnInvalidChar;

  // The value with every character the symbology cannot encode replaced.
  std::string EncodableText(const std::string& value);
  // The value of the last print and whether it encoded.
  const std::string& PrintedText() const { return printed_; }
  bool Encoded() const { return encoded_; }

  int PrepareValue(TQRPrintContext& context) override;
  void Print(TQRPrintContext& context, TPoint origin, int height) override;

 private:
  std::string FieldText() const;
  void DrawText(TQRPrintContext& context, const TRect& box, int textHeight) const;

  TComponentRef<TDataSource> dataSource_{this};
  std::string dataField_;
  std::string text_;
  TQwBarcodeType type_ = bcCode128;
  TQwBarcodeShowText showText_ = bstCode;
  TQwBarcodeTextPosition textPosition_ = btpBottomCenter;
  bool autoWidth_ = false;
  std::string printed_;
  bool encoded_ = false;
};

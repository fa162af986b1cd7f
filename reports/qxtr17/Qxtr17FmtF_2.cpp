/*
 * Supplies the by-category quotation with its page background and passes the summed quantity and
 * amount texts through FormatAmountText as they print.
 */
#include "reports/qxtr17/Qxtr17FmtF_2.h"

QX_PUBLISHED(TfrmQxtr17Fmt_2) {
  p.Method<&TfrmQxtr17Fmt_2::txtTB007SPrint>("txtTB007SPrint");
  p.Method<&TfrmQxtr17Fmt_2::QRGroupFooterBeforePrint>("QRGroupFooterBeforePrint");
}

TfrmQxtr17Fmt_2::TfrmQxtr17Fmt_2(TComponent* owner) : TfrmQxtr17Fmt(owner) {}

// One line of column heads and 23 row boxes.
const TQuotationBackground& TfrmQxtr17Fmt_2::Background() const {
  static const TQuotationBackground background = {
      QuotationHeaderCaptions(),
      {{"序号", "lblSeq", 0}, {"类别编号", "txtMH002", 0}, {"类别名称", "txtMH003", 0}, {"数量", "txtTB007S", 0},
       {"金额", "txtTB010S", 0}, {"备注", "txtMH004", 0}},
      23};
  return background;
}

void TfrmQxtr17Fmt_2::txtTB007SPrint(TObject*, std::string& value) { value = FormatAmountText(value); }

void TfrmQxtr17Fmt_2::QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand) {
  // The call names TfrmVRFormat outright, so an override in TfrmQxtr17Fmt, the direct base, would
  // not run here.
  TfrmVRFormat::QRGroupFooterBeforePrint(sender, printBand);
}

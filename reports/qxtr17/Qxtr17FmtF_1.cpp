/*
 * Supplies the line-by-line quotation with its page background and passes the quantity and amount
 * texts through FormatAmountText as they print.
 */
#include "reports/qxtr17/Qxtr17FmtF_1.h"

QX_PUBLISHED(TfrmQxtr17Fmt_1) { p.Method<&TfrmQxtr17Fmt_1::txtTB007Print>("txtTB007Print"); }

TfrmQxtr17Fmt_1::TfrmQxtr17Fmt_1(TComponent* owner) : TfrmQxtr17Fmt(owner) {}

// Column heads over the two lines of each row, and 14 row boxes.
const TQuotationBackground& TfrmQxtr17Fmt_1::Background() const {
  // Built on the first call; later calls return a reference to the same object.
  static const TQuotationBackground background = {
      QuotationHeaderCaptions(),
      {{"序号", "txtTB003", 0}, {"品号", "txtTB004", 0}, {"品名", "txtTB005", 0}, {"规格", "txtTB006", 1},
       {"计价单位", "txtTB008", 0}, {"数量", "txtTB007", 1}, {"单价", "txtTB009", 0}, {"金额", "txtTB010", 1},
       {"备注", "txtTB012", 0}},
      14};
  return background;
}

void TfrmQxtr17Fmt_1::txtTB007Print(TObject*, std::string& value) { value = FormatAmountText(value); }

#pragma once
// Unit Qxtr17FmtF_2: TfrmQxtr17Fmt_2, the repair-call quotation summed by item
// category: the call's header as by item, then one row per category with the summed
// quantity and amount.
#include <string>

#include "reports/qxtr17/Qxtr17FmtU.h"

class TfrmQxtr17Fmt_2 : public TfrmQxtr17Fmt {
  QX_CLASS(TfrmQxtr17Fmt_2, TfrmQxtr17Fmt)
  explicit TfrmQxtr17Fmt_2(TComponent* owner);

  // The summed quantity and amount and the quoted amount.
  void txtTB007SPrint(TObject* sender, std::string& value);
  // Also the child band's: the footer's step runs a second time at the page's end.
  void QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand);

 protected:
  const char* EmptyLineField() const override { return "TB010S"; }
  const TQuotationBackground& Background() const override;
};

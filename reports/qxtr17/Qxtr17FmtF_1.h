#pragma once
// Unit Qxtr17FmtF_1: TfrmQxtr17Fmt_1, the repair-call quotation printed line by line
// (item by item): the call's header in three columns with its problem text in three
// lines, then one two-line row per call line.
#include <string>

#include "reports/qxtr17/Qxtr17FmtU.h"

class TfrmQxtr17Fmt_1 : public TfrmQxtr17Fmt {
  QX_CLASS(TfrmQxtr17Fmt_1, TfrmQxtr17Fmt)
  explicit TfrmQxtr17Fmt_1(TComponent* owner);

  // Quantity, unit price, amount and the quoted amount.
  void txtTB007Print(TObject* sender, std::string& value);

 protected:
  const char* EmptyLineField() const override { return "TB003"; }
  const TQuotationBackground& Background() const override;
};

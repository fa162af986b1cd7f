#pragma once
// What both repair-call quotation layouts share: opening the report data, the problem
// text in three lines, the print count and send registration of each document, the
// empty-line rule, the printed formats of dates and amounts, and the background drawn
// under the bands. TfrmQxtr17Fmt holds the handlers; the two layouts below it give
// their test column and background.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"
#include "report/layout/VRFormatF.h"

class TClientDataSet;
class TDataSet;

// Closes `data`, hands the SQL to its provider, opens it: 1 rows found, 0 none (closed
// again), -1 on any failure.
signed char OpenQuotationData(TClientDataSet& data, const Variant& sql);

// The problem text in lines of at most 60 bytes; a double-byte character whose first
// byte would be the 60th starts the next line. The third line takes the rest uncut.
struct TProblemLines {
  std::string Line[3];
};
TProblemLines SplitProblemText(std::string_view text);

// "#,##0.########": thousands separators, at most eight decimals, no trailing zeros;
// a text that is not a number stays as it is.
std::string FormatAmountText(const std::string& value);

// RMATA's row of the current document: TA001 and TA002 as quoted literals.
std::string DocumentCondition(const TDataSet& data);
// On a document's first page its print count is asked for; every page is registered
// for sending, the condition going with the first page only.
void RegisterQuotationPage(TfrmVRFormat& layout);

// The printed background of a layout: the title, the captions beside the header
// fields, the column heads above the lines, the row boxes, and the caption of the
// quoted amount. Captions are placed by the component they describe.
struct TBackgroundCaption {
  const char* Text;       // UTF-8
  const char* Component;  // the field the caption stands beside (to its left)
};
struct TColumnHead {
  const char* Text;       // UTF-8
  const char* Component;  // the detail field below it
  int Line;               // 0 the upper, 1 the lower of two head lines
};
struct TQuotationBackground {
  std::vector<TBackgroundCaption> Captions;
  std::vector<TColumnHead> Heads;
  int RowBoxes = 0;
};
// Draws the background as the report's recorded background page.
void DrawQuotationBackground(TfrmVRFormat& layout, const TQuotationBackground& background);
// The header captions both layouts print.
const std::vector<TBackgroundCaption>& QuotationHeaderCaptions();


// The layouts' common part.
class TfrmQxtr17Fmt : public TfrmVRFormat {
  QX_CLASS(TfrmQxtr17Fmt, TfrmVRFormat)
  explicit TfrmQxtr17Fmt(TComponent* owner);

  signed char OpenData(const Variant& sql) override;

  // ---- published handlers, each after the voucher layout's own
  void FormCreate(TObject* sender);
  void DreamDesigner1LoadChanges(TObject* sender, bool& handled);
  // The document's problem lines, its print count on its first page and the page's
  // send registration.
  void QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand);
  // A row whose test column is empty (the call without lines that the outer join
  // gives) is not printed, and its space stays free.
  void QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand);
  void lblTA010APrint(TObject* sender, std::string& value);
  void lblTA010BPrint(TObject* sender, std::string& value);
  void lblTA010CPrint(TObject* sender, std::string& value);
  void txtTA003Print(TObject* sender, std::string& value);
  void txtTA015Print(TObject* sender, std::string& value);
  void txtTA011Print(TObject* sender, std::string& value);

  // The problem text of the document in hand, in three lines.
  TProblemLines ProblemLines;

 protected:
  virtual const char* EmptyLineField() const = 0;
  virtual const TQuotationBackground& Background() const = 0;

 private:
  void PrintProblemLine(int line, std::string& value);
};

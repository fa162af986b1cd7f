/*
 * Stores the pages of a report as 600-dpi metafiles and turns the finished set into a PDF file or
 * a print job. Generation calls BeginDoc, then NewPage before drawing each sheet, then EndDoc;
 * Print accepts only the finished state this leaves. The print context converts design pixels to
 * that resolution for the controls and supplies expression evaluators with the report's data and
 * run values.
 */
#include "platform/qrep/QRPrntr.h"

#include <cmath>
#include <cstdio>

#include "platform/qrep/QRExport.h"
#include "platform/qrep/QRExpr.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Controls.h"

TQRStoredPage::TQRStoredPage(int width, int height) : metafile_(width, height, qrPrinterDpi) {}
TQRStoredPage::~TQRStoredPage() = default;

QX_PUBLISHED(TQRPrinter) {}

TQRPrinter::TQRPrinter(TComponent* owner) : TComponent(owner) {}
TQRPrinter::~TQRPrinter() = default;

void TQRPrinter::SetProgress(int percent) {
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  // Repeated values stop here, so a handler hears of a percentage only when it changes.
  if (percent == progress_) return;
  progress_ = percent;
  if (OnProgress) OnProgress(percent);
}

// An A4 width of 2100 tenths gives 2100 * 600 / 254 = 4960.6, rounded to 4961 pixels.
int TQRPrinter::XSize(double tenthMM) const { return static_cast<int>(std::lround(tenthMM * XFactor())); }
int TQRPrinter::YSize(double tenthMM) const { return static_cast<int>(std::lround(tenthMM * YFactor())); }

void TQRPrinter::BeginDoc(int paperWidth, int paperLength) {
  pages_.clear();
  cancelled_ = false;
  // The reset bypasses SetProgress, so OnProgress is not told of it.
  progress_ = 0;
  paperWidth_ = paperWidth;
  paperLength_ = paperLength;
  status_ = mpBusy;
}

void TQRPrinter::NewPage() {
  pages_.push_back(std::make_unique<TQRStoredPage>(XSize(paperWidth_), YSize(paperLength_)));
  // The sheet is already stored, so the count is also its 1-based number.
  if (OnPageAvailable) OnPageAvailable(PageCount());
}

void TQRPrinter::EndDoc() {
  // A cancelled run falls back to ready, and Print then refuses its incomplete pages.
  status_ = cancelled_ ? mpReady : mpFinished;
  if (!cancelled_) SetProgress(100);
}

void TQRPrinter::AbortDoc() { status_ = mpReady; }

TCanvas& TQRPrinter::Canvas() {
  if (pages_.empty()) throw EInvalidOperation("The report printer has no page");
  // Drawing goes to the newest sheet; earlier ones are reached through Page.
  return pages_.back()->Canvas();
}

TQRStoredPage& TQRPrinter::Page(int number) {
  if (number < 1 || number > PageCount())
    throw EListError("Page " + IntToStr(number) + " is not among the " + IntToStr(PageCount()) + " pages");
  return *pages_[static_cast<std::size_t>(number - 1)];
}

const TQRStoredPage& TQRPrinter::Page(int number) const { return const_cast<TQRPrinter*>(this)->Page(number); }

void TQRPrinter::Print(const TQRPrinterSettings& settings) {
  // Both results are cleared first, so a failed print does not show those of an earlier one.
  outputFile_.clear();
  jobId_ = 0;
  if (status_ != mpFinished || pages_.empty()) throw EQRPrintError("The report has no finished pages to print");
  RegisterQRExports();
  const TQRExportFunction& pdf = QRExport("PDF");
  const std::string printer = QRPrinterName(settings.PrinterIndex());
  if (printer == qrPdfPrinter) {
    const std::string file = settings.OutputFile().empty() ? NewPrintFileName(title_) : settings.OutputFile();
    pdf(*this, file, 1, PageCount());
    // Recorded only after the export returned without an exception.
    outputFile_ = file;
    return;
  }
  const std::string file = TempPrintFileName();
  try {
    pdf(*this, file, 1, PageCount());
    jobId_ = QRPrintSystem().SubmitPdf(printer, file, CPToUtf8(title_, SystemCodePage()), settings.Copies());
  } catch (...) {
    // The temporary file is removed whether the job was accepted or refused; the exception goes on
    // to the caller.
    std::remove(file.c_str());
    throw;
  }
  std::remove(file.c_str());
}

// At 96 screen pixels per inch and zoom 200 the scale is 600 / 96 * 100 / 200 = 3.125, so a
// control drawn twice as large prints at its true size.
TQRPrintContext::TQRPrintContext(TQuickRep& report, TQRPrinter& printer)
    : report_(report), printer_(printer), scale_(double(qrPrinterDpi) / ScreenPixelsPerInch * 100.0 / report.Zoom()) {}

int TQRPrintContext::ToPrinter(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * scale_));
}

void TQRPrintContext::SelectFont(TFont& font) const {
  TFont* target = Canvas().Font();
  target->Assign(&font);
  // Design heights are screen pixels of the font itself, whatever the zoom.
  target->SetHeight(static_cast<int>(std::lround(font.Height() * double(qrPrinterDpi) / ScreenPixelsPerInch)));
}

void TQRPrintContext::SetupEvaluator(TQREvaluator& evaluator) const {
  // The report's own data set is added ahead of those found among its owner's components.
  evaluator.AddDataSet(report_.DataSet());
  if (TComponent* owner = report_.Owner())
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* dataSet = dynamic_cast<TDataSet*>(owner->Components(i))) evaluator.AddDataSet(dataSet);
  evaluator.SetFunctions(report_.Functions());
  // The functions capture the report and not this context, so they read the current page and
  // record at each call, and the report must outlive the evaluator's use of them.
  TQuickRep* report = &report_;
  evaluator.DefineValue("PAGENUMBER", [report] { return Variant(report->PageNumber()); });
  evaluator.DefineValue("REPORTTITLE", [report] { return Variant(report->ReportTitle()); });
  evaluator.DefineValue("RECORDNUMBER", [report] { return Variant(report->RecordNumber()); });
  evaluator.DefineValue("RECORDCOUNT", [report] { return Variant(report->RecordCount()); });
}

#pragma once
// The printer object of a report: the page store that generation records pages into,
// with its status, cancel flag and progress, the paper size and the 600-dpi page canvas
// with its scale factors; and the print context the controls draw through.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Metafile.h"
#include "platform/qrep/QuickRpt.h"

class TQREvaluator;

enum TQRPrinterStatus { mpReady = 0, mpBusy = 1, mpFinished = 2 };

// The page canvas's resolution.
inline constexpr int qrPrinterDpi = 600;

// Where a band was printed: on which report page, at which height of the stored page
// (printer pixels from the sheet's top edge), and how tall.
struct TQRPlacedBand {
  TQRCustomBand* Band = nullptr;
  std::string Name;
  int ReportPage = 0;
  int Top = 0;
  int Height = 0;
  int Left = 0;
  int Width = 0;
};

// One stored sheet: the recorded page (printer pixels at 600 dpi) and where its bands went.
class TQRStoredPage {
 public:
  TQRStoredPage(int width, int height);
  ~TQRStoredPage();
  TQRStoredPage(const TQRStoredPage&) = delete;
  TQRStoredPage& operator=(const TQRStoredPage&) = delete;
  int Width() const { return metafile_.Width(); }
  int Height() const { return metafile_.Height(); }
  TMetafile& Metafile() { return metafile_; }
  const TMetafile& Metafile() const { return metafile_; }
  TCanvas& Canvas() { return metafile_.Canvas(); }
  std::vector<TQRPlacedBand>& Bands() { return bands_; }
  const std::vector<TQRPlacedBand>& Bands() const { return bands_; }

 private:
  TMetafile metafile_;
  std::vector<TQRPlacedBand> bands_;
};

class TQRPrinter : public TComponent {
  QX_CLASS(TQRPrinter, TComponent)
  explicit TQRPrinter(TComponent* owner);
  ~TQRPrinter() override;

  TQRPrinterStatus Status() const { return status_; }
  // Asks the generation under way to stop after the page in hand.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // Percent of the rows done.
  int Progress() const { return progress_; }
  void SetProgress(int percent);

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  // The sheet in tenths of a millimetre.
  int PaperWidth() const { return paperWidth_; }
  int PaperLength() const { return paperLength_; }
  // Printer pixels per tenth of a millimetre.
  double XFactor() const { return qrPrinterDpi / 254.0; }
  double YFactor() const { return qrPrinterDpi / 254.0; }
  int XSize(double tenthMM) const;  // tenths of a millimetre to printer pixels
  int YSize(double tenthMM) const;

  // Generation: BeginDoc drops the stored pages and makes the printer busy; NewPage
  // adds a sheet whose canvas is Canvas; EndDoc finishes (status 2) unless cancelled.
  void BeginDoc(int paperWidth, int paperLength);
  void NewPage();
  void EndDoc();
  // A stopped generation: the printer is ready again, its pages incomplete.
  void AbortDoc();
  TCanvas& Canvas();  // EInvalidOperation without a page

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TQRStoredPage& Page(int number);  // 1-based; EListError outside 1..PageCount
  const TQRStoredPage& Page(int number) const;

  // Prints the finished pages on the printer `settings` name: the "PDF" printer writes
  // the settings' OutputFile, else a new file named after the title and the time
  // (NewPrintFileName); a print-system printer gets the pages as one PDF job once every
  // page is rendered. EQRPrintError, or the file's write error, when the pages could not
  // all be printed; no half file is left.
  void Print(const TQRPrinterSettings& settings);
  // The PDF file the last print wrote ('' after a job); the job of the last print (0
  // after a file).
  const std::string& OutputFile() const { return outputFile_; }
  int JobId() const { return jobId_; }

  // Told after each sheet is added (its number) and when the progress changes.
  std::function<void(int page)> OnPageAvailable;
  std::function<void(int percent)> OnProgress;
  // Set while a preview shows the pages.
  bool ShowingPreview() const { return showingPreview_; }
  void SetShowingPreview(bool value) { showingPreview_ = value; }

 private:
  TQRPrinterStatus status_ = mpReady;
  bool cancelled_ = false;
  int progress_ = 0;
  std::string title_;
  int paperWidth_ = 2100;
  int paperLength_ = 2970;
  std::vector<std::unique_ptr<TQRStoredPage>> pages_;
  bool showingPreview_ = false;
  std::string outputFile_;
  int jobId_ = 0;
};

// What the controls of a band print through: the page canvas, the scale from design
// pixels to printer pixels, the report and its run values.
class TQRPrintContext {
 public:
  TQRPrintContext(TQuickRep& report, TQRPrinter& printer);

  TQuickRep& Report() const { return report_; }
  TQRPrinter& Printer() const { return printer_; }
  TCanvas& Canvas() const { return printer_.Canvas(); }
  // Printer pixels per design pixel (the report's zoom taken out).
  double Scale() const { return scale_; }
  int ToPrinter(int designPixels) const;
  // Sets the canvas font to `font` at the printer's resolution.
  void SelectFont(TFont& font) const;
  // Gives an evaluator the report's data sets, its functions and the run values
  // (PAGENUMBER, REPORTTITLE, RECORDNUMBER, RECORDCOUNT).
  void SetupEvaluator(TQREvaluator& evaluator) const;

 private:
  TQuickRep& report_;
  TQRPrinter& printer_;
  double scale_;
};

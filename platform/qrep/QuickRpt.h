#pragma once
// The design objects of a band report: the report (a control holding its bands), its
// page and printer settings, bands, child bands and group bands. Every class is a
// registered component with published properties, so form text reads and writes a
// layout. Generation walks the data and the bands (QRLayout.cpp) into the report's
// printer object, the page store (QRPrntr.h).
//
// Positions and heights of bands and their controls are screen pixels at the report's
// Zoom; the page is in the page's Units; the printer works in tenths of a millimetre and
// in 600-dpi pixels.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/ui/Controls.h"

class TQRPrinter;
class TQuickRep;
class TQRCustomBand;
class TQRGroup;
class TQRLayouter;
class TBitmap;
class TCanvas;
class TMetafile;

// A reference of `holder` to another component, cleared by `holder`'s Notification
// (ForgetComponentRef) when that component goes.
template <class T>
void SetComponentRef(TComponent* holder, T*& ref, T* value) {
  ref = value;
  if (value != nullptr) value->FreeNotification(holder);
}
template <class T>
void ForgetComponentRef(T*& ref, const TComponent* going) {
  if (ref == going) ref = nullptr;
}

// Paper sizes in the order the print dialogs list them.
enum class TQRPaperSize {
  Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small, A5, B4, B5, Folio,
  Quarto, qr10X14, qr11X17, Note, Env9, Env10, Env11, Env12, Env14, CSheet, DSheet, ESheet, Custom
};
template <>
struct TEnumTraits<TQRPaperSize> {
  static constexpr const char* TypeName = "TQRPaperSize";
  static constexpr const char* Idents =
      "Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small, A5, B4, B5, "
      "Folio, Quarto, qr10X14, qr11X17, Note, Env9, Env10, Env11, Env12, Env14, CSheet, DSheet, ESheet, Custom";
};

// Units of the page values: millimetres, inches, screen pixels (96 per inch),
// characters (ten per inch) and the printer's native tenths of a millimetre.
enum class TQRUnit { MM, Inches, Pixels, Characters, Native };
template <>
struct TEnumTraits<TQRUnit> {
  static constexpr const char* TypeName = "TQRUnit";
  static constexpr const char* Idents = "MM, Inches, Pixels, Characters, Native";
};

// Tenths of a millimetre in one unit.
double TenthMMPerUnit(TQRUnit unit);
// The portrait size of a paper in tenths of a millimetre (Custom and Default: A4).
struct TQRPaperDims {
  int Width;
  int Length;
};
TQRPaperDims PaperDimensions(TQRPaperSize size);
const char* PaperSizeName(TQRPaperSize size);

// The page values by index (the paper-size message reads 1 as the width, 3 as the
// height).
enum TQRPageValue {
  pvBottomMargin = 0,
  pvWidth = 1,
  pvLeftMargin = 2,
  pvLength = 3,
  pvRightMargin = 4,
  pvTopMargin = 5,
  pvColumnSpace = 6,
  pvCount = 7
};

class TQRPage : public TPersistent {
  QX_CLASS(TQRPage, TPersistent)
  TQRPage();

  TQRPaperSize PaperSize() const { return paperSize_; }
  // A named paper sets Length and Width; Custom keeps them.
  void SetPaperSize(TQRPaperSize size);
  // Changing the units converts the values.
  TQRUnit Units() const { return units_; }
  void SetUnits(TQRUnit units);
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }

  double Values(int index) const;  // EListError outside 0..pvCount-1
  void SetValues(int index, double value);
  // A value in tenths of a millimetre.
  double TenthMM(int index) const { return Values(index) * TenthMMPerUnit(units_); }

  void Assign(TPersistent* source) override;

 private:
  template <int I>
  double Value() const { return values_[I]; }
  template <int I>
  void SetValue(double v) { values_[I] = v; }

  TQRPaperSize paperSize_ = TQRPaperSize::A4;
  TQRUnit units_ = TQRUnit::MM;
  int columns_ = 1;
  double values_[pvCount] = {};
};

class TQRPrinterSettings : public TPersistent {
  QX_CLASS(TQRPrinterSettings, TPersistent)
  // -1: the default printer.
  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int index) { printerIndex_ = index < -1 ? -1 : index; }
  int Copies() const { return copies_; }
  void SetCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
  // The file the PDF printer writes; '' for a new file in the print folder.
  const std::string& OutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& file) { outputFile_ = file; }
  void Assign(TPersistent* source) override;

 private:
  int printerIndex_ = -1;
  int copies_ = 1;
  std::string outputFile_;
};

// The lines drawn around a band or a control.
class TQRFrame : public TPersistent {
  QX_CLASS(TQRFrame, TPersistent)
  bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;  // screen pixels
  bool AnyFrame() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
  void Assign(TPersistent* source) override;
};

QX_ENUM(TQRBandType, rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader, rbGroupFooter,
        rbSubDetail, rbColumnHeader, rbOverlay, rbChild);

QX_EVENT_TYPE(TQRBandBeforePrintEvent, void(TQRCustomBand* Sender, bool& PrintBand));
QX_EVENT_TYPE(TQRBandAfterPrintEvent, void(TQRCustomBand* Sender, bool BandPrinted));

class TQRCustomBand : public TCustomControl {
  QX_CLASS(TQRCustomBand, TCustomControl)
  explicit TQRCustomBand(TComponent* owner);
  ~TQRCustomBand() override;

  TQRBandType BandType() const { return bandType_; }
  void SetBandType(TQRBandType type) { bandType_ = type; }
  TQRFrame* Frame() const { return frame_.get(); }
  void SetFrame(TQRFrame* frame) { frame_->Assign(frame); }
  bool ForceNewPage() const { return forceNewPage_; }
  void SetForceNewPage(bool value) { forceNewPage_ = value; }
  bool TransparentBand() const { return transparentBand_; }
  void SetTransparentBand(bool value) { transparentBand_ = value; }
  // The child band printed right below this one (the child names this band as its
  // parent). Setting HasChild creates one; clearing it deletes it.
  bool HasChild() const { return ChildBand() != nullptr; }
  void SetHasChild(bool value);
  class TQRChildBand* ChildBand() const;

  // The report that holds the band (its parent).
  TQuickRep* ParentReport() const;
  // While a report generates, a band's height may go below 0 (the page-attach band's
  // space left), so the band keeps the height as set; a control's Height stays >= 0.
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height) override;

  // How much the band grew while it printed last, in tenths of a millimetre.
  double Expanded() const { return expanded_; }
  void SetExpanded(double value) { expanded_ = value; }

  TQRBandBeforePrintEvent BeforePrint;
  TQRBandAfterPrintEvent AfterPrint;

 private:
  int height_ = 0;
  TQRBandType bandType_ = rbTitle;
  std::unique_ptr<TQRFrame> frame_;
  bool forceNewPage_ = false;
  bool transparentBand_ = true;
  double expanded_ = 0;
};

class TQRBand : public TQRCustomBand {
  QX_CLASS(TQRBand, TQRCustomBand)
  using TQRCustomBand::TQRCustomBand;
};

class TQRChildBand : public TQRCustomBand {
  QX_CLASS(TQRChildBand, TQRCustomBand)
  explicit TQRChildBand(TComponent* owner);
  TQRCustomBand* ParentBand() const { return parentBand_; }
  void SetParentBand(TQRCustomBand* band);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TQRCustomBand* parentBand_ = nullptr;
};

// A group header: printed whenever the value of Expression changes between rows; its
// FooterBand prints when the group ends.
class TQRGroup : public TQRCustomBand {
  QX_CLASS(TQRGroup, TQRCustomBand)
  explicit TQRGroup(TComponent* owner);
  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& expression) { expression_ = expression; }
  TQRCustomBand* FooterBand() const { return footerBand_; }
  void SetFooterBand(TQRCustomBand* band);
  bool ReprintOnNewPage() const { return reprintOnNewPage_; }
  void SetReprintOnNewPage(bool value) { reprintOnNewPage_ = value; }
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string expression_;
  TQRCustomBand* footerBand_ = nullptr;
  bool reprintOnNewPage_ = false;
};

enum TQuickRepOption { FirstPageHeader, LastPageFooter };
template <>
struct TEnumTraits<TQuickRepOption> {
  static constexpr const char* TypeName = "TQuickRepOption";
  static constexpr const char* Idents = "FirstPageHeader, LastPageFooter";
};
QX_SET(TQuickRepOptions, TQuickRepOption);

QX_EVENT_TYPE(TQRReportBeforePrintEvent, void(TQuickRep* Sender, bool& PrintReport));
QX_EVENT_TYPE(TQRNotifyEvent, void(TQuickRep* Sender));

// Half-page style: two report pages on one sheet, the odd one above.
inline constexpr int qrPageStyleNormal = 0;
inline constexpr int qrPageStyleHalf = 2;

class TQuickRep : public TCustomControl {
  QX_CLASS(TQuickRep, TCustomControl)
  explicit TQuickRep(TComponent* owner);
  ~TQuickRep() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { SetComponentRef(this, dataSet_, dataSet); }
  TQRPage* Page() const { return page_.get(); }
  void SetPage(TQRPage* page) { page_->Assign(page); }
  TQRPrinterSettings* PrinterSettings() const { return printerSettings_.get(); }
  void SetPrinterSettings(TQRPrinterSettings* settings) { printerSettings_->Assign(settings); }
  TQuickRepOptions Options() const { return options_; }
  void SetOptions(TQuickRepOptions options) { options_ = options; }
  // Percent at which the design pixels are drawn on screen.
  int Zoom() const { return zoom_; }
  void SetZoom(int zoom) { zoom_ = zoom < 1 ? 1 : zoom; }
  bool PrintIfEmpty() const { return printIfEmpty_; }
  void SetPrintIfEmpty(bool value) { printIfEmpty_ = value; }
  const std::string& ReportTitle() const { return reportTitle_; }
  void SetReportTitle(const std::string& title) { reportTitle_ = title; }
  // Named expressions, one "NAME=expression" line each, for every expression of the report.
  TStrings* Functions() const { return functions_.get(); }
  void SetFunctions(TStrings* functions);
  // 0 one report page per sheet, 2 two report pages per sheet (half page).
  int PageStyle() const { return pageStyle_; }
  void SetPageStyle(int style) { pageStyle_ = style; }
  // The picture printed under the bands of every page when PrintPicture is set, filling
  // the report page; a recorded page drawn in code goes under it.
  TBitmap* Background() const { return background_.get(); }
  void SetBackground(TBitmap* picture);
  const TMetafile* BackgroundPage() const { return backgroundPage_.get(); }
  void SetBackgroundPage(const TMetafile& page);
  bool PrintPicture() const { return printPicture_; }
  void SetPrintPicture(bool value) { printPicture_ = value; }

  // The page frame: the page-start band begins each page; before each row of the
  // page-detail band the page-attach band loses that band's height, so that it holds the
  // space left; at the end of a page or group the attach band prints at what remains,
  // the page-end band below it.
  TQRCustomBand* PageStartBand() const { return pageStart_; }
  void SetPageStartBand(TQRCustomBand* band) { SetComponentRef(this, pageStart_, band); }
  TQRCustomBand* PageDetailBand() const { return pageDetail_; }
  void SetPageDetailBand(TQRCustomBand* band) { SetComponentRef(this, pageDetail_, band); }
  TQRCustomBand* PageAttachBand() const { return pageAttach_; }
  void SetPageAttachBand(TQRCustomBand* band) { SetComponentRef(this, pageAttach_, band); }
  TQRCustomBand* PageEndBand() const { return pageEnd_; }
  void SetPageEndBand(TQRCustomBand* band) { SetComponentRef(this, pageEnd_, band); }

  // The bands in order from the top.
  std::vector<TQRCustomBand*> Bands() const;

  // The printer object holding the generated pages (made with the report).
  TQRPrinter* QRPrinter() const { return printer_; }
  // The report page being generated (1-based; counts report pages, also in half-page style).
  int PageNumber() const { return pageNumber_; }
  int RecordNumber() const;
  int RecordCount() const;

  // Generates every page into QRPrinter; false when the generation was cancelled or the
  // report's BeforePrint refused it. Errors of expressions and handlers pass on; the
  // bands keep their designed heights afterwards.
  bool Prepare();
  // With OnPreview assigned: generates the pages and calls OnPreview with the printer
  // (as soon as generation starts, so a preview or progress window can follow it).
  // Otherwise the pages are shown in the engine's own preview window.
  void Preview();
  // Generates the pages and prints them on the printer of PrinterSettings; false when
  // cancelled or when the output failed (PrintError tells why).
  bool Print();
  // The printer dialog: Tag := 1 when cancelled, 0 when confirmed (printer and copies
  // then carry into PrinterSettings).
  void PrinterSetup();
  const std::string& PrintError() const { return printError_; }

  TQRReportBeforePrintEvent BeforePrint;
  TNotifyEvent AfterPrint;
  TQRNotifyEvent OnStartPage;
  TQRNotifyEvent OnEndPage;
  TNotifyEvent OnPreview;

  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TQRLayouter;

  TDataSet* dataSet_ = nullptr;
  std::unique_ptr<TQRPage> page_;
  std::unique_ptr<TQRPrinterSettings> printerSettings_;
  TQuickRepOptions options_{FirstPageHeader, LastPageFooter};
  int zoom_ = 100;
  bool printIfEmpty_ = true;
  std::string reportTitle_;
  std::unique_ptr<TStrings> functions_;
  int pageStyle_ = qrPageStyleNormal;
  std::unique_ptr<TBitmap> background_;
  std::unique_ptr<TMetafile> backgroundPage_;
  bool printPicture_ = false;
  TQRCustomBand* pageStart_ = nullptr;
  TQRCustomBand* pageDetail_ = nullptr;
  TQRCustomBand* pageAttach_ = nullptr;
  TQRCustomBand* pageEnd_ = nullptr;
  TQRPrinter* printer_;
  int pageNumber_ = 0;
  std::string printError_;
};

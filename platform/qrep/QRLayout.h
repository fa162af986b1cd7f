#pragma once
// The layouter: walks the report's data and bands and records the pages into the
// report's printer object.
//
// Band order: each page begins with the page header (not on the first page without
// FirstPageHeader), on the first page the title, the column header, the page-start band,
// then the group headers that reprint on a new page; for each row the group
// footers of the groups that end and the headers of those that begin, then the detail
// band; at the end the remaining group footers and the summary; the page footer at the
// bottom of each page (not on the last without LastPageFooter). Child bands print below
// their parent. A band that does not fit starts a new page; a band whose controls
// stretch grows by what they need (its Expanded, in tenths of a millimetre).
//
// Page.Columns above 1: the detail band and its children run down a column as wide as
// the page's width in columns allows (ColumnSpace between them), then down the next; any
// other band prints across the page below the lowest column.
//
// The page frame (with a page-attach or page-end band): see TQuickRep. The attach band
// is also a group footer when a group names it; printing it ends the page.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/qrep/QRPrntr.h"

class TQRPrintable;

class TQRLayouter {
 public:
  explicit TQRLayouter(TQuickRep& report);
  ~TQRLayouter();
  // True when every page was generated; false when the report's BeforePrint refused or
  // the printer was cancelled. `started` runs once the printer holds the new document.
  bool Run(const std::function<void()>& started = {});

 private:
  struct TCancelled {};
  void Collect();
  void Generate();
  void WalkRows();
  void StartPage();
  void EndPage(bool last);
  void NewPage();
  void EnsurePage();
  void EndFrame();
  void CheckCancel();

  // A band's controls with the heights they took their values at, and the band's height.
  struct TMeasured {
    int Height = 0;
    std::vector<std::pair<TQRPrintable*, int>> Controls;
  };
  bool PrintBand(TQRCustomBand* band, bool withChild = true);
  void ProcessDetail();
  TMeasured Measure(TQRCustomBand* band);
  void Place(TQRCustomBand* band, const TMeasured& measured);
  void PlaceFitting(TQRCustomBand* band, const TMeasured& measured);
  void PrintGroupHeader(TQRGroup* group);
  void PrintGroupFooter(TQRGroup* group);
  void StepGroups();
  std::string GroupValue(std::size_t index);

  bool Columned(const TQRCustomBand* band) const { return columned_.count(band) != 0; }
  int ColumnWidth() const;
  int ColumnSpace() const;
  void EnterColumns();
  void LeaveColumns();
  bool NextColumn(const TQRCustomBand* band);

  int Room() const;  // printer pixels left above the bands reserved at the page's bottom
  int BandHeight(const TQRCustomBand* band) const;
  std::vector<TQRPrintable*> Printables(const TQRCustomBand* band) const;
  void ForEachPrintable(const std::function<void(TQRPrintable*)>& f) const;
  void RestoreHeights();

  TQuickRep& report_;
  TQRPrinter& printer_;
  TQRPrintContext context_;
  TDataSet* data_ = nullptr;

  TQRCustomBand* title_ = nullptr;
  TQRCustomBand* pageHeader_ = nullptr;
  TQRCustomBand* pageFooter_ = nullptr;
  TQRCustomBand* columnHeader_ = nullptr;
  TQRCustomBand* detail_ = nullptr;
  TQRCustomBand* summary_ = nullptr;
  std::vector<TQRGroup*> groups_;  // outermost first
  std::vector<std::unique_ptr<TQREvaluator>> groupEvaluators_;
  std::vector<std::string> groupValues_;
  std::map<TQRCustomBand*, int> designedHeights_;
  // Per band, its controls as last seen and those of them that print: a band prints
  // for every row, and its controls rarely change meanwhile.
  struct TBandControls {
    std::vector<TControl*> Controls;
    std::vector<TQRPrintable*> Printables;
  };
  mutable std::map<const TQRCustomBand*, TBandControls> bandControls_;

  // The page in hand, in printer pixels of the stored sheet.
  int left_ = 0;
  int width_ = 0;
  int top_ = 0;
  int bottom_ = 0;
  int y_ = 0;
  bool pageOpen_ = false;    // a report page is started
  bool pageClosed_ = false;  // its frame ended: the next band needs a new page
  bool frameEnded_ = false;
  bool fresh_ = false;         // nothing printed below the bands that begin the page
  bool startingPage_ = false;  // printing those bands
  int rowsOnPage_ = 0;

  // Detail columns on the page in hand.
  std::set<const TQRCustomBand*> columned_;
  bool inColumns_ = false;
  int column_ = 0;
  int columnTop_ = 0;     // where the columns started
  int columnBottom_ = 0;  // below the lowest band in them
};

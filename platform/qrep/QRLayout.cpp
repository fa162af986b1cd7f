/*
 * Lays a report out on the printer's pages, band by band, while it walks the data set. Run sorts
 * the bands into roles, then has the first page opened, the rows and groups stepped through, the
 * summary printed and the last page closed. Printing a band takes two steps: Measure has the
 * controls prepare their values and finds the height, then Place draws at y_ and moves y_ down.
 * The page flags fresh_, pageOpen_, pageClosed_ and frameEnded_ decide when a band needs a new
 * page, and StartPage resets them. A cancel travels as a TCancelled exception up to Run.
 */
#include "platform/qrep/QRLayout.h"

#include <algorithm>

#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRExpr.h"
#include "platform/ui/Forms.h"

TQRLayouter::TQRLayouter(TQuickRep& report)
    : report_(report), printer_(*report.QRPrinter()), context_(report, *report.QRPrinter()) {}

TQRLayouter::~TQRLayouter() = default;

// Returns false when BeforePrint refuses the report or the run is cancelled; any other exception
// aborts the document and goes on to the caller. AfterPrint fires only for a finished document.
bool TQRLayouter::Run(const std::function<void()>& started) {
  report_.pageNumber_ = 0;
  bool printReport = true;
  report_.BeforePrint(&report_, printReport);
  if (!printReport) return false;
  Collect();
  const TQRPage& page = *report_.Page();
  // Adding 0.5 before the cast rounds to the nearest tenth of a millimetre: 2099.6 becomes 2100,
  // where the cast alone would give 2099.
  printer_.BeginDoc(static_cast<int>(page.TenthMM(pvWidth) + 0.5), static_cast<int>(page.TenthMM(pvLength) + 0.5));
  // Needed on each way out once the document has begun: rows shrink the attach band during the
  // run, so the designed heights must be put back.
  auto cleanUp = [this] {
    RestoreHeights();
    ForEachPrintable([](TQRPrintable* p) { p->ReportEnded(); });
    groupEvaluators_.clear();
  };
  try {
    if (started) started();
    if (printer_.Cancelled()) throw TCancelled{};
    ForEachPrintable([this](TQRPrintable* p) { p->ReportStarting(context_); });
    Generate();
  } catch (const TCancelled&) {
    cleanUp();
    printer_.AbortDoc();
    return false;
  } catch (...) {
    cleanUp();
    printer_.AbortDoc();
    throw;
  }
  cleanUp();
  printer_.EndDoc();
  report_.AfterPrint(&report_);
  return true;
}

// Gives each role to the first band of its type; later bands of the same type get none. Groups
// keep the order of Bands(), outermost first, which StepGroups relies on. designedHeights_ also
// serves as the list of bands for ForEachPrintable.
void TQRLayouter::Collect() {
  for (TQRCustomBand* band : report_.Bands()) {
    designedHeights_[band] = band->Height();
    band->SetExpanded(0);
    if (auto* group = dynamic_cast<TQRGroup*>(band)) {
      groups_.push_back(group);
      continue;
    }
    TQRCustomBand** role = nullptr;
    switch (band->BandType()) {
      case rbTitle: role = &title_; break;
      case rbPageHeader: role = &pageHeader_; break;
      case rbPageFooter: role = &pageFooter_; break;
      case rbColumnHeader: role = &columnHeader_; break;
      case rbDetail: role = &detail_; break;
      case rbSummary: role = &summary_; break;
      default: break;
    }
    // Child bands take no role because PrintBand and ProcessDetail print them after their parent.
    if (role != nullptr && *role == nullptr && dynamic_cast<TQRChildBand*>(band) == nullptr) *role = band;
  }
  if (report_.PageDetailBand() != nullptr) detail_ = report_.PageDetailBand();
  data_ = report_.DataSet();
  // The detail band and its chain of children run in columns, up to the page-end band. Stopping at
  // a band already in the set ends a chain that loops back.
  if (report_.Page()->Columns() > 1)
    for (TQRCustomBand* band = detail_; band != nullptr && band != report_.PageEndBand() && !Columned(band);
         band = band->ChildBand())
      columned_.insert(band);
}

// --- Columns -------------------------------------------------------------------------

int TQRLayouter::ColumnSpace() const { return printer_.XSize(report_.Page()->TenthMM(pvColumnSpace)); }

int TQRLayouter::ColumnWidth() const {
  const int columns = report_.Page()->Columns();
  // The gaps are taken off before dividing: a width of 1000 with 3 columns and gaps of 20 gives
  // (1000 - 40) / 3 = 320.
  return std::max(1, (width_ - (columns - 1) * ColumnSpace()) / columns);
}

void TQRLayouter::EnterColumns() {
  // Successive columned bands continue in the column in hand; starting over here would print each
  // row on top of the last.
  if (inColumns_) return;
  inColumns_ = true;
  column_ = 0;
  columnTop_ = columnBottom_ = y_;
}

void TQRLayouter::LeaveColumns() {
  if (!inColumns_) return;
  inColumns_ = false;
  // Whatever follows starts below the longest column, not below the one filled last.
  y_ = std::max(y_, columnBottom_);
}

// A columned band that does not fit moves to the top of the next column, if one is left
// and the one in hand holds something.
bool TQRLayouter::NextColumn(const TQRCustomBand* band) {
  if (!Columned(band) || !inColumns_ || column_ + 1 >= report_.Page()->Columns() || y_ <= columnTop_) return false;
  ++column_;
  y_ = columnTop_;
  return true;
}

void TQRLayouter::RestoreHeights() {
  for (auto& [band, height] : designedHeights_) band->SetHeight(height);
}

std::vector<TQRPrintable*> TQRLayouter::Printables(const TQRCustomBand* band) const {
  // The control list and the casts are cached per band and rebuilt when the band's controls
  // differ. Enabled and Visible are tested on each call instead, since they can change from row to
  // row.
  TBandControls& known = bandControls_[band];
  bool same = static_cast<int>(known.Controls.size()) == band->ControlCount();
  for (int i = 0; same && i < band->ControlCount(); ++i) same = known.Controls[static_cast<std::size_t>(i)] == band->Controls(i);
  if (!same) {
    known = {};
    for (int i = 0; i < band->ControlCount(); ++i) {
      known.Controls.push_back(band->Controls(i));
      if (auto* p = dynamic_cast<TQRPrintable*>(band->Controls(i))) known.Printables.push_back(p);
    }
  }
  std::vector<TQRPrintable*> found;
  for (TQRPrintable* p : known.Printables)
    if (p->Enabled() && p->Visible()) found.push_back(p);
  return found;
}

// Unlike Printables, this also reaches disabled and hidden controls, so they too hear of the
// start, the rows and the end.
void TQRLayouter::ForEachPrintable(const std::function<void(TQRPrintable*)>& f) const {
  for (auto& entry : designedHeights_)
    for (int i = 0; i < entry.first->ControlCount(); ++i)
      if (auto* p = dynamic_cast<TQRPrintable*>(entry.first->Controls(i))) f(p);
}

// Rows can take the attach band's height below 0; such a band counts as 0 high.
int TQRLayouter::BandHeight(const TQRCustomBand* band) const { return context_.ToPrinter(std::max(0, band->Height())); }

// Space left under y_ after keeping room for the footer and a page-end band not yet printed. With
// bottom_ 2800, a footer of 100, an end band of 200 and y_ at 2400, 100 is left. The result can be
// negative.
int TQRLayouter::Room() const {
  int reserved = 0;
  if (pageFooter_ != nullptr && pageFooter_->Enabled()) reserved += BandHeight(pageFooter_);
  TQRCustomBand* end = report_.PageEndBand();
  if (end != nullptr && !frameEnded_ && end->Enabled()) reserved += BandHeight(end);
  return bottom_ - reserved - y_;
}

void TQRLayouter::CheckCancel() {
  // Handles waiting window messages first, so that a cancel request among them is seen by the test
  // below.
  Application->ProcessMessages();
  if (printer_.Cancelled()) throw TCancelled{};
}

// --- Pages ---------------------------------------------------------------------------

void TQRLayouter::Generate() {
  if (data_ != nullptr) {
    if (!data_->Active()) data_->Open();
    data_->First();
    // Leaves before StartPage, so an empty data set gives a document without pages unless
    // PrintIfEmpty is set.
    if (data_->IsEmpty() && !report_.PrintIfEmpty()) return;
  }
  StartPage();
  WalkRows();
  PrintBand(summary_);
  EndPage(true);
}

void TQRLayouter::StartPage() {
  fresh_ = true;
  // While this is set PrintBand leaves fresh_ alone, so a page that holds only its headings still
  // counts as empty.
  startingPage_ = true;
  const int number = ++report_.pageNumber_;
  const bool half = report_.PageStyle() == qrPageStyleHalf;
  // In half style two report pages share a sheet: pages 1 and 2 are the upper and lower half of
  // the first, and only odd numbers call for a new sheet. On a sheet 3000 high, page 2 has base
  // 1500.
  const bool lower = half && number % 2 == 0;
  if (!lower) printer_.NewPage();
  const TQRPage& page = *report_.Page();
  const int sheet = printer_.YSize(printer_.PaperLength());
  const int area = half ? sheet / 2 : sheet;
  const int base = lower ? area : 0;
  top_ = base + printer_.YSize(page.TenthMM(pvTopMargin));
  bottom_ = base + area - printer_.YSize(page.TenthMM(pvBottomMargin));
  left_ = printer_.XSize(page.TenthMM(pvLeftMargin));
  width_ = printer_.XSize(page.TenthMM(pvWidth) - page.TenthMM(pvLeftMargin) - page.TenthMM(pvRightMargin));
  y_ = top_;
  inColumns_ = false;
  pageOpen_ = true;
  pageClosed_ = frameEnded_ = false;
  rowsOnPage_ = 0;
  if (report_.PrintPicture()) {
    const TRect sheetArea = Rect(0, base, printer_.XSize(printer_.PaperWidth()), base + area);
    if (const TMetafile* picture = report_.BackgroundPage()) picture->Play(printer_.Canvas(), sheetArea);
    if (!report_.Background()->Empty()) printer_.Canvas().StretchDraw(sheetArea, report_.Background());
  }
  // Each framed row takes its height from the attach band, so every page starts it at the designed
  // height again, before OnStartPage runs.
  if (TQRCustomBand* attach = report_.PageAttachBand()) attach->SetHeight(designedHeights_[attach]);
  report_.OnStartPage(&report_);
  if (pageHeader_ != nullptr && (number > 1 || report_.Options().Contains(FirstPageHeader))) PrintBand(pageHeader_);
  if (number == 1) PrintBand(title_);
  PrintBand(columnHeader_);
  if (TQRCustomBand* start = report_.PageStartBand()) PrintBand(start);
  // Later pages repeat the group headings that ask for it; the page-start band is left out because
  // it was printed just above.
  if (number > 1)
    for (TQRGroup* group : groups_)
      if (group->ReprintOnNewPage() && group != report_.PageStartBand()) PrintBand(group);
  startingPage_ = false;
}

void TQRLayouter::EndPage(bool last) {
  if (!pageOpen_) return;
  LeaveColumns();
  // The frame closes before the footer is placed, since the footer's position depends on where y_
  // ends up.
  if (!frameEnded_ && (report_.PageAttachBand() != nullptr || report_.PageEndBand() != nullptr)) EndFrame();
  if (pageFooter_ != nullptr && pageFooter_->Enabled() && (!last || report_.Options().Contains(LastPageFooter))) {
    bool print = true;
    pageFooter_->BeforePrint(pageFooter_, print);
    if (print) {
      const TMeasured measured = Measure(pageFooter_);
      // The footer sits against the bottom margin, but moves down if the content already reaches
      // further than that.
      y_ = std::max(y_, bottom_ - measured.Height);
      Place(pageFooter_, measured);
    }
    pageFooter_->AfterPrint(pageFooter_, print);
  }
  report_.OnEndPage(&report_);
  pageOpen_ = false;
  CheckCancel();
}

void TQRLayouter::NewPage() {
  EndPage(false);
  StartPage();
}

void TQRLayouter::EnsurePage() {
  // A page whose frame has ended is replaced only when a band needs space, so no blank page
  // follows the last group.
  if (!pageOpen_) StartPage();
  else if (pageClosed_) NewPage();
}

// The attach band at the space it has left (never below 0, never past the room on
// the page), then the page-end band; the page takes nothing more.
void TQRLayouter::EndFrame() {
  LeaveColumns();
  // Set first so that the EndPage of a page break cannot run the frame twice. Room then no longer
  // reserves the end band, which is why the clamp below subtracts it.
  frameEnded_ = true;
  TQRCustomBand* end = report_.PageEndBand();
  if (TQRCustomBand* attach = report_.PageAttachBand(); attach != nullptr && attach->Enabled()) {
    bool print = true;
    attach->BeforePrint(attach, print);
    if (print) {
      TMeasured measured = Measure(attach);
      // With 500 left and an end band of 120, an attach band measured at 450 is cut to 380.
      measured.Height = std::clamp(measured.Height, 0, std::max(0, Room() - (end ? BandHeight(end) : 0)));
      Place(attach, measured);
    }
    attach->AfterPrint(attach, print);
    if (TQRCustomBand* child = attach->ChildBand(); print && child != nullptr && child != end) PrintBand(child);
  }
  if (end != nullptr && end->Enabled()) {
    bool print = true;
    end->BeforePrint(end, print);
    if (print) Place(end, Measure(end));
    end->AfterPrint(end, print);
  }
  // Set last: with it set earlier, EnsurePage would move the attach band's child to a new page.
  pageClosed_ = true;
}

// --- Bands ---------------------------------------------------------------------------

TQRLayouter::TMeasured TQRLayouter::Measure(TQRCustomBand* band) {
  const int designed = BandHeight(band);
  int growth = 0;
  TMeasured measured;
  // Only a control taller than designed can stretch the band. In a band of 100, a control at top
  // 60 that grows from 30 to 70 gives a growth of 60 + 70 - 100 = 30, so the band becomes 130
  // high.
  for (TQRPrintable* p : Printables(band)) {
    const int height = p->PrepareValue(context_);
    measured.Controls.emplace_back(p, height);
    if (height > context_.ToPrinter(p->Height()))
      growth = std::max(growth, context_.ToPrinter(p->Top()) + height - designed);
  }
  band->SetExpanded(growth / printer_.YFactor());
  measured.Height = designed + growth;
  return measured;
}

void TQRLayouter::Place(TQRCustomBand* band, const TMeasured& measured) {
  const int height = measured.Height;
  int left = left_, width = width_;
  if (Columned(band)) {
    EnterColumns();
    width = ColumnWidth();
    // With columns 320 wide and gaps of 20, the third column (column_ 2) starts 680 to the right
    // of left_.
    left = left_ + column_ * (width + ColumnSpace());
  } else {
    LeaveColumns();
  }
  const TRect rect = Rect(left, y_, left + width, y_ + height);
  TCanvas& canvas = printer_.Canvas();
  // The background goes down before the controls and the frame after them, so the fill covers
  // neither.
  if (!band->TransparentBand()) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(band->Color());
    canvas.FillRect(rect);
  }
  for (auto& [p, h] : measured.Controls) {
    // Controls below a band printed shorter than designed (the attach band) are left out.
    const int top = context_.ToPrinter(p->Top());
    if (top >= height) continue;
    int x = left + context_.ToPrinter(p->Left());
    // Such a control ignores its own Left: one 200 wide in a band of 1000 starts at 0, 400 or 800
    // for left, centre or right.
    if (p->AlignToBand()) {
      const int w = context_.ToPrinter(p->Width());
      x = p->Alignment() == taRightJustify ? rect.Right - w : p->Alignment() == taCenter ? left + (width - w) / 2 : left;
    }
    p->Print(context_, Point(x, y_ + top), h);
  }
  DrawQRFrame(context_, *band->Frame(), rect);
  // Keeps a record of each placed band on its sheet. The report page number is stored too, because
  // in half style two report pages share one sheet.
  printer_.Page(printer_.PageCount())
      .Bands()
      .push_back({band, band->Name(), report_.PageNumber(), y_, height, left, width});
  y_ += height;
  if (inColumns_) columnBottom_ = std::max(columnBottom_, y_);
}

// A band that does not fit goes to the next page with the values it took.
void TQRLayouter::PlaceFitting(TQRCustomBand* band, const TMeasured& measured) {
  // Must come before Room, which would otherwise measure from the column in hand instead of from
  // below the longest one.
  if (!Columned(band)) LeaveColumns();
  // On a fresh page the band is placed even if it is too tall, since another page would offer no
  // more room.
  if (measured.Height > Room() && !NextColumn(band) && !fresh_) NewPage();
  Place(band, measured);
}

// Returns whether the band itself was printed. A refusal in BeforePrint skips its child bands as
// well, but AfterPrint still fires, with false.
bool TQRLayouter::PrintBand(TQRCustomBand* band, bool withChild) {
  if (band == nullptr || !band->Enabled()) return false;
  EnsurePage();
  if (band->ForceNewPage() && !fresh_) NewPage();
  bool print = true;
  band->BeforePrint(band, print);
  if (!print) {
    band->AfterPrint(band, false);
    return false;
  }
  PlaceFitting(band, Measure(band));
  if (!startingPage_) fresh_ = false;
  band->AfterPrint(band, true);
  TQRCustomBand* child = withChild ? band->ChildBand() : nullptr;
  // EndFrame prints the page-end band, so it is not printed here as a child.
  if (child != nullptr && child != report_.PageEndBand()) PrintBand(child);
  return true;
}

void TQRLayouter::ProcessDetail() {
  TQRCustomBand* band = detail_;
  if (band == nullptr || !band->Enabled()) return;
  EnsurePage();
  // Kept because BeforePrint may step the data set back; the loop further down uses it to return
  // to this row.
  const int recNo = data_ ? data_->RecNo() : 0;
  TQRCustomBand* attach = report_.PageAttachBand();
  const bool framed = attach != nullptr && band == report_.PageDetailBand();
  // The attach band gives up one row's height before BeforePrint runs, so the handler sees what is
  // left: a height of 200 with rows of 60 reads 140, 80, 20.
  if (framed) attach->SetHeight(attach->Height() - band->Height());
  bool print = true;
  band->BeforePrint(band, print);
  if (!print) {
    band->AfterPrint(band, false);
    if (!framed || attach->Height() >= band->Height()) return;  // skipped
    if (rowsOnPage_ > 0) {  // pushed: the page ends; the row comes again on the next
      EndFrame();
      return;
    }
    // Refused on a page that holds no row yet: it would be refused on every page.
    if (data_ != nullptr)
      while (data_->RecNo() < recNo && !data_->Eof()) data_->Next();
    attach->SetHeight(attach->Height() - band->Height());
  }
  // Controls hear of the row before Measure takes their values, and rows that were skipped or
  // pushed are not reported.
  ForEachPrintable([](TQRPrintable* p) { p->RowPrinted(); });
  const TMeasured measured = Measure(band);
  if (measured.Height > Room() && !NextColumn(band) && !fresh_) {
    NewPage();
    // NewPage put the attach band back to its designed height, so this row's share has to be taken
    // off again.
    if (framed) attach->SetHeight(attach->Height() - band->Height());
  }
  Place(band, measured);
  fresh_ = false;
  ++rowsOnPage_;
  band->AfterPrint(band, true);
  if (TQRCustomBand* child = band->ChildBand(); child != nullptr && child != report_.PageEndBand()) PrintBand(child);
}

// --- Rows and groups -----------------------------------------------------------------

std::string TQRLayouter::GroupValue(std::size_t index) {
  // Each evaluator is prepared on first use and then kept, so later rows only evaluate. An empty
  // expression gives an empty text on every row, so such a group changes only when an outer one
  // does.
  if (groupEvaluators_.size() <= index) {
    groupEvaluators_.resize(groups_.size());
  }
  auto& evaluator = groupEvaluators_[index];
  if (!evaluator) {
    evaluator = std::make_unique<TQREvaluator>();
    context_.SetupEvaluator(*evaluator);
    evaluator->Prepare(groups_[index]->Expression());
  }
  return evaluator->Text();
}

void TQRLayouter::PrintGroupHeader(TQRGroup* group) {
  if (group != report_.PageStartBand()) {
    PrintBand(group);
    return;
  }
  // The page-start band is the group: each group starts a page of its own.
  if (pageOpen_ && !pageClosed_ && !fresh_) NewPage();
  else EnsurePage();
}

void TQRLayouter::PrintGroupFooter(TQRGroup* group) {
  TQRCustomBand* footer = group->FooterBand();
  if (footer == nullptr) return;
  if (footer != report_.PageAttachBand()) {
    PrintBand(footer);
    return;
  }
  if (!pageOpen_) return;
  // A row pushed to the next page may have closed the frame already; a second call would print the
  // attach band twice.
  if (!frameEnded_) EndFrame();
}

// A change in one group also ends those inside it. With groups 0, 1 and 2 and a change in 1,
// footers print for 2 then 1, and headers for 1 then 2. The data set already stands on the new
// group's first row while the footers print.
void TQRLayouter::StepGroups() {
  std::size_t changed = groups_.size();
  std::vector<std::string> values(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    values[i] = GroupValue(i);
    if (changed == groups_.size() && values[i] != groupValues_[i]) changed = i;
  }
  if (changed == groups_.size()) return;
  for (std::size_t i = groups_.size(); i-- > changed;) PrintGroupFooter(groups_[i]);
  groupValues_ = values;
  for (std::size_t i = changed; i < groups_.size(); ++i) PrintGroupHeader(groups_[i]);
}

void TQRLayouter::WalkRows() {
  // Without a data set the detail band prints once and no group is evaluated.
  if (data_ == nullptr) {
    ProcessDetail();
    return;
  }
  if (data_->IsEmpty()) return;
  groupValues_.resize(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) groupValues_[i] = GroupValue(i);
  for (TQRGroup* group : groups_) PrintGroupHeader(group);
  // At least 1, because the progress figure divides by it; record 50 of 200 gives 25.
  const int count = std::max(1, data_->RecordCount());
  for (;;) {
    ProcessDetail();
    printer_.SetProgress(data_->RecNo() * 100 / count);
    data_->Next();
    // Leaves before StepGroups, as there is no new row to compare; the loop below closes all
    // groups, innermost first.
    if (data_->Eof()) break;
    StepGroups();
  }
  for (std::size_t i = groups_.size(); i-- > 0;) PrintGroupFooter(groups_[i]);
}

/*
 * Pages each document by itself, using the group footer's height as the count of free pixels.
 * QuickRep1BeforePrint counts the rows per document and resets the run's state; on each page
 * QRGroupBeforePrint sets page number and count, the detail handlers print a row or push it on,
 * and QRGroupFooterBeforePrint decides which bottom labels show. They share the Doc* fields, so
 * their order matters. GeneratePages wraps the run and repeats it when a document took more pages
 * than announced.
 */
#include "report/layout/VRFormatF.h"

#include <cmath>

#include "foundation/LibStrs.h"
#include "foundation/LibStrsDate.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/DateTime.h"
#include "platform/text/Dbcs.h"

QX_PUBLISHED(TfrmVRFormat) {
  p.Method<&TfrmVRFormat::FormCreate>("FormCreate");
  p.Method<&TfrmVRFormat::FormDestroy>("FormDestroy");
  p.Method<&TfrmVRFormat::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges");
  p.Method<&TfrmVRFormat::QuickRep1BeforePrint>("QuickRep1BeforePrint");
  p.Method<&TfrmVRFormat::QuickRep1StartPage>("QuickRep1StartPage");
  p.Method<&TfrmVRFormat::QRGroupBeforePrint>("QRGroupBeforePrint");
  p.Method<&TfrmVRFormat::QRDetailBandBeforePrint>("QRDetailBandBeforePrint");
  p.Method<&TfrmVRFormat::QRDetailBandAfterPrint>("QRDetailBandAfterPrint");
  p.Method<&TfrmVRFormat::QRGroupFooterBeforePrint>("QRGroupFooterBeforePrint");
  p.Method<&TfrmVRFormat::lblCreateDate1Print>("lblCreateDate1Print");
  p.Field("QRGroup", &TfrmVRFormat::QRGroup);
  p.Field("lblCompany", &TfrmVRFormat::lblCompany);
  p.Field("lblVoucherName", &TfrmVRFormat::lblVoucherName);
  p.Field("lblCreateDate1", &TfrmVRFormat::lblCreateDate1);
  p.Field("lblPageNo", &TfrmVRFormat::lblPageNo);
  p.Field("lblTotalPage", &TfrmVRFormat::lblTotalPage);
  p.Field("lblPrintDate1", &TfrmVRFormat::lblPrintDate1);
  p.Field("lblPrintTime1", &TfrmVRFormat::lblPrintTime1);
  p.Field("QRDetailBand", &TfrmVRFormat::QRDetailBand);
  p.Field("lblSeq", &TfrmVRFormat::lblSeq);
  p.Field("QRGroupFooter", &TfrmVRFormat::QRGroupFooter);
  p.Field("lblNoData", &TfrmVRFormat::lblNoData);
  p.Field("GroupFooterChildBand", &TfrmVRFormat::GroupFooterChildBand);
  p.Field("lblNote1", &TfrmVRFormat::lblNote1);
  p.Field("lblNote2", &TfrmVRFormat::lblNote2);
  p.Field("lblNote3", &TfrmVRFormat::lblNote3);
  p.Field("lblSignIn1", &TfrmVRFormat::lblSignIn1);
  p.Field("lblSignIn2", &TfrmVRFormat::lblSignIn2);
  p.Field("lblSignIn3", &TfrmVRFormat::lblSignIn3);
  p.Field("lblCreateDate2", &TfrmVRFormat::lblCreateDate2);
  p.Field("lblNextPage", &TfrmVRFormat::lblNextPage);
  p.Field("lblPrintDate2", &TfrmVRFormat::lblPrintDate2);
  p.Field("lblPrintTime2", &TfrmVRFormat::lblPrintTime2);
}

namespace {

constexpr const char* kTotalsMask = "***********";

}  // namespace

TfrmVRFormat::TfrmVRFormat(TComponent* owner) : TfrmVRBaseFmt(owner) {}

TfrmVRFormat::~TfrmVRFormat() {
  // FormDestroy leaves these pointers null, and deleting null does nothing, so the lists are freed
  // once whether or not it ran.
  for (TStringList* list : {GroupRowCounts, NoteLines, SignOffLines, EmptyLines}) delete list;
}

// ---- life cycle -------------------------------------------------------------------

void TfrmVRFormat::FormCreate(TObject* sender) {
  TfrmVRBaseFmt::FormCreate(sender);
  for (TStringList** list : {&GroupRowCounts, &NoteLines, &SignOffLines, &EmptyLines}) {
    delete *list;
    *list = new TStringList();
  }
  // The built-in layout until a stored one loads.
  TakeDesignFlags();
}

void TfrmVRFormat::FormDestroy(TObject* sender) {
  for (TStringList** list : {&GroupRowCounts, &NoteLines, &SignOffLines, &EmptyLines}) {
    delete *list;
    *list = nullptr;
  }
  TfrmVRBaseFmt::FormDestroy(sender);
}

void TfrmVRFormat::DreamDesigner1LoadChanges(TObject* sender, bool& handled) {
  TfrmVRBaseFmt::DreamDesigner1LoadChanges(sender, handled);
  TakeDesignFlags();
}

// Must run before a page prints: QRGroupBeforePrint and QRGroupFooterBeforePrint overwrite the
// labels' Enabled state and rely on these flags to restore it. Taken after a run, the flags would
// record the last page's state, such as a switched-off lblNextPage, as the design.
void TfrmVRFormat::TakeDesignFlags() {
  SignIn1Designed = lblSignIn1->Enabled();
  SignIn2Designed = lblSignIn2->Enabled();
  SignIn3Designed = lblSignIn3->Enabled();
  Note1Designed = lblNote1->Enabled();
  Note2Designed = lblNote2->Enabled();
  Note3Designed = lblNote3->Enabled();
  NoDataDesigned = lblNoData->Enabled();
  NextPageDesigned = lblNextPage->Enabled();
}

// ---- setters ------------------------------------------------------------------------

void TfrmVRFormat::ConnectData() {
  TfrmVRBaseFmt::ConnectData();
  lblCompany->SetCaption(CompanyLines != nullptr && CompanyLines->Count() >= 2 ? CompanyLines->Strings(1) : "");
}

void TfrmVRFormat::SetHeaderText(int kind, const std::string& text) {
  TQRLabel* const labels[] = {lblVoucherName, lblCreateDate1, lblNoData, lblNextPage};
  if (kind >= 0 && kind < 4) labels[kind]->SetCaption(text);
}

// Labels beyond the last line are blanked, so a shorter list leaves no text of a longer one; lines
// beyond the last label are not shown.
void TfrmVRFormat::ShowLines(const TStrings& lines, std::initializer_list<TQRLabel*> labels) {
  int k = 0;
  for (TQRLabel* label : labels) {
    label->SetCaption(k < lines.Count() ? lines.Strings(k) : "");
    ++k;
  }
}

void TfrmVRFormat::SetNoteLines(const TStrings& lines) {
  NoteLines->Assign(const_cast<TStrings*>(&lines));
  ShowLines(lines, {lblNote1, lblNote2, lblNote3});
}

void TfrmVRFormat::SetSignOffLines(const TStrings& lines) {
  SignOffLines->Assign(const_cast<TStrings*>(&lines));
  ShowLines(lines, {lblSignIn1, lblSignIn2, lblSignIn3});
}

// ---- print-time formats ---------------------------------------------------------------

std::string TfrmVRFormat::FormatYMDText(const std::string& text) const {
  return FormatDateByType(DateType, DateSeparator, YMDStrToDate(text));
}

void TfrmVRFormat::lblCreateDate1Print(TObject*, std::string& value) { value = FormatYMDText(value); }

// Totals print on a document's last page only, unless every page asks for them.
void TfrmVRFormat::OnAsteriskPrint(TObject*, std::string& value) {
  // QRGroupBeforePrint sets both captions, so the page is compared with the count it shows: 1 of 2
  // prints the mask, 2 of 2 the total.
  if (!TotalsEveryPage && lblPageNo->Caption() != lblTotalPage->Caption())
    value = kTotalsMask;
  else
    value = ConvertText(value);
}

// ---- the run ------------------------------------------------------------------------

std::string TfrmVRFormat::GroupValue() {
  // The expression is prepared once per evaluator, and Text() then evaluates it on the current
  // row. A changed expression takes effect only after groupEvaluator_ is reset.
  if (!groupEvaluator_) {
    groupEvaluator_ = std::make_unique<TQREvaluator>();
    TQRPrintContext(*QuickRep1, *QuickRep1->QRPrinter()).SetupEvaluator(*groupEvaluator_);
    groupEvaluator_->Prepare(QRGroup->Expression());
  }
  return groupEvaluator_->Text();
}

// Counts runs of equal neighbouring keys, so a document's rows must stand together: keys A, A, B
// give the lines A=2 and B=1. The walk moves the data set and puts it back on the first row for
// printing.
void TfrmVRFormat::CountGroupRows() {
  GroupRowCounts->Clear();
  // GroupRowLine checks its index by line count alone; without this reset, a new list of the same
  // length would be read through the old index.
  groupRowLinesCount_ = -1;
  TDataSet* data = QuickRep1->DataSet();
  if (data == nullptr || !data->Active()) return;
  data->First();
  if (data->Eof()) return;
  std::string previous = GroupValue();
  int count = 0;
  for (; !data->Eof(); data->Next()) {
    const std::string key = GroupValue();
    if (key != previous) {
      GroupRowCounts->Add(previous + "=" + IntToStr(count));
      previous = key;
      count = 1;
    } else {
      ++count;
    }
  }
  GroupRowCounts->Add(previous + "=" + IntToStr(count));
  data->First();
}

// A second generation of the same run starts clean: nothing of the first one's pages
// is kept.
void TfrmVRFormat::QuickRep1BeforePrint(TQuickRep*, bool&) {
  SendRegistry->Clear();
  PageCount = 0;
  groupEvaluator_.reset();
  CountGroupRows();
  groupEvaluator_.reset();
  const int detail = QRDetailBand->Height(), footer = QRGroupFooter->Height();
  // The designed 490 and 38 pixels give 490 / 38 + 1 = 13, though only 12 whole rows fit;
  // GeneratePages corrects a document that this estimate puts on too few pages. The fallback 1
  // avoids a division by zero here and in StartDocument.
  RowsPerPage = detail > 0 && footer > 0 ? footer / detail + 1 : 1;
  CurrentGroupKey.clear();
  shownCounts_.clear();
  actualCounts_.clear();
  lblCreateDate2->SetCaption(lblCreateDate1->Caption());
  const std::string today = FormatDateByType(DateType, DateSeparator, YMDStrToDate(DateToYMDStr(Date())));
  lblPrintDate1->SetCaption(today);
  lblPrintDate2->SetCaption(today);
  const std::string now = FormatDateTime("hh:nn", Now());
  lblPrintTime1->SetCaption(now);
  lblPrintTime2->SetCaption(now);
}

void TfrmVRFormat::QuickRep1StartPage(TQuickRep*) {}

void TfrmVRFormat::StartDocument(const std::string& key) {
  DocRowsPrinted = 0;
  DocPageNo = 1;
  CurrentGroupKey = key;
  DocPageCount = 0;
  const int line = GroupRowLine(key);
  if (line >= 0) {
    DocRowCount = StrToIntDef(GroupRowCounts->ValueFromIndex(line), 0);
    // Rounds up: with 13 rows per page, 13 rows give 25 / 13 = 1 page and 14 give 26 / 13 = 2. A
    // key without a line starts with the count 0.
    DocPageCount = (DocRowCount + RowsPerPage - 1) / RowsPerPage;
  }
  // In a second generation the actual page count of the first replaces the estimate.
  if (auto known = knownCounts_.find(key); known != knownCounts_.end()) DocPageCount = known->second;
  shownCounts_[key] = DocPageCount;
}

// GroupRowCounts->IndexOfName(key) without a walk through every document's line per
// document: the first line of each name, its case folded as the list compares.
int TfrmVRFormat::GroupRowLine(const std::string& key) {
  if (GroupRowCounts->CaseSensitive()) return GroupRowCounts->IndexOfName(key);
  // Lines without "=" have no name and are left out; emplace keeps the first of equal names, the
  // one IndexOfName would find.
  if (groupRowLinesCount_ != GroupRowCounts->Count()) {
    groupRowLines_.clear();
    for (int i = 0; i < GroupRowCounts->Count(); ++i)
      if (DbcsFind(GroupRowCounts->Strings(i), "=") != std::string::npos)
        groupRowLines_.emplace(DbcsUpper(GroupRowCounts->Names(i)), i);
    groupRowLinesCount_ = GroupRowCounts->Count();
  }
  const auto first = groupRowLines_.find(DbcsUpper(key));
  return first == groupRowLines_.end() ? -1 : first->second;
}

void TfrmVRFormat::QRGroupBeforePrint(TQRCustomBand*, bool&) {
  const std::string key = GroupValue();
  // A repeated key means that the same document goes on to another page, so its row count must not
  // be reset.
  if (key != CurrentGroupKey)
    StartDocument(key);
  else
    ++DocPageNo;
  // Overwritten on each page, so the document's last page number remains as its page total for
  // GeneratePages.
  actualCounts_[CurrentGroupKey] = DocPageNo;
  lblTotalPage->SetCaption(IntToStr(DocPageCount));
  lblPageNo->SetCaption(IntToStr(DocPageNo));
  lblNextPage->SetEnabled(NextPageDesigned);
  lblNoData->SetEnabled(NoDataDesigned);
  ++PageCount;
  std::string workflow;
  GetParamValue("Sys060", workflow);
  // Tests the caption set above, so sign-off lines are loaded on a document's page 1 and stay for
  // its later pages.
  if (workflow == "Y" && QuorvaneSignOff && SignOffApplies && !QRGroup->Expression().empty() &&
      lblPageNo->Caption() == "1")
    LoadSignOff(QRGroup->Expression());
}

void TfrmVRFormat::QRDetailBandBeforePrint(TQRCustomBand*, bool& printBand) {
  // The footer's height has already lost this row when the handler runs: a 490-pixel footer stands
  // at 452 on the first row and at 490 - 13 x 38 = -4 on the 13th, which is pushed. A document's
  // first two rows print even below zero, so a footer too low for any row still lets them through.
  const int left = QRGroupFooter->Height();
  if (left >= 0 || DocRowsPrinted <= 1) {
    ++DocRowsPrinted;
  } else {
    // No room: the space is given back and the row comes again on the next page.
    printBand = false;
    QRGroupFooter->SetHeight(left + QRDetailBand->Height());
    // Steps back so that the report's next advance lands on this row again.
    QuickRep1->DataSet()->Prior();
  }
  lblSeq->SetCaption(IntToZeroStr(4, DocRowsPrinted));
}

// The lines a band grew by while it printed, in design pixels: the extra lines of text
// times the height of one line.
int TfrmVRFormat::PrintedExtraHeight() const {
  TQRPrinter* printer = QuickRep1->QRPrinter();
  TCanvas& canvas = printer->Canvas();
  const double lineHeight = std::floor(canvas.Font()->Size() * double(Screen->PixelsPerInch()) / 72);
  const double textHeight = canvas.TextHeight("W") / printer->YFactor();
  if (textHeight <= 0) return 0;
  return static_cast<int>(std::lround(lineHeight * QRDetailBand->Expanded() / textHeight));
}

void TfrmVRFormat::QRDetailBandAfterPrint(TQRCustomBand*, bool bandPrinted) {
  // A pushed row took no space, and a printed row's designed height is already off the footer, so
  // only growth is subtracted here. The result may fall below zero, and a later row is then
  // pushed.
  if (!bandPrinted || CompareFloat(QRDetailBand->Expanded(), 0) == 0) return;
  QRGroupFooter->SetHeight(QRGroupFooter->Height() - PrintedExtraHeight());
}

void TfrmVRFormat::QRGroupFooterBeforePrint(TQRCustomBand*, bool&) {
  if (QRGroupFooter->Height() < QRDetailBand->Height()) lblNoData->SetEnabled(false);
  // The last announced page ends with rows still to come: 13 rows announced as one page stop at
  // 12, so the count becomes 2 and this page gets the labels of a page that continues. Its header
  // already shows 1/1, which the second generation replaces.
  if (DocPageNo == DocPageCount && DocRowCount != DocRowsPrinted) ++DocPageCount;
  lblNextPage->SetEnabled(DocPageNo != DocPageCount && NextPageDesigned);
  const bool lastPage = DocPageNo == DocPageCount;
  const bool signOff = SignOffEveryPage || lastPage, notes = NotesEveryPage || lastPage;
  // A label that the layout disables stays off even when its group is set for every page.
  lblSignIn1->SetEnabled(signOff && SignIn1Designed);
  lblSignIn2->SetEnabled(signOff && SignIn2Designed);
  lblSignIn3->SetEnabled(signOff && SignIn3Designed);
  lblNote1->SetEnabled(notes && Note1Designed);
  lblNote2->SetEnabled(notes && Note2Designed);
  lblNote3->SetEnabled(notes && Note3Designed);
}

// A document that took more pages than its first page showed was counted wrong on its
// earlier pages: the run is generated once more with the counts now known. The first
// generation's pages, send registrations and count requests are dropped.
bool TfrmVRFormat::GeneratePages() {
  knownCounts_.clear();
  if (!TfrmVRBaseFmt::GeneratePages()) return false;
  bool miscounted = false;
  // Only too low a count matters; a document that took fewer pages than shown starts no second
  // generation.
  for (const auto& [key, pages] : actualCounts_)
    if (pages > shownCounts_[key]) miscounted = true;
  if (!miscounted) return true;
  // Copied before the second generation, because QuickRep1BeforePrint clears actualCounts_.
  knownCounts_ = actualCounts_;
  DropHeldPrintCounts();
  const bool done = TfrmVRBaseFmt::GeneratePages();
  knownCounts_.clear();
  return done;
}

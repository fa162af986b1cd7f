/*
 * Runs whole reports through TQuickRep::Prepare and checks what the layouter recorded in the
 * report's printer: band order, positions in printer pixels, drawn texts, page counts and the
 * printer's status. The fixture builds a report over an in-memory data set; a test fills the rows,
 * adds bands and controls in design pixels, sets handlers and then calls Prepare, which generates
 * the pages before it returns. Handlers can therefore capture a test's local variables by
 * reference. Several handlers change the report during the run, such as band heights, controls or
 * the row position, because real layouts steer the page frame that way.
 */
#include "platform/qrep/QRLayout.h"

#include <gtest/gtest.h>

#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRTestSupport.h"

namespace {

// A report on a 100 x 100 mm custom page without margins: 2362 printer pixels high;
// design pixels are 6.25 printer pixels.
class LayoutTest : public ::testing::Test {
 protected:
  // 100 mm at 600 dots per inch is 100 / 25.4 * 600 = 2362.2, cut to whole pixels. The sheet is
  // square, so this is also the width of a band that spans the page.
  static constexpr int kSheet = 2362;

  LayoutTest() {
    // Group expressions such as ClientDataSet1.KEY refer to the data set by this name, so the two
    // must stay in step.
    data_->SetName("ClientDataSet1");
    report_->SetDataSet(data_);
    TQRPage* page = report_->Page();
    page->SetPaperSize(TQRPaperSize::Custom);
    page->SetValues(pvLength, 100);
    page->SetValues(pvWidth, 100);
    for (int v : {pvTopMargin, pvBottomMargin, pvLeftMargin, pvRightMargin}) page->SetValues(v, 0);
  }

  // Rows of (document key, line number, text, quantity).
  void Fill(const std::vector<std::tuple<std::string, int, std::string, int>>& rows) {
    TDataPacketBuilder b;
    b.AddField("KEY", ftString);
    b.AddField("LINE", ftInteger);
    b.AddField("TEXT", ftString);
    b.AddField("QTY", ftInteger);
    for (auto& [key, line, text, qty] : rows) b.AddRow({Variant(key), Variant(line), Variant(text), Variant(qty)});
    data_->SetData(b.Build());
  }
  // QTY gets the line number, so expected sums follow from the number of lines: five lines add up
  // to 15. LINE starts at 1 again for the next key.
  void FillDocuments(const std::vector<std::pair<std::string, int>>& documents) {
    std::vector<std::tuple<std::string, int, std::string, int>> rows;
    for (auto& [key, lines] : documents)
      for (int i = 1; i <= lines; ++i) rows.emplace_back(key, i, "line", i);
    Fill(rows);
  }

  template <class T = TQRBand>
  T* AddBand(const char* name, TQRBandType type, int top, int height) {
    auto* band = new T(&owner_);
    band->SetName(name);
    band->SetParent(report_);
    band->SetBandType(type);
    // The width of 400 is not what gets recorded: in the columns test the same bands come out 1063
    // or 2362 printer pixels wide. Only the height carries over, times 6.25, so 20 becomes 125 and
    // 40 becomes 250.
    band->SetBounds(0, top, 400, height);
    // The band events all go to the shared handlers_ object, so one Before or After function sees
    // the events of every band made here and has to check which band it was called for.
    band->BeforePrint = MakeMethod<&TQRTestEvents::BandBefore>(&handlers_);
    band->AfterPrint = MakeMethod<&TQRTestEvents::BandAfter>(&handlers_);
    return band;
  }
  template <class T>
  T* AddControl(TQRCustomBand* band, const char* name, int left, int top, int width, int height) {
    auto* control = new T(&owner_);
    control->SetName(name);
    control->SetParent(band);
    control->SetBounds(left, top, width, height);
    return control;
  }

  // "page:band" for every band printed, in order, pages counted as report pages.
  std::vector<std::string> Placed() const {
    // The loop runs over stored sheets, counted from 1, while the label takes the report page from
    // the band itself. The two numbers differ when a sheet holds two report pages.
    std::vector<std::string> placed;
    TQRPrinter& printer = *report_->QRPrinter();
    for (int i = 1; i <= printer.PageCount(); ++i)
      for (const TQRPlacedBand& band : printer.Page(i).Bands())
        placed.push_back(std::to_string(band.ReportPage) + ":" + band.Name);
    return placed;
  }
  std::vector<TQRPlacedBand> PlacedNamed(const std::string& name) const {
    std::vector<TQRPlacedBand> found;
    TQRPrinter& printer = *report_->QRPrinter();
    for (int i = 1; i <= printer.PageCount(); ++i)
      for (const TQRPlacedBand& band : printer.Page(i).Bands())
        if (band.Name == name) found.push_back(band);
    return found;
  }
  // Gives one entry per text record, so a text that wraps over three lines yields three entries.
  static std::vector<std::string> Texts(const TQRStoredPage& page) {
    std::vector<std::string> texts;
    for (const TMetafileRecord& record : page.Metafile().Records())
      if (record.Op == TMetafileOp::TextOut) texts.push_back(record.Text);
    return texts;
  }
  std::string Field(const char* name) const { return data_->FieldByName(name)->AsString(); }

  // The voucher frame: a group per document that is also the page-start band, the
  // detail band as page-detail band, the group footer as page-attach band with the
  // page-end band as its child.
  void BuildFrame(int attachHeight) {
    start_ = AddBand<TQRGroup>("Start", rbGroupHeader, 0, 40);
    start_->SetExpression("ClientDataSet1.KEY");
    detail_ = AddBand("Detail", rbDetail, 40, 20);
    attach_ = AddBand("Attach", rbGroupFooter, 60, attachHeight);
    end_ = AddBand<TQRChildBand>("End", rbChild, 60 + attachHeight, 20);
    end_->SetParentBand(attach_);
    start_->SetFooterBand(attach_);
    report_->SetPageStartBand(start_);
    report_->SetPageDetailBand(detail_);
    report_->SetPageAttachBand(attach_);
    report_->SetPageEndBand(end_);
  }

  // The detail handler of a voucher layout: a row that does not fit (space left below
  // 0) after the document's second row is refused, its space given back and the data set
  // stepped back so that it comes again on the next page.
  void RefuseRowsThatDoNotFit(std::vector<int>* spaceLeft = nullptr) {
    // By the time this runs, the row's height is already taken off the attach band. With 60
    // designed and rows of 20, the first three rows see 40, 20 and 0, and the fourth sees -20.
    handlers_.Before = [this, spaceLeft](TQRCustomBand* band, bool& print) {
      // The header prints again when a document goes on to another page. Comparing the key keeps
      // docRows_ counting across that break, so it restarts at a new document and not at a new
      // page.
      if (band == start_ && Field("KEY") != key_) {
        key_ = Field("KEY");
        docRows_ = 0;
      }
      if (band != detail_) return;
      const int h = attach_->Height();
      if (spaceLeft) spaceLeft->push_back(h);
      // A height of exactly 0 means that the row just fits. A document's first two rows are
      // accepted even below 0; refused rows are not counted.
      if (h >= 0 || docRows_ <= 1) {
        ++docRows_;
        return;
      }
      print = false;
      // Undoes the deduction for the refused row, here -20 + 20 = 0, so the attach band prints at
      // the space really left and the page-end band keeps its place below it.
      attach_->SetHeight(h + detail_->Height());
      data_->Prior();
    };
  }
  // The rows in the order the detail band printed them.
  void RecordPrintedRows(std::vector<std::string>& rows) {
    handlers_.After = [this, &rows](TQRCustomBand* band, bool printed) {
      // The event also comes with printed false for a refused band, and by then the handler may
      // have stepped the data set back, so the fields would belong to another row.
      if (band == detail_ && printed) rows.push_back(Field("KEY") + Field("LINE"));
    };
  }

  // Owns the data set, the report and the bands and controls the tests create. It must stay
  // declared before data_ and report_, whose initializers pass it as their owner.
  TComponent owner_{nullptr};
  TQRTestEvents handlers_;
  TClientDataSet* data_ = new TClientDataSet(&owner_);
  TQuickRep* report_ = new TQuickRep(&owner_);
  TQRGroup* start_ = nullptr;
  TQRCustomBand* detail_ = nullptr;
  TQRCustomBand* attach_ = nullptr;
  TQRChildBand* end_ = nullptr;
  std::string key_;
  int docRows_ = 0;
};

// Page 1 has 2362 - 125 = 2237 pixels above its footer. Header, title, column header and group
// header take 625, five rows 1250, and A's footer and B's header 250, which makes 2125. B's first
// row needs 250 more and moves to page 2. B's header stays behind and is not repeated, as this
// group does not ask for a reprint.
TEST_F(LayoutTest, UsualBandOrderWithGroupsAndPageBreaks) {
  FillDocuments({{"A", 5}, {"B", 3}});
  AddBand("PageHeader", rbPageHeader, 0, 20);
  AddBand("Title", rbTitle, 20, 40);
  AddBand("Columns", rbColumnHeader, 60, 20);
  auto* group = AddBand<TQRGroup>("Group", rbGroupHeader, 80, 20);
  group->SetExpression("KEY");
  AddBand("Detail", rbDetail, 100, 40);
  group->SetFooterBand(AddBand("GroupFooter", rbGroupFooter, 140, 20));
  AddBand("Summary", rbSummary, 160, 20);
  AddBand("PageFooter", rbPageFooter, 180, 20);
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Placed(), (std::vector<std::string>{
                          "1:PageHeader", "1:Title", "1:Columns", "1:Group", "1:Detail", "1:Detail", "1:Detail",
                          "1:Detail", "1:Detail", "1:GroupFooter", "1:Group", "1:PageFooter", "2:PageHeader",
                          "2:Columns", "2:Detail", "2:Detail", "2:Detail", "2:GroupFooter", "2:Summary",
                          "2:PageFooter"}));
  // Bands follow each other down the page; the page footer sits at the bottom.
  const auto& first = report_->QRPrinter()->Page(1).Bands();
  // Stops before the last band because the page footer stands at the bottom of the sheet, with a
  // gap above it: the last group header ends at 2125 and the footer starts at 2237.
  for (std::size_t i = 1; i + 1 < first.size(); ++i) EXPECT_EQ(first[i].Top, first[i - 1].Top + first[i - 1].Height);
  EXPECT_EQ(first.back().Top + first.back().Height, kSheet);
  EXPECT_EQ(first[4].Height, 250);
  EXPECT_EQ(report_->QRPrinter()->Status(), mpFinished);
  EXPECT_EQ(report_->QRPrinter()->PageCount(), 2);
}

// A band's controls are taken as they are when it prints: one added, disabled or freed
// by a handler during the run prints, or does not, from then on.
TEST_F(LayoutTest, ControlsChangedDuringTheRunPrintAsTheyAreThen) {
  FillDocuments({{"A", 4}});
  TQRBand* detail = AddBand("Detail", rbDetail, 0, 20);
  auto* text = AddControl<TQRDBText>(detail, "Text", 0, 0, 100, 16);
  text->SetDataSet(data_);
  text->SetDataField("LINE");
  TQRLabel* added = nullptr;
  handlers_.Before = [&](TQRCustomBand* band, bool&) {
    if (band != detail) return;
    const int line = data_->FieldByName("LINE")->AsInteger();
    // Row 2 draws both the field and the new label, row 3 the label alone and row 4 nothing, hence
    // 1, 2, new, new. The layouter keeps a list of a band's controls between rows, so it has to
    // notice these changes, and must not use the label once it is deleted.
    if (line == 2) {
      added = AddControl<TQRLabel>(detail, "Added", 200, 0, 100, 16);
      added->SetCaption("new");
    }
    if (line == 3) text->SetEnabled(false);
    if (line == 4) delete added;
  };
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Texts(report_->QRPrinter()->Page(1)), (std::vector<std::string>{"1", "2", "new", "new"}));
}

// With both options off, page 1 starts with rows and still keeps 125 pixels for its footer: eight
// rows take 2000 of 2237 and a ninth would reach 2250. The other four go to page 2, below its
// header.
TEST_F(LayoutTest, OptionsLeaveOutTheFirstPageHeaderAndTheLastPageFooter) {
  FillDocuments({{"A", 12}});
  AddBand("PageHeader", rbPageHeader, 0, 20);
  AddBand("Detail", rbDetail, 20, 40);
  AddBand("PageFooter", rbPageFooter, 60, 20);
  report_->SetOptions({});
  ASSERT_TRUE(report_->Prepare());
  const std::vector<std::string> placed = Placed();
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "1:PageHeader"), 0);
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "2:PageHeader"), 1);
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "1:PageFooter"), 1);
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "2:PageFooter"), 0);
  EXPECT_EQ(std::count(placed.begin(), placed.end(), "1:Detail") + std::count(placed.begin(), placed.end(), "2:Detail"),
            12);
}

TEST_F(LayoutTest, AttachBandHoldsTheSpaceLeftAndPushedRowsComeFirstOnTheNextPage) {
  FillDocuments({{"A", 7}, {"B", 2}});
  BuildFrame(60);
  std::vector<int> spaceLeft;
  std::vector<std::string> printed;
  RefuseRowsThatDoNotFit(&spaceLeft);
  RecordPrintedRows(printed);
  ASSERT_TRUE(report_->Prepare());
  // A refused row shows up twice: with -20 where it did not fit and with 40 as the first row of
  // the next page. Page 3 takes just A7, so the next 40 is B1 on a page of its own.
  EXPECT_EQ(spaceLeft, (std::vector<int>{40, 20, 0, -20, 40, 20, 0, -20, 40, 40, 20}));
  EXPECT_EQ(printed, (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2"}));
  EXPECT_EQ(Placed(), (std::vector<std::string>{
                          "1:Start", "1:Detail", "1:Detail", "1:Detail", "1:Attach", "1:End",  //
                          "2:Start", "2:Detail", "2:Detail", "2:Detail", "2:Attach", "2:End",  //
                          "3:Start", "3:Detail", "3:Attach", "3:End",                          //
                          "4:Start", "4:Detail", "4:Detail", "4:Attach", "4:End"}));
  // The attach band prints at what is left, so the page-end band sits at one height.
  for (const TQRPlacedBand& end : PlacedNamed("End")) EXPECT_EQ(end.Top, 250 + 375) << end.ReportPage;
  std::vector<int> attachHeights;
  for (const TQRPlacedBand& attach : PlacedNamed("Attach")) attachHeights.push_back(attach.Height);
  EXPECT_EQ(attachHeights, (std::vector<int>{0, 0, 250, 125}));
  EXPECT_EQ(attach_->Height(), 60);  // the designed height again
}

// Unlike the page-break case, the handler leaves the data set where it is, so the run goes on to
// row 3 on the same page. The heights seen are 40, then 20 raised back to 40, then 20, which
// prints as 125.
TEST_F(LayoutTest, RowRefusedWithRoomLeftIsSkipped) {
  Fill({{"A", 1, "x", 1}, {"A", 2, "", 0}, {"A", 3, "y", 3}});
  BuildFrame(60);
  std::vector<std::string> printed;
  RecordPrintedRows(printed);
  handlers_.Before = [this](TQRCustomBand* band, bool& print) {
    if (band != detail_ || !Field("TEXT").empty()) return;
    print = false;  // a header without lines: the space is given back
    attach_->SetHeight(attach_->Height() + detail_->Height());
  };
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(printed, (std::vector<std::string>{"A1", "A3"}));
  auto rows = PlacedNamed("Detail");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Top, rows[0].Top + rows[0].Height);
  EXPECT_EQ(PlacedNamed("Attach").at(0).Height, 125);  // two rows taken of three designed
}

// The attach band starts at 10, so a row of 20 leaves -10 and is refused even at the top of a
// page. The layouter has to print such a row when the page has none yet; otherwise the step back
// would bring the same row up again without progress. The result is one row per page.
TEST_F(LayoutTest, RowRefusedOnAPageWithoutRowsStillPrints) {
  FillDocuments({{"A", 3}});
  BuildFrame(10);  // lower than one row: every row is refused
  std::vector<std::string> printed;
  RecordPrintedRows(printed);
  handlers_.Before = [this](TQRCustomBand* band, bool& print) {
    if (band != detail_ || attach_->Height() >= 0) return;
    print = false;
    attach_->SetHeight(attach_->Height() + detail_->Height());
    data_->Prior();
  };
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(printed, (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(report_->QRPrinter()->PageCount(), 3);
}

// A report page takes 250 + 375 + 125 = 750 pixels and fits into half a sheet of 1181. The seven
// rows make three report pages, so the second sheet holds just the third, in its upper half. Page
// numbers and OnStartPage count report pages, not sheets.
TEST_F(LayoutTest, HalfPageStylePutsTwoReportPagesOnASheet) {
  FillDocuments({{"A", 7}});
  BuildFrame(60);
  RefuseRowsThatDoNotFit();
  auto* pageNo = AddControl<TQRSysData>(start_, "PageNo", 0, 0, 80, 16);
  pageNo->SetData(qrsPageNumber);
  std::vector<std::string> pageTexts;
  pageNo->OnPrint = MakeMethod<&TQRTestEvents::Print>(&handlers_);
  handlers_.Printing = [&](TObject*, std::string& value) { pageTexts.push_back(value); };
  std::vector<int> started;
  report_->OnStartPage = MakeMethod<&TQRTestEvents::StartPage>(&handlers_);
  handlers_.PageStarted = [&](TQuickRep* report) { started.push_back(report->PageNumber()); };
  report_->SetPageStyle(qrPageStyleHalf);
  ASSERT_TRUE(report_->Prepare());
  TQRPrinter& printer = *report_->QRPrinter();
  ASSERT_EQ(printer.PageCount(), 2);
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(pageTexts, (std::vector<std::string>{"1", "2", "3"}));
  for (const TQRPlacedBand& band : printer.Page(1).Bands()) {
    if (band.ReportPage == 1) EXPECT_LT(band.Top + band.Height, kSheet / 2 + 1) << band.Name;
    else EXPECT_GE(band.Top, kSheet / 2) << band.Name;
  }
  EXPECT_EQ(printer.Page(1).Bands().front().Top, 0);
  EXPECT_EQ(printer.Page(2).Bands().front().ReportPage, 3);
  EXPECT_EQ(printer.Page(2).Bands().front().Top, 0);
  // The number is drawn on the sheet of its page.
  EXPECT_EQ(Texts(printer.Page(2)), (std::vector<std::string>{"3"}));
}

// Two columns 10 mm apart: (2362 - 236) / 2 = 1063 printer pixels wide each.
TEST_F(LayoutTest, DetailRowsRunDownColumnsAndOtherBandsSpanThePageBelowThem) {
  FillDocuments({{"A", 20}, {"B", 5}});
  auto* head = AddBand<TQRGroup>("Head", rbGroupHeader, 0, 20);
  head->SetExpression("ClientDataSet1.KEY");
  auto* detail = AddBand("Detail", rbDetail, 20, 20);
  auto* line = AddControl<TQRDBText>(detail, "Line", 10, 0, 40, 16);
  line->SetDataSet(data_);
  line->SetDataField("LINE");
  AddBand("Summary", rbSummary, 40, 20);
  report_->Page()->SetColumns(2);
  report_->Page()->SetValues(pvColumnSpace, 10);
  ASSERT_TRUE(report_->Prepare());

  const auto rows = PlacedNamed("Detail");
  ASSERT_EQ(rows.size(), 25u);
  // A: 17 rows fill the first column below its header, 3 go to the second's top.
  for (std::size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].ReportPage, 1);
    EXPECT_EQ(rows[i].Width, 1063);
    // The second column starts one column width and one space to the right: 1063 + 236 = 1299. The
    // first holds 17 rows, as (2362 - 125) / 125 is 17.9.
    EXPECT_EQ(rows[i].Left, i < 17 ? 0 : 1299);
    EXPECT_EQ(rows[i].Top, 125 + 125 * static_cast<int>(i < 17 ? i : i - 17));
  }
  // B's header goes below the lowest column, finds no room there and starts page 2.
  const auto heads = PlacedNamed("Head");
  ASSERT_EQ(heads.size(), 2u);
  // The full first column ends at 125 + 17 * 125 = 2250. The 112 pixels below it are too few for a
  // header of 125, although the second column is mostly empty.
  EXPECT_EQ(heads[1].ReportPage, 2);
  EXPECT_EQ(heads[1].Top, 0);
  EXPECT_EQ(heads[1].Width, kSheet);
  for (std::size_t i = 20; i < 25; ++i) EXPECT_EQ(rows[i].Left, 0);
  const auto summary = PlacedNamed("Summary");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].Top, 125 + 5 * 125);
  EXPECT_EQ(summary[0].Width, kSheet);
  // A row's controls move with its column.
  std::vector<int> xs;
  for (const TMetafileRecord& r : report_->QRPrinter()->Page(1).Metafile().Records())
    if (r.Op == TMetafileOp::TextOut) xs.push_back(r.From.X);
  ASSERT_EQ(xs.size(), 20u);
  EXPECT_EQ(xs[17] - xs[0], 1299);
}

TEST_F(LayoutTest, StretchingControlsGrowTheirBand) {
  Fill({{"A", 1, "aaaaaa bbbbbb cccccc", 1}, {"A", 2, "short", 2}});
  auto* detail = AddBand("Detail", rbDetail, 0, 20);
  auto* text = AddControl<TQRDBText>(detail, "Text", 0, 0, 40, 16);
  text->SetDataSet(data_);
  text->SetDataField("TEXT");
  text->SetAutoSize(false);
  text->SetAutoStretch(true);
  // The control is 40 * 6.25 = 250 pixels wide. Six letters take 228 and a seventh would pass the
  // edge, so the text breaks at its spaces into three lines. Those need 231 pixels against the
  // band's designed 125.
  text->Font()->SetHeight(-12);  // 75 printer pixels: letters 38 wide, lines 77 high
  std::vector<double> expanded;
  handlers_.After = [&](TQRCustomBand* band, bool) { expanded.push_back(band->Expanded()); };
  ASSERT_TRUE(report_->Prepare());
  auto rows = PlacedNamed("Detail");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Height, 3 * 77);
  EXPECT_EQ(rows[1].Top, 3 * 77);
  EXPECT_EQ(rows[1].Height, 125);
  ASSERT_EQ(expanded.size(), 2u);
  // Expanded is in tenths of a millimetre, 254 to the inch, so the growth of 231 - 125 = 106
  // pixels gives about 44.9. The second row needs a single line of 77, keeps the designed height
  // and must report 0 again.
  EXPECT_NEAR(expanded[0], (3 * 77 - 125) * 254.0 / 600, 1e-9);
  EXPECT_EQ(expanded[1], 0);
  EXPECT_EQ(Texts(report_->QRPrinter()->Page(1)), (std::vector<std::string>{"aaaaaa", "bbbbbb", "cccccc", "short"}));
}

TEST_F(LayoutTest, TotalsAddThePrintedRowsAndResetPerGroup) {
  FillDocuments({{"A", 5}, {"B", 2}});
  auto* group = AddBand<TQRGroup>("Group", rbGroupHeader, 0, 20);
  group->SetExpression("KEY");
  AddBand("Detail", rbDetail, 20, 20);
  auto* footer = AddBand("GroupFooter", rbGroupFooter, 40, 20);
  group->SetFooterBand(footer);
  auto* total = AddControl<TQRExpr>(footer, "Total", 0, 0, 80, 16);
  // The zero term brings COUNT into the same expression without changing the sum, so the printed
  // value is still that of SUM.
  total->SetExpression("SUM(QTY) + 0 * COUNT");
  total->SetResetAfterPrint(true);
  auto* count = AddControl<TQRExpr>(AddBand("Summary", rbSummary, 60, 20), "Count", 0, 0, 80, 16);
  count->SetExpression("COUNT");
  std::vector<std::string> values;
  total->OnPrint = count->OnPrint = MakeMethod<&TQRTestEvents::Print>(&handlers_);
  handlers_.Printing = [&](TObject*, std::string& value) { values.push_back(value); };
  ASSERT_TRUE(report_->Prepare());
  // A adds 1 to 5, which is 15; after the reset B starts from nothing and gives 1 + 2 = 3. The
  // summary's COUNT belongs to another control without the reset, so it still covers all 7 rows.
  EXPECT_EQ(values, (std::vector<std::string>{"15", "3", "7"}));
}

TEST_F(LayoutTest, CancelStopsTheGenerationAfterThePageInHand) {
  FillDocuments({{"A", 40}});
  AddBand("Detail", rbDetail, 0, 40);
  handlers_.After = [this](TQRCustomBand*, bool) {
    // Row 3 lies on the first page, which has room for nine rows of 250. The run would otherwise
    // need five pages for the 40 rows, so a count of 1 shows that it stopped there.
    if (Field("LINE") == "3") report_->QRPrinter()->Cancel();
  };
  EXPECT_FALSE(report_->Prepare());
  EXPECT_TRUE(report_->QRPrinter()->Cancelled());
  EXPECT_EQ(report_->QRPrinter()->Status(), mpReady);
  EXPECT_EQ(report_->QRPrinter()->PageCount(), 1);
}

TEST_F(LayoutTest, EmptyDataAndRefusedReports) {
  Fill({});
  AddBand("Title", rbTitle, 0, 20);
  AddBand("Detail", rbDetail, 20, 20);
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Placed(), (std::vector<std::string>{"1:Title"}));
  report_->SetPrintIfEmpty(false);
  // Leaving out an empty report still counts as success: Prepare returns true with no pages and
  // the printer finished. A refusal by the report's BeforePrint makes it return false instead.
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(report_->QRPrinter()->PageCount(), 0);
  EXPECT_EQ(report_->QRPrinter()->Status(), mpFinished);

  class TRefuse : public TObject {
   public:
    void BeforePrint(TQuickRep*, bool& print) { print = false; }
  } refuse;
  report_->BeforePrint = MakeMethod<&TRefuse::BeforePrint>(&refuse);
  EXPECT_FALSE(report_->Prepare());
}

TEST_F(LayoutTest, ErrorsOfExpressionsPassOnAndLeaveTheDesignedHeights) {
  FillDocuments({{"A", 2}});
  BuildFrame(60);
  start_->SetExpression("NOSUCHFIELD");
  // The exception must reach the caller of Prepare, with the printer back at ready and the band
  // heights as designed, so that the same report can be prepared again.
  EXPECT_THROW(report_->Prepare(), EQRExprError);
  EXPECT_EQ(report_->QRPrinter()->Status(), mpReady);
  EXPECT_EQ(attach_->Height(), 60);
}

}  // namespace

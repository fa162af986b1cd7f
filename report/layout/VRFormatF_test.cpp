// The voucher layout: per-document paging with the space left in the group footer,
// rows pushed to the next page and the second generation that shows the actual counts,
// the labels of a document's last page, totals, captions and dates.
#include "report/layout/VRFormatF.h"

#include <gtest/gtest.h>

#include "foundation/LibStrs.h"
#include "platform/db/DataPacket.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"

namespace {

// The voucher layout with its band handlers logged after they ran.
class TfrmVoucherProbe : public TfrmVRFormat {
  QX_CLASS(TfrmVoucherProbe, TfrmVRFormat)
  using TfrmVRFormat::TfrmVRFormat;

  // Log is cleared here, so after a repeated run it holds the last generation alone, while
  // Generations and SpaceLeft go on growing.
  void QuickRep1BeforePrint(TQuickRep* sender, bool& printReport) {
    TfrmVRFormat::QuickRep1BeforePrint(sender, printReport);
    Log.clear();
    ++Generations;
  }
  // The base handler comes first because it sets both captions logged here.
  void QRGroupBeforePrint(TQRCustomBand* sender, bool& printBand) {
    TfrmVRFormat::QRGroupBeforePrint(sender, printBand);
    Log.push_back("page " + lblPageNo->Caption() + "/" + lblTotalPage->Caption());
  }
  void QRDetailBandBeforePrint(TQRCustomBand* sender, bool& printBand) {
    // Read before the base handler, which raises the height again when it pushes the row.
    SpaceLeft.push_back(QRGroupFooter->Height());
    TfrmVRFormat::QRDetailBandBeforePrint(sender, printBand);
    // A pushed row leaves the number at the last printed one, hence entries such as "pushed 0012".
    Log.push_back((printBand ? "row " : "pushed ") + lblSeq->Caption());
  }
  void QRGroupFooterBeforePrint(TQRCustomBand* sender, bool& printBand) {
    TfrmVRFormat::QRGroupFooterBeforePrint(sender, printBand);
    // The words come in a fixed order that the expected entries must follow: next, signoff, notes,
    // full. The first sign-off and first note label stand for their groups of three, and "full"
    // means that the blank-below note is off.
    std::string entry = "end";
    if (lblNextPage->Enabled()) entry += " next";
    if (lblSignIn1->Enabled()) entry += " signoff";
    if (lblNote1->Enabled()) entry += " notes";
    if (!lblNoData->Enabled()) entry += " full";
    Log.push_back(entry);
    // Each footer overwrites this, so it ends as the captions on the last page.
    SignOffShown = lblSignIn1->Caption() + "|" + lblSignIn2->Caption() + "|" + lblSignIn3->Caption();
  }

  std::vector<std::string> Log;
  std::vector<int> SpaceLeft;
  int Generations = 0;
  std::string SignOffShown;
};

TClass TfrmVoucherProbe::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmVoucherProbe>{}, "TfrmVoucherProbe");
  return &info;
}
// The handlers are not virtual; publishing them under the base's names is what makes the form's
// events reach the probe's versions.
void TfrmVoucherProbe::Publish(TPublisher<TfrmVoucherProbe>& p) {
  p.Method<&TfrmVoucherProbe::QuickRep1BeforePrint>("QuickRep1BeforePrint");
  p.Method<&TfrmVoucherProbe::QRGroupBeforePrint>("QRGroupBeforePrint");
  p.Method<&TfrmVoucherProbe::QRDetailBandBeforePrint>("QRDetailBandBeforePrint");
  p.Method<&TfrmVoucherProbe::QRGroupFooterBeforePrint>("QRGroupFooterBeforePrint");
}

// A list of the given lines.
std::unique_ptr<TStringList> Lines(std::initializer_list<const char*> lines) {
  auto list = std::make_unique<TStringList>();
  for (const char* line : lines) list->Add(line);
  return list;
}

struct FreeForm {
  void operator()(TCustomForm* form) const { form->Free(); }
};

// The layout as designed (footer 490, detail 38 pixels) over rows of its own.
class VRFormatTest : public ::testing::Test {
 protected:
  // Created without an owner, so layout_ alone must free the form, which FreeForm does through
  // Free().
  VRFormatTest() : layout_(CreateForm<TfrmVoucherProbe>(nullptr)) {
    layout_->QRGroup->SetExpression("ClientDataSet1.KEY");
    layout_->SysValues = &sys_;
    layout_->DateType = 1;
    layout_->DateSeparator = "/";
  }
  // Documents of the given numbers of rows.
  void Fill(const std::vector<std::pair<std::string, int>>& documents, const std::string& text = "line") {
    TDataPacketBuilder b;
    b.AddField("KEY", ftString);
    b.AddField("TEXT", ftString);
    for (auto& [key, rows] : documents)
      for (int i = 0; i < rows; ++i) b.AddRow({Variant(key), Variant(text)});
    layout_->ClientDataSet1->SetData(b.Build());
  }
  // The rows' log entries "row 0001" ... "row 00nn".
  static std::vector<std::string> Rows(int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back("row " + IntToZeroStr(4, i));
    return rows;
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  // Pages held by the printer, a check on the layout's own PageCount from a separate source.
  int StoredPages() const { return layout_->QuickRep1->QRPrinter()->PageCount(); }

  // Declared before layout_ and so destroyed after it: the form points to this list through
  // SysValues.
  TStringList sys_;
  std::unique_ptr<TfrmVoucherProbe, FreeForm> layout_;
};

TEST_F(VRFormatTest, PageCountsFollowTheRowsThatFitAndAPushedRowMakesASecondGeneration) {
  struct Case {
    int rows;
    int generations;
    std::vector<std::string> log;
  };
  // With 13 rows per page the first estimate is (rows + 12) / 13. For 14 rows that is 2, which is
  // right at once, so they need one generation where 13 rows need two.
  const Case cases[] = {
      // 12 rows leave 34 pixels, less than a row: no room for the blank-below note.
      {12, 1, Join({{"page 1/1"}, Rows(1, 12), {"end signoff notes full"}})},
      // 13 rows are computed as one page, but the 13th does not fit (490 - 13 x 38 < 0):
      // generated again, both pages show two.
      {13, 2, Join({{"page 1/2"}, Rows(1, 12), {"pushed 0012", "end next full", "page 2/2"}, Rows(13, 13),
                    {"end signoff notes"}})},
      {14, 1, Join({{"page 1/2"}, Rows(1, 12), {"pushed 0012", "end next full", "page 2/2"}, Rows(13, 14),
                    {"end signoff notes"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows");
    Fill({{"A", c.rows}});
    // The cases share one probe, and a run does not reset this counter.
    layout_->Generations = 0;
    ASSERT_TRUE(layout_->PrepareReport());
    EXPECT_EQ(layout_->RowsPerPage, 13);
    EXPECT_EQ(layout_->Generations, c.generations);
    EXPECT_EQ(layout_->Log, c.log);
    EXPECT_EQ(StoredPages(), c.rows > 12 ? 2 : 1) << "the first generation's pages are gone";
    EXPECT_EQ(layout_->PageCount, StoredPages());
  }
}

TEST_F(VRFormatTest, EachDocumentCountsItsOwnPagesAndRows) {
  // B needs two pages, A and C one each, so page and row numbers must restart with each document
  // while PageCount runs on to four.
  Fill({{"A", 2}, {"B", 14}, {"C", 1}});
  ASSERT_TRUE(layout_->PrepareReport());
  EXPECT_EQ(layout_->GroupRowCounts->Text(), Lines({"A=2", "B=14", "C=1"})->Text());
  EXPECT_EQ(layout_->Log, Join({{"page 1/1"}, Rows(1, 2), {"end signoff notes", "page 1/2"}, Rows(1, 12),
                                {"pushed 0012", "end next full", "page 2/2"}, Rows(13, 14),
                                {"end signoff notes", "page 1/1"}, Rows(1, 1), {"end signoff notes"}}));
  EXPECT_EQ(layout_->PageCount, 4);
  // Taken from A's two rows: 490 - 38 = 452 and 452 - 38 = 414.
  std::vector<int> firstRows(layout_->SpaceLeft.begin(), layout_->SpaceLeft.begin() + 2);
  EXPECT_EQ(firstRows, (std::vector<int>{452, 414})) << "the footer's height less a row before each";
}

TEST_F(VRFormatTest, TheFirstTwoRowsOfADocumentPrintEvenWithoutRoom) {
  // 30 pixels are less than one row of 38: the height is -8 at the first row and -46 at the
  // second, yet both print because DocRowsPrinted is still 0 and then 1. RowsPerPage becomes 30 /
  // 38 + 1 = 1.
  layout_->QRGroupFooter->SetHeight(30);
  Fill({{"A", 2}});
  ASSERT_TRUE(layout_->PrepareReport());
  EXPECT_EQ(layout_->RowsPerPage, 1);
  EXPECT_EQ(StoredPages(), 1);
  // Entry 0 is the page header, so the rows are entries 1 and 2.
  EXPECT_EQ(std::vector<std::string>(layout_->Log.begin() + 1, layout_->Log.begin() + 3), Rows(1, 2));
  EXPECT_NE(layout_->Log.back().find("full"), std::string::npos) << "no room for the blank-below note";
  EXPECT_EQ(layout_->QRGroupFooter->Height(), 30) << "the designed height is back";
}

TEST_F(VRFormatTest, NotesAndSignOffLinesShowOnTheLastPageUnlessEveryPageOrDisabled) {
  struct Case {
    const char* what;
    bool signOffEveryPage, notesEveryPage, signOffDesigned;
    const char* first;
    const char* last;
  };
  // The last case asks for sign-off on every page of a layout that disables the label: the
  // layout's choice wins on both pages.
  const Case cases[] = {
      {"last page only", false, false, true, "end next full", "end signoff notes"},
      {"sign-off on every page", true, false, true, "end next signoff full", "end signoff notes"},
      {"notes on every page", false, true, true, "end next notes full", "end signoff notes"},
      {"sign-off disabled by the layout", true, false, false, "end next full", "end notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A layout loaded as designed, but for its first sign-off line.
    for (TQRLabel* label : {layout_->lblNextPage, layout_->lblNote1, layout_->lblNoData}) label->SetEnabled(true);
    layout_->lblSignIn1->SetEnabled(c.signOffDesigned);
    bool handled = false;
    // Records the Enabled states set just above. The run of the case before left the labels as its
    // last page had them, with lblNextPage off, and without setting them anew that state would be
    // taken as the design.
    layout_->DreamDesigner1LoadChanges(layout_.get(), handled);
    layout_->SetSignOffEveryPage(c.signOffEveryPage);
    layout_->SetNotesEveryPage(c.notesEveryPage);
    Fill({{"A", 20}});
    ASSERT_TRUE(layout_->PrepareReport());
    const std::vector<std::string>& log = layout_->Log;
    // Entry 14 is page 1's footer: one header, 12 rows and one pushed row come before it.
    EXPECT_EQ(log[14], c.first);
    EXPECT_EQ(log.back(), c.last);
  }
}

TEST_F(VRFormatTest, TotalsPrintOnTheLastPageOnlyUnlessEveryPage) {
  struct Case {
    const char* page;
    const char* total;
    bool everyPage;
    const char* printed;
  };
  // No run is needed, as the handler looks only at the two captions and the flag. The first and
  // last case differ in the flag alone.
  for (const Case& c : {Case{"1", "2", false, "***********"}, Case{"2", "2", false, "1,500"},
                        Case{"1", "2", true, "1,500"}}) {
    layout_->lblPageNo->SetCaption(c.page);
    layout_->lblTotalPage->SetCaption(c.total);
    layout_->SetTotalsEveryPage(c.everyPage);
    std::string value = "1,500";
    layout_->OnAsteriskPrint(nullptr, value);
    EXPECT_EQ(value, c.printed) << c.page << "/" << c.total;
  }
}

TEST_F(VRFormatTest, CaptionsLinesAndDates) {
  layout_->SetHeaderText(0, "叫修报价单"_gb);
  layout_->SetHeaderText(1, "20240117");
  layout_->SetHeaderText(2, "blank");
  layout_->SetHeaderText(3, "more");
  layout_->SetHeaderText(4, "nothing");
  EXPECT_EQ(layout_->lblVoucherName->Caption(), "叫修报价单"_gb);
  EXPECT_EQ(layout_->lblCreateDate1->Caption(), "20240117");
  EXPECT_EQ(layout_->lblNoData->Caption(), "blank");
  EXPECT_EQ(layout_->lblNextPage->Caption(), "more");

  // Three lines first, then one: the second call must blank the labels that the first one filled.
  layout_->SetSignOffLines(*Lines({"a", "b", "c"}));
  layout_->SetSignOffLines(*Lines({"only"}));
  EXPECT_EQ(layout_->lblSignIn1->Caption(), "only");
  EXPECT_EQ(layout_->lblSignIn2->Caption(), "");
  EXPECT_EQ(layout_->lblSignIn3->Caption(), "");
  layout_->SetNoteLines(*Lines({"n1", "n2", "n3", "n4"}));
  EXPECT_EQ(layout_->lblNote3->Caption(), "n3");
  EXPECT_EQ(layout_->NoteLines->Count(), 4) << "kept, not shown";

  std::string date = "20240117";
  layout_->lblCreateDate1Print(nullptr, date);
  EXPECT_EQ(date, "2024/01/17");
  // Seven digits make no date, so the printed value becomes empty.
  date = "2024011";
  layout_->lblCreateDate1Print(nullptr, date);
  EXPECT_EQ(date, "");
  // Type 4 counts years from 1911: 2024 - 1911 = 113.
  layout_->DateType = 4;
  date = "20240117";
  layout_->lblCreateDate1Print(nullptr, date);
  EXPECT_EQ(date, "113/01/17");
}

// A second generation of the same run (a print from the preview, a send) starts clean.
TEST_F(VRFormatTest, EveryGenerationStartsWithAnEmptySendRegistryAndPageCount) {
  Fill({{"A", 2}, {"B", 1}});
  layout_->SendRegistry->Add("old=||1,$$RMATA;;;");
  ASSERT_TRUE(layout_->PrepareReport());
  // The second run must not add to the first: two documents of one page each give 2, not 4.
  ASSERT_TRUE(layout_->PrepareReport());
  EXPECT_EQ(layout_->SendRegistry->Count(), 0);
  EXPECT_EQ(layout_->PageCount, 2);
}

TEST_F(VRFormatTest, AGrownRowLeavesLessSpaceForTheRowsAfterIt) {
  auto* text = new TQRDBText(layout_.get());
  text->SetParent(layout_->QRDetailBand);
  text->SetBounds(40, 2, 120, 16);
  text->SetDataSet(layout_->ClientDataSet1);
  text->SetDataField("TEXT");
  // The fixed width of 120 pixels makes the 200 letters wrap, and stretching then makes the band
  // grow.
  text->SetAutoSize(false);
  text->SetAutoStretch(true);
  Fill({{"A", 3}}, std::string(200, 'w'));
  ASSERT_TRUE(layout_->PrepareReport());
  // Three entries mean one generation without a pushed row, since the probe does not clear
  // SpaceLeft between generations.
  ASSERT_EQ(layout_->SpaceLeft.size(), 3u);
  EXPECT_LT(layout_->SpaceLeft[1], 490 - 2 * 38) << "the first row's extra lines are taken off";
  // Each grown row costs more than its 38 pixels, so the step between two rows must be below -38.
  EXPECT_LT(layout_->SpaceLeft[2] - layout_->SpaceLeft[1], -38);
}

// ---- through the option form's connection --------------------------------------------

class VRFormatServerTest : public LayoutFixture {};

TEST_F(VRFormatServerTest, TheCompanyCaptionIsTheSecondCompanyLine) {
  struct Case {
    std::vector<std::string> lines;
    const char* caption;
  };
  // Covers no line, one and two; a lone first line must not be taken as the caption.
  for (const Case& c : {Case{{}, ""}, Case{{"DEMO"}, ""}, Case{{"DEMO", "Demo Co."}, "Demo Co."}}) {
    SCOPED_TRACE(c.lines.size());
    TfrmVRFormat* layout = ConnectedLayout<TfrmVRFormat>();
    TStringList lines;
    for (const std::string& line : c.lines) lines.Add(line);
    layout->CompanyLines = &lines;
    layout->ConnectData();
    EXPECT_EQ(layout->lblCompany->Caption(), c.caption);
    // Freed before lines goes out of scope, since CompanyLines points to it.
    layout->Free();
  }
}

}  // namespace

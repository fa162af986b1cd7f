// The repair-call quotation layouts: the problem text's three lines, printed amounts,
// and whole runs over the demo database by item and by category: what the PDF shows,
// the print counts, a call without lines, the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/qrep/QRPrntr.h"
#include "platform/text/Gb.h"
#include "report/layout/VRLayout_testsupport.h"
#include "reports/qxtr17/Qxtr17FmtF_1.h"
#include "reports/qxtr17/Qxtr17FmtF_2.h"
#include "reports/qxtr17/Qxtr17FmtU.h"
#include "reports/qxtr17/Qxtr17OptF.h"

namespace {

// The Gb literals take two bytes a character, and the expected lines are compared byte for byte.
// What matters in the cases is which half of a character falls on the 60th byte, first in the
// whole text and then in what is left after the first cut.
TEST(Qxtr17ProblemTextTest, SplitsIntoLinesOfSixtyBytesKeepingCharactersWhole) {
  // With 59 letters in front, a character's first byte is the 60th; with 58, its second byte is.
  // The 57 letters follow a two-byte character in the second line, so 2 + 57 = 59 puts the next
  // first byte on that line's 60th place again.
  const std::string a59(59, 'a'), a58(58, 'a'), a57(57, 'a');
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty", "", {"", "", ""}},
      {"60 bytes", std::string(60, 'a'), {std::string(60, 'a'), "", ""}},
      {"61 bytes", std::string(61, 'a'), {std::string(60, 'a'), "a", ""}},
      {"byte 60 leads a character", a59 + "叫修"_gb, {a59, "叫修"_gb, ""}},
      {"byte 60 ends a character", a58 + "叫修"_gb, {a58 + "叫"_gb, "修"_gb, ""}},
      // The trail byte of "啊" (B0 A1) lies in the lead-byte range: only a scan from the
      // text's start tells it is no lead byte.
      {"byte 60 is a trail byte that looks like a lead byte", a58 + "啊啊"_gb, {a58 + "啊"_gb, "啊"_gb, ""}},
      {"byte 60 leads, in the second line too", a59 + "叫"_gb + a57 + "修理"_gb, {a59, "叫"_gb + a57, "修理"_gb}},
      {"200 bytes", std::string(200, 'a'), {std::string(60, 'a'), std::string(60, 'a'), std::string(80, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TProblemLines lines = SplitProblemText(c.text);
    EXPECT_EQ(std::vector<std::string>(std::begin(lines.Line), std::end(lines.Line)), c.lines);
  }
}

TEST(Qxtr17AmountTest, PrintsThousandsAndUpToEightDecimalsWithoutTrailingZeros) {
  // 0.123456789 has nine decimals and is rounded to eight, 0.12345679, while 100.00 loses its
  // fraction together with the point. Text that doesn't parse, the empty string included, comes
  // back as it went in.
  const std::pair<const char*, const char*> cases[] = {
      {"1234.5", "1,234.5"},   {"0", "0"},         {"1234567.125", "1,234,567.125"}, {"100.00", "100"},
      {"-1234", "-1,234"},     {"0.123456789", "0.12345679"}, {"999", "999"}, {"abc", "abc"}, {"", ""}};
  for (const auto& [value, printed] : cases) EXPECT_EQ(FormatAmountText(value), printed) << value;
}

// ---- whole runs ------------------------------------------------------------------------

class Qxtr17FmtTest : public LayoutFixture {
 protected:
  // The report's SQL reduced to the layouts' columns, by item or by category.
  static std::string ReportSQL(bool byCategory, const std::string& where = "") {
    std::string select = "SELECT TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,"
                         "TA006,TA007,TA013,TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,A.MF002 AS AMF002,";
    select += byCategory ? "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S "
                         : "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012 ";
    // The outer join to RMATB keeps a call that has no lines: it comes back as one row whose TB
    // and MH columns are null. The layouts' empty-line rule and the test of a call without lines
    // both depend on that row.
    std::string sql = select +
                      "FROM $$RMATA RMATA LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 "
                      "LEFT JOIN $$RMAMH RMAMH ON TB004=MH001 LEFT JOIN $$CMSMQ CMSMQ ON TA001=MQ001 "
                      "LEFT JOIN $$COPMA COPMA ON TA004=MA001 LEFT JOIN $$ADMMF A ON RMATA.TA016 = A.MF001 "
                      "LEFT JOIN $$CMSMV CMSMV ON TA009=MV001 " +
                      (where.empty() ? "" : "WHERE " + where + " ");
    // A selected column that isn't a sum has to stand in the GROUP BY list as well, so a column
    // added to the select above must be added here too. Either order starts with TA001,TA002,
    // which keeps a document's rows together.
    if (byCategory)
      sql += "GROUP BY TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,"
             "TA013,TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,A.MF002,MH002,MH003,MH004 "
             "ORDER BY TA001,TA002,MH002";
    else
      sql += "ORDER BY TA001,TA002,TB003";
    return sql;
  }
  template <class T>
  T* OpenLayout(bool byCategory, const std::string& where = "") {
    T* layout = ConnectedLayout<T>();
    EXPECT_EQ(layout->OpenData(Variant(ReportSQL(byCategory, where))), 1);
    layout->QuickRep1->PrinterSettings()->SetOutputFile(printDir_ + "/quote.pdf");
    return layout;
  }
  // The printed file stays in the test's folder for a person to look at.
  void KeepForALook(const char* name) const {
    std::filesystem::copy_file(printDir_ + "/quote.pdf", name, std::filesystem::copy_options::overwrite_existing);
  }
  std::string FirstDocument() { return Column("SELECT MIN(TA002) AS FIRST FROM $$RMATA", "FIRST").at(0); }
  // Pages of the stored generation on which `band` printed, and how often.
  static int Placements(TfrmVRFormat& layout, TQRCustomBand* band) {
    int n = 0;
    TQRPrinter& printer = *layout.QuickRep1->QRPrinter();
    // Pages are numbered from 1. The comparison adds 1 for a placement of the band and 0
    // otherwise, so a band printed twice on one page counts twice.
    for (int i = 1; i <= printer.PageCount(); ++i)
      for (const TQRPlacedBand& placed : printer.Page(i).Bands()) n += placed.Band == band;
    return n;
  }
};

// One layout is opened three times in a row, which also shows that OpenData closes the previous
// result first: after the second call the data set is inactive, not left on the rows of the first.
TEST_F(Qxtr17FmtTest, OpenDataTellsRowsNoRowsAndFailures) {
  auto* layout = ConnectedLayout<TfrmQxtr17Fmt_1>();
  EXPECT_EQ(layout->OpenData(Variant(ReportSQL(false))), 1);
  EXPECT_TRUE(layout->ClientDataSet1->Active());
  EXPECT_EQ(layout->OpenData(Variant(ReportSQL(false, "TA002='nothing'"))), 0);
  EXPECT_FALSE(layout->ClientDataSet1->Active());
  EXPECT_EQ(layout->OpenData(Variant("SELECT nosuchcolumn FROM $$RMATA")), -1);
  layout->Free();
}

TEST_F(Qxtr17FmtTest, ByItemPrintsHeaderLinesThreeProblemLinesAndAmounts) {
  // The text is 59 + 12 + 70 = 141 bytes. The first Chinese character would start on byte 60, so
  // line one ends at 59 letters, line two takes the 12 bytes and 48 of the q's, and line three the
  // other 22.
  const std::string problem = std::string(59, 'p') + "叫修问题描述"_gb + std::string(70, 'q');
  Query("UPDATE $$RMATA SET TA010='" + problem + "', TA029=1234.5");
  Query("UPDATE $$RMATB SET TB010=1234.5");
  RememberCounts();
  auto* layout = OpenLayout<TfrmQxtr17Fmt_1>(false);
  layout->SetRunMode(1);
  ASSERT_TRUE(layout->PrintReport());
  const std::string text = PdfText(printDir_ + "/quote.pdf");
  KeepForALook("Qxtr17_by_item.pdf");
  EXPECT_NE(text.find("叫修报价单"), std::string::npos);
  EXPECT_NE(text.find("叫修单别"), std::string::npos) << "the background's captions";
  // The database holds GB2312 while the PDF's text is searched with UTF-8 literals, so names and
  // problem lines are converted before the search.
  const std::string docType = CPToUtf8(Column("SELECT MQ002 FROM $$CMSMQ WHERE MQ001=(SELECT MIN(TA001) FROM $$RMATA)",
                                              "MQ002").at(0), cp::GB2312);
  EXPECT_NE(text.find(docType), std::string::npos) << docType;
  EXPECT_NE(text.find("1,234.5"), std::string::npos) << text;
  const TProblemLines lines = SplitProblemText(problem);
  for (const std::string& line : lines.Line) EXPECT_NE(text.find(CPToUtf8(line, cp::GB2312)), std::string::npos);
  EXPECT_EQ(lines.Line[0], std::string(59, 'p'));
  // The remembered entries have the form number=count; the part before the equals sign is the
  // document number that must appear in the print.
  for (const std::string& entry : countsBefore_) {
    const std::string number = entry.substr(0, entry.find('='));
    EXPECT_NE(text.find(number), std::string::npos) << number;
  }
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(1)) << "each document once, however many pages";
  layout->Free();
}

TEST_F(Qxtr17FmtTest, APreviewRaisesNoCountAndADocumentOfManyPagesRaisesOnce) {
  const std::string first = FirstDocument();
  // The twenty added lines get distinct TB003 values, 9000 to 9019, to stretch the first document
  // over several pages, the case where counting pages instead of documents would show.
  for (int i = 0; i < 20; ++i)
    Query("INSERT INTO $$RMATB (TB001,TB002,TB003,TB004,TB005,TB007,TB010) SELECT TA001,TA002,'9" +
          IntToZeroStr(3, i) + "','X','extra',1,1 FROM $$RMATA WHERE TA002='" + first + "'");
  RememberCounts();
  auto* layout = OpenLayout<TfrmQxtr17Fmt_1>(false);
  // The preview opens a modal form and would wait for a person; the responder closes it with
  // mrCancel. It is taken away again afterwards so that it doesn't answer the dialogs of later
  // steps.
  SetModalResponder([](TCustomForm& form) { form.SetModalResult(mrCancel); });
  layout->SetRunMode(0);
  EXPECT_TRUE(layout->ShowPreview());
  SetModalResponder(nullptr);
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(0));
  EXPECT_GT(layout->QuickRep1->QRPrinter()->PageCount(), 3);
  layout->SetRunMode(1);
  ASSERT_TRUE(layout->PrintReport());
  EXPECT_EQ(PrintCounts(), CountsRaisedBy(1));
  layout->Free();
}

TEST_F(Qxtr17FmtTest, ACallWithoutLinesPrintsItsHeaderOnOnePage) {
  const std::string first = FirstDocument();
  // Just the lines go; the header in RMATA stays, and the outer join then gives one row with empty
  // line columns. In both layouts that row must print the header band and no detail band.
  Query("DELETE FROM $$RMATB WHERE TB002='" + first + "'");
  for (bool byCategory : {false, true}) {
    SCOPED_TRACE(byCategory ? "by category" : "by item");
    TfrmVRFormat* layout = byCategory
                               ? static_cast<TfrmVRFormat*>(OpenLayout<TfrmQxtr17Fmt_2>(true, "TA002='" + first + "'"))
                               : OpenLayout<TfrmQxtr17Fmt_1>(false, "TA002='" + first + "'");
    ASSERT_TRUE(layout->PrepareReport());
    EXPECT_EQ(layout->QuickRep1->QRPrinter()->PageCount(), 1);
    EXPECT_EQ(layout->PageCount, 1);
    EXPECT_EQ(Placements(*layout, layout->QRGroup), 1);
    EXPECT_EQ(Placements(*layout, layout->QRDetailBand), 0) << "no line row";
    EXPECT_EQ(layout->lblTotalPage->Caption(), "1");
    layout->Free();
  }
}

TEST_F(Qxtr17FmtTest, ByCategoryPrintsOneRowPerCategoryWithItsSums) {
  auto* layout = OpenLayout<TfrmQxtr17Fmt_2>(true);
  // These are the designed heights. QRDetailBandBeforePrint adds a row's height to the footer for
  // a row it leaves out, 515 + 23 = 538, so they are read before printing.
  EXPECT_EQ(layout->QRGroupFooter->Height(), 515);
  EXPECT_EQ(layout->QRDetailBand->Height(), 23);
  layout->SetRunMode(1);
  ASSERT_TRUE(layout->PrintReport());
  const std::string text = PdfText(printDir_ + "/quote.pdf");
  KeepForALook("Qxtr17_by_category.pdf");
  EXPECT_NE(text.find("类别编号"), std::string::npos) << text;
  EXPECT_NE(text.find("0001"), std::string::npos) << "row numbers print";
  EXPECT_EQ(layout->RowsPerPage, 23);
  layout->Free();
}

// The whole run as the host's command for given documents runs it: the option form
// builds the SQL, opens the layout of its print type, hands it its values and prints.
TEST_F(Qxtr17FmtTest, TheReportsOptionFormPrintsADocumentThroughEitherLayout) {
  const std::string number = FirstDocument();
  const std::string type = Column("SELECT TA001 FROM $$RMATA WHERE TA002='" + number + "'", "TA001").at(0);
  RememberCounts();
  int printed = 0;
  for (int printType : {0, 1}) {
    SCOPED_TRACE(printType == 0 ? "by item" : "by category");
    auto* options = CreateForm<TfrmQxtr17>(nullptr);
    options->SetModulePath(inst_.ClientPath + "C_PKG/QXTR17C.dll");
    options->Manager = Variant(host_->Manager());
    ASSERT_TRUE(options->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({"switch"})})))
        << options->ErrorTexts;
    options->rgpPrintType->SetItemIndex(printType);
    ASSERT_TRUE(options->PrintDocuments(Variant::Of({type, number}), false)) << options->ErrorTexts;
    // The counter goes up inside the comparison: one file must exist after the first pass and two
    // after the second.
    ASSERT_EQ(PrintedFiles().size(), static_cast<std::size_t>(++printed));
    options->Free();
  }
  for (const std::string& file : PrintedFiles()) {
    const std::string text = PdfText(file);
    EXPECT_NE(text.find(number), std::string::npos) << text;
    EXPECT_NE(text.find("叫修报价单"), std::string::npos);
    EXPECT_NE(text.find("页次"), std::string::npos);
  }
  // Starting from unchanged counts, the entry of the printed document is raised by two, for
  // example from 3 to 5, one for each layout. The equals sign belongs to the searched prefix, so a
  // longer number that merely begins with this one doesn't match.
  std::vector<std::string> expected = CountsRaisedBy(0);
  for (std::string& entry : expected)
    if (entry.rfind(number + "=", 0) == 0) entry = number + "=" + std::to_string(std::stoi(entry.substr(number.size() + 1)) + 2);
  EXPECT_EQ(PrintCounts(), expected) << "the printed document twice, the others not";
}

// A stored format may bind the layouts' report and band handlers: it loads whole.
TEST_F(Qxtr17FmtTest, AStoredFormatBindingTheLayoutsHandlersLoads) {
  struct Case {
    const char* classKey;
    const char* amountHandler;
  };
  for (const Case& c : {Case{"TfrmQxtr17Fmt_1", "txtTB007Print"}, Case{"TfrmQxtr17Fmt_2", "txtTB007SPrint"}}) {
    SCOPED_TRACE(c.classKey);
    // Skipping four characters drops Tfrm, so TfrmQxtr17Fmt_1 gives the root name frmQxtr17Fmt_1.
    const std::string root = std::string("frm") + (c.classKey + 4);
    // The lines are a form in text: an object or inherited entry is closed by its own end, and a
    // child stands inside its parent's. One end more or fewer would move the new text to another
    // parent.
    StoreFormatRow(c.classKey, "Bound",
                   {"inherited " + root + ": " + c.classKey, "inherited QuickRep1: TQuickRep",
                    "inherited QRGroup: TQRGroup", "BeforePrint = QRGroupBeforePrint",
                    "inherited txtTA003: TQRDBText", "OnPrint = txtTA003Print", "end",
                    "inherited lblTA010A: TQRLabel", "OnPrint = lblTA010APrint", "end",
                    "inherited lblCreateDate1: TQRLabel", "OnPrint = lblCreateDate1Print", "end", "end",
                    "inherited QRDetailBand: TQRBand", "BeforePrint = QRDetailBandBeforePrint",
                    "AfterPrint = QRDetailBandAfterPrint", "object ExTxtTB0070: TQRDBText", "Left = 300",
                    "DataField = 'TB007'", std::string("OnPrint = ") + c.amountHandler, "end", "end",
                    "inherited QRGroupFooter: TQRBand", "BeforePrint = QRGroupFooterBeforePrint", "end", "end",
                    "end"});
    TfrmVRFormat* layout = std::string(c.classKey).back() == '2' ? static_cast<TfrmVRFormat*>(ConnectedLayout<TfrmQxtr17Fmt_2>())
                                                 : ConnectedLayout<TfrmQxtr17Fmt_1>();
    dialogs_.Clear();
    layout->SetFormatName("Bound");
    Application->ProcessMessages();
    EXPECT_EQ(dialogs_.Count(), 0) << (dialogs_.Count() ? dialogs_.Last().Text : "");
    auto* text = dynamic_cast<TQRDBText*>(layout->FindComponent("ExTxtTB0070"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Parent(), layout->QRDetailBand);
    EXPECT_EQ(text->OnPrint.Method().Code, layout->MethodAddress(c.amountHandler));
    // The added text is the one entry in the stored form marked object instead of inherited, so it
    // is the one name listed.
    EXPECT_EQ(layout->ExtNames->Text(), "ExTxtTB0070\r\n");
    layout->Free();
  }
}

TEST_F(Qxtr17FmtTest, BackgroundsHoldTheCaptionsHeadsAndRowBoxes) {
  struct Case {
    bool byCategory;
    const char* head;
    int boxes;
  };
  for (const Case& c : {Case{false, "计价单位", 14}, Case{true, "类别名称", 23}}) {
    SCOPED_TRACE(c.head);
    TfrmVRFormat* layout = c.byCategory ? static_cast<TfrmVRFormat*>(ConnectedLayout<TfrmQxtr17Fmt_2>())
                                        : ConnectedLayout<TfrmQxtr17Fmt_1>();
    // No data is opened: the background is drawn when the form is created, in FormCreate, and can
    // be read from a layout that has not been run.
    const TMetafile* background = layout->QuickRep1->BackgroundPage();
    ASSERT_NE(background, nullptr);
    std::vector<std::string> texts;
    int boxes = 0;
    for (const TMetafileRecord& record : background->Records()) {
      if (record.Op == TMetafileOp::TextOut) texts.push_back(record.Text);
      if (record.Op == TMetafileOp::Rectangle) ++boxes;
    }
    for (const char* caption : {"叫修报价单", "制表日期", "预计完修日", "报价金额", c.head})
      EXPECT_NE(std::find(texts.begin(), texts.end(), Gb(caption)), texts.end()) << caption;
    // The extra box frames the column heads: 14 rows give 15 rectangles by item, 23 give 24 by
    // category.
    EXPECT_EQ(boxes, c.boxes + 1) << "the row boxes and the heads' box";
    EXPECT_TRUE(layout->QuickRep1->PrintPicture());
    layout->Free();
  }
}

}  // namespace

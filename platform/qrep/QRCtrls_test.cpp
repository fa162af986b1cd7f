/*
 * Builds small reports, prepares them and checks the metafile records that printing leaves on the
 * page: texts, rectangles, ellipses, strips, lines and pictures at their printer-pixel positions.
 * The fixture holds a report, one detail band and a two-row data set. A test adds controls to the
 * band, calls Prepare, then filters page 1's records by drawing operation. Expected coordinates
 * come from multiplying design pixels by 6.25 and rounding.
 */
#include "platform/qrep/QRCtrls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRTestSupport.h"
#include "platform/text/Gb.h"

namespace {

// One detail band 40 design pixels high at the top-left corner of a margin-less A4 page;
// design pixels are 6.25 printer pixels, an 11-pixel font's letters 35 printer pixels wide.
class ControlsTest : public ::testing::Test {
 protected:
  // The margins are zeroed so that the band's corner is the page's origin. The data set is filled
  // here but not given to the report; tests that want one print per row call SetDataSet
  // themselves.
  ControlsTest() {
    for (int v : {pvTopMargin, pvBottomMargin, pvLeftMargin, pvRightMargin}) report_->Page()->SetValues(v, 0);
    band_->SetParent(report_);
    band_->SetBandType(rbDetail);
    band_->SetHeight(40);
    TDataPacketBuilder b;
    b.AddField("TA031", ftString);
    b.AddRow({Variant("1")});
    b.AddRow({Variant("7")});
    data_->SetName("ClientDataSet1");
    data_->SetData(b.Build());
  }
  // Controls draw in the order they are added, and the tests index the records by that order.
  template <class T>
  T* Add(const char* name, int left, int top, int width, int height) {
    auto* control = new T(&owner_);
    control->SetName(name);
    control->SetParent(band_);
    control->SetBounds(left, top, width, height);
    return control;
  }
  // A data control of the fixture's data set, 100 by 16 at the left edge.
  template <class T>
  T* AddData(const char* name, int top, const char* field) {
    auto* control = Add<T>(name, 0, top, 100, 16);
    control->SetDataSet(data_);
    control->SetDataField(field);
    return control;
  }
  // The copies keep the drawing order, so index 0 is the first record of that kind on the page,
  // which is counted from 1.
  std::vector<TMetafileRecord> Records(TMetafileOp op, int page = 1) const {
    std::vector<TMetafileRecord> found;
    for (const TMetafileRecord& r : report_->QRPrinter()->Page(page).Metafile().Records())
      if (r.Op == op) found.push_back(r);
    return found;
  }
  std::vector<std::string> Texts(int page = 1) const {
    std::vector<std::string> texts;
    for (const TMetafileRecord& r : Records(TMetafileOp::TextOut, page)) texts.push_back(r.Text);
    return texts;
  }

  // owner_ comes first because the initialisers below take its address as their owner.
  TComponent owner_{nullptr};
  TQuickRep* report_ = new TQuickRep(&owner_);
  TQRBand* band_ = new TQRBand(&owner_);
  TClientDataSet* data_ = new TClientDataSet(&owner_);
  TQRTestEvents events_;
};

TEST_F(ControlsTest, LabelsAlignTheirTextAndOnPrintHasTheLastWord) {
  auto* right = Add<TQRLabel>("Right", 0, 0, 80, 16);
  right->SetCaption("AB");
  right->SetAutoSize(false);
  right->SetAlignment(taRightJustify);
  auto* centred = Add<TQRLabel>("Centred", 10, 20, 40, 16);
  centred->SetCaption("C");
  centred->SetAlignToBand(true);
  centred->SetAlignment(taCenter);
  // The handler appends to the caption, so the label must print "CD" and be aligned by the width
  // of both letters.
  centred->OnPrint = MakeMethod<&TQRTestEvents::Print>(&events_);
  events_.Printing = [](TObject*, std::string& value) { value += "D"; };
  // A disabled control must leave no record, hence exactly two texts below.
  Add<TQRLabel>("Hidden", 0, 0, 10, 10)->SetEnabled(false);
  ASSERT_TRUE(report_->Prepare());
  auto texts = Records(TMetafileOp::TextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "AB");
  // The box is 80 * 6.25 = 500 printer pixels wide and the two letters take 70, so right-justified
  // text starts at 430.
  EXPECT_EQ(texts[0].From, Point(500 - 2 * 35, 0));
  EXPECT_EQ(texts[1].Text, "CD");
  // 2100 is A4's width in tenths of a millimetre. The label's 40 design pixels make a 250-pixel
  // box, in which the 70-pixel text starts 90 pixels from the left.
  const int bandWidth = report_->QRPrinter()->XSize(2100);
  // An auto-sized label grows about its centre; aligned to the band, its box is centred.
  EXPECT_EQ(texts[1].From.X, (bandWidth - 250) / 2 + (250 - 70) / 2);
  EXPECT_EQ(texts[1].From.Y, 125);
  EXPECT_EQ(texts[1].Font.Height, -69);  // -11 at 600 dpi
}

TEST_F(ControlsTest, DataTextsPrintFieldsCodesAndNothingForAMissingField) {
  report_->SetDataSet(data_);
  auto* status = AddData<TQRDBIDText>("Status", 0, "TA031");
  status->Items()->Add("0=" + "未处理"_gb);
  status->Items()->Add("1=" + "维修中"_gb);
  AddData<TQRDBText>("Missing", 20, "AMF002");
  auto* title = Add<TQRSysData>("Title", 120, 0, 100, 16);
  title->SetData(qrsReportTitle);
  title->SetText("T: ");
  auto* number = Add<TQRSysData>("Number", 120, 20, 100, 16);
  number->SetData(qrsDetailNo);
  report_->SetReportTitle("Quote");
  ASSERT_TRUE(report_->Prepare());
  // The band prints once per row. Code "1" has an item and prints its text, while "7" has none and
  // prints as read. The missing field leaves no text record at all, not an empty one.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"维修中"_gb, "T: Quote", "1", "7", "T: Quote", "2"}));
}

// A data text finds its field again when the data set opens with other fields.
TEST_F(ControlsTest, DataTextsFollowTheFieldsOfEachOpening) {
  report_->SetDataSet(data_);
  AddData<TQRDBText>("Code", 0, "TA031");
  auto* name = AddData<TQRDBText>("Name", 20, "AMF002");
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "7"}));  // no AMF002 yet
  TDataPacketBuilder b;
  b.AddField("AMF002", ftString);
  b.AddField("TA031", ftString);
  b.AddRow({Variant("CHEN"), Variant("5")});
  // TA031 moves from the first column to the second, so a field remembered from the first opening
  // would no longer be the right one.
  data_->SetData(b.Build());
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"5", "CHEN"}));
  // Only the name changes here and the data set stays open, so SetDataField itself has to force a
  // new lookup.
  name->SetDataField("TA031");
  ASSERT_TRUE(report_->Prepare());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"5", "5"}));
}

TEST_F(ControlsTest, StretchedMemoWrapsDoubleByteTextWithoutSplittingCharacters) {
  auto* memo = Add<TQRMemo>("Memo", 0, 20, 34, 16);  // 213 printer pixels: 3 Chinese characters
  memo->SetAutoSize(false);
  memo->SetAutoStretch(true);
  memo->Lines()->Add("一般叫修单"_gb + "ab");
  memo->Lines()->Add("x");
  ASSERT_TRUE(report_->Prepare());
  // A double-byte character is 70 pixels wide, so three take 210 of the 213 and a fourth starts a
  // new line. The remaining two characters plus "ab" are 140 + 70 = 210 and just fit. The next
  // memo line starts its own printed line.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"一般叫"_gb, "修单"_gb + "ab", "x"}));
  // Three lines of an 11-pixel font need at least 33 design pixels, but only 20 of the band lie
  // below the memo's top.
  EXPECT_GT(band_->Expanded(), 0);
}

TEST_F(ControlsTest, ShapesFramesImagesAndTheBackground) {
  auto* circle = Add<TQRShape>("Circle", 0, 0, 16, 16);
  circle->SetShape(qrsCircle);
  auto* line = Add<TQRShape>("Line", 20, 0, 16, 16);
  line->SetShape(qrsHorLine);
  line->Pen()->SetWidth(2);
  auto* box = Add<TQRShape>("Box", 40, 0, 16, 8);
  box->Brush()->SetColor(clRed);
  auto* image = Add<TQRImage>("Image", 60, 0, 32, 16);
  image->Picture()->SetSize(2, 2);
  image->SetStretch(true);
  auto* framed = Add<TQRLabel>("Framed", 100, 0, 16, 16);
  framed->Frame()->DrawTop = framed->Frame()->DrawLeft = true;
  TMetafile background(100, 100, 96);
  background.Canvas().Rectangle(Rect(10, 10, 90, 90));
  report_->SetBackgroundPage(background);
  report_->SetPrintPicture(true);
  ASSERT_TRUE(report_->Prepare());

  const auto& records = report_->QRPrinter()->Page(1).Metafile().Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().Op, TMetafileOp::Rectangle);  // the background goes first
  const TQRPrinter& printer = *report_->QRPrinter();
  // The background is 100 units wide and is scaled to the whole page, so its right edge at 90
  // lands at 0.9 of the page width.
  EXPECT_EQ(records.front().Rect.Right, static_cast<int>(std::lround(printer.XSize(2100) * 0.9)));
  ASSERT_EQ(Records(TMetafileOp::Ellipse).size(), 1u);
  EXPECT_EQ(Records(TMetafileOp::Ellipse)[0].Rect, Rect(0, 0, 100, 100));
  // The background's rectangle comes first, then the box: 40 * 6.25 = 250 across, 100 wide and 50
  // high.
  auto boxes = Records(TMetafileOp::Rectangle);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].Rect, Rect(250, 0, 350, 50));
  EXPECT_EQ(boxes[1].Brush.Color, clRed);
  auto pictures = Records(TMetafileOp::Picture);
  ASSERT_EQ(pictures.size(), 1u);
  // With Stretch set, the 2 by 2 picture fills the control's bounds: 60 * 6.25 = 375, and 32 *
  // 6.25 = 200 wide.
  EXPECT_EQ(pictures[0].Rect, Rect(375, 0, 575, 100));
  auto strips = Records(TMetafileOp::FillRect);
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0].Rect, Rect(125, 43, 225, 56));  // the line: 2 design pixels are 13
  EXPECT_EQ(strips[1].Rect, Rect(625, 0, 725, 6));    // the frame's top
  EXPECT_EQ(strips[2].Rect, Rect(625, 0, 631, 100));  // and left
}

TEST_F(ControlsTest, FrameStylesOtherThanSolidAreStrokedLinesWithTheirPattern) {
  // The number of filled strips and stroked lines expected for a frame with a top and a left edge.
  struct Case {
    TPenStyle Style;
    std::size_t Strips, Lines;
  };
  for (const Case& c : {Case{psSolid, 2, 0}, Case{psInsideFrame, 2, 0}, Case{psDash, 0, 2}, Case{psDot, 0, 2},
                        Case{psDashDotDot, 0, 2}, Case{psClear, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    // Each style gets its own report, so that labels of earlier cases don't add records.
    TComponent owner(nullptr);
    auto* report = new TQuickRep(&owner);
    for (int v : {pvTopMargin, pvBottomMargin, pvLeftMargin, pvRightMargin}) report->Page()->SetValues(v, 0);
    auto* band = new TQRBand(&owner);
    band->SetParent(report);
    band->SetBandType(rbDetail);
    band->SetHeight(40);
    auto* label = new TQRLabel(&owner);
    label->SetParent(band);
    label->SetBounds(100, 0, 16, 16);
    label->Frame()->DrawTop = label->Frame()->DrawLeft = true;
    label->Frame()->Style = c.Style;
    ASSERT_TRUE(report->Prepare());
    std::vector<TMetafileRecord> lines, strips;
    for (const TMetafileRecord& r : report->QRPrinter()->Page(1).Metafile().Records()) {
      if (r.Op == TMetafileOp::Line) lines.push_back(r);
      if (r.Op == TMetafileOp::FillRect) strips.push_back(r);
    }
    EXPECT_EQ(strips.size(), c.Strips);
    // This has to stop the test on a mismatch, because lines[0] and lines[1] are read below.
    ASSERT_EQ(lines.size(), c.Lines);
    if (c.Lines == 0) continue;
    EXPECT_EQ(lines[0].Pen.Style, c.Style);
    EXPECT_EQ(lines[0].From, Point(625, 3));  // the top edge through its strip's middle
    EXPECT_EQ(lines[0].To, Point(725, 3));
    EXPECT_EQ(lines[1].From, Point(628, 0));  // the left edge
    EXPECT_EQ(lines[1].To, Point(628, 100));
  }
}

}  // namespace

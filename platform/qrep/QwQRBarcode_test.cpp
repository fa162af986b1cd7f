/*
 * Checks the barcode control mostly through a prepared report, reading the drawing records of its
 * first page instead of comparing pixels. The fixture links a client data set, a data source and
 * the control on a detail band; a test fills in one code, sets the control up, calls Prepare and
 * then looks at the records and at Encoded. Character replacement is tested directly on
 * EncodableText, and the last test builds the control from form text to check its stored
 * properties and its event.
 */
#include "platform/qrep/QwQRBarcode.h"

#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QRTestSupport.h"
#include "platform/text/Gb.h"
#include "platform/ui/Forms.h"

namespace {

class TBarcodeForm : public TForm {
  QX_CLASS(TBarcodeForm, TForm)
  using TForm::TForm;
  // A digit, so the replaced value still suits the digits-only symbology that the form text
  // chooses.
  void BarcodeInvalidChar(TObject*, std::string& replacement) { replacement = "0"; }
};

// Published under the name that the OnInvalidChar line of the form text uses.
QX_PUBLISHED(TBarcodeForm) { p.Method<&TBarcodeForm::BarcodeInvalidChar>("BarcodeInvalidChar"); }

// A margin-less A4 page with one detail band over a data set of codes.
class BarcodeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClasses({TQwQRDBBarcode::StaticClass(), TBarcodeForm::StaticClass()}); }

  BarcodeTest() {
    // Without margins the control's position on the band can be compared directly with positions
    // on the page.
    for (int v : {pvTopMargin, pvBottomMargin, pvLeftMargin, pvRightMargin}) report_->Page()->SetValues(v, 0);
    band_->SetParent(report_);
    band_->SetBandType(rbDetail);
    band_->SetHeight(120);
    source_->SetDataSet(data_);
    barcode_->SetParent(band_);
    barcode_->SetDataSource(source_);
    barcode_->SetDataField("CODE");
  }
  // Replaces the whole data packet with a single row, so a test can call it repeatedly and print
  // one band each time.
  void Fill(const std::string& code) {
    TDataPacketBuilder b;
    b.AddField("CODE", ftString);
    b.AddRow({Variant(code)});
    data_->SetData(b.Build());
  }
  // Reads the page that Prepare produced, so it has to be called after it.
  std::vector<TMetafileRecord> Records(TMetafileOp op) const {
    std::vector<TMetafileRecord> found;
    for (const TMetafileRecord& r : report_->QRPrinter()->Page(1).Metafile().Records())
      if (r.Op == op) found.push_back(r);
    return found;
  }

  // Stays ahead of the pointers below, whose initialisers run in declaration order and take its
  // address.
  TComponent owner_{nullptr};
  TQuickRep* report_ = new TQuickRep(&owner_);
  TQRBand* band_ = new TQRBand(&owner_);
  TClientDataSet* data_ = new TClientDataSet(&owner_);
  TDataSource* source_ = new TDataSource(&owner_);
  TQwQRDBBarcode* barcode_ = new TQwQRDBBarcode(&owner_);
  TQRTestEvents events_;
};

TEST_F(BarcodeTest, CharactersTheSymbologyCannotEncodeAreReplacedOneByOne) {
  struct Case {
    TQwBarcodeType Type;
    std::string Value, Expected;
    int Calls;
  };
  // In "ab-1" only the two lower-case letters are replaced, since the hyphen belongs to Code 39;
  // hence two calls.
  const Case cases[] = {
      {bcCode128, "AB" + "中"_gb + "c", "AB#c", 1},  // a double-byte character is one
      {bcEAN13, "12-34", "12#34", 1},
      {bcInterleaved2of5, "1x2", "1#2", 1},
      {bcCode39, "ab-1", "##-1", 2},
      {bcCodabar, "A12B", "A12B", 0},
      {bcQRCode, "中文"_gb, "中文"_gb, 0},  // two-dimensional codes take any byte
      {bcCode128, "", "", 0},
  };
  int calls = 0;
  barcode_->OnInvalidChar = MakeMethod<&TQRTestEvents::Print>(&events_);
  events_.Printing = [&](TObject* sender, std::string& replacement) {
    EXPECT_EQ(sender, barcode_);
    ++calls;
    replacement = "#";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    // The handler counts into this shared variable, so each case starts from zero.
    calls = 0;
    barcode_->SetBarcodeType(c.Type);
    EXPECT_EQ(barcode_->EncodableText(c.Value), c.Expected);
    EXPECT_EQ(calls, c.Calls);
  }
  barcode_->OnInvalidChar = {};
  barcode_->SetBarcodeType(bcEAN13);
  EXPECT_EQ(barcode_->EncodableText("1a2"), "12");  // unbound: dropped
}

TEST_F(BarcodeTest, PrintsBarsInsideItsBoxWithTheValueBelow) {
  Fill("HELLO-123");
  barcode_->SetBounds(10, 0, 160, 80);
  ASSERT_TRUE(report_->Prepare());
  ASSERT_TRUE(barcode_->Encoded());
  const auto bars = Records(TMetafileOp::FillRect);
  // Code 128 draws three bars per character, so the six characters of "HELLO-" alone give 18.
  ASSERT_GT(bars.size(), 10u);
  // The left edge is 10 * 6.25 = 62.5, taken as 63; 160 and 80 design pixels give 1000 and 500.
  const TRect box = Rect(63, 0, 63 + 1000, 500);  // design pixels are 6.25 printer pixels
  const auto texts = Records(TMetafileOp::TextOut);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "HELLO-123");
  for (const TMetafileRecord& bar : bars) {
    // One unit of slack allows for the rounding of the left edge.
    EXPECT_GE(bar.Rect.Left, box.Left - 1);
    EXPECT_LE(bar.Rect.Right, box.Right + 1);
    EXPECT_GE(bar.Rect.Top, box.Top);
    EXPECT_LE(bar.Rect.Bottom, texts[0].From.Y);  // the bars stay above the text
  }
}

TEST_F(BarcodeTest, ValuesThatDoNotEncodePrintNoBarsAndNoFailure) {
  struct Case {
    TQwBarcodeType Type;
    std::string Value;
  };
  // The two long values hold only digits, so they pass EncodableText unchanged and it is libzint
  // that rejects their length. The empty value never reaches libzint.
  for (const Case& c : {Case{bcEAN13, std::string(40, '1')}, Case{bcUPCE, "12345678901234"}, Case{bcCode128, ""}}) {
    SCOPED_TRACE(c.Value);
    Fill(c.Value);
    barcode_->SetBarcodeType(c.Type);
    barcode_->SetShowText(bstNone);
    // A value that cannot be encoded must not make the whole report fail.
    ASSERT_TRUE(report_->Prepare());
    EXPECT_FALSE(barcode_->Encoded());
    EXPECT_TRUE(Records(TMetafileOp::FillRect).empty());
  }
}

TEST_F(BarcodeTest, TwoDimensionalCodesHaveSquareModulesAtTheirNaturalWidth) {
  Fill("QX-E101-00000001");
  barcode_->SetBarcodeType(bcQRCode);
  barcode_->SetShowText(bstNone);
  barcode_->SetAutoWidth(true);
  // The box is far wider than the symbol: stretched across it, the bars would reach about 2500
  // units, well past the limit checked below.
  barcode_->SetBounds(0, 0, 400, 21);
  ASSERT_TRUE(report_->Prepare());
  ASSERT_TRUE(barcode_->Encoded());
  const auto bars = Records(TMetafileOp::FillRect);
  ASSERT_FALSE(bars.empty());
  int right = 0;
  for (const TMetafileRecord& bar : bars) right = std::max(right, bar.Rect.Right);
  // The limit is 25 modules of 6.25 units, each rounded up to 7, which makes 175.
  EXPECT_LE(right, 25 * 7);  // 21 to 25 modules of one design pixel each, not the 400 of the box
}

TEST_F(BarcodeTest, FormTextKeepsItsSettingsAndBindsTheInvalidCharacterEvent) {
  const std::string text =
      "object frmCodes: TBarcodeForm\n"
      "  object ExBcTA0010: TQwQRDBBarcode\n"
      "    Left = 8\n"
      "    Width = 100\n"
      "    Height = 105\n"
      "    Hint = 'code'\n"
      "    DataField = 'TA001'\n"
      "    Text = '1234'\n"
      "    BarcodeType = bcITF14\n"
      "    ShowText = bstCode\n"
      "    TextPosition = btpBottomCenter\n"
      "    AutoWidth = True\n"
      "    OnInvalidChar = BarcodeInvalidChar\n"
      "  end\n"
      "end\n";
  TBarcodeForm form(nullptr);
  ReadComponentText(&form, text);
  auto* read = dynamic_cast<TQwQRDBBarcode*>(form.FindComponent("ExBcTA0010"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->BarcodeType(), bcITF14);
  EXPECT_EQ(read->Text(), "1234");
  EXPECT_TRUE(read->AutoWidth());
  EXPECT_EQ(read->Hint(), "code");
  // ITF-14 takes digits only, so the "a" goes to the form's handler and comes back as "0"; an
  // unbound event would give "1".
  EXPECT_EQ(read->EncodableText("1a"), "10");
  TBarcodeForm copy(nullptr);
  ReadComponentText(&copy, WriteComponentText(&form));
  // Comparing the written texts covers every property in them, including those without a check of
  // their own above.
  EXPECT_EQ(WriteComponentText(&copy), WriteComponentText(&form));
}

}  // namespace

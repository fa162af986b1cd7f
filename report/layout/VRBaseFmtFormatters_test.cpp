// The print-time formatters of the print-format form: capital-money words of amounts,
// percentages, dates, dictionary texts, the binding by text type and the barcode
// replacements.
#include <gtest/gtest.h>

#include "foundation/LibStrs.h"
#include "platform/qrep/QwQRBarcode.h"
#include "platform/qrep/QwQRCtrls.h"
#include "platform/text/Gb.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRLayout_testsupport.h"

namespace {

// Checks the formatters on a bare form without a database, by direct calls or through the OnPrint
// event of a text that has the form as its owner. Binding follows one path: OnTextTypeChange
// points at BindOnPrint, SetTextType then chooses the handler, and OnPrint changes the value in
// place. The event therefore has to be connected before the type is set. Expected money words are
// written in UTF-8 and compared as GB2312. The last test sends one text through a real report run,
// with two types in turn.
class VRFormattersTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<TfrmVRBaseFmt>(nullptr); }
  void TearDown() override { form_->Free(); }

  std::string Amount(const std::string& value) {
    std::string words;
    form_->AmountToChinese(value, words);
    return words;
  }
  // The value as the print event bound for `textType` prints it.
  std::string Printed(TQWQRDBText& text, int textType, std::string value) {
    // Setting the type binds the handler, provided the test connected OnTextTypeChange first.
    // value is this function's own copy, which the event changes.
    text.SetTextType(textType);
    text.OnPrint(&text, value);
    return value;
  }

  TfrmVRBaseFmt* form_ = nullptr;
};

TEST_F(VRFormattersTest, AmountsInCapitalMoneyWords) {
  struct Case {
    const char* value;
    const char* words;  // UTF-8
  } cases[] = {
      {"0", "零元整"},
      {"", "零元整"},
      {"abc", "零元整"},
      {"10", "壹拾元整"},
      {"10001", "壹万零壹元整"},
      {"100000", "壹拾万元整"},
      {"1000100", "壹佰万零壹佰元整"},
      {"1010", "壹仟零壹拾元整"},
      {"101.00", "壹佰零壹元整"},
      {"100000000", "壹亿元整"},
      {"12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分"},
      {"1.05", "壹元零伍分"},
      {"1.5", "壹元伍角"},
      {"10.10", "壹拾元壹角"},
      {"1000.01", "壹仟元零壹分"},
      {"0.5", "伍角"},
      {"0.05", "伍分"},
      {"5.001", "伍元"},
      {"-12.30", "负壹拾贰元叁角"},
      {"1,234.00", "壹仟贰佰叁拾肆元整"},
      {"-0", "零元整"},
      {"123456789012", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元整"},
      // the integer part without its leading zeros, also when there is none
      {".5", "伍角"},
      {"00012", "壹拾贰元整"},
      {"-.05", "负伍分"},
      // nothing left at two decimals
      {"0.001", "零元整"},
      // not plain decimals
      {"1-2", "零元整"},
      {"1e5", "零元整"},
      {"1.2.3", "零元整"},
      {" 12 ", "壹拾贰元整"},  // a padded column
  };
  for (const Case& c : cases) EXPECT_EQ(Amount(c.value), Utf8ToCP(c.words, cp::GB2312)) << '"' << c.value << '"';
}

TEST_F(VRFormattersTest, AmountsBeyondTwelveIntegerDigitsPrintUnchanged) {
  // Thirteen digits exceed the three groups of four; the second value also shows that sign and
  // commas survive.
  EXPECT_EQ(Amount("1234567890123"), "1234567890123");
  EXPECT_EQ(Amount("-1,234,567,890,123.45"), "-1,234,567,890,123.45");
  EXPECT_EQ(Amount("000123456789012"), Utf8ToCP("壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元整", cp::GB2312))
      << "leading zeros do not count";
}

TEST_F(VRFormattersTest, FourDigitGroups) {
  struct Case {
    const char* digits;
    const char* words;
  } cases[] = {{"0012", "壹拾贰"}, {"1001", "壹仟零壹"}, {"0000", ""},     {"1000", "壹仟"},
               {"0101", "壹佰零壹"}, {"9999", "玖仟玖佰玖拾玖"}, {"12", "壹仟贰佰"}, {"1x01", "壹仟零壹"}};
  for (const Case& c : cases) {
    // The starting text shows that the result replaces it, above all for 0000, which must give an
    // empty one.
    std::string words = "old";
    form_->FourDigitsToChinese(c.digits, words);
    EXPECT_EQ(words, Utf8ToCP(c.words, cp::GB2312)) << c.digits;
  }
}

TEST_F(VRFormattersTest, TheWordsComeFromTheMemo) {
  form_->MoneyWords[18] = "Y";
  form_->MoneyWords[19] = ".";
  form_->memoChCapital->Lines()->SetStrings(20, "minus ");
  EXPECT_EQ(Amount("-10"), "minus " + Utf8ToCP("壹拾", cp::GB2312) + "Y.");
}

TEST_F(VRFormattersTest, PrintEventsByTextType) {
  auto* text = new TQWQRDBText(form_);
  text->OnTextTypeChange = MakeMethod<&TfrmVRBaseFmt::BindOnPrint>(form_);
  form_->DateType = 1;
  form_->DateSeparator = "/";
  // The order matters for the last row: type 9 binds nothing, so the event stays cleared by type 0
  // and the value is unchanged.
  struct Case {
    int type;
    const char* value;
    std::string printed;
  } cases[] = {
      {1, "20240105", "2024/01/05"},
      {1, "2024-01-05", ""},
      {1, "2024011", ""},
      {2, "0.125", "12.5%"},
      {2, "0.07", "7%"},
      {2, "x", "0%"},
      {2, "", "0%"},
      {3, "10001", Utf8ToCP("壹万零壹元整", cp::GB2312)},
      {3, "abc", Utf8ToCP("零元整", cp::GB2312)},
      {4, "1234", "1234"},  // masked totals are the voucher layout's
      {0, "0.5", "0.5"},
      {9, "0.5", "0.5"},   // an unknown type keeps the event of the type before
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printed(*text, c.type, c.value), c.printed) << c.type << " " << c.value;
  }
  text->SetTextType(2);
  text->SetTextType(9);
  // Here type 9 follows type 2, so the percent handler is still the one bound.
  EXPECT_EQ(text->OnPrint.Method(), MakeMethod<&TfrmVRBaseFmt::OnPercentPrint>(form_));
  text->SetTextType(0);
  EXPECT_FALSE(text->OnPrint.Assigned());
}

TEST_F(VRFormattersTest, DatesFollowTheLayoutsStyle) {
  auto* text = new TQWQRDBText(form_);
  text->OnTextTypeChange = MakeMethod<&TfrmVRBaseFmt::BindOnPrint>(form_);
  form_->DateSeparator = "-";
  // Type 3 puts the day first and type 2 the month; 5 January 2024 tells them apart.
  form_->DateType = 3;
  EXPECT_EQ(Printed(*text, 1, "20240105"), "05-01-2024");
  form_->DateType = 2;
  EXPECT_EQ(Printed(*text, 1, "20240105"), "01-05-2024");
}

TEST_F(VRFormattersTest, DictionaryTexts) {
  auto* text = new TQWQRDBText(form_);
  // Byte 3 parts a key from its text. The literals are split because a hex escape takes in the hex
  // digits that follow, so \x03A in one piece would be the single character \x3A. The last entry
  // has an empty key.
  const std::string dictionary = std::string("1\x03") + "A||2\x03" + "B||11\x03" + "C||" + "\x03" + "E";
  text->SetDictionary(dictionary);
  // 3 has no entry and A is a text, not a key, so both stay unchanged.
  struct Case {
    const char* value;
    const char* printed;
  } cases[] = {{" 2 ", "B"}, {"3", "3"}, {"1", "A"}, {"11", "C"}, {"", "E"}, {"A", "A"}};
  for (const Case& c : cases) {
    std::string value = c.value;
    form_->OnDictionaryPrint(text, value);
    EXPECT_EQ(value, c.printed) << '"' << c.value << '"';
  }

  // A key matches its whole entry, never the tail of an earlier one.
  text->SetDictionary(std::string("11\x03") + "eleven||1\x03" + "one");
  std::string value = "1";
  form_->OnDictionaryPrint(text, value);
  EXPECT_EQ(value, "one");

  // Double-byte texts: a trail byte that reads as "|" splits nothing.
  const std::string pipeTrail = "\x81|";  // lead byte and trail 0x7C
  // Two 7C bytes follow the lead byte; a bytewise search for the double bar would end the entry
  // there and lose the rest of the text.
  text->SetDictionary("0\x03" + pipeTrail + "|x||1\x03" + "y");
  value = "0";
  form_->OnDictionaryPrint(text, value);
  EXPECT_EQ(value, pipeTrail + "|x");

  text->SetDictionary("");
  value = "1";
  form_->OnDictionaryPrint(text, value);
  EXPECT_EQ(value, "1");
}

TEST_F(VRFormattersTest, OtherSendersAreIgnored) {
  auto* plain = new TQRDBText(form_);
  // The cast fails for a plain data text and for null, which leaves both the event and the value
  // untouched.
  form_->BindOnPrint(plain);
  EXPECT_FALSE(plain->OnPrint.Assigned());
  form_->BindOnPrint(nullptr);
  std::string value = "1";
  form_->OnDictionaryPrint(plain, value);
  form_->OnDictionaryPrint(nullptr, value);
  EXPECT_EQ(value, "1");
}

// A data text as the form-text reader sees it.
class TReadText : public TQWQRDBText {
 public:
  using TQWQRDBText::TQWQRDBText;
  // Puts the text in the loading state, in which setting the type must not bind yet; Loaded then
  // makes up for it.
  void BeginRead() { SetState(csLoading, true); }
};

TEST_F(VRFormattersTest, ATextReadFromAFormatBindsOnceLoaded) {
  auto* text = new TReadText(form_);
  text->OnTextTypeChange = MakeMethod<&TfrmVRBaseFmt::BindOnPrint>(form_);
  text->BeginRead();
  text->SetTextType(3);
  EXPECT_FALSE(text->OnPrint.Assigned()) << "not while it is read";
  // Binds by the type stored during reading; the type is not set again.
  text->Loaded();
  EXPECT_EQ(text->OnPrint.Method(), MakeMethod<&TfrmVRBaseFmt::OnChinesePrint>(form_));
}

TEST_F(VRFormattersTest, BarcodeReplacementsByType) {
  auto* barcode = new TQwQRDBBarcode(form_);
  // Checks the static function and the event for the same ordinal, so that the two cannot drift
  // apart.
  for (int type = 0; type <= static_cast<int>(bcITF14); ++type) {
    const std::string expected = type == 7 || type == 22 ? "00" : type == 12 ? "0" : " ";
    EXPECT_EQ(TfrmVRBaseFmt::BarCodeReplacement(type), expected) << type;
    barcode->SetBarcodeType(static_cast<TQwBarcodeType>(type));
    std::string replacement;
    form_->OnBarCodeInvalidChar(barcode, replacement);
    EXPECT_EQ(replacement, expected) << type;
  }
  std::string replacement;
  form_->OnBarCodeInvalidChar(form_, replacement);
  EXPECT_EQ(replacement, " ") << "a sender that is no barcode";

  // Bound to the barcode: an interleaved 2 of 5 keeps its digit pairs.
  barcode->SetBarcodeType(bcInterleaved2of5);
  barcode->OnInvalidChar = MakeMethod<&TfrmVRBaseFmt::OnBarCodeInvalidChar>(form_);
  EXPECT_EQ(barcode->EncodableText("12A4"), "12004");
  barcode->SetBarcodeType(bcIndustrial2of5);
  EXPECT_EQ(barcode->EncodableText("1-2"), "102");
  barcode->SetBarcodeType(bcCode39);
  EXPECT_EQ(barcode->EncodableText("1" + std::string("\xB0\xA1") + "2"), "1 2") << "a double-byte character is one";
}

// An extension data text on the test layout over the demo's repair calls.
class VRFormattersPrintTest : public LayoutFixture {};

TEST_F(VRFormattersPrintTest, ExtensionTextsPrintThroughTheirFormatter) {
  // Gives the rows one status, so the printed text does not depend on which row was printed last.
  Query("UPDATE $$RMATA SET TA031='1'");
  auto* layout = ConnectedLayout<TfrmLayoutTest>();
  ASSERT_EQ(layout->OpenData(Variant(LayoutTestSQL())), 1);
  auto* status = new TQWQRDBText(layout);
  status->SetParent(layout->QRGroup1);
  status->SetBounds(400, 2, 120, 16);
  status->SetDataSet(layout->ClientDataSet1);
  status->SetDataField("TA031");
  status->SetDictionary(std::string("0\x03") + "open||1\x03" + "repairing");
  // Connected before the type is set, or type 5 would leave the text without a handler.
  status->OnTextTypeChange = MakeMethod<&TfrmVRBaseFmt::BindOnPrint>(layout);
  status->SetTextType(5);
  ASSERT_TRUE(layout->PrepareReport());
  EXPECT_EQ(status->PrintedText(), "repairing");
  // Rebinds the same control between two runs: the stored 1 now prints as 1 times 100 with a
  // percent sign.
  status->SetTextType(2);
  ASSERT_TRUE(layout->PrepareReport());
  EXPECT_EQ(status->PrintedText(), "100%");
  layout->Free();
}

}  // namespace

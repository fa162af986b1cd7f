/*
 * Checks the code converter without a form: which settings and kinds it takes up, how it converts
 * single texts between source, interface and database, and how it handles variants. The tests
 * create converters through the shared fixture for chosen code pages and compare the results with
 * Big5 or GB2312 bytes. Failure cases cover values that have no text and a translator library that
 * cannot be loaded.
 */
#include "foundation/CodeConverter.h"

#include <gtest/gtest.h>

#include "foundation/CodeConverterFixture_testsupport.h"
#include "foundation/CodePageCases_testsupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Gb.h"

namespace {

using CodeConverterTest = CodeConverterFixture;

TEST_F(CodeConverterTest, SettingsAndTranslatorByCodePages) {
  for (const TCodePageCase& c : kCodePageCases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + CodePageSection(c));
    auto converter = Converter(c.system, c.uiKey, c.dbKey);
    // Read from the same installed settings as the converter, so the two must agree; the table
    // itself supplies only the expected presence of a translator.
    THalvorantIniC settings;
    EXPECT_EQ(converter->SysCodePage(), settings.SysCodePage);
    EXPECT_EQ(converter->UICodePage(), settings.UICodePage);
    EXPECT_EQ(converter->DBCodePage(), settings.DBCodePage);
    EXPECT_EQ(converter->UIKind(), settings.UIKind);
    EXPECT_EQ(converter->DBKind(), settings.DBKind);
    // One kind other than ckNone is enough, even ckFontsOnly, which converts no text.
    EXPECT_EQ(converter->Translator() != nullptr, c.uiKind != ckNone || c.dbKind != ckNone);
    EXPECT_EQ(converter->DesignType(), dtClient);
  }
}

TEST_F(CodeConverterTest, CaptionsToBig5InterfaceAndBack) {
  auto converter = Big5Interface();
  // Each pair holds the GB2312 bytes and the traditional wording in UTF-8, which Big5() turns into
  // the expected bytes.
  for (const auto& [gb, big5Utf8] : {std::pair{"叫修报价单"_gb, "叫修報價單"}, std::pair{"打印预览"_gb, "打印預覽"}}) {
    std::string shown = converter->SourceToUI(gb);
    EXPECT_EQ(shown, Big5(big5Utf8));
    EXPECT_EQ(converter->UIToSource(shown), gb);
    EXPECT_EQ(converter->DBToUI(gb), shown) << "a GB2312 database under a Big5 interface";
    EXPECT_EQ(converter->UIToDB(shown), gb);
    EXPECT_EQ(converter->GBToBig5(gb), shown);
    EXPECT_EQ(converter->Big5ToGB(shown), gb);
  }
}

// With a GB2312 interface and database the calls return their input. The later blocks vary the
// database to show that its texts follow their own kind, apart from that of built-in texts.
TEST_F(CodeConverterTest, GbInterfaceLeavesTextsAlone) {
  auto plain = Converter(936, "936", "936");
  EXPECT_EQ(plain->SourceToUI("叫修报价单"_gb), "叫修报价单"_gb);
  EXPECT_EQ(plain->GBToBig5("叫修报价单"_gb), "叫修报价单"_gb);
  EXPECT_EQ(plain->UIToDB("叫修报价单"_gb), "叫修报价单"_gb);

  // A Big5 database: its texts are converted, built-in texts keep the interface's rule.
  auto big5Database = Converter(936, "936", "950");
  const std::string stored = Big5("叫修報價單");
  EXPECT_EQ(big5Database->DBToUI(stored), "叫修报价单"_gb);
  EXPECT_EQ(big5Database->UIToDB("叫修报价单"_gb), stored);
  EXPECT_EQ(big5Database->SourceToUI("叫修报价单"_gb), "叫修报价单"_gb);

  // Database and interface are both Big5, so stored texts pass unchanged in both directions
  // although a translator exists for the source texts.
  auto sameDatabase = Converter(936, "950", "950");
  EXPECT_EQ(sameDatabase->DBToUI(stored), stored);
  EXPECT_EQ(sameDatabase->UIToDB(stored), stored);
}

// A kind that converts goes through the value's text, so 5 becomes "5"; ckNone copies it and it
// stays a number. Null and empty variants keep their state.
TEST_F(CodeConverterTest, ConvertVariantScalars) {
  auto converter = Big5Interface();
  struct Case {
    TConvertKind kind;
    Variant src;
    Variant expected;
  };
  const Case cases[] = {
      {ckGBToBig5, 5, "5"},  // through its text, back as a string
      {ckGBToBig5, "打印预览"_gb, Big5("打印預覽")},
      {ckBig5ToGB, Big5("打印預覽"), "打印预览"_gb},
      {ckGBToBig5, "", ""},
      {ckGBToBig5, Variant(), Variant()},
      {ckGBToBig5, Variant::Null(), Variant::Null()},
      {ckFontsOnly, "打印预览"_gb, "打印预览"_gb},
      {static_cast<TConvertKind>(3), "打印预览"_gb, "打印预览"_gb},  // no kind: copied
      {ckNone, 5, 5},
  };
  for (const Case& c : cases) {
    Variant dest;
    converter->ConvertVariant(c.kind, c.src, dest);
    EXPECT_EQ(dest, c.expected) << int(c.kind) << " " << VarToStr(c.expected);
  }
}

TEST_F(CodeConverterTest, ConvertVariantArrays) {
  auto converter = Big5Interface();
  const std::string gb = "报价"_gb, big5 = Big5("報價");

  // Nested arrays are converted at each depth. An empty element inside an array becomes an empty
  // string, unlike an empty variant on its own, while Null stays Null.
  Variant list = VarArrayOf({gb, Variant::Null(), Variant(), VarArrayOf({gb, VarArrayOf({gb})})});
  Variant dest;
  converter->ConvertVariant(ckGBToBig5, list, dest);
  EXPECT_EQ(dest, VarArrayOf({big5, Variant::Null(), "", VarArrayOf({big5, VarArrayOf({big5})})}));

  converter->ConvertVariant(ckFontsOnly, list, dest);
  EXPECT_EQ(dest, list);

  // The bounds run from 0 to 1 and from 1 to 3, so a conversion that took each dimension to start
  // at 0 would miss cells or leave the range.
  Variant grid = VarArrayCreate({0, 1, 1, 3});
  Variant expected = VarArrayCreate({0, 1, 1, 3});
  for (int i = 0; i <= 1; ++i)
    for (int j = 1; j <= 3; ++j) {
      grid.At(i, j) = gb;
      expected.At(i, j) = big5;
    }
  grid.At(1, 2) = expected.At(1, 2) = Variant::Null();
  grid.At(0, 3) = VarArrayOf({gb, 7});
  expected.At(0, 3) = VarArrayOf({big5, "7"});
  converter->ConvertVariant(ckGBToBig5, grid, dest);
  EXPECT_EQ(dest, expected);
}

// An object whose calls yield only an empty variant, so the conversion finds no text in it.
class NoTextForm : public IDispatch {
 public:
  Variant Invoke(std::string_view, TInvokeKind, std::vector<Variant>&) override { return {}; }
};

// ConvertVariant and the way to the interface raise on an object without text. UIToDB and
// UIToSource swallow the failure and return the whole source, so the text ahead of the object
// stays unconverted too.
TEST_F(CodeConverterTest, FailuresRaiseOnlyOneWay) {
  auto converter = Big5Interface();
  Variant object = Variant(DispatchPtr(std::make_shared<NoTextForm>()));
  Variant dest;
  EXPECT_THROW(converter->ConvertVariant(ckGBToBig5, object, dest), EVariantTypeCastError);
  EXPECT_THROW(converter->SourceToUI(VarArrayOf({"a", object}), dest), EVariantTypeCastError);

  Variant withObject = VarArrayOf({"报价"_gb, object});
  converter->UIToDB(withObject, dest);
  EXPECT_EQ(dest, withObject);
  converter->UIToSource(withObject, dest);
  EXPECT_EQ(dest, withObject);
}

TEST_F(CodeConverterTest, MissingConversionLibraryOnlyMattersWhenNeeded) {
  SetTranslatorConfigFolder("/nonexistent-opencc");
  // Lets go of the translator held by the fixture; otherwise its loaded tables could be shared and
  // the missing folder would go unnoticed.
  tables_.reset();
  try {
    Big5Interface();
    ADD_FAILURE() << "created without its library";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Load Library s2tw.json Error!");
  }
  // Without a conversion kind no translator is needed, so the missing folder does no harm.
  EXPECT_NO_THROW(Converter(936, "936", "936"));
  // The folder must be reset before the tables are acquired again, or loading them would fail.
  SetTranslatorConfigFolder("");
  tables_ = GbBig5Translator::Acquire();
}

TEST_F(CodeConverterTest, DesignTypeIsPublishedAndDoesNotReload) {
  WriteServerIni("[CodePage]\nUICodePage=936\n");
  auto converter = Big5Interface();
  const TPropInfo* prop = GetPropInfo(converter.get(), "DesignType");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->TypeName(), "TDesignType");
  // The server settings name 936, yet after switching to dtServer the code page stays Big5: the
  // property only stores the new type.
  SetOrdProp(converter.get(), *prop, dtServer);
  EXPECT_EQ(converter->DesignType(), dtServer);
  EXPECT_EQ(converter->UICodePage(), cp::Big5);
}

}  // namespace

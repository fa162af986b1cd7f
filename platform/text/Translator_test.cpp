#include "platform/text/Translator.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

std::string Big5(std::string_view utf8) { return Utf8ToCP(utf8, cp::Big5); }

class TranslatorTest : public ::testing::Test {
 protected:
  // Loaded once for the suite: loading the phrase tables is slow.
  static void SetUpTestSuite() { translator_ = GbBig5Translator::Acquire(); }
  static void TearDownTestSuite() { translator_.reset(); }
  static inline std::shared_ptr<GbBig5Translator> translator_;
};

TEST_F(TranslatorTest, CaptionsGoToBig5AndBack) {
  struct Case {
    const std::string& gb;
    const char* big5Utf8;
  };
  const Case cases[] = {
      {"叫修报价单"_gb, "叫修報價單"},
      {"打印预览"_gb, "打印預覽"},
      {"头发"_gb, "頭髮"},  // a phrase, not character by character (发 alone is 發)
      {"发"_gb, "發"},
      {"Page 1 / 共 3 页"_gb, "Page 1 / 共 3 頁"},
      {""_gb, ""},
  };
  for (const Case& c : cases) {
    std::string big5 = translator_->GbToBig5(c.gb);
    EXPECT_EQ(big5, Big5(c.big5Utf8)) << c.big5Utf8;
    EXPECT_EQ(translator_->Big5ToGb(big5), c.gb) << c.big5Utf8;
  }
}

TEST_F(TranslatorTest, UndecodableBytesPassThroughUnchanged) {
  const std::string gb = "中"_gb;
  const std::string big5 = Big5("中");
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"\xFF", "\xFF"},                                       // never a GB2312 byte
      {gb + "\xFF" + gb, big5 + "\xFF" + big5},               // decoding resumes after it
      {gb + "\xB0", big5 + "\xB0"},                           // lone lead byte at the end
      {"\xB0 a", "\xB0 a"},                                   // lead byte with a trail that is not one
      {std::string("a\0b", 3) + gb, std::string("a\0b", 3) + big5},  // NUL kept, text after it converted
  };
  for (const Case& c : cases) EXPECT_EQ(translator_->GbToBig5(c.input), c.expected);
}

TEST_F(TranslatorTest, CharacterMissingInTargetBecomesQuestionMark) {
  // Hiragana exists in GBK but not in Big5.
  EXPECT_EQ(translator_->GbToBig5("a"_gb + Utf8ToCP("ぁ", cp::GB2312) + "b"), "a?b");
}

// Each missing character used to cost time in proportion to the rest of the text.
TEST_F(TranslatorTest, LongTextsOfMissingCharactersStayFast) {
  const std::string kana = Utf8ToCP("ぁ", cp::GB2312);
  struct Case {
    std::string unit;
    std::string expected;
  };
  const Case cases[] = {{kana, "?"}, {kana + "a", "?a"}, {kana + "中"_gb, "?" + Big5("中")}};
  for (const Case& c : cases) {
    std::string gb, expected;
    for (int i = 0; i < 20000; ++i) {
      gb += c.unit;
      expected += c.expected;
    }
    EXPECT_EQ(translator_->GbToBig5(gb), expected);
  }
  // Big5 0x80 decodes to U+0080, which GBK lacks.
  EXPECT_EQ(translator_->Big5ToGb(std::string(60000, '\x80')), std::string(60000, '?'));
}

TEST_F(TranslatorTest, LongTextsGrowOutput) {
  std::string gb, expected;
  for (int i = 0; i < 20000; ++i) {
    gb += "叫修报价单 x"_gb;
    expected += Big5("叫修報價單 x");
  }
  EXPECT_EQ(translator_->GbToBig5(gb), expected);

  std::string broken, passed;  // many short runs between undecodable bytes
  for (int i = 0; i < 20000; ++i) {
    broken += "中"_gb + "\xFF";
    passed += Big5("中") + "\xFF";
  }
  EXPECT_EQ(translator_->GbToBig5(broken), passed);
}

TEST(TranslatorLoad, SharedWhileHeldAndFailsOnMissingConfiguration) {
  std::shared_ptr<GbBig5Translator> first = GbBig5Translator::Acquire();
  EXPECT_EQ(GbBig5Translator::Acquire(), first);

  SetTranslatorConfigFolder("/nonexistent-opencc");
  try {
    GbBig5Translator::Acquire();
    ADD_FAILURE() << "loaded without configuration";
  } catch (const ETranslatorLoad& e) {
    EXPECT_EQ(e.Name, "s2tw.json");
  }
  SetTranslatorConfigFolder("");
  EXPECT_EQ(GbBig5Translator::Acquire(), first);
}

}  // namespace

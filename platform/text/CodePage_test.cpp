/*
 * Checks the conversions between code pages, UTF-8 and UTF-16, and the choice of the system code
 * page. Tables of texts and of locale settings drive the parameterized tests; the others cover bad
 * input, long texts and threads. The system code page is state of the whole process, taken from
 * the environment, so tests that change it hold an EnvGuard, which puts the variables back and
 * drops the cached value.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Restores the environment and the system code page after a test.
class EnvGuard {
 public:
  EnvGuard() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // nullopt marks a variable that was not set, so the destructor can remove it again rather
      // than leave it empty.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
      else unsetenv(kNames[i]);
    }
    // Drops an override left by the test as well as a value derived from the test's own settings.
    SetSystemCodePage(0);
  }
  // A null pointer unsets the variable, while "" sets it to an empty value; the locale cases rely
  // on the difference.
  static void Set(const char* qx, const char* lcAll, const char* lcCtype, const char* lang) {
    const char* values[] = {qx, lcAll, lcCtype, lang};
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (values[i]) setenv(kNames[i], values[i], 1);
      else unsetenv(kNames[i]);
    }
    SetSystemCodePage(0);  // derive again
  }

 private:
  // The order must match the parameters of Set, which are paired with these names by index.
  static constexpr const char* kNames[] = {"QX_CODEPAGE", "LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// One text in UTF-8 together with the bytes it must have in codePage.
struct CodePageCase {
  const char* utf8;
  int codePage;
  std::string bytes;
};

class CodePageRoundTrip : public testing::TestWithParam<CodePageCase> {};

// Runs each case through UTF-16 in both directions and then through the two UTF-8 shortcuts, so a
// failure shows which layer is wrong.
TEST_P(CodePageRoundTrip, EncodesAndDecodes) {
  const CodePageCase& c = GetParam();
  std::u16string wide = Utf8ToWide(c.utf8);
  EXPECT_EQ(EncodeCP(wide, c.codePage), c.bytes);
  // Starts as false so that the check below proves DecodeCP sets it on success.
  bool ok = false;
  EXPECT_EQ(DecodeCP(c.bytes, c.codePage, &ok), wide);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Utf8ToCP(c.utf8, c.codePage), c.bytes);
  EXPECT_EQ(CPToUtf8(c.bytes, c.codePage), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CodePageRoundTrip,
    testing::Values(
        // GB2312: the report's title.
        CodePageCase{"叫修报价单", cp::GB2312, "\xBD\xD0\xD0\xDE\xB1\xA8\xBC\xDB\xB5\xA5"},
        CodePageCase{"abc 123", cp::GB2312, "abc 123"},
        CodePageCase{"", cp::GB2312, ""},
        // Big5: every one of these has the trail byte 0x5C ('\').
        CodePageCase{"許功蓋", cp::Big5, "\xB3\x5C\xA5\x5C\xBB\x5C"},
        CodePageCase{"臺灣", cp::Big5, "\xBB\x4F\xC6\x57"},
        // CP437: the DOS/English code page.
        CodePageCase{"é░ü", cp::English, "\x82\xB0\x81"},
        CodePageCase{"Hello", cp::English, "Hello"}));

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
  EXPECT_EQ(EncodeCP(u"a叫b", cp::English), "a?b");
  EXPECT_EQ(EncodeCP(u"许", cp::Big5), "?");  // simplified form, not in Big5
  // A surrogate pair is one character: one '?'.
  EXPECT_EQ(EncodeCP(u"x\U0001F600y", cp::GB2312), "x?y");
  // A lone surrogate is one '?' too.
  std::u16string lone = u"a";
  // The unit is added by number because a string literal cannot name a lone surrogate.
  lone.push_back(static_cast<char16_t>(0xD800));
  lone += u"b";
  EXPECT_EQ(EncodeCP(lone, cp::GB2312), "a?b");
}

TEST(CodePage, InvalidBytesWithoutOkDecodeAsReplacement) {
  // A lone lead byte at the end of the text.
  EXPECT_EQ(DecodeCP("A\xB0", cp::GB2312), u"A\uFFFD");
  // A lead byte followed by a byte that is no trail byte.
  EXPECT_EQ(DecodeCP("\x81\x20z", cp::GB2312), u"\uFFFD z");
}

TEST(CodePage, InvalidBytesWithOkEndTheDecoding) {
  // ok starts with the opposite of the expected result each time, so a call that left it alone
  // would fail.
  bool ok = true;
  EXPECT_EQ(DecodeCP("AB\xB0", cp::GB2312, &ok), u"AB");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(DecodeCP("x\x81\x20z", cp::GB2312, &ok), u"x");
  EXPECT_FALSE(ok);
  // Empty input returns before any conversion but must still report success.
  ok = false;
  EXPECT_EQ(DecodeCP("", cp::GB2312, &ok), u"");
  EXPECT_TRUE(ok);
}

TEST(CodePage, UnknownCodePageFails) {
  bool ok = true;
  // 99999 lies beyond the range that is given an iconv name, so decoding yields nothing and
  // encoding one '?' per unit.
  EXPECT_EQ(DecodeCP("abc", 99999, &ok), u"");
  EXPECT_FALSE(ok);
  EXPECT_EQ(EncodeCP(u"abc", 99999), "???");
}

// The 25000 characters take 50000 bytes in either direction, so the 4096-byte buffer fills twelve
// times with 848 bytes left over. A loop that lost its place between rounds would show here.
TEST(CodePage, LongTextsCrossTheInternalBuffer) {
  std::string utf8;
  for (int i = 0; i < 5000; ++i) utf8 += "叫修报价单";
  std::string gb = Utf8ToCP(utf8, cp::GB2312);
  EXPECT_EQ(gb.size(), 5000u * 10);
  EXPECT_EQ(CPToUtf8(gb, cp::GB2312), utf8);
}

// Converts in two code pages and both directions at once; a descriptor shared between threads
// would mix up their states.
TEST(CodePage, ConversionsFromManyThreads) {
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so no lock is needed. The counts are read after the joins.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        if (Utf8ToCP("叫修报价单", cp::GB2312) != "\xBD\xD0\xD0\xDE\xB1\xA8\xBC\xDB\xB5\xA5") ++failures[t];
        if (CPToUtf8("\xB3\x5C", cp::Big5) != "許") ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

// Each refused byte gives a U+FFFD of its own, since decoding resumes at the very next byte.
TEST(Utf8, InvalidSequencesBecomeReplacement) {
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");         // overlong
  EXPECT_EQ(Utf8ToWide("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(Utf8ToWide("\xE5\x8F"), u"\uFFFD\uFFFD");          // cut short
}

// U+1F600 lies above 0xFFFF and needs two units; the way back must join them into four bytes
// again. A low half alone becomes U+FFFD, which is EF BF BD.
TEST(Utf8, SupplementaryCharactersUseSurrogatePairs) {
  std::u16string w = Utf8ToWide("\xF0\x9F\x98\x80");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0], 0xD83D);
  EXPECT_EQ(w[1], 0xDE00);
  EXPECT_EQ(WideToUtf8(w), "\xF0\x9F\x98\x80");
  std::u16string lone(1, static_cast<char16_t>(0xDC00));
  EXPECT_EQ(WideToUtf8(lone), "\xEF\xBF\xBD");
}

// The ten-digit text is refused for its length before any digit is added up, so the int cannot
// overflow.
TEST(CodePageFromText, PlainDecimalsOnly) {
  const std::pair<const char*, int> cases[] = {{"936", 936}, {"950", 950}, {"437", 437},   {"1252", 1252},
                                               {"65001", 65001}, {"", 0}, {"0", 0},    {"0950", 0},
                                               {" 950", 0},  {"950 ", 0}, {"+950", 0}, {"-437", 0},
                                               {"9x", 0},    {"1234567890", 0}};
  for (const auto& [text, codePage] : cases) EXPECT_EQ(CodePageFromText(text), codePage) << '"' << text << '"';
}

// The four settings in the order EnvGuard::Set takes them, null for unset, and the code page they
// must lead to.
struct LocaleCase {
  const char* qx;
  const char* lcAll;
  const char* lcCtype;
  const char* lang;
  int expected;
};

class SystemCodePageFromEnvironment : public testing::TestWithParam<LocaleCase> {};

TEST_P(SystemCodePageFromEnvironment, Derives) {
  // Must exist before Set is called, as it saves the variables as they were.
  EnvGuard guard;
  const LocaleCase& c = GetParam();
  EnvGuard::Set(c.qx, c.lcAll, c.lcCtype, c.lang);
  EXPECT_EQ(SystemCodePage(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SystemCodePageFromEnvironment,
    testing::Values(LocaleCase{"936", "en_US.UTF-8", nullptr, nullptr, 936},
                    LocaleCase{"950", nullptr, nullptr, "zh_CN.GBK", 950},
                    LocaleCase{"437", nullptr, nullptr, "zh_CN.GBK", 437},
                    LocaleCase{"bogus", nullptr, nullptr, "zh_TW.Big5", 950},  // unknown setting: the locale
                    LocaleCase{nullptr, "zh_CN.UTF-8", nullptr, nullptr, 936},
                    LocaleCase{nullptr, nullptr, "zh_CN", nullptr, 936},
                    LocaleCase{nullptr, nullptr, nullptr, "en_US.GB2312", 936},
                    LocaleCase{nullptr, nullptr, nullptr, "zh_TW.UTF-8", 950},
                    LocaleCase{nullptr, nullptr, nullptr, "zh_HK.Big5-HKSCS", 950},
                    LocaleCase{nullptr, nullptr, nullptr, "xx_XX.BIG5", 950},
                    LocaleCase{nullptr, nullptr, nullptr, "en_GB.UTF-8", 437},  // GB as territory is English
                    LocaleCase{nullptr, nullptr, nullptr, "C", 437},
                    LocaleCase{nullptr, nullptr, nullptr, nullptr, 437},
                    // LC_ALL wins over LC_CTYPE over LANG; empty values are skipped.
                    LocaleCase{nullptr, "zh_TW.UTF-8", "zh_CN.UTF-8", "C", 950},
                    LocaleCase{nullptr, "", "zh_CN.UTF-8", "zh_TW.UTF-8", 936}));

// The locale gives 936 and the override 950, so each conversion shows which of them is in force.
// After the 0, the page is derived anew from the unchanged LANG.
TEST(SystemCodePage, SetOverridesAndZeroRestores) {
  EnvGuard guard;
  EnvGuard::Set(nullptr, nullptr, nullptr, "zh_CN.UTF-8");
  EXPECT_EQ(SystemCodePage(), 936);
  SetSystemCodePage(950);
  EXPECT_EQ(SystemCodePage(), 950);
  EXPECT_EQ(WideToAnsi(u"許"), "\xB3\x5C");
  EXPECT_EQ(AnsiToWide("\xB3\x5C"), u"許");
  SetSystemCodePage(0);
  EXPECT_EQ(SystemCodePage(), 936);
  EXPECT_EQ(WideToAnsi(u"叫"), "\xBD\xD0");
  EXPECT_EQ(AnsiToWide("\xBD\xD0"), u"叫");
}

}  // namespace

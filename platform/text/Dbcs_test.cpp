/*
 * Checks how searches, case folding, comparison and replacement treat 8-bit text in which a lead
 * byte and its trail byte form one character, so that a trail byte equal to a backslash, a bar or
 * a letter is not taken for one. Tables of rows drive the searches and the case folding, and one
 * test compares searches from each offset with a plain walk from the start of the text. The byte
 * constants are shared by the tables and the single tests, so a wrong constant would spoil
 * expectations in many places.
 */
#include "platform/text/Dbcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Big5 "許" is B3 5C: its trail byte is '\'. GBK "亅" is 81 7C: its trail byte is '|'.
const std::string kXu = "\xB3\x5C";
const std::string kGbBar = "\x81\x7C";
// Big5 A4 61 ("兀") has the trail byte 'a'; GBK 81 41 has the trail byte 'A'.
const std::string kBig5a = "\xA4\x61";
const std::string kGbA = "\x81\x41";

TEST(Dbcs, SampleBytesAreWhatTheCodePagesSay) {
  EXPECT_EQ(Utf8ToCP("許", cp::Big5), kXu);
  EXPECT_EQ(Utf8ToCP("亅", cp::GB2312), kGbBar);
  EXPECT_EQ(Utf8ToCP("兀", cp::Big5), kBig5a);
}

// One row holds the expected results of three searches. The offset applies to the first two only,
// as DbcsFindLast takes none: in "a\b" from 2 both forward searches give npos, while the last
// match is still 1.
struct FindCase {
  const char* name;
  std::string text;
  std::string needle;
  std::size_t from;
  std::size_t find;      // DbcsFind
  std::size_t findText;  // DbcsFindText
  std::size_t last;      // DbcsFindLast
};

class DbcsFindTable : public testing::TestWithParam<FindCase> {};

// DbcsFind and DbcsFindLast match letter case exactly, DbcsFindText ignores it. For "from" in
// "Select FROM x from" that gives 14, 14 and 7.
TEST_P(DbcsFindTable, Finds) {
  const FindCase& c = GetParam();
  EXPECT_EQ(DbcsFind(c.text, c.needle, c.from), c.find) << c.name;
  EXPECT_EQ(DbcsFindText(c.text, c.needle, c.from), c.findText) << c.name;
  EXPECT_EQ(DbcsFindLast(c.text, c.needle), c.last) << c.name;
}

// Bytes pair up from the left. In a B3 B3 B3 5C b 5C the pairs start at 1 and 3, so the backslash
// at 4 is a trail byte and a search from 3 finds 6. In a B3 B3 5C the only pair ends at 2, so the
// backslash at 3 counts. A lead byte before a byte that cannot be a trail, such as a line break,
// stands alone.
INSTANTIATE_TEST_SUITE_P(
    Tables, DbcsFindTable,
    testing::Values(
        FindCase{"backslash trail byte never matches", kXu, "\\", 0, npos, npos, npos},
        FindCase{"backslash after the character", kXu + "\\", "\\", 0, 2, 2, 2},
        FindCase{"path with Big5 folder", "C:\\" + kXu + "\\a", "\\", 0, 2, 2, 5},
        FindCase{"from inside a character", kXu + "\\", "\\", 1, 2, 2, 2},
        FindCase{"from beyond", "a\\b", "\\", 2, npos, npos, 1},
        FindCase{"GBK bar trail byte", kGbBar + "x|y", "|", 0, 3, 3, 3},
        FindCase{"only trail bars", kGbBar + kGbBar, "|", 0, npos, npos, npos},
        FindCase{"double-byte needle", "ab" + kXu + "c" + kXu, kXu, 0, 2, 2, 5},
        FindCase{"double-byte needle misaligned", "\xB3" + kXu, kXu, 0, npos, npos, npos},
        FindCase{"letter trail byte", kBig5a + "a", "a", 0, 2, 2, 2},
        FindCase{"letter trail case-insensitive", kBig5a + "A", "a", 0, npos, 2, npos},
        FindCase{"trail A is not a letter", kGbA, "a", 0, npos, npos, npos},
        FindCase{"ascii case", "Select FROM x from", "from", 0, 14, 7, 14},
        FindCase{"mixed needle case-insensitive", "x" + kXu + "AbC", kXu + "abc", 0, npos, 1, npos},
        FindCase{"lone lead byte at end is one byte", "a\xB3", "\xB3", 0, 1, 1, 1},
        FindCase{"needle with lone lead takes no half character", kXu, "\xB3", 0, npos, npos, npos},
        FindCase{"stray lead byte keeps the line break after it", "a\xB3\nb=1", "\n", 0, 2, 2, 2},
        FindCase{"lone lead needle before a non-trail byte", "a\xB3\n", "\xB3", 0, 1, 1, 1},
        FindCase{"empty needle", "abc", "", 0, npos, npos, npos},
        FindCase{"empty text", "", "a", 0, npos, npos, npos},
        FindCase{"overlapping", "aaa", "aa", 1, 1, 1, 1},
        FindCase{"from after an odd run of lead bytes", "a\xB3\xB3\xB3\\b\\", "\\", 3, 6, 6, 6},
        FindCase{"from inside an even run of lead bytes", "a\xB3\xB3\\", "\\", 2, 3, 3, 3},
        FindCase{"from on a trail byte after a run", "\xB3\xB3\xB3\\\\", "\\", 3, 4, 4, 4}));

// The end offset counts as a character start although its length is 0, so a loop that steps by
// DbcsCharLen has to test for the end itself.
TEST(Dbcs, CharLenAndCharStart) {
  std::string t = "a" + kXu + "\xB3";  // a, 許, lone lead byte
  EXPECT_EQ(DbcsCharLen(t, 0), 1u);
  EXPECT_EQ(DbcsCharLen(t, 1), 2u);
  EXPECT_EQ(DbcsCharLen(t, 3), 1u);
  EXPECT_EQ(DbcsCharLen(t, 4), 0u);  // beyond the end
  EXPECT_TRUE(DbcsIsCharStart(t, 0));
  EXPECT_TRUE(DbcsIsCharStart(t, 1));
  EXPECT_FALSE(DbcsIsCharStart(t, 2));
  EXPECT_TRUE(DbcsIsCharStart(t, 3));
  EXPECT_TRUE(DbcsIsCharStart(t, 4));  // the end
  EXPECT_FALSE(DbcsIsCharStart(t, 5));
}

// Character starts as the walk from the start of the text finds them.
std::vector<bool> CharStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t i = 0; i <= text.size(); i += DbcsCharLen(text, i)) {
    starts[i] = true;
    // DbcsCharLen gives 0 at the end, so without this break i would stay there and the loop would
    // not finish.
    if (i == text.size()) break;
  }
  return starts;
}

TEST(Dbcs, ResumedScansAgreeWithTheWalkFromTheStart) {
  const std::string texts[] = {
      "a\xB3\xB3\xB3\\b\\", "\xB3\xB3\xB3\xB3\\|x", kXu + kGbBar + "\\" + kBig5a + "a\xB3", "\xFF\xB3\\\x81\n\\",
      "\xB3\x7F\\\xB3\xB3\xB3\xB3\xB3\\"};
  for (const std::string& text : texts) {
    std::vector<bool> starts = CharStarts(text);
    for (std::size_t from = 0; from <= text.size() + 1; ++from) {
      std::size_t expected = npos, expectedAny = npos;
      for (std::size_t i = from; i < text.size(); ++i) {
        if (!starts[i]) continue;
        if (expected == npos && text[i] == '\\') expected = i;
        if (expectedAny == npos && DbcsCharLen(text, i) == 1 && (text[i] == '|' || text[i] == '\n')) expectedAny = i;
      }
      EXPECT_EQ(DbcsFind(text, "\\", from), expected) << from;
      EXPECT_EQ(DbcsFindAny(text, "|\n", from), expectedAny) << from;
      // The size test has to come first: at text.size() + 1 there is no slot in starts to read.
      EXPECT_EQ(DbcsIsCharStart(text, from), from < starts.size() && starts[from]) << from;
    }
  }
}

// A scan that resumes where the last one stopped used to walk from the start again,
// so taking a long text apart line by line took quadratic time.
TEST(Dbcs, ResumedScansOfALongTextAreLinear) {
  constexpr std::size_t kLines = 200000;
  std::string text;
  for (std::size_t i = 0; i < kLines; ++i) text += kXu + "|\n";
  std::size_t lines = 0, bars = 0, starts = 0;
  for (std::size_t pos = DbcsFind(text, "\n"); pos != npos; pos = DbcsFind(text, "\n", pos + 1)) ++lines;
  for (std::size_t pos = DbcsFindAny(text, "|"); pos != npos; pos = DbcsFindAny(text, "|", pos + 1)) ++bars;
  // Steps over whole lines of four bytes (B3 5C, bar, line break), so each offset tested is a
  // character start: 800,000 / 4 = 200,000 hits.
  for (std::size_t pos = 0; pos < text.size(); pos += 4) starts += DbcsIsCharStart(text, pos) ? 1 : 0;
  EXPECT_EQ(lines, kLines);
  EXPECT_EQ(bars, kLines);
  EXPECT_EQ(starts, kLines);
}

// The second argument is a set of single bytes, not a needle. In 81 7C B3 5C 5C the bar at 1 and
// the backslash at 3 are trail bytes, so the first hit is 4.
TEST(Dbcs, FindAnySkipsTrailBytes) {
  EXPECT_EQ(DbcsFindAny(kXu + "|x", "\\|"), 2u);
  EXPECT_EQ(DbcsFindAny(kGbBar + kXu + "\\", "|\\"), 4u);
  EXPECT_EQ(DbcsFindAny("a;b,c", ",;", 2), 3u);
  EXPECT_EQ(DbcsFindAny(kXu, "\\"), npos);
  EXPECT_EQ(DbcsFindAny("abc", ""), npos);
  EXPECT_EQ(DbcsFindAny("x\xB3", "\xB3"), 1u);  // lone lead byte at the end
  EXPECT_EQ(DbcsFindAny(kXu, "\xB3"), npos);    // a lead byte with its trail is no single byte
}

struct CaseFoldCase {
  std::string text;
  std::string upper;
  std::string lower;
};

class DbcsCaseFold : public testing::TestWithParam<CaseFoldCase> {};

TEST_P(DbcsCaseFold, FoldsSingleByteLettersOnly) {
  const CaseFoldCase& c = GetParam();
  EXPECT_EQ(DbcsUpper(c.text), c.upper);
  EXPECT_EQ(DbcsLower(c.text), c.lower);
}

// Folding A4 61 byte by byte would give A4 41, a different character, so pairs must come out
// unchanged in both directions.
INSTANTIATE_TEST_SUITE_P(Tables, DbcsCaseFold,
                         testing::Values(CaseFoldCase{"abcXYZ09_", "ABCXYZ09_", "abcxyz09_"},
                                         CaseFoldCase{"a" + kBig5a + "b", "A" + kBig5a + "B", "a" + kBig5a + "b"},
                                         CaseFoldCase{"x" + kGbA + "Y", "X" + kGbA + "Y", "x" + kGbA + "y"},
                                         CaseFoldCase{kXu, kXu, kXu},
                                         CaseFoldCase{"q\xB3", "Q\xB3", "q\xB3"},
                                         CaseFoldCase{"", "", ""}));

// Only the sign of a result counts, and a text that is a prefix of the other sorts first. A4 61
// and A4 41 differ just as a and A do, yet stay unequal.
TEST(Dbcs, CompareAndSameText) {
  EXPECT_EQ(DbcsCompareText("abc", "ABC"), 0);
  EXPECT_TRUE(DbcsSameText("TfrmBaseGene", "TFRMBASEGENE"));
  EXPECT_LT(DbcsCompareText("abc", "abd"), 0);
  EXPECT_GT(DbcsCompareText("abd", "ABC"), 0);
  EXPECT_LT(DbcsCompareText("ab", "abc"), 0);
  EXPECT_GT(DbcsCompareText("abc", "AB"), 0);
  // Trail bytes are compared exactly.
  EXPECT_NE(DbcsCompareText(kBig5a, "\xA4\x41"), 0);
  EXPECT_FALSE(DbcsSameText(kBig5a, "\xA4\x41"));
  EXPECT_TRUE(DbcsSameText("x" + kXu, "X" + kXu));
  EXPECT_TRUE(DbcsSameText("", ""));
}

TEST(Dbcs, ReplaceCharSkipsTrailBytes) {
  EXPECT_EQ(DbcsReplaceChar("C:\\" + kXu + "\\a", '\\', '/'), "C:/" + kXu + "/a");
  EXPECT_EQ(DbcsReplaceChar(kGbBar + "|", '|', ';'), kGbBar + ";");
  EXPECT_EQ(DbcsReplaceChar("", 'a', 'b'), "");
}

}  // namespace

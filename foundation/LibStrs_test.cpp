/*
 * Checks the token, padding, replacing, Variant, code-page and alert-log routines declared in
 * LibStrsText.h. The text tests feed small tables of cases through one loop, and samples whose
 * trail byte equals a delimiter show that searches step over whole characters. The code-page tests
 * run with the system code page set to 936, so fallbacks have a known result. The alert-log tests
 * build on AlertLogFixture: the expected paths put drive C: under root_, and the expected names
 * and stamps all carry one moment, 2024/03/05 14:07:09:045.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "foundation/AlertLogFixture_testsupport.h"
#include "foundation/LibStrsText.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

// A string and not a char, because "a" + PackSep would add 3 to the literal's pointer instead of
// joining texts.
const std::string kSep(1, PackSep);
// Double-byte characters whose trail byte is a delimiter: GBK "亅" (0x81 0x7C, "|")
// and Big5 "許" (0xB3 0x5C, "\").
const std::string kGbkBar = "\x81\x7C";
const std::string kBig5Xu = "\xB3\x5C";

// ---- tokens ---------------------------------------------------------------------

TEST(GetToken, NumbersTokensFromOne) {
  struct Case {
    std::string text, delimiter;
    // Zero, negative and too large numbers give '' and raise nothing. For the text a, separator,
    // b, separator both token 3 (present but empty) and token 4 (beyond the end) are '', so a
    // caller who must tell them apart needs GetTokenCount.
    int n;
    std::string token;
  } cases[] = {
      {"a" + kSep + "b" + kSep, kSep, 1, "a"},
      {"a" + kSep + "b" + kSep, kSep, 2, "b"},
      {"a" + kSep + "b" + kSep, kSep, 3, ""},  // the empty last token
      {"a" + kSep + "b" + kSep, kSep, 4, ""},  // beyond
      {"a" + kSep + "b" + kSep, kSep, 0, ""},
      {"a" + kSep + "b", kSep, -1, ""},
      {"x||y", "||", 2, "y"},
      {"abc", ";", 1, "abc"},
      {"abc", ";", 2, ""},
      {"", ";", 1, ""},
      {"abc", "", 1, "abc"},  // an empty delimiter never occurs
      {kGbkBar + "|b", "|", 1, kGbkBar},
      {kGbkBar + "|b", "|", 2, "b"},
      {"C:\\" + kBig5Xu + "\\x", "\\", 2, kBig5Xu},
      {"C:\\" + kBig5Xu + "\\x", "\\", 3, "x"},
  };
  // Many cases share this one line, so the text and token number are printed to show which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(GetToken(c.text, c.delimiter, c.n), c.token) << c.text << " #" << c.n;
}

// The empty text has 0 tokens, though the text after the last delimiter otherwise counts even when
// empty: "a;b;" has 3. In the last case the bytes after "C:" are 5C B3 5C 5C 78; only the first
// and third 5C are backslashes, giving 3 tokens where a plain byte search would give 4.
TEST(GetTokenCount, CountsOverlappingOccurrences) {
  struct Case {
    std::string text, delimiter;
    int count;
  } cases[] = {
      {"", ";", 0},
      {"abc", ";", 1},
      {"a;b;", ";", 3},
      {"|||", "||", 3},  // two overlapping occurrences
      {"abc", "", 1},
      {kGbkBar + kGbkBar, "|", 1},
      {"C:\\" + kBig5Xu + "\\x", "\\", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(GetTokenCount(c.text, c.delimiter), c.count) << c.text;
}

// text is both input and output, so repeated calls eat a list from the front. head is reused
// between the steps, which also shows that each call replaces its old value.
TEST(FetchToken, CutsAtTheFirstDelimiter) {
  std::string text = "RMATA TA001 = '1'", head;
  FetchToken(text, " ", head);
  EXPECT_EQ(head, "RMATA");
  EXPECT_EQ(text, "TA001 = '1'");

  // Without a delimiter the whole text moves to head and text becomes '', the state in which a
  // loop over the list can stop.
  text = "RMATA";
  FetchToken(text, " ", head);
  EXPECT_EQ(head, "RMATA");
  EXPECT_EQ(text, "");

  // The bytes are 81 7C 7C and then "rest". A plain byte search would cut at the first 7C and
  // leave half a character, 81, in head.
  text = kGbkBar + "|rest";
  FetchToken(text, "|", head);
  EXPECT_EQ(head, kGbkBar);
  EXPECT_EQ(text, "rest");
}

// ---- texts ----------------------------------------------------------------------

TEST(PadLeft, FillsToTheMinimumLength) {
  // 48 is the character code of "0". The length is a minimum and never cuts: "12345" with minimum
  // 3 stays whole, and a negative minimum acts like none.
  EXPECT_EQ(PadLeft("7", {3, 48}), "007");
  EXPECT_EQ(PadLeft("7", {14}), std::string(13, ' ') + "7");
  EXPECT_EQ(PadLeft("12345", {3, 48}), "12345");
  EXPECT_EQ(PadLeft("abc", {3}), "abc");
  EXPECT_EQ(PadLeft("", {2, '*'}), "**");
  EXPECT_EQ(PadLeft("x", {-4}), "x");
  EXPECT_THROW(PadLeft("x", {}), EConvertError);
}

// The width counts digits only and the sign comes on top, so -42 with width 4 takes five
// characters.
TEST(IntToZeroStr, WritesAtLeastWidthDigits) {
  EXPECT_EQ(IntToZeroStr(4, 42), "0042");
  EXPECT_EQ(IntToZeroStr(2, 12345), "12345");
  EXPECT_EQ(IntToZeroStr(4, -42), "-0042");
  EXPECT_EQ(IntToZeroStr(0, 0), "0");
  // INT64_MIN has no positive counterpart in 64 bits, so an implementation that simply negates the
  // value would overflow here.
  EXPECT_EQ(IntToZeroStr(3, INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToZeroStr(12, 9000000000LL), "009000000000");
}

// The pair decides between a single pass and repeated ones. With "ab" to "ba" every b wanders in
// front of every a, so "aaabbb" takes 9 replacements to reach "bbbaaa", well under the limit of (6
// + 1)² = 49 passes. With "a" to "ba" repeating would never finish, so each a is replaced once.
// Trimming does not depend on a replacement: " x " with an empty Old still becomes "x".
TEST(ReplaceAllStr, ReplacesAsThePairRequires) {
  struct Case {
    std::string text, oldText, newText;
    bool doTrim;
    std::string result;
  } cases[] = {
      {"C:\\\\a\\\\\\b", "\\\\", "\\", false, "C:\\a\\b"},  // three in a row: two passes
      {"inherited A\ninherited B", "inherited", "object", false, "object A\nobject B"},
      {"abc", "b", "B", false, "abc"},  // equal ignoring case
      {"aa", "a", "ba", false, "baba"},  // New holds Old: each one once
      {"aaabbb", "ab", "ba", false, "bbbaaa"},  // occurrences formed by replacements
      {"  x y  ", "y", "z", true, "x z"},
      {" x ", "", "z", true, "x"},
      {"abc", "", "z", false, "abc"},
      {kBig5Xu + "\\", "\\\\", "\\", false, kBig5Xu + "\\"},  // the trail byte is no backslash
      {kGbkBar + "||", "||", "|", false, kGbkBar + "|"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceAllStr(c.text, c.oldText, c.newText, c.doTrim), c.result) << c.text;
}

// A pair whose replacements keep forming occurrences still ends.
TEST(ReplaceAllStr, EndsForEveryPair) {
  // "aab" becomes "abbaa" and then "bbaabaa", which holds "aab" again, so this pair never runs out
  // of occurrences. Only the pass limit ends it, here (41 + 1)² = 1764 passes. The exact result
  // depends on that limit, so the test asks only for growth.
  std::string text = std::string(40, 'a') + "b";
  std::string result = ReplaceAllStr(text, "ab", "bbaa", false);
  EXPECT_GT(result.size(), text.size());
}

// The decimal sign is the point; "1,5" gives the default instead of 1 or 15. Leading blanks and an
// exponent are read, but any rest such as the x in "3x" rejects the whole text.
TEST(StrToFloatDefault, ReadsPlainNumbersOnly) {
  EXPECT_DOUBLE_EQ(StrToFloatDefault("1.5", -1), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("1,5", -1), -1);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("  -2.5e2", 0), -250);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("3x", 7), 7);
  EXPECT_DOUBLE_EQ(StrToFloatDefault("", 7), 7);
}

// A plain comparison of texts: nothing is trimmed or resolved, and other addresses of the 127
// block do not count.
TEST(IsLoopbackAddress, OnlyTheExactAddress) {
  EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
  EXPECT_FALSE(IsLoopbackAddress(" 127.0.0.1"));
  EXPECT_FALSE(IsLoopbackAddress("localhost"));
  EXPECT_FALSE(IsLoopbackAddress("127.0.0.2"));
}

// The case of the name matters, so "yes" is unknown and comes back unchanged, as does "Close".
TEST(DlgButtonCaption, ComparesNamesExactly) {
  EXPECT_EQ(DlgButtonCaption("Yes"), "是(&Y)"_gb);
  EXPECT_EQ(DlgButtonCaption("OK"), "确定"_gb);
  EXPECT_EQ(DlgButtonCaption("NoToAll"), "全否(&o)"_gb);
  EXPECT_EQ(DlgButtonCaption("Help"), "帮助(&H)"_gb);
  EXPECT_EQ(DlgButtonCaption("yes"), "yes");
  EXPECT_EQ(DlgButtonCaption("Close"), "Close");
}

// ---- Variants -------------------------------------------------------------------

TEST(VariantRoutines, IfThenVarAndEmptyOrNull) {
  // The chosen value keeps its own type, a number in one branch and a text in the other.
  EXPECT_EQ(IfThenVar(true, 1, "x"), Variant(1));
  EXPECT_EQ(IfThenVar(false, 1, "x"), Variant("x"));
  EXPECT_TRUE(VarIsEmptyOrNull(Variant()));
  EXPECT_TRUE(VarIsEmptyOrNull(Variant::Null()));
  // An empty text and 0 are values; only Empty and Null count as missing.
  EXPECT_FALSE(VarIsEmptyOrNull(Variant("")));
  EXPECT_FALSE(VarIsEmptyOrNull(Variant(0)));
}

// VarArrayCreate takes a low and a high bound per dimension, so {0, 1, 0, 1} makes two rows and
// two columns. The first index is the row: column 0 reads Design, True and column 1 Print, False.
// Each call returns a new table that a test may change.
Variant RightsTable() {
  Variant table = VarArrayCreate({0, 1, 0, 1});
  table.At(0, 0) = "Design";
  table.At(1, 0) = true;
  table.At(0, 1) = "Print";
  table.At(1, 1) = false;
  return table;
}

// An unknown name also gives True, so "DESIGN" alone would not show that case is ignored. "print"
// does: its False can only come from the matching column.
TEST(LookupVarBool, FindsTheNameIgnoringCase) {
  EXPECT_TRUE(LookupVarBool(RightsTable(), "DESIGN"));
  EXPECT_FALSE(LookupVarBool(RightsTable(), "print"));
  EXPECT_TRUE(LookupVarBool(RightsTable(), "Delete"));  // no such name
}

// An unreadable table gives False, the opposite of the answer for an unknown name, and no
// exception reaches the caller.
TEST(LookupVarBool, UnreadableTablesGiveFalse) {
  EXPECT_FALSE(LookupVarBool(Variant("Design"), "Design"));
  EXPECT_FALSE(LookupVarBool(VarArrayOf({"Design", true}), "Design"));  // one dimension
  Variant table = RightsTable();
  // The name matches, but the text below it is no Boolean.
  table.At(1, 0) = "maybe";
  EXPECT_FALSE(LookupVarBool(table, "Design"));
  table.At(0, 0) = Variant::Null();
  EXPECT_FALSE(LookupVarBool(table, "Print"));
  Variant shifted = VarArrayCreate({1, 2, 0, 0});  // no row 0
  EXPECT_FALSE(LookupVarBool(shifted, "Design"));
}

// Element 0 holds the count and the values start at 1. Values beyond the count are left out, so
// "ignored" is missing from the result, while a count of 3 with one value runs past the end and
// raises.
TEST(PackVarArrayWide, PacksCountAndElements) {
  std::u16string sep(1, static_cast<char16_t>(PackSep));
  EXPECT_EQ(PackVarArrayWide("Cond", VarArrayOf({2, "a", "b", "ignored"})),
            u"Cond" + sep + u"2" + sep + u"a" + sep + u"b" + sep);
  EXPECT_EQ(PackVarArrayWide("Cond", VarArrayOf({0})), u"Cond" + sep + u"0" + sep);
  EXPECT_THROW(PackVarArrayWide("Cond", VarArrayOf({"two", "a"})), EConvertError);
  EXPECT_THROW(PackVarArrayWide("Cond", VarArrayOf({3, "a"})), EVariantBadIndexError);
}

// The system code page holds for the whole process, so TearDown sets it to 0 and 936 does not leak
// into later tests.
class CodePageConversion : public ::testing::Test {
 protected:
  void SetUp() override { SetSystemCodePage(936); }
  void TearDown() override { SetSystemCodePage(0); }
};

// The 950 case differs from the system code page and so passes only when the argument is really
// used.
TEST_F(CodePageConversion, StrToWideCPDecodesOrFallsBack) {
  EXPECT_EQ(StrToWideCP("确定"_gb, 936), u"确定");
  EXPECT_EQ(StrToWideCP(Utf8ToCP("許", 950), 950), u"許");
  EXPECT_EQ(StrToWideCP("确定"_gb, 99999), u"确定");  // no such code page: system default
  EXPECT_EQ(StrToWideCP("", 936), u"");
}

// Null, Empty and numbers pass through with their type. An 8-bit text becomes a wide one, which is
// why its VarType is checked beside its content. The wide text stays the same because it is turned
// into bytes and read back with the same code page, 936.
TEST_F(CodePageConversion, VariantToWideCPConvertsTexts) {
  EXPECT_TRUE(VariantToWideCP(Variant::Null(), 936).IsNull());
  EXPECT_TRUE(VariantToWideCP(Variant(), 936).IsEmpty());
  EXPECT_EQ(VariantToWideCP(Variant(7), 950), Variant(7));
  Variant wide = VariantToWideCP(Variant(Utf8ToCP("許", 950)), 950);
  EXPECT_EQ(VarType(wide), varOleStr);
  EXPECT_EQ(wide.AsWide(), u"許");
  EXPECT_EQ(VariantToWideCP(Variant(u"确定"), 936), Variant(u"确定"));
  Variant eightBit = VarArrayOf({"确定"_gb, "b"});
  EXPECT_EQ(VariantToWideCP(eightBit, 950), eightBit);  // 8-bit texts in arrays stay
}

// Wide texts are turned into system code-page bytes and decoded from the given one.
TEST_F(CodePageConversion, VarArrayToWideCPRedecodesWideTexts) {
  // The expected text is deliberately garbled: the GB bytes of the two characters read as Big5.
  // Computing it keeps the test free of an unreadable literal.
  const std::u16string asBig5 = DecodeCP("确定"_gb, 950);
  Variant nested = VarArrayOf({u"确定", VarArrayOf({u"确定", 1}), "确定"_gb});
  Variant row = VarArrayToWideCP(nested, 950);
  EXPECT_EQ(row[0].AsWide(), asBig5);
  EXPECT_EQ(row[1][0].AsWide(), asBig5);  // recursion into 1-D arrays
  EXPECT_EQ(row[1][1], Variant(1));
  EXPECT_EQ(row[2], Variant("确定"_gb));
  EXPECT_EQ(nested[0], Variant(u"确定"));  // a copy

  // One row with two columns: a wide text, which is converted, and an array, which must stay as it
  // is.
  Variant cells = VarArrayCreate({0, 0, 0, 1});
  cells.At(0, 0) = u"确定";
  cells.At(0, 1) = VarArrayOf({u"确定"});
  Variant converted = VarArrayToWideCP(cells, 950);
  EXPECT_EQ(converted.At(0, 0).AsWide(), asBig5);
  EXPECT_EQ(converted.At(0, 1), cells.At(0, 1));  // no recursion in 2-D cells
  EXPECT_EQ(VarArrayToWideCP(Variant(u"确定"), 950).AsWide(), asBig5);
}

// ---- alert log ------------------------------------------------------------------

class AlertLog : public AlertLogFixture {
 protected:
  // The place where a log lands when the host key names C:\Halvorant\Client, with or without a
  // closing backslash.
  std::string LogFolder() const { return root_ + "/Halvorant/Client/Log/"; }
};

// Periods are compared with their case, so "m" falls under daily like any unknown text.
TEST_F(AlertLog, FileNameFollowsThePeriod) {
  SetHostKey("C:\\Halvorant\\Client\\", "");
  struct Case {
    std::string period, file;
  } cases[] = {
      {"M", "Alert_VRBASE_202403.log"}, {"Y", "Alert_VRBASE_2024.log"}, {"D", "Alert_VRBASE_20240305.log"},
      {"m", "Alert_VRBASE_20240305.log"}, {"X", "Alert_VRBASE_20240305.log"}, {"", "Alert_VRBASE_20240305.log"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteAlertLog("VRBASE", "period " + c.period, c.period));
    // Four of the periods write to the same daily file, so each looks for its own line. The
    // closing line break belongs to the search: without it the empty period would also match the
    // line of "D".
    EXPECT_EQ(ReadFile(LogFolder() + c.file).find("] period " + c.period + "\r\n") != std::string::npos, true) << c.period;
  }
}

// The key has no closing backslash here, and the path must still come out right. The percent signs
// show that the message is not used as a format string; its own line break stays, and one more
// ends the entry.
TEST_F(AlertLog, AppendsStampedLinesUnchanged) {
  SetHostKey("C:\\Halvorant\\Client", "");
  EXPECT_TRUE(WriteAlertLog("libstrs", "first 100% %s", "D"));
  EXPECT_TRUE(WriteAlertLog("libstrs", "two\r\nlines", "D"));
  EXPECT_EQ(ReadFile(LogFolder() + "Alert_libstrs_20240305.log"),
            "[2024/03/05 14:07:09:045] first 100% %s\r\n[2024/03/05 14:07:09:045] two\r\nlines\r\n");
}

// A dot in the name suppresses ".log", and the stamp still goes to the very end.
TEST_F(AlertLog, NameWithDotGetsNoExtension) {
  SetHostKey("C:\\Halvorant\\Client\\", "");
  EXPECT_TRUE(WriteAlertLog("Quorvane.txt", "x", "D"));
  EXPECT_TRUE(FileExists(LogFolder() + "Alert_Quorvane.txt_20240305"));
}

TEST_F(AlertLog, ServerPathWhenClientPathIsEmpty) {
  SetHostKey("", "C:\\Halvorant\\Server\\");
  EXPECT_EQ(GetHostInstallPath(), "C:\\Halvorant\\Server\\");
  EXPECT_TRUE(WriteAlertLog("VRBASE", "x", "D"));
  EXPECT_TRUE(FileExists(root_ + "/Halvorant/Server/Log/Alert_VRBASE_20240305.log"));
}

// The check without a key has to come before the first SetHostKey. Afterwards ClientPath wins when
// both paths are set, and the path comes back as stored.
TEST_F(AlertLog, HostInstallPath) {
  EXPECT_EQ(GetHostInstallPath(), "");  // no key
  SetHostKey("C:\\Client\\", "C:\\Server\\");
  EXPECT_EQ(GetHostInstallPath(), "C:\\Client\\");
  SetHostKey("", "");
  EXPECT_EQ(GetHostInstallPath(), "");
}

// This log lies in the executable's folder and not under root_, so the test removes it itself. The
// process number in the name keeps parallel runs apart.
TEST_F(AlertLog, WithoutTheKeyWritesUnderTheExecutable) {
  const std::string name = "qx_test_" + std::to_string(::getpid());
  std::string file = ExeFolder() + "Log/Alert_" + name + "_20240305.log";
  EXPECT_TRUE(WriteAlertLog(name, "x", "D"));
  EXPECT_TRUE(FileExists(file));
  std::filesystem::remove(file);
}

// Two different obstacles: first a file named Log prevents the folder, then a folder with the log
// file's name prevents opening the file.
TEST_F(AlertLog, UnwritableFolderGivesFalse) {
  SetHostKey("C:\\Blocked\\", "");
  std::filesystem::create_directories(root_ + "/Blocked");
  std::ofstream(root_ + "/Blocked/Log") << "a file where the folder belongs";
  EXPECT_FALSE(WriteAlertLog("VRBASE", "x", "D"));

  SetHostKey("C:\\Taken\\", "");
  std::filesystem::create_directories(root_ + "/Taken/Log/Alert_VRBASE_20240305.log");
  EXPECT_FALSE(WriteAlertLog("VRBASE", "x", "D"));
}

TEST_F(AlertLog, ReadOnlyLogFolderGivesFalse) {
  SetHostKey("C:\\Install\\", "");
  std::filesystem::create_directories(root_ + "/Install/Log");
  ::chmod((root_ + "/Install").c_str(), 0755);
  ::chmod((root_ + "/Install/Log").c_str(), 0777);
  // Permission bits do not hold back root, so the writing runs unprivileged. This first write
  // succeeds and shows that the later failure comes from the mode 0555 alone.
  EXPECT_TRUE(AsUnprivileged([] { return WriteAlertLog("VRBASE", "x", "D"); }));
  ::chmod((root_ + "/Install/Log").c_str(), 0555);
  // Period "M" asks for a file that does not exist yet. The daily file does by now, and a
  // read-only folder forbids creating files but not appending to existing ones.
  EXPECT_FALSE(AsUnprivileged([] { return WriteAlertLog("VRBASE", "x", "M"); }));
  EXPECT_FALSE(FileExists(root_ + "/Install/Log/Alert_VRBASE_202403.log"));
}

}  // namespace

/*
 * Checks the INI reader's rules for names, quotes, numbers, repeats and double-byte text, and its
 * opening of files by name. The IniFileParse tests go through FromText and need no disk; those on
 * the IniFileTest fixture work in a folder that SetUp makes and TearDown removes. Two tests share
 * kSample, so a line added there must keep both the lookup table and the list of sections true.
 */
#include "platform/sys/IniFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Lines of a host INI file as the host writes them (CR LF), with the oddities the
// reader must take: comments, blanks, quotes, repeated keys and sections, raw bytes.
const char* const kSample =
    "stray=before any section\r\n"
    "[Server Information]\r\n"
    "; the application server\r\n"
    "  ComputerName =  10.0.0.5;10.0.0.6  \r\n"
    "ServerPort=211\r\n"
    "computername=second wins never\r\n"
    "Quoted=\" keep inner blanks \"\r\n"
    "Single='x'\r\n"
    "Unbalanced=\"open\r\n"
    "Lone=\"\r\n"
    "Inline=a ; not a comment\r\n"
    "Empty=\r\n"
    "NoValue\r\n"
    "Equals=a=b\r\n"
    "\r\n"
    "[CodePage]\n"
    "UICodePage=950\n"
    "[\xA4\x5D]\n"
    "Big5Trail=\xA4\x5D\n"
    "[ server information ]\r\n"
    "SupportCallBack=1\r\n"
    "ServerPort=999\r\n";

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "inifile_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer, and
    // `pattern` holds the real folder afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `name` may include folders, which are made first. The stream is a temporary, closed at the end
  // of its statement, so the content is in the file before a test opens it. Binary mode keeps the
  // line ends as given.
  std::string Write(const std::string& name, const std::string& contents) {
    fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }

  fs::path dir_;
};

TEST(IniFileParse, ReadStringFollowsPrivateProfileRules) {
  TIniFile ini = TIniFile::FromText(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // "Empty" and "NoValue" differ on purpose: the first has "=" and so a value of '', the second
  // has none and takes the default. The key that begins with ";" shows that a comment line is not
  // stored as a key without a value.
  const Case cases[] = {
      {"Server Information", "ComputerName", "10.0.0.5;10.0.0.6"},  // names and values trimmed
      {"SERVER INFORMATION", "computerNAME", "10.0.0.5;10.0.0.6"},  // case ignored, first one wins
      {"Server Information", "ServerPort", "211"},                  // merged section keeps the first
      {"Server Information", "SupportCallBack", "1"},               // from the repeated section
      {"Server Information", "Quoted", " keep inner blanks "},
      {"Server Information", "Single", "x"},
      {"Server Information", "Unbalanced", "\"open"},
      {"Server Information", "Lone", "\""},
      {"Server Information", "Inline", "a ; not a comment"},
      {"Server Information", "Empty", ""},
      {"Server Information", "NoValue", "def"},
      {"Server Information", "Equals", "a=b"},
      {"Server Information", "; the application server", "def"},
      {"CodePage", "UICodePage", "950"},  // LF-only lines
      {"\xA4\x5D", "Big5Trail", "\xA4\x5D"},  // a trail byte 0x5D is not the closing bracket
      {"", "stray", "def"},
      {"Missing", "ComputerName", "def"},
  };
  // No value in kSample is "def", so getting it back proves that the reader fell back to the
  // default.
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.expected) << c.section << "/" << c.key;
}

TEST(IniFileParse, ReadIntegerAndReadBool) {
  TIniFile ini = TIniFile::FromText(
      "[N]\nDec= 42 \nNeg=-7\nHex=0x1F\nDollar=$10\nText=abc\nEmpty=\nHuge=99999999999\nBareHex=0x\n"
      "One=1\nZero=0\nTwo=2\n");
  struct Case {
    const char* key;
    int expected;
  };
  // No line holds -1, so that result means the text was refused or absent. "Huge" does not fit an
  // int, and "BareHex" has no digits after its prefix.
  const Case cases[] = {{"Dec", 42},  {"Neg", -7},  {"Hex", 31},   {"Dollar", 16},  {"Text", -1},
                        {"Empty", -1}, {"Huge", -1}, {"BareHex", -1}, {"Missing", -1}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;

  // For One, Two and Zero the default is the opposite of the expected answer, so the answer must
  // come from the text. For "Text" it is the other way round: "abc" is no number and the default
  // shows through.
  EXPECT_TRUE(ini.ReadBool("N", "One", false));
  EXPECT_TRUE(ini.ReadBool("N", "Two", false));
  EXPECT_FALSE(ini.ReadBool("N", "Zero", true));
  EXPECT_TRUE(ini.ReadBool("N", "Text", true));
  EXPECT_FALSE(ini.ReadBool("N", "Missing", false));
}

TEST(IniFileParse, ListsSectionsKeysAndValues) {
  TIniFile ini = TIniFile::FromText(kSample);
  // "[ server information ]" adds no fourth name: it merges into the first section, which keeps
  // its first spelling.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Server Information", "CodePage", "\xA4\x5D"}));
  EXPECT_EQ(ini.ReadSection("codepage"), (std::vector<std::string>{"UICodePage"}));
  EXPECT_EQ(ini.ReadSectionValues("CodePage"), (std::vector<std::string>{"UICodePage=950"}));
  EXPECT_TRUE(ini.ReadSection("Missing").empty());

  // The listing has one entry per key line, but both "A" entries carry the first value, and "B"
  // gains a "=" that its line does not have.
  TIniFile paths = TIniFile::FromText("[WorkDLLPath]\nA=x\nB\nA=y\n");
  EXPECT_EQ(paths.ReadSection("WorkDLLPath"), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(paths.ReadSectionValues("WorkDLLPath"), (std::vector<std::string>{"A=x", "B=", "A=x"}));
}

// A header alone makes a section exist, and a line without "=" makes a key exist, although
// ReadString would give the default for it.
TEST(IniFileParse, SectionAndValueExistence) {
  TIniFile ini = TIniFile::FromText("[Empty]\n[Keys]\nNoValue\nName=1\n");
  EXPECT_TRUE(ini.SectionExists("EMPTY"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_TRUE(ini.ValueExists("keys", "novalue"));
  EXPECT_TRUE(ini.ValueExists("Keys", "Name"));
  EXPECT_FALSE(ini.ValueExists("Keys", "Other"));
  EXPECT_FALSE(ini.ValueExists("Empty", "Name"));
}

TEST(IniFileParse, UnterminatedSectionHeaderAndLastLineWithoutBreak) {
  // "[Open" takes the rest of its line as the name, text after "]" is dropped, and "Last=2" is
  // read although no line break ends it.
  TIniFile ini = TIniFile::FromText("[Open\nKey=1\n[Next] trailing text\nLast=2");
  EXPECT_EQ(ini.ReadString("Open", "Key", ""), "1");
  EXPECT_EQ(ini.ReadString("Next", "Last", ""), "2");
}

// A letter that is the trail byte of a double-byte character keeps its case.
TEST(IniFileParse, NamesCompareByCharacterNotByByte) {
  // The literals are split because "a" and "A" are hexadecimal digits: written in one piece,
  // "\xA4a" would be a single, longer escape.
  TIniFile ini = TIniFile::FromText("[\xA4" "a]\nK\xA4" "a=lower\n[\xA4" "A]\nK\xA4" "A=upper\nk\xA4" "A=again\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"\xA4" "a", "K\xA4" "a", "lower"},
      {"\xA4" "a", "K\xA4" "A", "def"},
      {"\xA4" "A", "K\xA4" "A", "upper"},  // the single-byte K folds, the first one wins
      {"\xA4" "A", "K\xA4" "a", "def"},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.expected) << c.section << "/" << c.key;
  // The two headers differ in a trail byte, so they must not merge.
  EXPECT_EQ(ini.ReadSections().size(), 2u);
}

// Many sections and keys: every lookup used to walk all names, so reading such a file
// and each of its keys took minutes.
TEST(IniFileParse, ManyNamesReadInLinearTime) {
  constexpr int kNames = 20000;
  std::string text;
  for (int i = 0; i < kNames; ++i) text += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  text += "[Big]\n";
  for (int i = 0; i < kNames; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // Reopens two sections under another case: "k" and "k0" repeat names and lose to the first
  // values, while "k1" is new to s0 and must be found.
  text += "[S0]\nk=never\nk1=merged\n[BIG]\nk0=never\n";
  TIniFile ini = TIniFile::FromText(text);
  // The 20000 numbered sections and "Big"; the reopened ones add nothing.
  ASSERT_EQ(ini.ReadSections().size(), std::size_t{kNames} + 1);
  for (int i = 0; i < kNames; ++i) {
    // Section and key are asked for in the other case than the text has, so each lookup depends on
    // the folded names.
    ASSERT_EQ(ini.ReadInteger("S" + std::to_string(i), "K", -1), i);
    ASSERT_EQ(ini.ReadInteger("big", "k" + std::to_string(i), -1), i);
  }
  EXPECT_EQ(ini.ReadString("s0", "K1", ""), "merged");
  // One more than the loop wrote, since the repeated "k0" is listed too; its value below is the
  // first one, 0.
  EXPECT_EQ(ini.ReadSection("Big").size(), std::size_t{kNames} + 1);
  EXPECT_EQ(ini.ReadSectionValues("Big").back(), "k0=0");
}

TEST_F(IniFileTest, ReadsFileByWindowsFormName) {
  // Folder and file are written in another case than the name opened below, so both components
  // must be found by the lookup that ignores case.
  Write("Client/HalvorantC.ini", "[CodePage]\r\nDBCodePage=950\r\n");
  ::setenv("QX_DRIVE_Q", dir_.c_str(), 1);
  // The drive setting is needed only during construction, which reads the whole file; the reads
  // below work from memory.
  TIniFile ini("Q:\\CLIENT\\halvorantc.INI");
  ::unsetenv("QX_DRIVE_Q");
  EXPECT_EQ(ini.FileName(), "Q:\\CLIENT\\halvorantc.INI");
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "936"), "950");
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  // A file that cannot be opened raises nothing; the caller just sees its own defaults.
  TIniFile ini((dir_ / "nothing.ini").string());
  EXPECT_EQ(ini.ReadString("CodePage", "DBCodePage", "936"), "936");
  EXPECT_EQ(ini.ReadInteger("Server Information", "ServerPort", 211), 211);
  EXPECT_TRUE(ini.ReadSections().empty());
}

}  // namespace

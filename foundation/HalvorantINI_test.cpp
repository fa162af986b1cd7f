/*
 * Checks both INI readers and the password encoding against registry and INI files written into a
 * test installation. Readers load in their constructors, so a test sets up the registry, the
 * system code page and the files first, then constructs a reader and compares its fields. Loops
 * over cases build a new reader each time and overwrite or remove what the previous case left on
 * disk. The password tests also read the generator log, to check what an error report says and
 * what it leaves out.
 */
#include "foundation/HalvorantINI.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/CodePageCases_testsupport.h"
#include "foundation/HostInstallFixture_testsupport.h"
#include "foundation/GRELMGeneratorU.h"
#include "platform/sys/UserName.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

namespace {

using HalvorantIniTest = HostInstallFixture;

// Ends in a backslash, so expected paths are built by plain appending. On disk the folder is
// Halvorant/Client under root_.
const char* const kInstall = "C:\\Halvorant\\Client\\";

TEST_F(HalvorantIniTest, ClientReadsEveryKey) {
  InstallBoth();
  // The values differ from the defaults, so a key that was not read shows up. ComputerName has
  // outer blanks and a closing semicolon, and the work folders cover each form of path plus a
  // repeated name.
  WriteClientIni(
      "[Client Components]\r\nLangType=CHT\r\n"
      "[ProductVersion]\r\nVersion=9.0\r\n"
      "[UserDefine]\r\nCreateGifBeforeSendQV=N\r\n"
      "[CodePage]\r\nUICodePage=950\r\nDBCodePage=936\r\n"
      "[Server Information]\r\nSupportCallBack=yes\r\nComputerName= 10.0.0.5;10.0.0.6; \r\nServerPort=4000\r\n"
      "[WorkDLLPath]\r\nA=Pkg\r\nB=\\Lib\\\r\nC=D:\\Libs\r\nD=\\\\srv\\share\\x\r\nE=\r\nA=Other\r\n"
      "[TaskMessageCenter Setting]\r\nAutoCheckNewMsg=0\r\nCheckInterval=5\r\nPopupMsg=0\r\nLoginCheck=1\r\n");
  THalvorantIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.InstallPath, kInstall);
  EXPECT_EQ(ini.ProfilePath, kInstall);
  EXPECT_EQ(ini.ProfileName, "Default");
  EXPECT_EQ(ini.IniFileName, std::string(kInstall) + "HalvorantC.ini");
  EXPECT_EQ(ini.LangType, "CHT");
  EXPECT_EQ(ini.Version, "9.0");
  EXPECT_EQ(ini.CreateGifBeforeSendQV, "N");
  EXPECT_EQ(ini.SysCodePage, cp::GB2312);
  EXPECT_EQ(ini.UICodePage, cp::Big5);
  EXPECT_EQ(ini.DBCodePage, cp::GB2312);
  EXPECT_EQ(ini.UIKind, ckGBToBig5);
  // The interface is Big5 and the database GB2312, so database text needs the same conversion as
  // the interface text.
  EXPECT_EQ(ini.DBKind, ckGBToBig5);
  EXPECT_TRUE(ini.SupportCallBack);
  // Dimensions count from 1, so this is the last column: 1 means two servers. It is asserted
  // because the reads below rely on those columns.
  ASSERT_EQ(ini.ServerList.HighBound(2), 1);
  EXPECT_EQ(ini.ServerList.At(0, 0), Variant("10.0.0.5"));
  EXPECT_EQ(ini.ServerList.At(0, 1), Variant("10.0.0.6"));
  EXPECT_EQ(ini.ServerList.At(1, 1), Variant(4000));
  // E has an empty value and gives the install folder itself. The second A line gives "Pkg" and
  // not "Other", because a value is looked up by name and the first line of that name wins.
  EXPECT_EQ(Lines(ini.WorkDLLPaths),
            (std::vector<std::string>{std::string(kInstall) + "Pkg\\", std::string(kInstall) + "Lib\\", "D:\\Libs\\",
                                      "\\\\srv\\share\\x\\", kInstall, std::string(kInstall) + "Pkg\\"}));
  EXPECT_EQ(ini.AutoCheckNewMsg, "0");
  EXPECT_EQ(ini.CheckInterval, "5");
  EXPECT_EQ(ini.PopupMsg, "0");
  EXPECT_EQ(ini.LoginCheck, "1");
}

// A missing INI file is not an error: the reader falls back to the shared path without checking
// it, and each key takes its default.
TEST_F(HalvorantIniTest, ClientDefaultsWithoutIniFile) {
  InstallBoth();
  THalvorantIniC ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.LangType, "ENG");
  EXPECT_EQ(ini.CreateGifBeforeSendQV, "Y");
  EXPECT_EQ(ini.UICodePage, cp::GB2312);
  EXPECT_EQ(ini.DBCodePage, cp::GB2312);
  EXPECT_FALSE(ini.SupportCallBack);
  EXPECT_EQ(ini.ServerList.At(0, 0), Variant("127.0.0.1"));
  EXPECT_EQ(ini.ServerList.At(1, 0), Variant(211));
  EXPECT_EQ(ini.ServerList.HighBound(2), 0);
  EXPECT_EQ(Lines(ini.WorkDLLPaths), (std::vector<std::string>{std::string(kInstall) + "C_PKG\\"}));
  EXPECT_EQ(ini.AutoCheckNewMsg, "1");
  EXPECT_EQ(ini.LoginCheck, "0");
}

TEST_F(HalvorantIniTest, MissingKeyOrInstallFolderKeepsStartValues) {
  struct Case {
    bool writeKey;
    const char* expectedError;
  };
  // The first case has no registry key at all; the second has the key but neither install path,
  // which ends the load without an error code.
  for (const Case& c : {Case{false, "E;000015"}, Case{true, ""}}) {
    std::filesystem::remove(root_ + "/registry.txt");
    if (c.writeKey) SetRegistry({{"ProfileType", "1"}});
    // The file offers Big5, so an interface page that is still GB2312 below proves it was never
    // opened.
    WriteClientIni("[CodePage]\nUICodePage=950\n");
    THalvorantIniC client;
    THalvorantIniS server;
    // The list type is spelled out because pointers to two different classes give the compiler no
    // common type to deduce. Pointers are used because the readers cannot be copied.
    for (const THalvorantIniBase* ini : std::initializer_list<const THalvorantIniBase*>{&client, &server}) {
      EXPECT_EQ(ini->ErrorCode, c.expectedError);
      EXPECT_EQ(ini->InstallPath, "");
      EXPECT_EQ(ini->ProfilePath, "");
      // The second case stores "1", yet "0" remains: the load stops at the missing path before it
      // reads ProfileType.
      EXPECT_EQ(ini->ProfileType, "0");
      EXPECT_EQ(ini->UICodePage, cp::GB2312);
      EXPECT_EQ(ini->UIKind, ckNone);
      EXPECT_EQ(ini->WorkDLLPaths.Count(), 0);
    }
    EXPECT_TRUE(client.ServerList.IsEmpty());
    // No table was built, so the call returns an Empty value and decodes nothing.
    EXPECT_TRUE(server.DatabaseTable().IsEmpty());
  }
}

TEST_F(HalvorantIniTest, ProfileFolderWhenProfilesAreOn) {
  const std::string user = GetUserName();
  // An empty name would leave no profile folder to tell apart. The expected path uses the full
  // name, which holds for names within the 31 bytes that the reader keeps.
  ASSERT_FALSE(user.empty());
  const std::string profile = std::string(kInstall) + "Profile\\" + user + "\\";
  struct Case {
    const char* profileType;
    bool profileFileExists;
    std::string expectedPath;
    std::string expectedName;
    CodePageId expectedDBCodePage;
  };
  // The database page shows which file was read: 950 is written only to the profile's file. In the
  // second case that file is missing, so the path falls back while the user's name stays. In the
  // last two the file exists but must be ignored.
  const Case cases[] = {
      {"1", true, profile, user, cp::Big5},
      {"1", false, kInstall, user, cp::GB2312},
      {"0", true, kInstall, "Default", cp::GB2312},
      {"", true, kInstall, "Default", cp::GB2312},
  };
  for (const Case& c : cases) {
    SetRegistry({{"ClientPath", kInstall}, {"ProfileType", c.profileType}});
    // Otherwise the second case would find the profile file written by the first.
    std::filesystem::remove_all(root_ + "/Halvorant/Client/Profile");
    if (c.profileFileExists) WriteFile("Halvorant/Client/Profile/" + user + "/HalvorantC.ini", "[CodePage]\nDBCodePage=950\n");
    THalvorantIniC ini;
    EXPECT_EQ(ini.ProfilePath, c.expectedPath) << c.profileType << c.profileFileExists;
    EXPECT_EQ(ini.ProfileName, c.expectedName) << c.profileType << c.profileFileExists;
    EXPECT_EQ(ini.IniFileName, c.expectedPath + "HalvorantC.ini");
    EXPECT_EQ(ini.DBCodePage, c.expectedDBCodePage);
  }
}

TEST_F(HalvorantIniTest, ServerListPieces) {
  InstallBoth();
  struct Case {
    const char* computerName;
    std::vector<std::string> addresses;  // empty: "E;000016"
  };
  const Case cases[] = {
      {"10.0.0.5", {"10.0.0.5"}},
      {"10.0.0.5;10.0.0.6;", {"10.0.0.5", "10.0.0.6"}},
      {"10.0.0.5;;10.0.0.6", {"10.0.0.5", "", "10.0.0.6"}},
      {"10.0.0.5; 10.0.0.6;;", {"10.0.0.5", " 10.0.0.6", ""}},
      {" ; ", {}},
      {";", {}},
  };
  for (const Case& c : cases) {
    // The quotes are not part of the value that the reader gets; they enclose its outer blanks.
    WriteClientIni(std::string("[Server Information]\nComputerName=\"") + c.computerName +
                   "\"\nServerPort=300\n[WorkDLLPath]\nA=Pkg\n");
    THalvorantIniC ini;
    // A rejected list ends the load before the work folders are resolved, so their lines are still
    // raw.
    if (c.addresses.empty()) {
      EXPECT_EQ(ini.ErrorCode, "E;000016") << c.computerName;
      EXPECT_TRUE(ini.ServerList.IsEmpty());
      EXPECT_EQ(Lines(ini.WorkDLLPaths), (std::vector<std::string>{"A=Pkg"}));  // left unresolved
      continue;
    }
    EXPECT_EQ(ini.ErrorCode, "") << c.computerName;
    ASSERT_EQ(ini.ServerList.HighBound(2) + 1, static_cast<int>(c.addresses.size())) << c.computerName;
    for (int i = 0; i < static_cast<int>(c.addresses.size()); ++i) {
      EXPECT_EQ(ini.ServerList.At(0, i), Variant(c.addresses[i])) << c.computerName;
      EXPECT_EQ(ini.ServerList.At(1, i), Variant(300));
    }
  }
}

TEST_F(HalvorantIniTest, CodePagesAndConversionKinds) {
  InstallBoth();
  for (const TCodePageCase& c : kCodePageCases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + CodePageSection(c));
    // Must precede the constructors, which read the system page as they set their start values.
    SetSystemCodePage(c.system);
    WriteClientIni(CodePageSection(c));
    // Both files get the same section, since both readers must derive the same pages and kinds
    // from it.
    WriteServerIni(CodePageSection(c));
    THalvorantIniC client;
    THalvorantIniS server;
    for (const THalvorantIniBase* ini : std::initializer_list<const THalvorantIniBase*>{&client, &server}) {
      EXPECT_EQ(ini->SysCodePage, c.sysCodePage);
      EXPECT_EQ(ini->UICodePage, c.uiCodePage);
      EXPECT_EQ(ini->DBCodePage, c.dbCodePage);
      EXPECT_EQ(ini->UIKind, c.uiKind);
      EXPECT_EQ(ini->DBKind, c.dbKind);
    }
  }
}

TEST_F(HalvorantIniTest, ServerReadsDatabaseTable) {
  InstallBoth();
  // "abc" is no number, so that timeout falls back to 300. TempPassword holds the stored form of
  // an empty password, and the blank SystemControlAddress must give way to the main server.
  WriteServerIni("[DBE Setting]\nMainAlias=Main\nMainUserName=erp\nXXXXXX=" + EncodeSQLSa("s3cret") +
                 "\nMainDBType=oracle\nMainServerName=dbhost\nMainConnectionTimeOut=abc\nMainCommandTimeOut=60\n"
                 "TempPassword=" + EncodeSQLSa("") + "\nEctPassword=" + EncodeSQLSa("ect") +
                 "\nSystemControlAddress=  \nOtherSystemControlAddress=ctl\n"
                 "[DBPasswordCtrl]\nComputerName= pwd \nSupportCallBack=TRUE\n");
  THalvorantIniS ini;
  EXPECT_EQ(ini.ErrorCode, "");
  EXPECT_EQ(ini.InstallPath, "C:\\Halvorant\\Server\\");
  EXPECT_EQ(ini.IniFileName, "C:\\Halvorant\\Server\\HalvorantS.ini");
  // Starts as true so that the check below proves the call resets it.
  bool failed = true;
  Variant table = ini.DatabaseTable(&failed);
  EXPECT_FALSE(failed);
  struct Cell {
    int row, column;
    Variant expected;
  };
  // [3,2] is expected still scrambled, because that cell is kept as stored. [2,4] and [3,7] have
  // no INI key and must be Empty, which differs from the empty text in [0,4].
  const Cell cells[] = {
      {0, 0, "Main"},        {0, 1, "erp"},        {0, 2, "s3cret"},  {0, 3, "oracle"},
      {0, 4, ""},            {0, 5, "dbhost"},     {0, 6, 300},       {0, 7, 60},
      {1, 0, "TrovakTemp"},  {1, 1, "sa"},         {1, 2, ""},        {1, 3, "PARADOX"},
      {1, 5, "PostgreSQL"},  {1, 6, 300},          {1, 7, 3000},      {2, 0, "pwd"},
      {2, 1, 211},           {2, 2, 1024},         {2, 3, "Chinese_Taiwan_Stroke_BIN"},
      {3, 0, "EDIDATA"},     {3, 1, "sa"},         {3, 2, EncodeSQLSa("ect")},
      {2, 4, Variant()},     {3, 7, Variant()},
  };
  for (const Cell& c : cells) EXPECT_EQ(table.At(c.row, c.column), c.expected) << c.row << "," << c.column;
  EXPECT_EQ(ini.DBEngineKind, 1);
  EXPECT_EQ(ini.SystemControlAddress, "dbhost");
  EXPECT_EQ(ini.OtherSystemControlAddress, "ctl");
  EXPECT_TRUE(ini.SupportCallBack);
  EXPECT_EQ(Lines(ini.WorkDLLPaths), (std::vector<std::string>{"C:\\Halvorant\\Server\\S_PKG\\"}));

  TStringList target;
  // An earlier line that must be gone afterwards: the call replaces the list and does not append
  // to it.
  target.Add("old");
  ini.GetWorkDLLPaths(target);
  EXPECT_EQ(Lines(target), Lines(ini.WorkDLLPaths));
}

TEST_F(HalvorantIniTest, DatabaseEngineKind) {
  InstallBoth();
  // Case must not matter, and an unlisted or empty type gives 0.
  const std::pair<const char*, int> cases[] = {{"ORACLE", 1}, {"Oracle", 1}, {"db2", 2}, {"MSSQL", 0}, {"", 0}};
  for (const auto& [type, kind] : cases) {
    WriteServerIni(std::string("[DBE Setting]\nMainDBType=") + type + "\n");
    EXPECT_EQ(THalvorantIniS().DBEngineKind, kind) << type;
  }
}

TEST_F(HalvorantIniTest, UndecodablePasswordIsMarkedAndReportedWithoutTheSecret) {
  InstallBoth();
  // The first two pairs, "7a" and "7b", are valid digits, so decoding fails only at "zz", after it
  // has begun.
  const std::string stored = "7a7bzzSECRETzz";
  WriteServerIni("[DBE Setting]\nXXXXXX=" + stored + "\nTempPassword=" + EncodeSQLSa("temp") + "\nMainAlias=Main\n");
  THalvorantIniS ini;
  EXPECT_EQ(GeneratorLog(), "") << "nothing is decoded before it is asked for";
  bool failed = false;
  Variant table = ini.DatabaseTable(&failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(table.At(0, 2), Variant("QW_Say_Password_Error"));
  // The failure of the first password must not keep the second from being decoded, nor may this
  // success clear the flag.
  EXPECT_EQ(table.At(1, 2), Variant("temp"));
  EXPECT_EQ(table.At(0, 0), Variant("Main"));
  std::string log = GeneratorLog();
  // The report names the place in scrambled form, so the search is for the encoded name.
  EXPECT_NE(log.find(EncodeSQLSa("DecodeSQLSa")), std::string::npos);
  EXPECT_NE(log.find("解析 Sa 时发生错误!"_gb), std::string::npos);
  // Covers the offending pair, the rest of the stored text and the other password, which did
  // decode.
  EXPECT_EQ(log.find("zz"), std::string::npos);
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_EQ(log.find("temp"), std::string::npos);
}

// DecodeSQLSa and EncodeSQLSa of unit GRELMGeneratorU.
TEST_F(HalvorantIniTest, StoredPasswordRoundTrip) {
  // Includes the zero byte and the bytes above 127, so an early end at a terminator or a sign
  // error would break the round trip.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  for (const std::string& password : {std::string("sa"), std::string("p@ss;word="), "叫修报价单"_gb, allBytes}) {
    std::string stored = EncodeSQLSa(password);
    EXPECT_EQ(stored.size(), 2 * password.size());
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
    bool failed = true;
    EXPECT_EQ(DecodeSQLSa(stored, &failed), password);
    EXPECT_FALSE(failed);
    // Upper-casing changes only the digits a to f here, since the stored text holds nothing but
    // hexadecimal digits.
    EXPECT_EQ(DecodeSQLSa(DbcsUpper(stored)), password) << "hexadecimal digits read in either case";
  }
  // The first two pairs stand for the same letter at positions 1 and 2, so they must differ.
  EXPECT_NE(EncodeSQLSa("aaaa").substr(0, 2), EncodeSQLSa("aaaa").substr(2, 2)) << "the byte's position counts";
  // "7361" is what the bytes of "sa" would be as plain digits, 73 and 61.
  EXPECT_NE(EncodeSQLSa("sa"), "7361") << "scrambled, not plain hexadecimal";
}

TEST_F(HalvorantIniTest, StoredPasswordEdgeCases) {
  InstallBoth();  // the error report goes under the install folder
  // An empty password is stored as the encoding of this fixed text, so decoding that form gives an
  // empty text back.
  const std::string sentinel = EncodeSQLSa("PM_Cct_OuFovtLdcp_AzyRpxiCwxpUnWsfus");
  EXPECT_EQ(EncodeSQLSa(""), sentinel);
  EXPECT_EQ(DecodeSQLSa(sentinel), "");
  EXPECT_EQ(DecodeSQLSa(""), "");
  // Seven characters hold three pairs and a leftover. A single "7" holds no pair at all, so it
  // gives an empty text and, as the log check shows, no report.
  EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("abc") + "f"), "abc") << "a last odd character is ignored";
  EXPECT_EQ(DecodeSQLSa("7"), "");
  EXPECT_EQ(GeneratorLog(), "");

  bool failed = false;
  // Two good pairs come before "g1", yet the result is the error text alone and not a partial
  // "ab".
  EXPECT_EQ(DecodeSQLSa(EncodeSQLSa("ab") + "g1", &failed), "QW_Say_Password_Error");
  EXPECT_TRUE(failed);
  std::string log = GeneratorLog();
  // The report gives the class of the failure but must not repeat the pair that caused it.
  EXPECT_NE(log.find("EConvertError"), std::string::npos);
  EXPECT_EQ(log.find("g1"), std::string::npos);
}

}  // namespace

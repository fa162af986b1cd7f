/*
 * Runs TRegistry against small registry files written into a scratch folder. The fixture names the
 * file through SetRegistryFile, Write replaces its content, and each test then opens keys and
 * compares what comes back. The override and the system code page are shared by the whole process,
 * so TearDown resets both.
 */
#include "platform/sys/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text/CodePage.h"

namespace {

constexpr const char* kHostKey = "Software\\QWL\\Halvorant";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_registry_XXXXXX";
    folder_ = ::mkdtemp(pattern);
    file_ = folder_ + "/registry.txt";
    SetRegistryFile(file_);
  }
  void TearDown() override {
    // Both settings outlive the fixture object and would otherwise carry over into the next test.
    SetRegistryFile("");
    SetSystemCodePage(0);
    std::filesystem::remove_all(folder_);
  }
  // Truncates the old content. The unnamed stream closes at the end of the statement, so the text
  // is on disk when the registry reads it.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  std::string folder_, file_;
};

// Mixes CR LF and LF line ends and holds a repeated name, an empty value, quoted blanks, a line
// without "=" and the same key path under two roots.
const char* const kHostFile =
    "; host installation\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\r\n"
    "ClientPath = C:\\Halvorant\\Client\\\r\n"
    "ServerPath=\r\n"
    "ProfileType=\"  0 \"\r\n"
    "ClientPath=D:\\second\r\n"
    "no equals sign\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\PLRN\\Kelbrintoz]\n"
    "GoAhead=1\n"
    "[HKEY_CURRENT_USER\\Software\\QWL\\Halvorant]\n"
    "ClientPath=C:\\User\n";

TEST_F(RegistryTest, ReadsValuesOfAnOpenKey) {
  Write(kHostFile);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(kHostKey));
  EXPECT_EQ(registry.ReadString("ClientPath"), "C:\\Halvorant\\Client\\");  // first line counts
  EXPECT_EQ(registry.ReadString("clientpath"), "C:\\Halvorant\\Client\\");
  EXPECT_EQ(registry.ReadString("ProfileType"), "  0 ");  // quotes keep blanks
  // ReadString gives an empty string for an empty value and for a missing one; only ValueExists
  // tells them apart.
  EXPECT_TRUE(registry.ValueExists("ServerPath"));
  EXPECT_EQ(registry.ReadString("ServerPath"), "");
  EXPECT_FALSE(registry.ValueExists("Missing"));
  EXPECT_EQ(registry.ReadString("Missing"), "");
  EXPECT_FALSE(registry.ValueExists("no equals sign"));
}

TEST_F(RegistryTest, KeysCompareWithoutCaseAndParentsExist) {
  Write(kHostFile);
  TRegistry registry;
  EXPECT_TRUE(registry.KeyExists("SOFTWARE\\qwl\\HALVORANT"));
  EXPECT_TRUE(registry.KeyExists("\\Software\\QWL\\Halvorant\\"));
  // No section names this key itself; it exists because one lies below it.
  EXPECT_TRUE(registry.KeyExists("Software\\QWL"));
  EXPECT_FALSE(registry.KeyExists("Software\\QW"));  // a prefix of a name is no key
  EXPECT_FALSE(registry.KeyExists("Software\\QWL\\Halvorant\\Sub"));
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\Nobody"));
  // The failed opening on a fresh object leaves no values to find.
  EXPECT_FALSE(registry.ValueExists("ClientPath"));
}

TEST_F(RegistryTest, RootKeySelectsItsSections) {
  Write(kHostFile);
  TRegistry registry;
  EXPECT_EQ(registry.RootKey(), "HKEY_LOCAL_MACHINE");
  registry.SetRootKey("HKEY_CURRENT_USER");
  ASSERT_TRUE(registry.OpenKeyReadOnly(kHostKey));
  EXPECT_EQ(registry.ReadString("ClientPath"), "C:\\User");
  // The section stands under the other root only.
  EXPECT_FALSE(registry.KeyExists("Software\\PLRN\\Kelbrintoz"));
}

TEST_F(RegistryTest, RelativeKeysAndClosing) {
  Write(kHostFile);
  TRegistry registry;
  // "Software" has no section of its own, so it opens without values and serves here as the base
  // for relative keys.
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software"));
  EXPECT_TRUE(registry.KeyExists("PLRN\\Kelbrintoz"));
  ASSERT_TRUE(registry.OpenKeyReadOnly("PLRN\\Kelbrintoz"));
  EXPECT_EQ(registry.CurrentPath(), "Software\\PLRN\\Kelbrintoz");
  EXPECT_EQ(registry.ReadString("GoAhead"), "1");
  // Without the leading "\" the path would be looked up below Software\PLRN\Kelbrintoz and not be
  // found.
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\QWL\\Halvorant"));  // absolute again
  EXPECT_TRUE(registry.ValueExists("ClientPath"));
  registry.CloseKey();
  EXPECT_FALSE(registry.ValueExists("ClientPath"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "");
}

TEST_F(RegistryTest, Utf8FileIsConvertedToTheSystemCodePage) {
  SetSystemCodePage(936);
  // Without a BOM the text is recognised as UTF-8 by its content; with one, the three bytes must
  // not end up in front of the first "[".
  for (std::string bom : {"", "\xEF\xBB\xBF"}) {
    Write(bom + "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=C:\\奥华\\客户端\\\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kHostKey));
    EXPECT_EQ(registry.ReadString("ClientPath"), Utf8ToCP("C:\\奥华\\客户端\\", 936));
  }
}

TEST_F(RegistryTest, CodePageBytesAreKeptAsTheyStand) {
  SetSystemCodePage(950);
  // The byte 0xB3 cannot begin a UTF-8 character, so the text fails as UTF-8 and its bytes are
  // handed on unconverted.
  std::string big5 = Utf8ToCP("C:\\許\\", 950);  // holds a trail byte 0x5C
  Write("[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=" + big5 + "\n");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(kHostKey));
  EXPECT_EQ(registry.ReadString("ClientPath"), big5);
}

TEST_F(RegistryTest, MissingFileHasNoKeys) {
  SetRegistryFile(folder_ + "/none.txt");
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists("Software"));
  EXPECT_FALSE(registry.OpenKeyReadOnly(kHostKey));
}

TEST_F(RegistryTest, SettingNamesTheFileWhenNotOverridden) {
  Write(kHostFile);
  // An empty override makes the lookup fall through to QX_REGISTRY.
  SetRegistryFile("");
  const char* saved = std::getenv("QX_REGISTRY");
  std::string old = saved ? saved : "";
  ::setenv("QX_REGISTRY", file_.c_str(), 1);
  EXPECT_TRUE(TRegistry().KeyExists(kHostKey));
  ::unsetenv("QX_REGISTRY");
  // With neither override nor setting there is no file to read, and so no keys.
  EXPECT_FALSE(TRegistry().KeyExists(kHostKey));
  if (saved) ::setenv("QX_REGISTRY", old.c_str(), 1);
}

// A change of the file is seen by the next opening.
TEST_F(RegistryTest, EveryOpeningReadsTheFileAgain) {
  Write(kHostFile);
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(kHostKey));
  Write("[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=E:\\new\n");
  // The values were copied at opening, so the open key still answers with the old text after the
  // file has changed.
  EXPECT_EQ(registry.ReadString("ClientPath"), "C:\\Halvorant\\Client\\");
  // The key is still open, so a path without the leading "\" would be taken as relative to it.
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\QWL\\Halvorant"));
  EXPECT_EQ(registry.ReadString("ClientPath"), "E:\\new");
}

}  // namespace

/*
 * Lays out demo installations in scratch folders and reads them back through the registry, ini,
 * XML and SQLite readers and a real shell. The tests fill a TDemoInstallOptions, call
 * LayOutDemoInstallation and follow the paths in the TDemoInstallation it returns, so a wrong path
 * and a wrong content both show up. Refusals and a missing library are checked from the other
 * side: the folder must be as it was before. The fixture gives each test its own folder and drops
 * the process-wide registry file setting afterwards.
 */
#include "demo/DemoInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sys/IniFiles.h"
#include "platform/sys/Registry.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/xml/DOMDocument.h"
#include "services/sqlite/SqliteDb.h"

namespace fs = std::filesystem;

namespace {

class DemoInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qxinstall_XXXXXX").string();
    // mkdtemp replaces the six X in the string's own buffer, so pattern holds the real folder name
    // only after this call. A failure here ends SetUp, and gtest then skips the test body.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    // The registry file a test sets lies inside work_, so the setting is dropped before the folder
    // is deleted.
    SetRegistryFile("");
    fs::remove_all(work_);
  }
  std::string work_;
};

TEST_F(DemoInstallTest, RegistryAndIniFilesPointAtTheInstallationAndServer) {
  TDemoInstallOptions options;
  options.ServerAddress = "10.1.2.3";
  options.ServerPort = 4211;
  options.Data.RepairCalls = 20;
  // The odd "/./" tail checks that WorkFolder comes back normalised, with a single slash at its
  // end.
  TDemoInstallation inst = LayOutDemoInstallation(work_ + "/./", options);
  EXPECT_EQ(inst.WorkFolder, work_ + "/");

  SetRegistryFile(inst.RegistryFile);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\QWL\\Halvorant"));
  EXPECT_EQ(reg.ReadString("ClientPath"), inst.ClientPath);
  EXPECT_EQ(reg.ReadString("ServerPath"), inst.ServerPath);
  EXPECT_TRUE(reg.ValueExists("ProfileType"));
  EXPECT_EQ(reg.ReadString("ProfileType"), "0");

  // Each ini read below passes a default that differs from the expected value, so an absent key
  // fails the test instead of passing unnoticed.
  TIniFile client(inst.ClientPath + "HalvorantC.ini");
  EXPECT_EQ(client.ReadString("Server Information", "ComputerName", ""), "10.1.2.3");
  EXPECT_EQ(client.ReadInteger("Server Information", "ServerPort", 0), 4211);
  EXPECT_EQ(client.ReadString("CodePage", "UICodePage", ""), "936");
  EXPECT_TRUE(client.ReadBool("Client Components", "SQLBuilderEnabled", false));
  TIniFile server(inst.ServerPath + "HalvorantS.ini");
  EXPECT_EQ(server.ReadString("DBE Setting", "MainDBName", ""), inst.DatabaseFile);
  EXPECT_EQ(server.ReadString("DBE Setting", "XXXXXX", "x"), "");  // the stored text of an empty password
  TIniFile userDef(inst.ClientPath + "UserDef.ini");
  // The expected name is a GB literal because the ini file holds GB bytes, not UTF-8, and the
  // comparison is byte by byte.
  EXPECT_EQ(userDef.ReadString("VoucherFormatDef", "QXTR17_E104", ""), "返厂格式"_gb);
  for (const char* folder : {"C_DATA", "Log", "C_PKG"}) EXPECT_TRUE(fs::is_directory(inst.ClientPath + folder)) << folder;
  TIniFile fax(inst.FaxConfigFile);
  // FaxPort was left alone, so its default 7170 must appear twice: as the port itself and inside
  // the address of Server1.
  EXPECT_EQ(fax.ReadInteger("Fax", "Port", 0), 7170);
  EXPECT_EQ(fax.ReadString("Server1", "Address", ""), "127.0.0.1:7170");
  EXPECT_TRUE(fs::is_directory(work_ + "/Fax/spool"));

  TSqliteDb db(inst.DatabaseFile);
  // Each repair call is one row in RMATA, so RepairCalls = 20 must count 20.
  EXPECT_EQ(db.Query("SELECT COUNT(*) FROM RMATA")[0][0].AsInteger(), 20);
}

TEST_F(DemoInstallTest, MailSettingsAskForTlsUnlessTheServerIsThisMachine) {
  struct Case {
    const char* server;
    const char* startTls;
  };
  for (const Case& c : {Case{"", "N"}, Case{"smtp://mail.demo.example:587", "Y"}, Case{"smtps://mail.demo.example", "Y"}}) {
    SCOPED_TRACE(c.server);
    TDemoInstallOptions options;
    if (c.server[0]) options.MailServer = c.server;
    // The cases share work_, so the second and third lay out over the files of the one before.
    options.Force = true;
    options.Data.RepairCalls = 1;
    TDemoInstallation inst = LayOutDemoInstallation(work_, options);
    EXPECT_EQ(inst.MailConfigFile, work_ + "/mail.ini");
    TIniFile mail(inst.MailConfigFile);
    EXPECT_EQ(mail.ReadString("SMTP", "Url", ""), c.server[0] ? c.server : "smtp://127.0.0.1:25");
    EXPECT_EQ(mail.ReadString("SMTP", "StartTls", ""), c.startTls);
    EXPECT_EQ(mail.ReadString("SMTP", "Sender", ""), "erp@demo.example");
    EXPECT_NE(DemoEnvironment(inst).find("export QX_MAIL_CONFIG="), std::string::npos);
  }
}

TEST_F(DemoInstallTest, LanguagePackagesInTheirCodePages) {
  TDemoInstallOptions options;
  options.Data.RepairCalls = 1;
  TDemoInstallation inst = LayOutDemoInstallation(work_, options);
  struct Case {
    const char* Folder;
    int CodePage;
    const char* Expected;  // UTF-8
  };
  for (const Case& c : {Case{"CHS", 936, "方案名称"}, Case{"CHT", 950, "方案名稱"}, Case{"ENG", 437, "Scheme"}}) {
    for (const std::string& base : {inst.ClientPath, inst.ServerPath}) {
      TDOMDocument doc;
      ASSERT_TRUE(doc.load(base + "MultiLanguage/" + c.Folder + "/TfrmBaseGene.Lng")) << c.Folder;
      TDOMNode node = doc.selectSingleNodeUtf8("//sProjectName");
      ASSERT_TRUE(node) << c.Folder;
      // The packages are stored in different code pages, but the DOM hands out wide text. Turning
      // that into UTF-8 lets one kind of literal serve all three languages.
      EXPECT_EQ(WideToUtf8(node.getAttribute(u"Msg")), c.Expected) << c.Folder;
    }
  }
}

TEST_F(DemoInstallTest, KeepsAnExistingDatabaseWhenAsked) {
  TDemoInstallOptions options;
  options.Data.RepairCalls = 3;
  TDemoInstallation inst = LayOutDemoInstallation(work_, options);
  {
    // The block ends this connection before the second layout opens the same file. Setting TA019
    // in all three rows marks them, so the count at the end tells whether they survived.
    TSqliteDb db(inst.DatabaseFile);
    db.ExecScript("UPDATE RMATA SET TA019 = '9'");
  }
  options.CreateDatabase = false;
  LayOutDemoInstallation(work_, options);
  TSqliteDb db(inst.DatabaseFile);
  EXPECT_EQ(db.Query("SELECT COUNT(*) FROM RMATA WHERE TA019 = '9'")[0][0].AsInteger(), 3);
}

// What the folder holds, as paths relative to it ("Data/" for a folder).
std::vector<std::string> Contents(const fs::path& folder) {
  // Only names are collected, so comparing two lists reveals entries added or removed, not changed
  // contents.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
  // Directory iteration has no defined order; without sorting, two lists of the same folder could
  // differ.
  std::sort(names.begin(), names.end());
  return names;
}

void Touch(const fs::path& path) {
  // An ofstream does not create folders, so the parents have to exist first.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST_F(DemoInstallTest, LaysOutOnlyOverNothingOrAnEarlierInstallationUnlessForced) {
  TDemoInstallOptions options;
  options.Data.RepairCalls = 1;
  // An empty folder passes, and so does one with demo.env, even with extra files inside Data or
  // the client's Log. A foreign name at the top level is refused despite demo.env, and Data
  // without demo.env is refused too.
  struct Case {
    std::vector<const char*> Files;  // what the folder holds before
    const char* Refusal;             // "" when the layout goes ahead
  } cases[] = {
      {{}, ""},
      {{"demo.env", "Data/demo.db", "Data/old.db", "Halvorant/Client/Log/today.log"}, ""},
      {{"demo.env", "registry.reg", "notes.txt"}, "holds \"notes.txt\", which is not part of a demo installation"},
      {{"Data/demo.db"}, "holds \"Data\" but no demo.env: not an earlier demo installation"},
  };
  for (const Case& c : cases) {
    fs::path work = fs::path(work_) / "w";
    fs::remove_all(work);
    fs::create_directories(work);
    for (const char* file : c.Files) Touch(work / file);
    const std::vector<std::string> before = Contents(work);
    if (*c.Refusal == '\0') {
      EXPECT_NO_THROW(LayOutDemoInstallation(work.string(), options)) << c.Files.size();
      continue;
    }
    try {
      LayOutDemoInstallation(work.string(), options);
      ADD_FAILURE() << c.Refusal;
    } catch (const EDemoFolderInUse& e) {
      EXPECT_EQ(e.Message(), "\"" + work.string() + "\" " + c.Refusal);
    }
    EXPECT_EQ(Contents(work), before) << c.Refusal;
    options.Force = true;
    TDemoInstallation inst = LayOutDemoInstallation(work.string(), options);
    // The options are shared by all cases. Left on, Force would let the next case through and its
    // refusal would never be thrown.
    options.Force = false;
    EXPECT_TRUE(fs::is_regular_file(inst.EnvFile)) << c.Refusal;
    for (const char* file : c.Files) EXPECT_TRUE(fs::exists(work / file)) << "forcing removes nothing: " << file;
  }
  Touch(fs::path(work_) / "file");
  EXPECT_THROW(LayOutDemoInstallation(work_ + "/file", options), EInOutError);
}

// The layouts load the join designer from the client's C_QWBIN folder.
TEST_F(DemoInstallTest, TheJoinDesignerIsLaidIntoTheClientsProgramFolder) {
  TDemoInstallOptions options;
  options.Data.RepairCalls = 1;
  const std::string library = work_ + "/built/JoinDesigner.so";
  Touch(library);
  // This overwrites the "x" from Touch, which was needed for the "built" folder, with a text that
  // can be recognised in the copy.
  std::ofstream(library, std::ios::binary) << "the library";
  options.JoinDesignerLibrary = library;
  TDemoInstallation inst = LayOutDemoInstallation(work_ + "/w", options);
  EXPECT_EQ(inst.JoinDesignerFile, inst.ClientPath + "C_QWBIN/JoinDesigner.so");
  std::ifstream in(inst.JoinDesignerFile, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "the library");

  options.JoinDesignerLibrary.clear();  // none: the folder is there, empty
  // A fresh folder is used, since "w" still holds the library copied by the first layout.
  inst = LayOutDemoInstallation(work_ + "/n", options);
  EXPECT_EQ(inst.JoinDesignerFile, "");
  EXPECT_TRUE(fs::is_directory(inst.ClientPath + "C_QWBIN"));
  EXPECT_TRUE(fs::is_empty(inst.ClientPath + "C_QWBIN"));

  options.JoinDesignerLibrary = work_ + "/built/NoSuch.so";  // a missing one: nothing written
  EXPECT_THROW(LayOutDemoInstallation(work_ + "/m", options), EInOutError);
  // Even the work folder is absent, so the library is checked before anything is created.
  EXPECT_FALSE(fs::exists(work_ + "/m"));
}

TEST_F(DemoInstallTest, SettingsToExportAreQuotedForTheShell) {
  TDemoInstallOptions options;
  options.Data.RepairCalls = 1;
  // The name holds a quote that would end a single-quoted string, and a variable and backticks
  // that double quotes would expand.
  const std::string folder = work_ + "/it's $HOME `id`";
  TDemoInstallation inst = LayOutDemoInstallation(folder, options);
  std::ifstream in(inst.EnvFile);
  std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(env, DemoEnvironment(inst));
  // The path travels in a variable, so the command line below needs no quoting of its own for this
  // awkward name.
  setenv("QX_TEST_ENV_FILE", inst.EnvFile.c_str(), 1);
  // env -i empties the environment, so the printed values can come only from the sourced file. The
  // outer shell expands QX_TEST_ENV_FILE before that happens and hands it on.
  FILE* sh = popen("env -i QX_TEST_ENV_FILE=\"$QX_TEST_ENV_FILE\" sh -c "
                   "'. \"$QX_TEST_ENV_FILE\" && printf %s \"$QX_REGISTRY|$QX_APPSERVER_DB|$QX_HOST_DB|$QX_FAX_CONFIG\"'",
                   "r");
  unsetenv("QX_TEST_ENV_FILE");
  ASSERT_NE(sh, nullptr);
  char buffer[1024] = {};
  // Both arguments are evaluated before the string is built, so fread has filled the buffer by
  // then.
  std::string got(buffer, fread(buffer, 1, sizeof buffer - 1, sh));
  pclose(sh);
  EXPECT_EQ(got, inst.RegistryFile + "|" + inst.DatabaseFile + "|" + inst.DatabaseFile + "|" + inst.FaxConfigFile);
  EXPECT_EQ(inst.RegistryFile, folder + "/registry.reg");
}

}  // namespace

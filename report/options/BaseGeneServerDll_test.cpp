// The call into a server-side controller library against the demo installation: the
// host in process, the download service on a loopback port, the maker's key made for
// the test, and controller libraries built with the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "demo/DemoInstall.h"
#include "platform/archive/ZipBuilder_testsupport.h"
#include "platform/crypto/Signing_testsupport.h"
#include "platform/net/HttpTestServer_testsupport.h"
#include "platform/sys/DynLibs.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Registry.h"
#include "report/options/BaseGene.h"
#include "services/host/Host.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which signing and comparing libraries depend on. A file that
// cannot be opened reads as ''.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gives each test its own temporary installation, signing key, download server, host and form.
// Tests arrange libraries with Publish (on the server) or Place (on disk), call Run, and then look
// at the form's error texts, the server's requests and the load markers.
class ServerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/qx_svrctl_XXXXXX";
    work_ = std::string(::mkdtemp(pattern)) + "/";
    inst_ = LayOutDemoInstallation(work_);
    ::setenv("QX_HOST_DB", inst_.DatabaseFile.c_str(), 1);
    ::setenv("TMPDIR", (work_ + "Data").c_str(), 1);
    // The temporary stream closes at the end of the statement, so the key is on disk before a test
    // needs it.
    std::ofstream(inst_.ClientPath + "UpdateKey.pem") << maker_.PublicKeyPem();
    WriteRegistry();
    host_ = std::make_unique<THost>(THostConfig{inst_.DatabaseFile});
    form_ = CreateForm<TfrmBaseGene>(nullptr);
    form_->Manager = Variant(host_->Manager());
    form_->ProductID = 3;
    package_ = inst_.ServerPath + "S_PKG/";
    echo_ = Read(SVRECHO_TESTLIB_PATH);
    // The markers are process-wide environment variables; one left by an earlier test would look
    // like a load in this one.
    for (const char* name : {"QX_SVRECHO_LOADED", "QX_SVRNOEXPORT_LOADED"}) ::unsetenv(name);
  }
  void TearDown() override {
    form_->Free();
    // The registry file lies inside work_, so it is let go before the folder is deleted.
    SetRegistryFile("");
    for (const char* name : {"QX_HOST_DB", "TMPDIR", "QX_SVRECHO_LOADED", "QX_SVRNOEXPORT_LOADED"}) ::unsetenv(name);
    fs::remove_all(work_);
  }

  void WriteRegistry(const std::string& updaterValues = "GoAhead=1\n") {
    // Truncating makes a repeated call replace the earlier values. The server's address is written
    // here because it is known only at run time.
    std::ofstream(inst_.RegistryFile, std::ios::trunc)
        << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=" << inst_.ClientPath
        << "\nServerPath=" << inst_.ServerPath << "\n[HKEY_LOCAL_MACHINE\\Software\\PLRN\\Kelbrintoz]\n"
        << "ServiceUrl=" << server_.Url("/updates") << "\n" << updaterValues;
    SetRegistryFile(inst_.RegistryFile);
  }
  void WorkFolders(const std::string& lines) {
    std::string path = inst_.ServerPath + "HalvorantS.ini";
    std::string ini = Read(path);
    // Replaces everything from the section header to the end of the file. The header must be
    // present, as replace throws when find returns npos.
    ini.replace(ini.find("[WorkDLLPath]"), std::string::npos, "[WorkDLLPath]\r\n" + lines);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << ini;
  }

  // The library published as the demo host describes it (QXT\qxtr17s.dll, stamp
  // 2024-03-01 12:00), in a signed packed file with its own signature inside.
  void Publish(const std::string& library) {
    TTestZip zip;
    zip.Add("qxtr17s.dll", library).Add("qxtr17s.dll.sig", maker_.Sign(library));
    zip.Write(work_ + "published.zip");
    // The packed file is read back so that the signature covers the very bytes that are served.
    std::string packed = Read(work_ + "published.zip");
    server_.Serve("/updates/QXT/qxtr17s.dll.zip", packed);
    server_.Serve("/updates/QXT/qxtr17s.dll.zip.sig", maker_.Sign(packed));
  }
  // A current library placed in a package folder, signed by `signer` (none when null).
  void Place(const std::string& folder, const std::string& library, const TTestSigningKey* signer) {
    std::ofstream(folder + "QXTR17S.DLL", std::ios::binary) << library;
    if (signer) std::ofstream(folder + "QXTR17S.DLL.sig", std::ios::binary) << signer->Sign(library);
    // Writing the file changes its time, so the stamp is set last. June 1 is later than the
    // published March 1, which makes the copy count as current.
    SetFileModified(folder + "QXTR17S.DLL", TDateTime(EncodeDate(2024, 6, 1).Value));
  }

  bool Run(const std::string& jobName = "ECHO", const std::string& mode = "a") {
    // "t4" goes to the parameter that RunServerController ignores, so it must not show up in an
    // echoed job.
    return form_->RunServerController(jobName, "QXTR17", "t1", "t2", "t3", "t4", mode, "t5",
                                      Variant::Of({1, "x"}), 7, "t6");
  }
  bool EchoLoaded() const { return ::getenv("QX_SVRECHO_LOADED") != nullptr; }

  std::string work_, package_, echo_;
  TDemoInstallation inst_;
  TTestSigningKey maker_;
  THttpTestServer server_;
  std::unique_ptr<THost> host_;
  TfrmBaseGene* form_ = nullptr;
};

TEST_F(ServerControllerTest, DownloadsChecksLoadsAndRunsTheLibrary) {
  Publish(echo_);
  EXPECT_TRUE(Run()) << form_->ErrorTexts;
  // The echo starts with the number of values, 12. Mode "a" arrives as "A", 3 is the product, 0
  // says the texts were not built, and 936 is the code page.
  EXPECT_EQ(form_->ErrorTexts, "12|ECHO|t1|t2|t3|t5|[1,x]|7|A|t6|3|0|936; ");
  EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/updates/QXT/qxtr17s.dll.zip", "/updates/QXT/qxtr17s.dll.zip.sig"}));
  EXPECT_EQ(Read(package_ + "qxtr17s.dll"), echo_);
  EXPECT_FALSE(MemoryFileMapped("QXTR17S.DLL"));

  // Now current: run again without a download, the short array for mode "b".
  form_->AddErrorText("");
  EXPECT_TRUE(Run("ECHO", "b"));
  // Seven values, without t1, the number, the mode, the texts flag and the code page; data now
  // stands before t5.
  EXPECT_EQ(form_->ErrorTexts, "7|ECHO|t2|t3|[1,x]|t5|t6|3; ");
  // Still the two requests of the first run.
  EXPECT_EQ(server_.Requests().size(), 2u);
  EXPECT_FALSE(MemoryFileMapped("QXTR17S.DLL"));
}

TEST_F(ServerControllerTest, EachPackageFolderIsLookedInAndTheS_PKGFolderIsRefreshed) {
  WorkFolders("A=PKG1\\\r\nB=S_PKG\\\r\nC=PKG3\\\r\n");
  for (const char* folder : {"PKG1", "PKG3"}) fs::create_directories(inst_.ServerPath + folder);
  Publish(echo_);
  // No folder holds the library yet, so the download goes to S_PKG although it is second in the
  // list.
  EXPECT_TRUE(Run()) << form_->ErrorTexts;
  EXPECT_TRUE(fs::exists(package_ + "qxtr17s.dll"));
  EXPECT_TRUE(fs::is_empty(inst_.ServerPath + "PKG1"));
  EXPECT_EQ(server_.Requests().size(), 2u);

  // A current copy in the third folder is found there, and nothing is fetched.
  fs::remove(package_ + "qxtr17s.dll");
  Place(inst_.ServerPath + "PKG3/", echo_, &maker_);
  // With the S_PKG copy removed, the search passes the first two folders and stops at PKG3.
  EXPECT_TRUE(Run()) << form_->ErrorTexts;
  EXPECT_EQ(server_.Requests().size(), 2u);
  EXPECT_FALSE(fs::exists(package_ + "qxtr17s.dll"));

  std::string path;
  TStringList none;
  // An empty list must return before the first folder is read.
  EXPECT_FALSE(form_->LocateServerDll("QXTR17", none, path));
}

TEST_F(ServerControllerTest, ALibraryWithoutTheExportIsReleased) {
  // The signature is valid, so the library passes the check, is loaded and fails only at the
  // export lookup.
  Place(package_, Read(SVRNOEXPORT_TESTLIB_PATH), &maker_);
  EXPECT_FALSE(Run());
  EXPECT_NE(form_->ErrorTexts.find("does not export GetSvrController"), std::string::npos) << form_->ErrorTexts;
  EXPECT_NE(::getenv("QX_SVRNOEXPORT_LOADED"), nullptr);
  // The marker above shows that the library was loaded; this shows that it is no longer mapped.
  EXPECT_FALSE(MemoryFileMapped("QXTR17S.DLL"));
}

TEST_F(ServerControllerTest, AControllerErrorIsRecordedAndItsMessageStillTaken) {
  Place(package_, echo_, &maker_);
  EXPECT_FALSE(Run("FAIL"));
  EXPECT_NE(form_->ErrorTexts.find("the job failed on purpose"), std::string::npos) << form_->ErrorTexts;
  // The echoed message is fetched after the failed run and joins the error text instead of
  // replacing it.
  EXPECT_NE(form_->ErrorTexts.find("12|FAIL|t1"), std::string::npos) << form_->ErrorTexts;
  EXPECT_FALSE(MemoryFileMapped("QXTR17S.DLL"));
}

TEST_F(ServerControllerTest, UncheckedCodeNeverRuns) {
  TTestSigningKey stranger;
  std::string changed = echo_;
  // One flipped bit leaves the size as it was but makes the original signature wrong.
  changed[changed.size() / 2] ^= 1;
  struct {
    const char* what;
    const char* reason;
    std::function<void()> arrange;
  } const cases[] = {
      {"no signature", "is missing", [&] { Place(package_, echo_, nullptr); }},
      {"another key's signature", "does not match", [&] { Place(package_, echo_, &stranger); }},
      {"changed after signing", "does not match",
       [&] {
         Place(package_, echo_, &maker_);
         std::ofstream(package_ + "QXTR17S.DLL", std::ios::binary | std::ios::trunc) << changed;
         // The rewrite changed the file time; without the later stamp the updater could try a
         // download instead of leaving the file to the signature check.
         SetFileModified(package_ + "QXTR17S.DLL", TDateTime(EncodeDate(2024, 6, 1).Value));
       }},
      {"no public key installed", "No public key",
       [&] {
         Place(package_, echo_, &maker_);
         // The key is not put back, so this case has to stay last.
         fs::remove(inst_.ClientPath + "UpdateKey.pem");
       }},
  };
  for (const auto& c : cases) {
    form_->AddErrorText("");
    c.arrange();
    EXPECT_FALSE(Run()) << c.what;
    EXPECT_NE(form_->ErrorTexts.find("not loaded"), std::string::npos) << c.what << ": " << form_->ErrorTexts;
    EXPECT_NE(form_->ErrorTexts.find(c.reason), std::string::npos) << c.what << ": " << form_->ErrorTexts;
    EXPECT_FALSE(EchoLoaded()) << c.what;
    // Place with a null signer leaves an existing signature file alone, so it is removed between
    // cases.
    fs::remove(package_ + "QXTR17S.DLL.sig");
  }
  // The copies counted as current, so the refusals came from the signature check and not from a
  // download.
  EXPECT_TRUE(server_.Requests().empty());
  std::string log;
  for (const auto& entry : fs::directory_iterator(inst_.ClientPath + "Log"))
    if (entry.path().filename().string().rfind("Alert_BaseGene_", 0) == 0) log += Read(entry.path());
  EXPECT_NE(log.find("not loaded"), std::string::npos);
}

TEST_F(ServerControllerTest, AnUpdaterFailureLoadsNothing) {
  Place(package_, echo_, &maker_);
  // January 1 is older than the published March 1, so a download is attempted, and this test has
  // published nothing to fetch.
  SetFileModified(package_ + "QXTR17S.DLL", TDateTime(EncodeDate(2024, 1, 1).Value));
  EXPECT_FALSE(Run());
  EXPECT_NE(form_->ErrorTexts.find("DownLoad new file["), std::string::npos) << form_->ErrorTexts;
  // The copy on disk is properly signed, yet a failed refresh keeps it from being loaded.
  EXPECT_FALSE(EchoLoaded());
}

}  // namespace

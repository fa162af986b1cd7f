/*
 * Tests the updater from the inside out: descriptor parsing and name building as plain functions,
 * CompareFile by itself, then whole updates through UpdateFileFromDescriptor against a loopback
 * service. UpdaterTest puts an old library into the scratch folder; a test then publishes or
 * scripts a reply, runs an update and looks at the message, the library's bytes, the requests the
 * server saw or the updater's log. Set rewrites the registry that the next update reads, so a
 * changed setting has to come before the call it is meant for.
 */
#include "foundation/QWDownLoadNewFileU.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "foundation/UpdaterFixture_testsupport.h"
#include "platform/net/HttpsTestServer_testsupport.h"
#include "platform/sys/Paths.h"
#include "platform/ui/DialogRecorder_testsupport.h"

namespace {

namespace fs = std::filesystem;

using UpdaterLog = AlertLogFixture;

// The host key points at C:\Client, which is root_/Client on disk, so a log sent to the host's
// folder would show up there. The process id in the name keeps runs that share the executable's
// folder apart, and period M shortens the date in the file name to 202403.
TEST_F(UpdaterLog, AlwaysWritesUnderTheExecutable) {
  SetHostKey("C:\\Client\\", "");
  const std::string name = "qx_updater_" + std::to_string(::getpid());
  std::string file = ExeFolder() + "Log/Alert_" + name + "_202403.log";
  EXPECT_TRUE(WriteUpdaterLog(name, "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH", "M"));
  EXPECT_EQ(ReadFile(file), "[2024/03/05 14:07:09:045] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH\r\n");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/Client/Log"));
  std::filesystem::remove(file);
}

// Each row gives a descriptor, its stamp and its folder. The order of the two parts is free, and a
// tag wins over a quoted value even when it comes second. An unclosed tag yields nothing, while an
// unclosed quote runs on to the next one, so the stamp swallows the text up to the quote that
// opens the path. In the row with byte B1 the first backslash is the second half of a two-byte
// character and the next one is the delimiter.
TEST(UpdateDescriptor, TagAndQuotedFormsGiveTheSameValues) {
  struct {
    const char* descriptor;
    const char* modify;
    const char* folder;
  } const cases[] = {
      {"<Modify>20240301120000</Modify><Path>QXT\\qxtr17s.dll</Path>", "20240301120000", "QXT\\"},
      {"Modify = '20240301120000' Path = 'QXT\\qxtr17s.dll'", "20240301120000", "QXT\\"},
      {"<Path>D:\\Pkg\\Sub\\a.dll</Path><Modify>1</Modify>", "1", "D:\\Pkg\\Sub\\"},
      {"Path = 'D:a.dll'", "", "D:"},
      {"<Modify>20240301120000</Modify>", "20240301120000", ""},
      {"<Modify>20240301120000<Path>QXT\\a.dll</Path>", "", "QXT\\"},
      {"<Modify>20240301120000</Modify><Path>QXT\\a.dll", "20240301120000", ""},
      {"Modify = '20240301120000 Path = 'QXT\\a.dll'", "20240301120000 Path = ", "QXT\\"},
      {"<Modify>1</Modify>Modify = '2'", "1", ""},
      {"Modify = '2'<Modify>1</Modify>", "1", ""},
      {"<Path>\xB1\\\\a.dll</Path>", "", "\xB1\\\\"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    TUpdateDescriptor d = ParseUpdateDescriptor(c.descriptor);
    EXPECT_EQ(d.Modify, c.modify) << c.descriptor;
    EXPECT_EQ(d.PathFolder, c.folder) << c.descriptor;
  }
}

TEST(UpdateDescriptor, RemoteNamesAndTheirUrls) {
  EXPECT_EQ(NormalizeFolder("  QXT "), "QXT\\");
  EXPECT_EQ(NormalizeFolder("QXT\\"), "QXT\\");
  EXPECT_EQ(NormalizeFolder("\xB1\\"), "\xB1\\\\");  // a trail byte is no delimiter
  EXPECT_EQ(NormalizeFolder("   "), "");
  EXPECT_EQ(UpdateRemoteName("QXT\\", "C:\\Halvorant\\Server\\S_PKG\\QXTR17S.DLL"), "QXT\\qxtr17s.dll.zip");
  EXPECT_EQ(UpdateRemoteName("", "/srv/S_PKG/QXTR17S.DLL"), "qxtr17s.dll.zip");

  // The slash that ends the base is not doubled.
  EXPECT_EQ(UpdateRemoteUrl("https://updates.example.com/svc/", "QXT\\qxtr17s.dll.zip"),
            "https://updates.example.com/svc/QXT/qxtr17s.dll.zip");
  // Blanks around the base and the leading backslash fall away; # and ? are encoded because bare
  // they would start a fragment or a query.
  EXPECT_EQ(UpdateRemoteUrl(" https://u.example.com ", "\\My Pkg\\a#b?.zip"), "https://u.example.com/My%20Pkg/a%23b%3F.zip");
  // Backslash separates segments, so a slash belongs to the name and becomes %2F; the two bytes of
  // the GB character are encoded one by one.
  EXPECT_EQ(UpdateRemoteUrl("https://u.example.com", "\xB0\xFC/x.zip"), "https://u.example.com/%B0%FC%2Fx.zip");
  for (const char* remote : {"..\\a.zip", "QXT\\..\\..\\a.zip", "QXT\\.\\a.zip"})
    EXPECT_THROW(UpdateRemoteUrl("https://u.example.com", remote), EConvertError) << remote;
}

class UpdaterTest : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    // The target is upper case and the packed entry lower case, so an update has to match the
    // names without regard to case.
    target_ = root_ + "/Halvorant/Server/S_PKG/QXTR17S.DLL";
    Put("Halvorant/Server/S_PKG/QXTR17S.DLL", "old library");
    // Noon on 1 January 2024 lies before the stamp that Update sends by default, so the library
    // counts as outdated.
    SetFileModified(target_, Stamp(2024, 1, 1));
    // The .sig entry is ordinary content to be unpacked; the signature that gets checked is served
    // beside the zip.
    good_.Add("qxtr17s.dll", "new library").Add("qxtr17s.dll.sig", "its signature");
  }
  static TDateTime Stamp(int year, int month, int day, int hour = 12) {
    // A TDateTime counts days, so noon adds 0.5 to the date.
    return TDateTime(EncodeDate(year, month, day).Value + EncodeTime(hour, 0, 0, 0).Value);
  }
  bool Update(std::string& message, bool interactive = false, const std::string& stamp = "20240301120000") {
    return UpdateFileFromDescriptor("<Modify>" + stamp + "</Modify><Path>QXT\\qxtr17s.dll</Path>", target_, message,
                                    interactive);
  }
  TDateTime TargetTime() const {
    std::int64_t size = 0;
    TDateTime modified;
    GetFileInfo(target_, size, modified);
    return modified;
  }

  std::string target_;
  TTestZip good_;
  const std::string remote_ = "QXT\\qxtr17s.dll.zip";
};

TEST_F(UpdaterTest, CompareFileWantsMissingAndOlderFiles) {
  TQWDownLoad loader;
  EXPECT_FALSE(loader.CompareFile("", target_));
  // A blank stamp decides before the file is looked for, so even a missing file is not wanted.
  EXPECT_FALSE(loader.CompareFile("  ", root_ + "/missing.dll"));
  EXPECT_TRUE(loader.CompareFile("20240101120000", root_ + "/missing.dll"));
  // The file's time is 12:00:00: a stamp one second later asks for a download, an equal one does
  // not.
  EXPECT_TRUE(loader.CompareFile("20240101120001", target_));
  EXPECT_FALSE(loader.CompareFile("20240101120000", target_));
  EXPECT_FALSE(loader.CompareFile("20231231235959", target_));
  // In turn: too short, month 13, 30 February, hour 24 with minute 60, a trailing letter, and a
  // sign that a lenient number parser would accept although the length is right.
  for (const char* stamp : {"2024", "20241301120000", "20240230120000", "20240101246000", "2024010112000x", "+2024010112000"})
    EXPECT_THROW(loader.CompareFile(stamp, target_), EConvertError) << stamp;
}

TEST_F(UpdaterTest, ACurrentFileOrASwitchThatIsOffNeedsNothing) {
  // The old text shows that a successful call clears the message.
  std::string message = "left over";
  EXPECT_TRUE(Update(message, false, "20231201000000"));
  EXPECT_EQ(message, "");
  EXPECT_TRUE(Update(message, false, ""));
  Set("GoAhead", " 0 ");
  EXPECT_TRUE(Update(message));
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(UpdaterLogLines(), 0);
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library");

  std::string log = ExeFolder() + "Log/Alert_QWDownLoadNewFileU_20240305.log";
  // The line about the missing key does not name the scratch folder, so UpdaterLogLines would not
  // count it; all line ends are counted instead.
  auto lines = [&] {
    std::string text = ReadFile(log);
    return std::count(text.begin(), text.end(), '\n');
  };
  auto before = lines();
  WriteRegistry(false);
  EXPECT_TRUE(Update(message));
  // At least one more line, not exactly one, because the log lies outside the scratch folder and
  // other runs may write to it too.
  EXPECT_GE(lines(), before + 1);
  EXPECT_NE(ReadFile(log).find("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH"), std::string::npos);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdaterTest, FailuresThenRetryGiveOneDialogEachThenTheUnpackedFile) {
  Publish(remote_, good_, &maker_);
  std::string path = RemotePath(remote_);
  std::string zip = TTestZip::Read(root_ + "/published.zip");
  // Replies are used up in order: two failures, each answered with Retry, then the zip, so the
  // third attempt succeeds without a dialog.
  server_.Script(path, {TTestReply::Status404(), TTestReply::Status404(), TTestReply::Ok(zip)});
  TDialogRecorder dialogs;
  dialogs.Answer(mbRetry);
  dialogs.Answer(mbRetry);
  std::string message;
  EXPECT_TRUE(Update(message, true)) << message;
  EXPECT_EQ(message, "");
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(dialogs.Last().Type, mtError);
  ASSERT_EQ(dialogs.Last().Buttons.size(), 2u);
  EXPECT_EQ(dialogs.Last().Buttons[0].Button, mbAbort);
  EXPECT_EQ(dialogs.Last().Buttons[1].Button, mbRetry);
  EXPECT_EQ(dialogs.Last().Text.rfind("DownLoad new file[" + target_ + "] failed. ", 0), 0u) << dialogs.Last().Text;
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "new library");
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/qxtr17s.dll.sig"), "its signature");
  EXPECT_FALSE(fs::exists(root_ + "/Halvorant/Server/S_PKG/qxtr17s.dll"));  // replaced, not doubled
  // The file takes the descriptor's stamp as its time; that is what makes the second update below
  // find it current.
  EXPECT_EQ(TargetTime(), Stamp(2024, 3, 1));
  // Three requests for the zip and one for its signature, which is not asked for until a download
  // has succeeded.
  EXPECT_EQ(server_.Requests(), (std::vector<std::string>{path, path, path, path + ".sig"}));
  EXPECT_TRUE(TempFolderEmpty());
  EXPECT_EQ(UpdaterLogLines(), 0);

  // Now current: nothing more is fetched.
  EXPECT_TRUE(Update(message, true));
  EXPECT_EQ(server_.Requests().size(), 4u);
}

TEST_F(UpdaterTest, ADownloadFailureWithoutRetryFailsWithItsText) {
  // Ten bytes are announced and the connection ends after three, so a short body has to count as a
  // failed download.
  TTestReply cut = TTestReply::Ok("0123456789");
  cut.CutAfter = 3;
  server_.Script(RemotePath(remote_), {cut});
  std::string message;
  {
    // The recorder is here to prove that a call that is not interactive opens no dialog.
    TDialogRecorder dialogs;
    EXPECT_FALSE(Update(message));
    EXPECT_EQ(dialogs.Count(), 0);
  }
  EXPECT_EQ(message.rfind("DownLoad new file[" + target_ + "] failed. Download of http://127.0.0.1:", 0), 0u) << message;
  EXPECT_EQ(UpdaterLogLines(), 1);

  TDialogRecorder dialogs;
  dialogs.Answer(mbAbort);
  EXPECT_FALSE(Update(message, true));
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Text, message);
  EXPECT_EQ(UpdaterLogLines(), 2);
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library");
  EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(UpdaterTest, ANetworkTargetIsRefusedBeforeAnyRequest) {
  std::string message;
  EXPECT_FALSE(UpdateFileFromDescriptor("<Modify>20240301120000</Modify>", "\\\\server\\pkg\\QXTR17S.DLL", message, true));
  EXPECT_EQ(message, "Net File can't update![\\\\server\\pkg\\QXTR17S.DLL]");
  // With an empty stamp there is nothing to update, and this is decided before the network path is
  // refused.
  EXPECT_TRUE(UpdateFileFromDescriptor("<Modify></Modify>", "\\\\server\\pkg\\QXTR17S.DLL", message, true));
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdaterTest, MissingSettingsAreNamed) {
  std::string message;
  Set("ServiceUrl", "");
  EXPECT_FALSE(Update(message));
  EXPECT_NE(message.find("ServiceUrl"), std::string::npos) << message;
  Set("ServiceUrl", server_.Url("/updates"));
  // A key that cannot be read is reported before anything is fetched, as the empty request list
  // shows.
  Set("PublicKeyFile", "C:\\Halvorant\\Client\\NoSuchKey.pem");
  EXPECT_FALSE(Update(message));
  EXPECT_NE(message.find("NoSuchKey.pem"), std::string::npos) << message;
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UpdaterTest, AStalledServiceFailsWithinTheConfiguredBound) {
  TTestReply stall = TTestReply::Ok("never");
  stall.Stall = true;
  server_.Script(RemotePath(remote_), {stall});
  Set("StallTimeout", "1");
  auto start = std::chrono::steady_clock::now();
  std::string message;
  EXPECT_FALSE(Update(message));
  // Far wider than the one second configured, so a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_NE(message.find("DownLoad new file["), std::string::npos) << message;
}

TEST_F(UpdaterTest, APackedFileWithoutItsSignatureIsNotUnpacked) {
  // A working key, but not the one installed as UpdateKey.pem.
  TTestSigningKey stranger;
  TTestZip changed;
  changed.Add("qxtr17s.dll", "changed library");
  struct {
    const char* what;
    const TTestSigningKey* signer;
    const char* reason;
  } const cases[] = {
      {"no signature", nullptr, "could not be fetched"},
      {"another key's signature", &stranger, "does not match"},
  };
  for (const auto& c : cases) {
    Publish(remote_, good_, c.signer);
    std::string message;
    EXPECT_FALSE(Update(message)) << c.what;
    // The signature is checked after the download, so its failures are reported under the unzip
    // text.
    EXPECT_EQ(message.rfind("Unzip new file[" + target_ + "] failed. ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library") << c.what;
    EXPECT_TRUE(TempFolderEmpty()) << c.what;
  }
  // A signature over other bytes than those served.
  Publish(remote_, changed, &maker_);
  // Sign before the next Publish, which overwrites published.zip with the good archive.
  std::string signature = maker_.Sign(TTestZip::Read(root_ + "/published.zip"));
  Publish(remote_, good_, nullptr);
  server_.Serve(RemotePath(remote_) + ".sig", signature);
  std::string message;
  EXPECT_FALSE(Update(message));
  EXPECT_NE(message.find("does not match"), std::string::npos) << message;

  fs::remove(root_ + "/Halvorant/Client/UpdateKey.pem");
  // Zip and signature match again, so the removed key is the one thing left to fail on.
  Publish(remote_, good_, &maker_);
  EXPECT_FALSE(Update(message));
  EXPECT_NE(message.find("UpdateKey.pem"), std::string::npos) << message;
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library");
}

TEST_F(UpdaterTest, ASignedButHostileArchiveLeavesTheOldLibrary) {
  TTestZip hostile;
  // The maker's signature is valid, so the refusal has to come from unpacking. From S_PKG the
  // second name climbs to Halvorant and down to Client/UpdateKey.pem, and the library entry before
  // it must not stay behind either.
  hostile.Add("qxtr17s.dll", "new library").Add("../../Client/UpdateKey.pem", "attacker key");
  Publish(remote_, hostile, &maker_);
  std::string message;
  EXPECT_FALSE(Update(message));
  EXPECT_EQ(message.rfind("Unzip new file[" + target_ + "] failed. ", 0), 0u) << message;
  EXPECT_NE(message.find("\"..\""), std::string::npos) << message;
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library");
  EXPECT_EQ(Get("Halvorant/Client/UpdateKey.pem"), maker_.PublicKeyPem());

  TTestZip other;
  other.Add("readme.txt", "no library");
  Publish(remote_, other, &maker_);
  // With the old file gone, neither the folder nor the archive has the library.
  fs::remove(target_);
  EXPECT_FALSE(Update(message));
  EXPECT_NE(message.find("holds no QXTR17S.DLL"), std::string::npos) << message;
}

TEST_F(UpdaterTest, WindowsPathsAndHttpsTrustedThroughTheCaFile) {
  std::string site = root_ + "/site";
  // Publish would serve from the plain HTTP server, so zip and signature are laid out as files for
  // the HTTPS one.
  good_.Write(root_ + "/published.zip");
  std::string zip = TTestZip::Read(root_ + "/published.zip");
  Put("site/QXT/qxtr17s.dll.zip", zip);
  Put("site/QXT/qxtr17s.dll.zip.sig", maker_.Sign(zip));
  THttpsTestServer https(site);
  Set("ServiceUrl", https.Url("/"));
  std::string message;
  // The lower-case s_pkg has to lead to the existing S_PKG folder on a disk that tells case apart.
  const std::string target = "C:\\Halvorant\\Server\\s_pkg\\qxtr17s.dll";
  const std::string descriptor = "Modify = '20240301120000' Path = 'QXT\\qxtr17s.dll'";
  // No CaFile is set yet, so the test server's certificate is not accepted.
  EXPECT_FALSE(UpdateFileFromDescriptor(descriptor, target, message, false));
  EXPECT_NE(message.find("certificate"), std::string::npos) << message;
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "old library");

  fs::copy_file(https.CertificateFile(), root_ + "/Halvorant/Client/service-ca.pem");
  Set("CaFile", "C:\\Halvorant\\Client\\service-ca.pem");
  EXPECT_TRUE(UpdateFileFromDescriptor(descriptor, target, message, false)) << message;
  EXPECT_EQ(Get("Halvorant/Server/S_PKG/QXTR17S.DLL"), "new library");
  EXPECT_EQ(TargetTime(), Stamp(2024, 3, 1));
}

}  // namespace

#pragma once
// Test support for the file updater: drive C: is a scratch folder (AlertLogFixture) with
// the host installed in C:\Halvorant\Client and C:\Halvorant\Server, the maker's public
// key installed as C:\Halvorant\Client\UpdateKey.pem, a download service on a loopback
// port, and a temporary folder of the test's own. Packed files are published signed,
// and the updater's switch is on with ServiceUrl naming the service.
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "foundation/AlertLogFixture_testsupport.h"
#include "platform/archive/ZipBuilder_testsupport.h"
#include "platform/crypto/Signing_testsupport.h"
#include "platform/net/HttpTestServer_testsupport.h"
#include "platform/sys/Paths.h"

class UpdaterFixture : public AlertLogFixture {
 protected:
  void SetUp() override {
    AlertLogFixture::SetUp();
    for (const char* folder : {"/Halvorant/Client", "/Halvorant/Server/S_PKG", "/tmp"})
      std::filesystem::create_directories(root_ + folder);
    ::setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    Put("Halvorant/Client/UpdateKey.pem", maker_.PublicKeyPem());
    settings_ = {{"GoAhead", "1"}, {"ServiceUrl", server_.Url("/updates/")}};
    WriteRegistry();
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    AlertLogFixture::TearDown();
  }

  // The registry: the host key and the updater's key with `settings_` (no key at all
  // when `withUpdaterKey` is false).
  void WriteRegistry(bool withUpdaterKey = true) {
    std::ofstream out(root_ + "/registry.txt");
    out << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=C:\\Halvorant\\Client\\\n"
        << "ServerPath=C:\\Halvorant\\Server\\\n";
    if (!withUpdaterKey) return;
    out << "[HKEY_LOCAL_MACHINE\\Software\\PLRN\\Kelbrintoz]\n";
    for (const auto& [name, value] : settings_) out << name << "=\"" << value << "\"\n";
  }
  void Set(const std::string& name, const std::string& value) {
    settings_[name] = value;
    WriteRegistry();
  }

  void Put(const std::string& relative, const std::string& bytes) {
    std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const { return ReadFile(root_ + "/" + relative); }

  // Serves `zip` as the packed file of remote name `remote` ("QXT\qxtr17s.dll.zip"), with
  // its signature by `signer` (none when null).
  void Publish(const std::string& remote, const TTestZip& zip, const TTestSigningKey* signer) {
    std::string file = root_ + "/published.zip";
    zip.Write(file);
    std::string bytes = TTestZip::Read(file);
    std::string path = RemotePath(remote);
    server_.Serve(path, bytes);
    if (signer) server_.Serve(path + ".sig", signer->Sign(bytes));
  }
  std::string RemotePath(const std::string& remote) const {
    std::string path = "/updates/" + remote;
    for (char& c : path)
      if (c == '\\') c = '/';
    return path;
  }

  // The updater's alert lines that name this test's scratch folder.
  int UpdaterLogLines() const {
    std::string log = ReadFile(ExeFolder() + "Log/Alert_QWDownLoadNewFileU_20240305.log");
    int count = 0;
    for (std::size_t at = log.find(root_); at != std::string::npos; at = log.find(root_, at + 1)) ++count;
    return count;
  }
  bool TempFolderEmpty() const { return std::filesystem::is_empty(root_ + "/tmp"); }

  TTestSigningKey maker_;
  THttpTestServer server_;
  std::map<std::string, std::string> settings_;
};

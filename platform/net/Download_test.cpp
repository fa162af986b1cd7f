/*
 * Runs real downloads against loopback servers and checks both the reported reason and what is
 * left on disk. The HTTP server plays scripted replies, including broken ones, and records the
 * paths asked for, which shows whether a refused URL or redirect caused a request. The HTTPS
 * server has its own certificate, so the same URL fails or works depending on the CA file given.
 */
#include "platform/net/Download.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/HttpTestServer_testsupport.h"
#include "platform/net/HttpsTestServer_testsupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DownloadUrl, PlainHttpOnlyTowardsThisMachine) {
  struct {
    const char* url;
    bool allowed;
  } const cases[] = {
      {"https://updates.example.com/QXT/qxtr17s.dll.zip", true},
      {"http://127.0.0.1:8080/a.zip", true},
      {"http://127.1.2.3/a.zip", true},
      {"http://localhost/a.zip", true},
      {"http://[::1]:81/a.zip", true},
      {"http://updates.example.com/a.zip", false},
      {"http://10.0.0.1/a.zip", false},
      {"http://127.0.0.1.example.com/a.zip", false},
      {"ftp://127.0.0.1/a.zip", false},
      {"file:///etc/passwd", false},
      {"updates.example.com/a.zip", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadUrlRefusal(c.url).empty(), c.allowed) << c.url;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder, an
// empty request log and no scripts.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qx_download_XXXXXX";
    folder_ = ::mkdtemp(pattern);
    file_ = folder_ + "/got.zip";
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The failure's text; '' when the download worked.
  std::string Failure(const std::string& url, const TDownloadOptions& options = {}) {
    try {
      DownloadToFile(url, file_, options);
      return {};
    } catch (const ENetError& failure) {
      return failure.Message();
    }
  }

  std::string folder_, file_;
  THttpTestServer server_;
};

TEST_F(DownloadTest, WritesTheBodyForItsOwnerOnly) {
  std::string body(200000, '\0');
  // Since 7 is odd, i * 7 runs through all 256 byte values, zero and line ends among them, so any
  // text conversion would show. At 200000 bytes the body also exceeds what libcurl passes in one
  // call, so WriteBody has to append several chunks.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server_.Serve("/QXT/qxtr17s.dll.zip", body);
  ASSERT_EQ(Failure(server_.Url("/QXT/qxtr17s.dll.zip")), "");
  EXPECT_EQ(Read(file_), body);
  struct stat st;
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(file_ + ".part"));
}

TEST_F(DownloadTest, FaultsFailWithTheReasonAndLeaveTheFileAsItWas) {
  std::string big(5000, 'x');
  TTestReply cut = TTestReply::Ok("0123456789");
  // Declares 10 bytes and sends 4, so libcurl sees the connection close with 6 still due.
  cut.CutAfter = 4;
  TTestReply undeclared = TTestReply::Ok(big);
  // With no declared length, only the count in WriteBody can notice that 5000 bytes pass the bound
  // of 4096; "/big" is stopped by its declared length.
  undeclared.DeclareLength = false;
  server_.Script("/missing", {TTestReply::Status404()});
  server_.Script("/cut", {cut});
  server_.Script("/big", {TTestReply::Ok(big)});
  server_.Script("/big-undeclared", {undeclared});
  server_.Script("/to-plain", {TTestReply::Redirect(server_.Url("/plain"))});
  server_.Serve("/plain", "plain");
  TDownloadOptions options;
  options.MaxBytes = 4096;
  struct {
    const char* path;
    const char* reason;
  } const cases[] = {
      {"/missing", "404"},
      {"/cut", "transfer closed"},
      {"/big", "larger than 4096 bytes"},
      {"/big-undeclared", "larger than 4096 bytes"},
      {"/to-plain", "http"},
  };
  // Gives each failing case an existing target that must survive unchanged.
  std::ofstream(file_) << "old";
  for (const auto& c : cases) {
    std::string failure = Failure(server_.Url(c.path), options);
    EXPECT_NE(failure.find(c.reason), std::string::npos) << c.path << ": " << failure;
    EXPECT_NE(failure.find(c.path), std::string::npos) << "names the URL: " << failure;
    EXPECT_EQ(Read(file_), "old") << c.path;
    EXPECT_FALSE(fs::exists(file_ + ".part")) << c.path;
  }
  // The redirect was refused, not followed.
  for (const std::string& request : server_.Requests()) EXPECT_NE(request, "/plain");
}

TEST_F(DownloadTest, RefusedUrlsMakeNoRequest) {
  // The refusal comes before the partial file is created, so neither a request nor a file may
  // appear.
  EXPECT_NE(Failure("http://192.0.2.1/a.zip").find("plain HTTP"), std::string::npos);
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(DownloadTest, AStalledReplyEndsWithinTheBound) {
  TTestReply stall = TTestReply::Ok("never sent");
  stall.Stall = true;
  server_.Script("/stall", {stall});
  TDownloadOptions options;
  // One second without data should end the transfer; the total of three is a second limit. The 20
  // seconds checked below leave room for a slow machine.
  options.Bounds.LowSpeedSeconds = 1;
  options.Bounds.TotalSeconds = 3;
  auto start = std::chrono::steady_clock::now();
  std::string failure = Failure(server_.Url("/stall"), options);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_NE(failure.find("/stall"), std::string::npos) << failure;
  EXPECT_LT(elapsed, std::chrono::seconds(20));
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(DownloadTest, HttpsIsTrustedOnlyThroughItsCertificate) {
  std::string site = folder_ + "/site";
  fs::create_directories(site);
  std::ofstream(site + "/a.zip", std::ios::binary) << "zip bytes";
  THttpsTestServer https(site);
  TDownloadOptions untrusted;
  // With no CA file the system's certificates apply, and the server's self-signed one is not among
  // them.
  EXPECT_NE(Failure(https.Url("/a.zip"), untrusted).find("certificate"), std::string::npos);
  EXPECT_FALSE(fs::exists(file_));

  TDownloadOptions trusted;
  // A self-signed certificate is its own issuer, so giving it as the CA file is enough for the
  // check to pass.
  trusted.CaFile = https.CertificateFile();
  ASSERT_EQ(Failure(https.Url("/a.zip"), trusted), "");
  EXPECT_EQ(Read(file_), "zip bytes");

  // A plain-HTTP start may lead to HTTPS, and the checks hold there too.
  server_.Script("/to-https", {TTestReply::Redirect(https.Url("/a.zip"))});
  // Removed so that the bytes read next can come only from the redirected download.
  fs::remove(file_);
  ASSERT_EQ(Failure(server_.Url("/to-https"), trusted), "");
  EXPECT_EQ(Read(file_), "zip bytes");
  EXPECT_NE(Failure(server_.Url("/to-https"), untrusted).find("certificate"), std::string::npos);
}

}  // namespace

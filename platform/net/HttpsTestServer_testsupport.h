#pragma once
// Test support (header only): an HTTPS server on a loopback port (`openssl s_server
// -WWW`) serving the files of a folder, with a certificate for 127.0.0.1 made for the
// test. The certificate and its key live beside the folder, never inside it.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sys/ChildProcess.h"

class THttpsTestServer {
 public:
  explicit THttpsTestServer(const std::string& siteFolder) : tlsFolder_(siteFolder + ".tls/") {
    std::filesystem::create_directories(tlsFolder_);
    TChildProcess request(kOpenSsl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                     "-nodes", "-keyout", tlsFolder_ + "key.pem", "-out", CertificateFile(), "-days",
                                     "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (request.Wait() != 0) throw std::runtime_error("cannot make a certificate: " + request.Text(TChildProcess::Err));
    server_ = std::make_unique<TChildProcess>(
        kOpenSsl,
        std::vector<std::string>{"s_server", "-WWW", "-accept", "127.0.0.1:0", "-cert", CertificateFile(),
                                 "-key", tlsFolder_ + "key.pem"},
        siteFolder);
    for (std::string line; (line = server_->ReadLine()).size();) {
      if (line.rfind("ACCEPT 127.0.0.1:", 0) == 0) {
        port_ = std::stoi(line.substr(17));
        break;
      }
    }
    if (port_ == 0) throw std::runtime_error("the HTTPS server did not start");
  }
  ~THttpsTestServer() {
    server_.reset();
    std::filesystem::remove_all(tlsFolder_);
  }
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  // The certificate that makes the server trusted when given as the CA file.
  std::string CertificateFile() const { return tlsFolder_ + "cert.pem"; }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static constexpr const char* kOpenSsl = "/usr/bin/openssl";
  std::string tlsFolder_;
  std::unique_ptr<TChildProcess> server_;
  int port_ = 0;
};

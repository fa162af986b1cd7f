#pragma once
// Test support for the alert-log writers: a scratch folder mapped as drive C:, a
// registry file in it and a fixed clock (2024-03-05 14:07:09.045).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/sys/Unprivileged_testsupport.h"

class AlertLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qx_alert_XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("QX_DRIVE_C", root_.c_str(), 1);
    SetRegistryFile(root_ + "/registry.txt");
    SetClock([] { return TDateTime(EncodeDate(2024, 3, 5).Value + EncodeTime(14, 7, 9, 45).Value); });
  }
  void TearDown() override {
    SetClock({});
    SetRegistryFile("");
    ::unsetenv("QX_DRIVE_C");
    std::filesystem::remove_all(root_);
  }

  // The host key with these values ("" leaves a value out); no call: no key at all.
  void SetHostKey(const std::string& clientPath, const std::string& serverPath) {
    std::ofstream out(root_ + "/registry.txt");
    out << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\n";
    if (!clientPath.empty()) out << "ClientPath=" << clientPath << "\n";
    if (!serverPath.empty()) out << "ServerPath=" << serverPath << "\n";
  }

  // `write` as an unprivileged user, with the scratch folder open to it.
  bool AsUnprivileged(const std::function<bool()>& write) {
    ::chmod(root_.c_str(), 0755);
    return RunUnprivileged(write);
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string root_;
};

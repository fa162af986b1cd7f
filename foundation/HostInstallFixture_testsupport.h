/*
 * Builds a small host installation on the scratch drive so that tests can read registry values,
 * ini files and logs from it. The base SetUp runs before the folders are made and the base
 * TearDown runs last, after the code page is put back to 0. In between, a test writes the registry
 * and the files it needs, runs the code under test and looks at the results.
 */
#pragma once
// Test support for readers of the host installation: drive C: is a scratch folder
// (AlertLogFixture) and the host is installed in C:\Halvorant\Client and
// C:\Halvorant\Server; the system code page is 936 unless a test sets another.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/AlertLogFixture_testsupport.h"
#include "platform/classes/Strings.h"
#include "platform/text/CodePage.h"

class HostInstallFixture : public AlertLogFixture {
 protected:
  void SetUp() override {
    AlertLogFixture::SetUp();
    SetSystemCodePage(936);
    std::filesystem::create_directories(root_ + "/Halvorant/Client");
    std::filesystem::create_directories(root_ + "/Halvorant/Server");
  }
  void TearDown() override {
    SetSystemCodePage(0);
    AlertLogFixture::TearDown();
  }

  void SetRegistry(const std::map<std::string, std::string>& values) {
    // Opening the stream truncates the file, so each call replaces the values of the call before.
    std::ofstream out(root_ + "/registry.txt");
    out << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\n";
    for (const auto& [name, value] : values) out << name << "=\"" << value << "\"\n";
  }
  // One path ends in a backslash and the other does not, so readers meet both forms.
  void InstallBoth() { SetRegistry({{"ClientPath", "C:\\Halvorant\\Client"}, {"ServerPath", "C:\\Halvorant\\Server\\"}}); }

  void WriteFile(const std::string& relative, const std::string& contents) {
    std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends and code page bytes as given.
    std::ofstream(path, std::ios::binary) << contents;
  }
  void WriteClientIni(const std::string& contents) { WriteFile("Halvorant/Client/HalvorantC.ini", contents); }
  void WriteServerIni(const std::string& contents) { WriteFile("Halvorant/Server/HalvorantS.ini", contents); }

  static std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Strings(i));
    return lines;
  }
  std::string GeneratorLog() const {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
      if (entry.path().filename() == "Alert_GRELMGenerator_20240305.log") text += ReadFile(entry.path().string());
    // Logs from several folders are joined; without a log the result is empty.
    return text;
  }
};

#pragma once
// Test support: faxspoold as a child process on a free loopback port, stopped with
// SIGTERM, with a fax settings file naming it. The test target defines FAXSPOOLD_PATH.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/ChildProcess.h"
#include "platform/sys/IniFiles.h"

class TFaxSpoolDaemon : public TChildProcess {
 public:
  // Serves `spool` with the further options `args`; Port() is 0 when it did not start.
  explicit TFaxSpoolDaemon(const std::string& spool, std::vector<std::string> args = {})
      : TChildProcess(FAXSPOOLD_PATH, WithSpool(spool, std::move(args))), spool_(spool) {
    const std::string line = ReadLine(Out);
    const std::size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
      port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
  }

  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& Spool() const { return spool_; }

  // A settings file in `folder` whose local server and only listed server is this one.
  std::string WriteConfig(const std::string& folder, const std::string& name = "Spool") const {
    const std::string file = folder + "fax.ini";
    std::ofstream(file, std::ios::binary) << "[Fax]\nPort=" << port_ << "\nConnectTimeout=5\nCallTimeout=30\n"
                                          << "[Server1]\nName=" << name << "\nAddress=" << Address() << "\n";
    return file;
  }

  // The job folders queued, by name.
  std::vector<std::string> Jobs() const {
    std::vector<std::string> jobs;
    for (const std::string& entry : ListFolder(spool_))
      if (entry.rfind("job", 0) == 0) jobs.push_back(entry);
    return jobs;
  }
  // What is being built: the folders under .incoming.
  std::vector<std::string> Incoming() const { return ListFolder(spool_ + "/.incoming"); }
  TIniFile JobIni(const std::string& job) const { return TIniFile(spool_ + "/" + job + "/job.ini"); }

 private:
  static std::vector<std::string> WithSpool(const std::string& spool, std::vector<std::string> args) {
    args.push_back(spool);
    args.push_back("0");
    return args;
  }
  static std::vector<std::string> ListFolder(const std::string& folder);

  std::string spool_;
  std::uint16_t port_ = 0;
};

inline std::vector<std::string> TFaxSpoolDaemon::ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#pragma once
// Test support: sliphostd as a child process, stopped with SIGTERM. The test target
// defines SLIPHOSTD_PATH.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/ChildProcess.h"

class TSlipHostDaemon : public TChildProcess {
 public:
  explicit TSlipHostDaemon(std::vector<std::string> args) : TChildProcess(SLIPHOSTD_PATH, std::move(args)) {}
  // Serves `database` on a port the system picks.
  explicit TSlipHostDaemon(const std::string& database) : TSlipHostDaemon(std::vector<std::string>{database, "0"}) {}

  // The first line of output; '' when the daemon ends (or stays silent) first.
  std::string FirstLine() { return ReadLine(Out); }

  // The port of "listening on ADDRESS:PORT"; 0 when the line says none.
  static std::uint16_t PortOf(const std::string& line) {
    std::size_t colon = line.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
  }
  std::uint16_t Port() { return PortOf(FirstLine()); }
};

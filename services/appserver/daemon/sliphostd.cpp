// sliphostd DATABASE [PORT] [--bind ADDRESS] [--prefix PREFIX]
// Serves "SlipHost.Class1" over the automation transport: one server object per
// connection, each with its own connection to DATABASE. Listens on 127.0.0.1 unless
// --bind names another address; PORT 0 (the default) lets the system pick one. Once
// listening it prints "listening on ADDRESS:PORT" and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/automation/Transport.h"
#include "services/appserver/SlipHostObject.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: sliphostd DATABASE [PORT] [--bind ADDRESS] [--prefix PREFIX]\n");
  return 2;
}

bool ParsePort(const std::string& text, std::uint16_t& port) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TSlipHostConfig config;
  std::string bind = "127.0.0.1";
  std::uint16_t port = 0;
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--bind" && i + 1 < argc) bind = argv[++i];
    else if (arg == "--prefix" && i + 1 < argc) config.TablePrefix = argv[++i];
    else if (config.DatabaseFile.empty() && !arg.starts_with("--")) config.DatabaseFile = arg;
    else if (!havePort && ParsePort(arg, port)) havePort = true;
    else return Usage();
  }
  if (config.DatabaseFile.empty()) return Usage();

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts, so sigwait gets them
  std::signal(SIGPIPE, SIG_IGN);
  try {
    TSlipHost probe(config);  // fails now, not at the first client, when the file cannot be opened
    TAutomationServer server([config] { return CreateSlipHostObject(config); }, bind, port);
    server.Start();
    std::printf("listening on %s:%u\n", bind.c_str(), static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sliphostd: %s\n", e.what());
    return 1;
  }
}

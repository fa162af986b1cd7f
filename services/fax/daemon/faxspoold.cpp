// faxspoold [OPTION]... SPOOLDIR [PORT]
// Takes fax jobs over the automation transport and queues them in SPOOLDIR, one
// folder per job with its pages and job.ini (services/fax/FaxSpool.h). It queues and
// does not dial: a sender with a line takes the jobs from the spool. Listens on
// 127.0.0.1 unless --bind names another address (which needs --secret FILE); PORT 0
// (the default) lets the system pick one. Once listening it prints
// "listening on ADDRESS:PORT" and runs until SIGINT or SIGTERM; each connection
// refused or closed on an error is one line on standard error.
#include <exception>
#include <string>

#include "platform/automation/Daemon.h"
#include "platform/automation/Transport.h"
#include "platform/sys/CommandLine.h"
#include "services/fax/FaxSpoolObject.h"

int main(int argc, char** argv) {
  std::string folder, bind = "127.0.0.1", secretFile;
  std::uint16_t port = 0;
  TFaxSpoolLimits limits;
  long long maxSpoolMiB = limits.MaxSpoolBytes >> 20, maxJobMiB = limits.MaxJobBytes >> 20;
  int maxConnections = 64;
  TCommandLine line("faxspoold",
                    "Queues the fax jobs it is sent in SPOOLDIR until SIGINT or SIGTERM; it does not dial.");
  line.Operand("SPOOLDIR", "the spool folder (made when missing)", TextArg(folder))
      .Operand("PORT", "the port to listen on; 0 (the default) lets the system pick", NumberArg(port), false)
      .Option("--bind", "ADDRESS", "the IPv4 address to listen on (default 127.0.0.1)", TextArg(bind))
      .Option("--secret", "FILE",
              "every client proves the shared secret in FILE (readable by its owner only); needed beyond loopback",
              TextArg(secretFile))
      .Option("--max-jobs", "N", "refuse new jobs while N are queued (default " + std::to_string(limits.MaxJobs) + ")",
              NumberArg(limits.MaxJobs, 1, 1000000))
      .Option("--max-spool-mib", "N",
              "refuse new jobs while the queued pages take N MiB (default " + std::to_string(maxSpoolMiB) + ")",
              NumberArg(maxSpoolMiB, 1LL, 1LL << 30))
      .Option("--max-pages", "N", "refuse a job of more than N pages (default " + std::to_string(limits.MaxPages) + ")",
              NumberArg(limits.MaxPages, 1, 100000))
      .Option("--max-job-mib", "N",
              "refuse a job whose pages take more than N MiB (default " + std::to_string(maxJobMiB) + ")",
              NumberArg(maxJobMiB, 1LL, 1LL << 20))
      .Option("--max-connections", "N",
              "serve at most N connections at once, refuse more (default " + std::to_string(maxConnections) + ")",
              NumberArg(maxConnections, 1, 100000));
  if (auto exit = line.Parse(argc, argv)) return *exit;
  limits.MaxSpoolBytes = maxSpoolMiB << 20;
  limits.MaxJobBytes = maxJobMiB << 20;

  BlockStopSignals();
  try {
    const std::string secret = DaemonSecret(bind, secretFile);
    TFaxSpool spool(folder, limits);
    TAutomationServer server([&spool] { return CreateFaxSpoolObject(spool); }, bind, port);
    server.SetLog([&line](const std::string& message) { line.Log(message); });
    server.SetMaxConnections(maxConnections);
    server.SetSecret(secret);
    ServeUntilStopped(server, bind);
    return kExitSuccess;
  } catch (const std::exception& e) {
    return line.Fail(e.what());
  }
}

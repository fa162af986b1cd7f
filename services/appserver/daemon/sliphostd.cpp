// sliphostd [OPTION]... DATABASE [PORT]
// Serves "SlipHost.Class1" over the automation transport: one server object per
// connection, each with its own connection to DATABASE. Listens on 127.0.0.1 unless
// --bind names another address; PORT 0 (the default) lets the system pick one. Once
// listening it prints "listening on ADDRESS:PORT" and runs until SIGINT or SIGTERM;
// each connection refused or closed on an error is one line on standard error.
// --trace appends every SQL text received to FILE (one file for all connections);
// --sql-type sets the dialect the server answers and expects. The limits (connections,
// idle time, statement time, print-count columns) have defaults a real installation
// does not meet; SIGTERM ends running statements and the daemon within seconds.
// Beyond loopback every client must prove the shared secret of --secret FILE (a file
// only its owner may read) before its first call; without one such a bind is refused.
#include <exception>
#include <string>

#include "platform/automation/Daemon.h"
#include "platform/automation/Transport.h"
#include "platform/sys/CommandLine.h"
#include "services/appserver/SlipHostObject.h"
#include "services/appserver/SqlTrace.h"

int main(int argc, char** argv) {
  TSlipHostConfig config;
  std::string bind = "127.0.0.1", trace, printCounts, secretFile;
  std::uint16_t port = 0;
  int maxConnections = kDefaultMaxConnections, idleSeconds = kDefaultIdleTimeoutMs / 1000,
      statementSeconds = config.StatementMs / 1000;
  TCommandLine line("sliphostd", "Serves the application server \"SlipHost.Class1\" over DATABASE until SIGINT or SIGTERM.");
  line.Operand("DATABASE", "the SQLite database file (see qxdemo)", TextArg(config.DatabaseFile))
      .Operand("PORT", "the port to listen on; 0 (the default) lets the system pick", NumberArg(port), false)
      .Option("--bind", "ADDRESS", "the IPv4 address to listen on (default 127.0.0.1)", TextArg(bind))
      .Option("--prefix", "PREFIX", "the table-owner prefix \"$$\" stands for in SQL (default none)",
              TextArg(config.TablePrefix))
      .Option("--trace", "FILE", "append every SQL text received to FILE, one line each", TextArg(trace))
      .Option("--sql-type", "0|1", "the SQL dialect: 0 LEFT JOIN (default), 1 \"(+)\" outer-join marks",
              NumberArg(config.SqlType, 0, 1))
      .Option("--max-connections", "N",
              "serve at most N connections at once, refuse more (default " + std::to_string(maxConnections) + ")",
              NumberArg(maxConnections, 1, 100000))
      .Option("--idle-timeout", "SECONDS",
              "close a connection without a request for this long (default " + std::to_string(idleSeconds) + ")",
              NumberArg(idleSeconds, 1, 86400))
      .Option("--statement-time", "SECONDS",
              "end a client's SQL statement that runs longer (default " + std::to_string(statementSeconds) + ")",
              NumberArg(statementSeconds, 1, 86400))
      .Option("--secret", "FILE",
              "every client proves the shared secret in FILE (readable by its owner only); needed beyond loopback",
              TextArg(secretFile))
      .Option("--print-counts", "TABLE.COLUMN,...",
              "the count columns UpdatePrintCount may raise (default RMATA.TA019,RMATA.TA040)", TextArg(printCounts));
  if (auto exit = line.Parse(argc, argv)) return *exit;

  BlockStopSignals();
  try {
    const std::string secret = DaemonSecret(bind, secretFile);
    if (!trace.empty()) config.Trace = std::make_shared<TSqlTrace>(trace);
    if (!printCounts.empty()) config.PrintCounts = ParsePrintCountColumns(printCounts);
    config.StatementMs = statementSeconds * 1000;
    TSlipHost probe(config);  // fails now, not at the first client, when the file cannot be opened
    TAutomationServer server([config] { return CreateSlipHostObject(config); }, bind, port);
    server.SetLog([&line](const std::string& message) { line.Log(message); });
    server.SetMaxConnections(maxConnections);
    server.SetIdleTimeoutMs(idleSeconds * 1000);
    server.SetSecret(secret);
    ServeUntilStopped(server, bind);
    return kExitSuccess;
  } catch (const std::exception& e) {
    return line.Fail(e.what());
  }
}

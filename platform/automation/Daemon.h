#pragma once
// What every daemon serving the automation transport does alike: it stops on SIGINT
// or SIGTERM, prints where it listens, and beyond loopback serves only clients that
// prove a shared secret.
#include <string>

class TAutomationServer;

// Blocks SIGINT and SIGTERM for every thread to come (so the main thread's wait gets
// them) and ignores SIGPIPE. Call before any thread starts.
void BlockStopSignals();

// The shared secret of `secretFile` ('' without one); Exception when `bind` is beyond
// loopback and no file is named.
std::string DaemonSecret(const std::string& bind, const std::string& secretFile);

// Starts `server`, prints "listening on BIND:PORT" on standard output, waits for
// SIGINT or SIGTERM and stops the server.
void ServeUntilStopped(TAutomationServer& server, const std::string& bind);

/*
 * Runs an automation server as a foreground process until it is told to stop. The order matters:
 * BlockStopSignals comes before any thread starts, DaemonSecret settles whether the address may be
 * served, and ServeUntilStopped then holds the calling thread.
 */
#include "platform/automation/Daemon.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "platform/automation/PeerCheck.h"
#include "platform/automation/Transport.h"
#include "platform/rtl/SysUtils.h"

namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

void BlockStopSignals() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

std::string DaemonSecret(const std::string& bind, const std::string& secretFile) {
  if (secretFile.empty() && !IsLoopbackAddress(bind))
    throw Exception("listening on " + bind + " needs --secret FILE: only this machine may reach a server without one");
  return secretFile.empty() ? std::string() : ReadSharedSecret(secretFile);
}

void ServeUntilStopped(TAutomationServer& server, const std::string& bind) {
  server.Start();
  std::printf("listening on %s:%u\n", bind.c_str(), static_cast<unsigned>(server.Port()));
  // Output to a pipe or file is buffered, so without the flush a waiting parent process would not
  // see the line.
  std::fflush(stdout);
  const sigset_t signals = StopSignals();
  int received = 0;
  // Relies on both signals being blocked already; otherwise their default action would end the
  // process before Stop runs.
  sigwait(&signals, &received);
  server.Stop();
}

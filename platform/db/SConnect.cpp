/*
 * Obtains the application server object and keeps it in appServer_, whose being set is what counts
 * as connected. Open either creates the object in process, by way of SetAppServer, or connects
 * over the transport, and AppServer opens on demand. Close drops the object, and the destructor
 * relies on it.
 */
#include "platform/db/SConnect.h"

#include <cstdlib>

#include "platform/automation/Automation.h"
#include "platform/automation/PeerCheck.h"

TSocketConnection::TSocketConnection(TComponent* owner) : TComponent(owner) {}

TSocketConnection::~TSocketConnection() { Close(); }

void TSocketConnection::SetTimeouts(int connectMs, int callMs) {
  connectTimeoutMs_ = connectMs;
  callTimeoutMs_ = callMs;
}

void TSocketConnection::SetConnected(bool connected) {
  // When Keep takes the value, nothing is opened here; streamedConnected_ holds the callback that
  // calls Open.
  if (streamedConnected_.Keep(connected)) return;
  if (connected)
    Open();
  else
    Close();
}

void TSocketConnection::Open() {
  if (Connected()) return;
  if (address_.empty()) throw EOleError("No address of the application server given");
  if (IsInProcessAddress(address_)) return SetAppServer(Variant(CreateOleObject(serverName_)));
  if (port_ <= 0 || port_ > 65535) throw EOleError("Invalid port " + std::to_string(port_) + " of the application server");
  std::string secret;
  // An unset or empty variable leaves the secret empty; a file that fails to read stops the
  // connecting.
  if (const char* file = std::getenv("QX_APPSERVER_SECRET"); file && *file) {
    try {
      secret = ReadSharedSecret(file);
    } catch (const Exception& e) {
      throw EOleError("QX_APPSERVER_SECRET: " + e.Message());
    }
  }
  // Assigned only once ConnectAutomation returns, so a failed attempt leaves the connection
  // closed.
  appServer_ =
      ConnectAutomation(address_, static_cast<std::uint16_t>(port_), connectTimeoutMs_, callTimeoutMs_, secret);
  inProcess_ = false;
}

void TSocketConnection::Close() {
  appServer_ = Variant();
  inProcess_ = false;
}

Variant TSocketConnection::AppServer() {
  Open();
  return appServer_;
}

void TSocketConnection::SetAppServer(const Variant& server) {
  // The old server goes first, so a refused object also leaves the connection closed.
  Close();
  if (VarIsEmpty(server)) return;
  if (server.VarType() != varDispatch || !server.AsDispatch()) throw EOleError("The application server must be an automation object");
  appServer_ = server;
  inProcess_ = true;
}


QX_PUBLISHED(TSimpleObjectBroker) {}

QX_PUBLISHED(TSocketConnection) {
  p.Property("Address", &TSocketConnection::address_);
  p.Property("Port", &TSocketConnection::port_).Default(211);
  p.Property("ServerName", &TSocketConnection::serverName_);
  p.Property("ObjectBroker", &TSocketConnection::ObjectBroker, &TSocketConnection::SetObjectBroker);
  p.Property("SupportCallbacks", &TSocketConnection::supportCallbacks_).Default(true);
  p.Property("Connected", &TSocketConnection::Connected, &TSocketConnection::SetConnected).Default(false);
}

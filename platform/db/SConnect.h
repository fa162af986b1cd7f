#pragma once
// The connection to an application server: over the automation transport to
// Address:Port, or in process: when the address is "127.0.0.1" connecting creates the
// automation object ServerName names on this machine instead, for every user of the
// connection; an object made in process may also be handed over (SetAppServer).
#include <cstdint>
#include <string>

#include "platform/automation/Transport.h"
#include "platform/classes/Component.h"
#include "platform/classes/ComponentRef.h"
#include "platform/rtl/Variant.h"

// Chooses among several servers; connections here use none (the slot is kept so
// that form texts naming one load).
class TSimpleObjectBroker : public TComponent {
  QX_CLASS(TSimpleObjectBroker, TComponent)
  explicit TSimpleObjectBroker(TComponent* owner) : TComponent(owner) {}
};

class TSocketConnection : public TComponent {
  QX_CLASS(TSocketConnection, TComponent)
  explicit TSocketConnection(TComponent* owner);
  ~TSocketConnection() override;

  const std::string& Address() const { return address_; }
  void SetAddress(std::string address) { address_ = std::move(address); }
  int Port() const { return port_; }
  void SetPort(int port) { port_ = port; }
  // The server class to serve; the transport's server offers one class, so this only
  // names what an in-process caller creates.
  const std::string& ServerName() const { return serverName_; }
  void SetServerName(std::string name) { serverName_ = std::move(name); }
  TSimpleObjectBroker* ObjectBroker() const { return broker_; }
  void SetObjectBroker(TSimpleObjectBroker* broker) { broker_ = broker; }
  bool SupportCallbacks() const { return supportCallbacks_; }
  void SetSupportCallbacks(bool on) { supportCallbacks_ = on; }
  void SetTimeouts(int connectMs, int callMs);

  // True while the connection has a server: a transport connection or a handed object.
  bool Connected() const { return !VarIsEmpty(appServer_); }
  void SetConnected(bool connected);
  // Connects to Address:Port, or creates the server in process when the address says
  // so; EOleError when that fails. Nothing when connected. With QX_APPSERVER_SECRET
  // naming a shared-secret file, the connection proves that secret to the server.
  void Open();
  void Close();  // releases the server object and the transport connection
  // The server object; connects first when there is none yet.
  Variant AppServer();
  // Serves `server` (an object made in process) as the application server without a
  // transport connection; Unassigned releases it.
  void SetAppServer(const Variant& server);
  bool InProcess() const { return inProcess_; }
  // The address that means the server in process.
  static bool IsInProcessAddress(const std::string& address) { return address == "127.0.0.1"; }


 private:
  std::string address_;
  int port_ = 211;
  std::string serverName_;
  TComponentRef<TSimpleObjectBroker> broker_{this};
  bool supportCallbacks_ = true;
  int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  int callTimeoutMs_ = kDefaultCallTimeoutMs;
  Variant appServer_;
  bool inProcess_ = false;
  TStreamedSwitch streamedConnected_{this, [this] { Open(); }};
};

#pragma once
// The host's automation object: the Manager with its counter, validator and
// lookup-window services, messages, help, file list and paper-size setting,
// answering from the demo company's database. The lookup window is a responder
// (Lookup.h); help, paper-size and lookup requests are recorded. One thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "services/host/Lookup.h"

inline constexpr const char* kHostManagerProgId = "TrovakTaskHarbor.Manager";

struct THostConfig {
  std::string DatabaseFile;
  int VersionType = 1;
  int ProductID = 3;  // the edition; 5 is the public edition
};

// QX_HOST_DB names the database, else QX_APPSERVER_DB.
THostConfig HostConfigFromEnvironment();

struct THostState;

class THost {
 public:
  explicit THost(THostConfig config);
  ~THost();
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  DispatchPtr Manager() const;  // the object handed to the plug-in
  void SetLookupResponder(std::shared_ptr<TLookupResponder> responder);

  const std::vector<TLookupRecord>& LookupRecords() const;
  const std::vector<Variant>& HelpRequests() const;           // the arguments of CallHelp
  const std::vector<std::string>& FormStyleRequests() const;  // the names SetFormCreateStyle got
  void ClearRecords();

 private:
  std::shared_ptr<THostState> state_;
  DispatchPtr manager_;
};

// Registers "TrovakTaskHarbor.Manager" (the stand-alone start) over
// HostConfigFromEnvironment.
void RegisterHostManager();

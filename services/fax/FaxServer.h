#pragma once
// The fax server object "RIDIDI.APP": the list of fax servers a user may choose
// (RefreshFaxServerInfo, FaxServerCount, GetFaxServerInfo(Index, out Name, out
// Address)), and SendFax, which gives a job object that talks to a faxspoold:
//   ConnectFaxServer(var Address): Boolean   '' is this machine's own server; the
//                                            address connected is written back
//   AddFaxFile(FileName)                      one page's picture file
//   SendFax(var FaxNumber, var Receiver, User, Extra)   queues the job; gives its id
//   DisconnectFaxServer                       drops a job not sent
//   LastError                                 why the last connection failed
// The settings are an INI file named by QX_FAX_CONFIG (UTF-8):
//   [Fax]      Port=N            the port of an address without one, and of ''
//              ConnectTimeout=S  seconds (default 5); CallTimeout=S (default 60)
//              Secret=FILE       the shared secret of servers beyond loopback
//   [Server1]  Name=...  Address=HOST[:PORT]     and so on from 1, without gaps
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

inline constexpr const char* kFaxServerProgId = "RIDIDI.APP";

struct TFaxServerEntry {
  std::u16string Name;
  std::string Address;
};

struct TFaxConfig {
  std::vector<TFaxServerEntry> Servers;
  std::uint16_t Port = 0;  // 0: none configured
  int ConnectTimeoutMs = 5000;
  int CallTimeoutMs = 60000;
  std::string SecretFile;
};

// Exception naming the file and what is wrong when it cannot be read or a value is bad.
TFaxConfig ReadFaxConfig(const std::string& fileName);
// The file QX_FAX_CONFIG names; Exception when it is unset.
std::string FaxConfigFile();

DispatchPtr CreateFaxServerObject(const std::string& configFile);

// Registers "RIDIDI.APP" for CreateOleObject; each object reads QX_FAX_CONFIG when it
// is created, and cannot be created without valid settings.
void RegisterFaxServer();

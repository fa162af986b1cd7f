/*
 * Reads a list of fax servers from an INI file and hands out job objects, each with its own
 * connection to one spool server. The registered factory builds the list object from the settings;
 * its SendFax copies those settings into a new job, so a later refresh does not reach jobs already
 * given out. On a job, ConnectFaxServer must succeed before pages are added and the fax is sent. A
 * failed connection answers False and leaves its reason in LastError, while the other refusals
 * raise.
 */
#include "services/fax/FaxServer.h"

#include <cstdlib>
#include <memory>

#include "platform/automation/Automation.h"
#include "platform/automation/PeerCheck.h"
#include "platform/automation/Transport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/CommandLine.h"
#include "platform/sys/IniFiles.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"

namespace {

constexpr const char* kLocalHost = "127.0.0.1";
// A page larger than this cannot travel in one request.
constexpr std::int64_t kMaxPageBytes = kMaxFrameSize - 4096;

// Port 0 is refused here, which leaves 0 free to mean "none configured" in TFaxConfig; `where`
// opens the message.
std::uint16_t PortOf(std::string_view text, const std::string& where) {
  long long port = 0;
  if (!ParseDecimal(text, 1, 65535, port)) throw Exception(where + ": the port must be a number from 1 to 65535");
  return static_cast<std::uint16_t>(port);
}

// The file holds seconds and the result is milliseconds: "5" gives 5000. `def` is already in
// milliseconds and is returned as it is.
int SecondsSetting(const TIniFile& ini, const char* key, int def) {
  const std::string text = ini.ReadString("Fax", key, "");
  long long seconds = 0;
  if (text.empty()) return def;
  if (!ParseDecimal(text, 1, 3600, seconds))
    throw Exception(ini.FileName() + ": " + key + " must be a number of seconds from 1 to 3600");
  return static_cast<int>(seconds) * 1000;
}

// An address as host and port: "HOST[:PORT]", '' for this machine's own server.
void SplitAddress(const std::string& given, std::uint16_t defaultPort, std::string& host, std::uint16_t& port) {
  const std::string address = Trim(given);
  const std::size_t colon = address.rfind(':');
  host = Trim(address.substr(0, colon));
  port = colon == std::string::npos ? defaultPort : PortOf(Trim(address.substr(colon + 1)), "fax server " + address);
  if (host.empty()) host = kLocalHost;
  // PortOf never returns 0, so a 0 here can only be the default of settings without a Port.
  if (port == 0) throw Exception("fax server \"" + address + "\" names no port, nor do the fax settings");
}

// Text of the system code page (or wide text) for the wire.
Variant WireText(const Variant& v) {
  if (v.VarType() == varOleStr) return v;
  return Variant(AnsiToWide(VarToStr(v)));
}

// One job on one faxspoold.
class TFaxJobObject : public TAutoObject {
 public:
  explicit TFaxJobObject(TFaxConfig config) : config_(std::move(config)) {
    DefineMethod("ConnectFaxServer", [this](std::vector<Variant>& a) {
      // Connect takes the address by reference and writes to it, so an element must exist even
      // when the caller passed none.
      if (a.empty()) a.resize(1);
      return Variant(Connect(a[0]));
    });
    DefineMethod("AddFaxFile", [this](std::vector<Variant>& a) { return AddFile(VarToStr(Arg(a, 0))); });
    DefineMethod("SendFax", [this](std::vector<Variant>& a) {
      // A Submit leaves server_ set, so the connection lasts until the job is disconnected,
      // reconnected or destroyed.
      return OleCall(Server(), "Submit", {WireText(Arg(a, 0)), WireText(Arg(a, 1)), WireText(Arg(a, 2)),
                                          WireText(Arg(a, 3))});
    });
    DefineMethod("DisconnectFaxServer", [this](std::vector<Variant>&) {
      Disconnect();
      return Variant();
    });
    DefineProperty("LastError", [this] { return Variant(lastError_); });
  }
  ~TFaxJobObject() override { Disconnect(); }

 private:
  bool Connect(Variant& address) {
    // The former job is dropped first, so a failed attempt leaves the object unconnected rather
    // than on the old server.
    Disconnect();
    try {
      std::string host;
      std::uint16_t port = 0;
      SplitAddress(VarToStr(address), config_.Port, host, port);
      const std::string secret = config_.SecretFile.empty() ? "" : ReadSharedSecret(config_.SecretFile);
      Variant server(ConnectAutomation(host, port, config_.ConnectTimeoutMs, config_.CallTimeoutMs, secret));
      OleCall(server, "OpenJob");
      // server_ is set only after OpenJob succeeds; when the server refuses the job, the local
      // connection is let go and later calls raise "Not connected".
      server_ = server;
      address = Variant(host + ":" + std::to_string(port));
      lastError_.clear();
      return true;
    } catch (const Exception& e) {
      lastError_ = e.Message();
      return false;
    }
  }

  Variant AddFile(const std::string& fileName) {
    std::int64_t size = 0;
    TDateTime modified;
    if (!GetFileInfo(fileName, size, modified)) throw EOleError("Fax file not found: " + fileName);
    // Checked before the file is read, so an oversized one is never loaded.
    if (size > kMaxPageBytes) throw EOleError("Fax file too large to send: " + fileName);
    // The bytes bypass WireText, whose code page conversion would change the picture.
    return OleCall(Server(), "AddPage", {Variant(ReadFileBytes(fileName))});
  }

  const Variant& Server() const {
    if (server_.IsEmpty()) throw EOleError("Not connected to a fax server");
    return server_;
  }

  void Disconnect() {
    if (server_.IsEmpty()) return;
    // The server may already be gone, and the destructor comes through here too, so a failed
    // Cancel is dropped and the connection is released all the same.
    try {
      OleCall(server_, "Cancel");  // at once, not when the server notices the closed connection
    } catch (const Exception&) {
    }
    server_ = Variant();
  }

  TFaxConfig config_;
  Variant server_;
  // Cleared only by a successful connection; Disconnect leaves it readable.
  std::string lastError_;
};

class TFaxServerObject : public TAutoObject {
 public:
  // configFile_ must stay declared before config_, since members are initialized in that order and
  // the second reads the first.
  explicit TFaxServerObject(std::string configFile)
      : configFile_(std::move(configFile)), config_(ReadFaxConfig(configFile_)) {
    DefineMethod("RefreshFaxServerInfo", [this](std::vector<Variant>&) {
      // When the file has become invalid this raises before the assignment, and the former list
      // stays in use.
      config_ = ReadFaxConfig(configFile_);
      return Variant();
    });
    DefineProperty("FaxServerCount", [this] { return Variant(static_cast<int>(config_.Servers.size())); });
    DefineMethod("GetFaxServerInfo", [this](std::vector<Variant>& a) {
      if (a.size() < 3) a.resize(3);
      // The index counts from 0 and the sections from 1, so index 0 is [Server1].
      const int index = a[0].AsInteger();
      if (index < 0 || index >= static_cast<int>(config_.Servers.size()))
        throw EOleError("No fax server " + std::to_string(index));
      a[1] = Variant(config_.Servers[static_cast<std::size_t>(index)].Name);
      a[2] = Variant(Utf8ToWide(config_.Servers[static_cast<std::size_t>(index)].Address));
      return Variant();
    });
    DefineMethod("SendFax", [this](std::vector<Variant>&) {
      return Variant(DispatchPtr(std::make_shared<TFaxJobObject>(config_)));
    });
  }

 private:
  std::string configFile_;
  TFaxConfig config_;
};

}  // namespace

TFaxConfig ReadFaxConfig(const std::string& fileName) {
  if (!FileExists(fileName)) throw Exception("the fax settings " + fileName + " are missing");
  const TIniFile ini(fileName);
  TFaxConfig config;
  if (const std::string port = ini.ReadString("Fax", "Port", ""); !port.empty())
    config.Port = PortOf(port, fileName);
  config.ConnectTimeoutMs = SecondsSetting(ini, "ConnectTimeout", config.ConnectTimeoutMs);
  config.CallTimeoutMs = SecondsSetting(ini, "CallTimeout", config.CallTimeoutMs);
  config.SecretFile = ini.ReadString("Fax", "Secret", "");
  // The first missing number ends the list: with Server1, Server2 and Server4 only two are read.
  for (int i = 1; ini.SectionExists("Server" + std::to_string(i)); ++i) {
    const std::string section = "Server" + std::to_string(i);
    TFaxServerEntry entry{Utf8ToWide(ini.ReadString(section, "Name", "")), ini.ReadString(section, "Address", "")};
    // An address's port is not parsed here; a bad one shows only when a job connects to it.
    if (entry.Address.empty() || entry.Address.find_first_of("()") != std::string::npos)
      throw Exception(fileName + ": [" + section + "] needs an Address without parentheses");
    config.Servers.push_back(std::move(entry));
  }
  return config;
}

std::string FaxConfigFile() {
  const char* file = std::getenv("QX_FAX_CONFIG");
  if (!file || !*file) throw Exception("QX_FAX_CONFIG names no fax settings");
  return file;
}

DispatchPtr CreateFaxServerObject(const std::string& configFile) {
  return std::make_shared<TFaxServerObject>(configFile);
}

void RegisterFaxServer() {
  RegisterOleClass(kFaxServerProgId, []() -> DispatchPtr {
    try {
      // The environment is read at each creation, not at registration, so a changed QX_FAX_CONFIG
      // serves the next object.
      return CreateFaxServerObject(FaxConfigFile());
    } catch (const Exception& e) {
      throw EOleError(std::string(kFaxServerProgId) + ": " + e.Message());
    }
  });
}

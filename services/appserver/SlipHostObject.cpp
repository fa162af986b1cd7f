/*
 * Makes a TSlipHost callable by method name. Each object owns one host and registers a small
 * function per name, which unpacks the argument array, calls the host and wraps the result in a
 * Variant. Objects come either straight from a given configuration or through the registered
 * class, whose factory reads the environment.
 */
#include "services/appserver/SlipHostObject.h"

#include <memory>

#include "platform/automation/Automation.h"
#include "platform/db/ProviderProtocol.h"
#include "services/sqlite/SqliteDb.h"

namespace {

class TSlipHostObject : public TAutoObject {
 public:
  // The functions registered here capture `this` and use host_, so they are valid only as long as
  // this object lives at its address.
  explicit TSlipHostObject(const TSlipHostConfig& config) : host_(config) {
    DefineLogin();
    DefineSchemes();
    DefineFormats();
    DefineData();
  }

 private:
  void DefineLogin() {
    // The answer is the constant true, so a refused login can reach the caller only as an
    // exception.
    DefineMethod("Connect", [this](std::vector<Variant>& a) { host_.Connect(Arg(a, 0)); return Variant(true); });
    DefineProperty("PowerData", [this] { return host_.PowerData(); });
    DefineProperty("SQLType", [this] { return Variant(host_.SQLType()); });
  }

  void DefineSchemes() {
    DefineMethod("LoadTable", [this](std::vector<Variant>& a) { host_.LoadTable(Arg(a, 0)); return Variant(true); });
    DefineMethod("InsertConTable", [this](std::vector<Variant>& a) { return Variant(host_.InsertConTable(Arg(a, 0))); });
    DefineMethod("DeleteConTable", [this](std::vector<Variant>& a) { return Variant(host_.DeleteConTable(Arg(a, 0))); });
    DefineMethod("ChangeConName",
                 [this](std::vector<Variant>& a) { return Variant(host_.ChangeConName(Arg(a, 0), Arg(a, 1))); });
  }

  void DefineFormats() {
    DefineMethod("RunDeleteSQL", [this](std::vector<Variant>& a) { return Variant(host_.RunDeleteSQL(Arg(a, 0))); });
    // The host fills in its second argument, so it gets the element of the caller's array itself.
    // The array is first grown to two, as a[1] would not exist when the caller passed just the
    // key.
    DefineMethod("GetBlobField", [this](std::vector<Variant>& a) {
      if (a.size() < 2) a.resize(2);
      return Variant(host_.GetBlobField(a[0], a[1]));
    });
    DefineMethod("RunInsUpdSQL", [this](std::vector<Variant>& a) {
      return Variant(host_.RunInsUpdSQL(DbFlag(Arg(a, 0)), Arg(a, 1), Arg(a, 2), Arg(a, 3)));
    });
    DefineMethod("RunUpdFlagSQL", [this](std::vector<Variant>& a) { return Variant(host_.RunUpdFlagSQL(Arg(a, 0))); });
  }

  void DefineData() {
    DefineMethod("UpdatePrintCount",
                 [this](std::vector<Variant>& a) { return Variant(host_.UpdatePrintCount(Arg(a, 0))); });
    DefineMethod("RunFreeSQL", [this](std::vector<Variant>& a) { return Variant(host_.RunFreeSQL(Arg(a, 0))); });
    DefineMethod("GetWebserviceQVData",
                 [this](std::vector<Variant>& a) { return Variant(host_.GetWebserviceQVData(Arg(a, 0), Arg(a, 1))); });
    DefineMethod("GetQVData", [this](std::vector<Variant>& a) { return host_.GetQVData(Arg(a, 0)); });
    DefineMethod(std::string(kGetRecordsMethod), [this](std::vector<Variant>& a) {
      return host_.GetRecords(DbText(Arg(a, 0)), DbText(Arg(a, 1)), Arg(a, 2));
    });
    DefineMethod(std::string(kDataRequestMethod),
                 [this](std::vector<Variant>& a) { return host_.DataRequest(DbText(Arg(a, 0)), Arg(a, 1)); });
  }

  TSlipHost host_;
};

}  // namespace

DispatchPtr CreateSlipHostObject(const TSlipHostConfig& config) { return std::make_shared<TSlipHostObject>(config); }

void RegisterSlipHost() {
  RegisterOleClass(kSlipHostProgId, []() -> DispatchPtr {
    try {
      return CreateSlipHostObject(SlipHostConfigFromEnvironment());
    } catch (const Exception& e) {
      // Settings that cannot be used reach the caller as the EOleError expected from creating an
      // object, with the class name in front.
      throw EOleError(std::string(kSlipHostProgId) + ": " + e.Message());
    }
  });
}

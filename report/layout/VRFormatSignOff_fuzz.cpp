// Sign-off replies from the fuzzer given to the voucher layout's look-up: XML bytes on
// the web-service route, a Variant decoded with the transport's codec on the array
// route. No reply may raise out of the look-up, which runs inside a print event.
//
// Input: one selector byte (bit 0 set: web-service route), then the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/automation/VariantCodec.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Dialogs.h"
#include "report/layout/ReportLayoutReg.h"
#include "report/layout/VRFormatF.h"

namespace {

// The alert logs go to a scratch folder, emptied now and then and removed at the end.
std::string ScratchFolder() {
  std::string folder = std::filesystem::temp_directory_path().string() + "/qx_signoff_fuzz/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "registry.reg") << "[HKEY_LOCAL_MACHINE\\Software\\QWL\\Halvorant]\nClientPath=" << folder << "\n";
  SetRegistryFile(folder + "registry.reg");
  std::atexit([] { std::filesystem::remove_all(std::filesystem::temp_directory_path() / "qx_signoff_fuzz"); });
  return folder;
}

void LookUp(TfrmVRFormat& layout, std::initializer_list<Variant> keys) {
  Variant info;
  layout.GetSignOffInfo(Variant::Of(keys), info);
  if (!info.IsArray() || info.HighBound() != 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    RegisterReportLayoutClasses();
    SetDialogResponder([](TDialogRequest&) { return mbOK; });
    return ScratchFolder();
  }();
  static TStringList sys;
  static TfrmVRFormat* layout = [] {
    auto* form = CreateForm<TfrmVRFormat>(nullptr);
    form->SysValues = &sys;
    form->DateType = 1;
    form->DateSeparator = "/";
    return form;
  }();
  static unsigned runs = 0;
  if (++runs % 1000 == 0) std::filesystem::remove_all(folder + "Log");
  if (size < 1) return 0;
  const bool web = (data[0] & 1) != 0;
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  sys.SetValues("Sys060", "Y");
  sys.SetValues("Sys174", web ? "Y" : "N");
  layout->SetDocType("");
  layout->RequestSignOffData("QXTR17", "DEMO");  // no document type: only forgets the last reply
  if (web) {
    layout->SignOffReplyText = std::string(reply);
  } else {
    try {
      layout->SignOffReply = DecodeVariant(reply, std::size_t{64} << 20);
    } catch (const EVariantCodecError&) {
      return 0;
    }
  }
  LookUp(*layout, {2, "E103", "1"});
  LookUp(*layout, {5, "E103", "1", "x", "y", "z"});
  LookUp(*layout, {2, "E103", "2"});
  return 0;
}

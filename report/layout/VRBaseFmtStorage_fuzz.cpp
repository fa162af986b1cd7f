// Stored print-format text from the fuzzer loaded into a fresh print-format form: only
// allowed classes and print handlers may appear, and a text that is refused leaves the
// built-in design exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/classes/FormPolicy.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/Dialogs.h"
#include "report/layout/ReportLayoutReg.h"
#include "report/layout/VRBaseFmtF.h"

namespace {

TfrmVRBaseFmt* BuiltIn() {
  static TfrmVRBaseFmt* form = CreateForm<TfrmVRBaseFmt>(nullptr);
  return form;
}

// Every component is one of the built-in design or of a class the policy creates; every
// bound event names a print handler.
void CheckComponents(TfrmVRBaseFmt& layout) {
  const TFormReadPolicy& policy = layout.FormatReadPolicy();
  for (int i = 0; i < layout.ComponentCount(); ++i) {
    TComponent* c = layout.Components(i);
    TComponent* builtIn = BuiltIn()->FindComponent(c->Name());
    if ((builtIn == nullptr || builtIn->ClassType() != c->ClassType()) && !policy.MayCreate(c->ClassType()))
      std::abort();
    for (const TPropInfo* prop : c->ClassType()->Properties()) {
      if (prop->Kind != tkMethod) continue;
      const TMethod method = prop->GetMethod(c);
      if (method.Code == nullptr) continue;
      const std::string name = layout.MethodName(method.Code);
      TMethod original = builtIn ? prop->GetMethod(builtIn) : TMethod{};
      if (original.Code != method.Code && !layout.IsPrintHandler(name)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterReportLayoutClasses();
  SetDialogResponder([](TDialogRequest&) { return mbOK; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string unchanged = [] {
    TfrmVRBaseFmt* other = CreateForm<TfrmVRBaseFmt>(nullptr);
    std::string text = WriteComponentText(other, BuiltIn());
    other->Free();
    return text;
  }();
  TfrmVRBaseFmt* layout = CreateForm<TfrmVRBaseFmt>(nullptr);
  const bool loaded = layout->LoadFormatText(std::string(reinterpret_cast<const char*>(data), size));
  CheckComponents(*layout);
  if (!loaded && WriteComponentText(layout, BuiltIn()) != unchanged) std::abort();
  layout->Free();
  return 0;
}

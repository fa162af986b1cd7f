// Variant trees from the fuzzer, decoded with the transport's codec, given to the
// fixture option form as preset conditions and as replies of the lookup window. Only
// the platform's exceptions may come out, and a refused preset changes no control.
//
// Input: one selector byte, then one encoded Variant.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/automation/Automation.h"
#include "platform/automation/VariantCodec.h"
#include "report/options/BaseGeneFixture_testsupport.h"

namespace {

// A lookup window that answers with the fuzzer's tree.
class TReplyWindow : public TAutoObject {
 public:
  explicit TReplyWindow(Variant reply) {
    DefineMethod("F2GetData", [reply](std::vector<Variant>&) { return reply; });
  }
};

void Preset(TfrmQxtFixture& form, const Variant& params) {
  std::string before = FixtureState(form);
  form.ErrorIds.clear();
  form.ApplyPresetConditions(params);
  if (form.ErrorIds.find("W;000014") != std::string::npos && FixtureState(form) != before) std::abort();
}

void Lookup(TfrmQxtFixture& form, const Variant& reply, unsigned selector) {
  form.F2Window = Variant(DispatchPtr(std::make_shared<TReplyWindow>(reply)));
  TSelectPanel* panel = selector % 2 == 0 ? form.splList : form.splChoice;
  panel->UseDiscard = selector / 2 % 2 == 1;
  panel->Discard = "-";
  TControl* parts[] = {panel->ListView(), panel->BeginEdit(), panel->FinalEdit()};
  form.F2LookupSelectPanel(parts[selector / 4 % 3], "CMSMQ", selector / 12 % 2 == 1, "", Variant(), "06");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Variant tree;
  try {
    tree = DecodeVariant(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } catch (const EVariantCodecError&) {
    return 0;
  }
  const unsigned selector = data[0];
  FuzzOnFixture([&](TfrmQxtFixture& form) {
    switch (selector % 4) {
      case 0: Preset(form, tree); break;
      case 1: Preset(form, Variant::Of({Variant(), Variant::Of({0, Variant::Of({true, tree})})})); break;
      case 2:
        Preset(form, Variant::Of({Variant(), Variant::Of({static_cast<int>(selector / 4 % 4),
                                                          Variant::Of({selector / 16 % 2 == 0, tree})})}));
        break;
      default: Lookup(form, tree, selector / 4); break;
    }
  });
  return 0;
}

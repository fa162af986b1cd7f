// A language package from the fuzzer applied to a small form and searched for a
// message: opening may fail with LanguageControllerError, nothing else may go wrong.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "foundation/LanguageController.h"
#include "platform/sys/Paths.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

template <class T>
T* Add(TForm& form, const char* name) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(&form);
  return control;
}

void BuildForm(TForm& form) {
  form.SetName("frmFuzz");
  Add<TButton>(form, "btnOk");
  Add<TComboBox>(form, "cboKind")->Items()->Add("one");
  auto* list = Add<TListView>(form, "lvDocs");
  list->Columns()->Add();
  list->Items()->Add()->SubItems()->Add("sub");
  TTreeNodes* nodes = Add<TTreeView>(form, "tvTree")->Items();
  nodes->AddChild(nodes->AddChild(nullptr, "root"), "child");
  Add<TMemo>(form, "memNote")->Lines()->Add("line");
}

// The message lookup reads a file: one per process, removed after each input.
std::string PackageFile() { return TempFolder() + "qx_lang_fuzz_" + std::to_string(::getpid()) + ".Lng"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TForm form(nullptr);
  BuildForm(form);
  auto* controller = new TQwLangController(&form);
  controller->SetName("LangController");
  controller->XMLText()->SetText(text);
  try {
    controller->SetActive(true);
    controller->GetReader()->ReadComponent(&form);
  } catch (const LanguageControllerError&) {
  }
  std::string file = PackageFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  ReadLangMsg(file, "sOption", "default");
  std::remove(file.c_str());
  return 0;
}

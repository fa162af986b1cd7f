/*
 * Carries the host's calls to one option form, which is made by the first Initialize and may also
 * be freed from elsewhere. Creation raises the created event and then swaps the form's show, hide
 * and destroy events for hooks; these come back through the virtual table, run the saved handler
 * and then tell the host. DoDestroy is where Form becomes null, whoever freed the form, so the
 * host's calls test Form first and answer a no-form value such as -1 or 0.
 */
#include "plugin/DLLVRCtrller.h"

#include <dlfcn.h>

#include "platform/rtl/SysUtils.h"

TClass frmVRBaseOptClass = nullptr;

namespace {

constexpr int kDefaultDpi = 96;

TDLLBaseController* NewVRController() { return new TDLLVRCtrller; }

// Element 3 of the export arguments; anything missing or not a number is 96.
int ExportDpi(const Variant& Args) {
  try {
    // Three arguments end at index 2, so the default is taken before element 3 is read.
    if (Args.HighBound() < 3) return kDefaultDpi;
    return Args[3].AsInteger();
  } catch (const Exception&) {
    return kDefaultDpi;  // the one guarded element: an unusable resolution falls back
  }
}

}  // namespace

void RegisterVRController() { DLLControllerClass = &NewVRController; }

std::string ThisLibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ThisLibraryPath), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

TDLLVRCtrller::~TDLLVRCtrller() {
  // Freed here, while DoDestroy and the saved handlers it needs still exist.
  if (Form) FreeForm();
}

std::u16string TDLLVRCtrller::GetVersion() {
  if (!Form) return {};
  return Variant(Form->VersionText).AsWide();
}

WordBool TDLLVRCtrller::GetVisible() { return Form && Form->Visible() ? WordTrue : WordFalse; }

void TDLLVRCtrller::SetVisible(WordBool Value) {
  if (!Form) return;
  Form->SetVisible(Value != 0);
  if (Value == 0) return;
  if (Form->WindowState() == wsMinimized) Form->SetWindowState(wsNormal);
  Form->BringToFront();
}

HWND TDLLVRCtrller::GetHandle() { return Form ? Form->Handle() : 0; }

void TDLLVRCtrller::CreateForm() {
  if (!frmVRBaseOptClass) throw Exception(NotAssignedMessage("frmVRBaseOptClass"));
  // The static_cast below is valid only for descendants of TfrmVRBaseOpt, so another class is
  // refused like an unset one.
  if (!frmVRBaseOptClass->InheritsFrom(TfrmVRBaseOpt::StaticClass()))
    throw Exception(NotAssignedMessage("frmVRBaseOptClass"));
  // The form's virtual constructor, then its resources and OnCreate.
  Form = static_cast<TfrmVRBaseOpt*>(::CreateForm(frmVRBaseOptClass, nullptr));
  Form->SetModulePath(ThisLibraryPath());
  Form->Manager = HostObject;
  DoCreated(this);
  InstallHooks();
}

void TDLLVRCtrller::InstallHooks() {
  // Must run once per form: a second pass would save the hooks as the old handlers, and DoShow
  // would then call itself without end.
  SavedOnShow = Form->OnShow;
  SavedOnHide = Form->OnHide;
  SavedOnDestroy = Form->OnDestroy;
  Form->OnShow = MakeMethod<&TDLLVRCtrller::HookShow>(this);
  Form->OnHide = MakeMethod<&TDLLVRCtrller::HookHide>(this);
  Form->OnDestroy = MakeMethod<&TDLLVRCtrller::HookDestroy>(this);
}

std::int32_t TDLLVRCtrller::Initialize(const Variant& Params) {
  // A form that answers false is kept, so the next call skips creation and asks it again.
  if (!Form) CreateForm();
  return Form->Initialize(Params) ? 0 : -1;
}

std::int32_t TDLLVRCtrller::SetParams(const Variant& Params) {
  if (!Form || Params.IsNull()) return -1;
  try {
    Form->ApplyPresetConditions(Params);
    return 0;
  } catch (...) {
    return -1;  // a preset never raises into the host
  }
}

std::int32_t TDLLVRCtrller::DoCommand(std::int32_t Command, std::int32_t, const Variant& Args) {
  if (!Form) return -1;
  bool done = false;
  switch (Command) {
    case cmdPrintConditions:
      done = Form->RunReport(Args[0].AsBoolean());
      break;
    case cmdPrintDocuments:
      done = Form->PrintDocuments(Args[1], Args[0].AsBoolean());
      break;
    case cmdExportPictures: {
      // Elements are keys, kind, file prefix, resolution and text; the last two may be left out.
      std::string text = Args.HighBound() >= 4 ? VarToStr(Args[4]) : std::string();
      done = Form->ExportPictures(Args[0], Args[1].AsInteger(), ExportDpi(Args), VarToStr(Args[2]), text);
      break;
    }
    default:
      return -1;
  }
  return done ? 0 : -1;
}

Variant TDLLVRCtrller::ShowModal() {
  if (!Form) return Variant(2);
  return Variant(static_cast<int>(Form->ShowModal()));
}

void TDLLVRCtrller::FreeForm() {
  // A call made while the form is already being destroyed must not free it a second time. Form is
  // cleared by DoDestroy, not here.
  if (!Form || Form->HasState(csDestroying)) return;
  Form->Free();
}

std::int32_t TDLLVRCtrller::GetInfo(Variant& Info) {
  if (!Form) return -1;
  Info = Variant::Of({Form->UserId, Form->CompanyId, Form->ProgramId, Form->LoadedProgramName});
  return 0;
}

bool TDLLVRCtrller::IsEmpty() { return Form == nullptr; }

void TDLLVRCtrller::DoShow(TObject* Sender) {
  SavedOnShow(Sender);
  TDLLBaseController::DoShow(Sender);
}

void TDLLVRCtrller::DoHide(TObject* Sender) {
  SavedOnHide(Sender);
  TDLLBaseController::DoHide(Sender);
}

void TDLLVRCtrller::DoDestroy(TObject* Sender) {
  if (Form) {
    // Copied before the host is told, so that its event callback can already read the results from
    // the controller.
    ResultCode = Form->ResultCode;
    ResultValue = Form->ResultValue;
    SavedOnDestroy(Sender);
    TDLLBaseController::DoDestroy(Sender);
  }
  Form = nullptr;
}

void TDLLVRCtrller::CloseChild() {
  if (Form) Form->CloseDesigner();
}

#pragma once
// Unit DLLVRCtrller: the controller of a voucher report. It owns the report's option form,
// forwards the host's calls to it and raises the form's life events to the host.
#include "platform/ui/Forms.h"
#include "plugin/DLLBaseCtrller.h"
#include "report/options/VRBaseOptF.h"

// The option-form class the controller creates; set by the library's start-up.
extern TClass frmVRBaseOptClass;

class TDLLVRCtrller : public TDLLBaseController, public TObject {
 public:
  ~TDLLVRCtrller() override;

  std::u16string GetVersion() override;
  WordBool GetVisible() override;
  void SetVisible(WordBool Value) override;
  HWND GetHandle() override;
  std::int32_t Initialize(const Variant& Params) override;
  std::int32_t SetParams(const Variant& Params) override;
  std::int32_t DoCommand(std::int32_t Command, std::int32_t Reserved, const Variant& Args) override;
  Variant ShowModal() override;
  void FreeForm() override;
  std::int32_t GetInfo(Variant& Info) override;
  bool IsEmpty() override;
  void DoShow(TObject* Sender) override;
  void DoHide(TObject* Sender) override;
  void DoDestroy(TObject* Sender) override;
  void CloseChild() override;

  TfrmVRBaseOpt* Form = nullptr;
  TNotifyEvent SavedOnShow, SavedOnHide, SavedOnDestroy;

 private:
  void CreateForm();
  void InstallHooks();
  // Bound as the form's events; they dispatch through the table, so overrides win.
  void HookShow(TObject* Sender) { DoShow(Sender); }
  void HookHide(TObject* Sender) { DoHide(Sender); }
  void HookDestroy(TObject* Sender) { DoDestroy(Sender); }
};

// Sets DLLControllerClass to TDLLVRCtrller.
void RegisterVRController();
// The full path of the library holding this code.
std::string ThisLibraryPath();

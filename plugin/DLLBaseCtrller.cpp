#include "plugin/DLLBaseCtrller.h"

#include "platform/rtl/SysUtils.h"

TDLLControllerClass DLLControllerClass = nullptr;

std::string NotAssignedMessage(const std::string& name) {
  return "QWL DLL Internal Error :\rNot Assign \"" + name + "\" varible";
}

void TDLLBaseController::DoCreated(TObject*) { FireEvent(evFormCreated); }
void TDLLBaseController::DoShow(TObject*) { FireEvent(evFormShow); }
void TDLLBaseController::DoHide(TObject*) { FireEvent(evFormHide); }
void TDLLBaseController::DoDestroy(TObject*) { FireEvent(evFormDestroy); }
void TDLLBaseController::DoReserved(TObject*) { FireEvent(evReserved); }

void TDLLBaseController::FireEvent(std::int32_t Code) {
  if (OnEvent.Assigned()) OnEvent.Code(OnEvent.Data, Code, this);
}

void TDLLBaseController::CloseChild() {}

TDLLBaseController::~TDLLBaseController() = default;

// Unit DLLFunc: the library's one export.
#include "platform/rtl/SysUtils.h"
#include "plugin/DLLBaseCtrller.h"

extern "C" __attribute__((visibility("default"))) TDLLBaseController* GetController() {
  if (!DLLControllerClass) throw Exception(NotAssignedMessage("DLLControllerClass"));
  return DLLControllerClass();
}

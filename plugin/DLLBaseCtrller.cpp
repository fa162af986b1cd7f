/*
 * Holds the controller class reference, null until start-up sets it, and the unset-reference
 * message.
 */
#include "plugin/DLLBaseCtrller.h"

TDLLControllerClass DLLControllerClass = nullptr;

std::string NotAssignedMessage(const std::string& name) {
  return "QWL DLL Internal Error :\rNot Assign \"" + name + "\" varible";
}

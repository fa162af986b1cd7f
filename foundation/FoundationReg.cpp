/*
 * Registers the platform's classes first, then the converter and the language controller on top.
 */
#include "foundation/FoundationReg.h"

#include "foundation/CodeConverter.h"
#include "foundation/LanguageController.h"
#include "platform/PlatformReg.h"

void RegisterFoundationClasses() {
  RegisterPlatformClasses();
  RegisterClasses({TCodeConverter::StaticClass(), TQwLangController::StaticClass()});
}

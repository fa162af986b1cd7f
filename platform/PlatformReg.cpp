/*
 * Calls the registration routine of each platform area in turn, graphics identifiers first, so
 * that a program needs a single call before it reads form text.
 */
#include "platform/PlatformReg.h"

#include "platform/db/DbClasses.h"
#include "platform/dbctrls/DbCtrlsClasses.h"
#include "platform/designer/DesignerReg.h"
#include "platform/sqlbuilder/SqlBuilderReg.h"
#include "platform/graphics/Graphics.h"
#include "platform/qrep/QRReg.h"
#include "platform/ui/UiClasses.h"

void RegisterPlatformClasses() {
  RegisterGraphicsIdents();
  RegisterUiClasses();
  RegisterDbClasses();
  RegisterDbCtrlsClasses();
  RegisterQrepClasses();
  RegisterDesignerClasses();
  RegisterSqlBuilderClasses();
}

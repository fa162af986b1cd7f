/*
 * Puts the navigator and the data-aware edit into the class registry.
 */
#include "platform/dbctrls/DbCtrlsClasses.h"

#include "platform/dbctrls/DBCtrls.h"
#include "platform/dbctrls/DBEdit.h"

void RegisterDbCtrlsClasses() { RegisterClasses({TDBNavigator::StaticClass(), TDBEdit::StaticClass()}); }

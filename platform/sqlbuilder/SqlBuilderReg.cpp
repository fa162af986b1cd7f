/*
 * Registers the SQL builder component and its two collection item classes.
 */
#include "platform/sqlbuilder/SqlBuilderReg.h"

#include "platform/sqlbuilder/VRSQLBuilder.h"

void RegisterSqlBuilderClasses() {
  RegisterClasses({TVRSQLBuilder::StaticClass(), TVRRelationTable::StaticClass(), TVRFieldProp::StaticClass()});
}

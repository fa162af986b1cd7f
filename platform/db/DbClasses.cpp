/*
 * Puts the field, data source, client data set, connection and broker classes into the class
 * registry.
 */
#include "platform/db/DbClasses.h"

#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/db/SConnect.h"

void RegisterDbClasses() {
  RegisterClasses({TField::StaticClass(), TDataSource::StaticClass(), TClientDataSet::StaticClass(),
                   TSocketConnection::StaticClass(), TSimpleObjectBroker::StaticClass()});
}

#pragma once
// The join designer library (JoinDesigner.so, named "JoinDesigner.dll" by the layouts):
// checks each relation table of a layout's SQL builder with a query that returns no
// rows, through the data set it is given, and switches off those whose query fails.
#include <string>

class TComponent;
class TClientDataSet;
class TVRSQLBuilder;
class TVRRelationTable;

// The query that checks one relation table: its columns joined to the main table,
// WHERE 1=0. EConvertError when a stored name is not an identifier.
std::string RelationProbeSQL(const TVRSQLBuilder& builder, const TVRRelationTable& table);

extern "C" void GetSQLFixed(TComponent* form, TVRSQLBuilder* builder, TClientDataSet* data);

#pragma once
// The host's queries by QueryId (a table-like name and a two-digit code): those its
// validator answers and those its lookup window lists. Keys are bound as parameters;
// a lookup's condition text is the start of the code the user typed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"

class TSqliteDb;

using THostRows = std::vector<std::vector<Variant>>;

enum class TQueryKind { Validator, Lookup };

// True when the catalogue has the query.
bool HostQueryExists(TQueryKind kind, std::string_view table, std::string_view code);

// The rows of a query; missing keys count as ''. EOleError for an unknown QueryId.
THostRows RunHostQuery(TSqliteDb& db, TQueryKind kind, std::string_view table, std::string_view code,
                       const Variant& keys, std::string_view condition = {});

// Rows as the automation interface passes them: an array of rows, each an array of columns.
Variant RowsToVariant(const THostRows& rows);
Variant RowToVariant(const std::vector<Variant>& row);

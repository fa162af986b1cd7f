#pragma once
// SQL text as the application server receives it.
#include <string>
#include <string_view>

// The client writes "$$" in front of table names; the server puts its table-owner
// prefix there (empty for SQLite). "$$" inside a string literal stays as written.
std::string ResolveTablePrefix(std::string_view sql, std::string_view prefix);

// A name the server may put into SQL text it builds itself: letters, digits and "_",
// not starting with a digit.
bool IsPlainIdentifier(std::string_view name);

#pragma once
// Standard SQL resolves the names of a join's ON condition against the tables joined
// so far; SQLite resolves them against every table of the FROM list, so that
//   FROM A LEFT JOIN T X ON A.K=K1 LEFT JOIN T Y ON A.L=Y.K1
// fails there as "ambiguous column name: K1". This puts the table in scope in front
// of such a name: an unqualified column of an ON condition that several tables of
// the FROM list have but exactly one of those joined so far has.
#include <functional>
#include <string>
#include <string_view>

using THasColumn = std::function<bool(std::string_view table, std::string_view column)>;

std::string QualifyJoinColumns(std::string_view sql, const THasColumn& hasColumn);

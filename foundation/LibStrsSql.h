#pragma once
// SQL condition builders of unit LibStrs: range, equality, open-ended and IN-list
// conditions appended to a WHERE text, and the row-rights filter of a FROM part.
// Every text value is written as a quoted literal with its quotes doubled.
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

// Element 0 of a condition array that marks a range [RangeMark, from, to] or a value
// list [ListMark, value, ...].
inline constexpr std::string_view RangeMark = "\x04";
inline constexpr std::string_view ListMark = "\x05";
// Written before table names that the application server resolves.
inline constexpr std::string_view TablePrefixMark = "$$";

// One query condition: Empty or Null (none), a plain value (lower bound only),
// [from, to], [RangeMark, from, to] or [ListMark, value, ...] (zero-based arrays; a
// list element that is an array stands for its element 0). An empty bound is open.
using TConditionValue = Variant;

// Data kinds of a condition's column: text, or number (2 and 3); any other kind
// writes no condition.
inline constexpr int DataKindText = 1;
inline constexpr int DataKindNumber = 2;

// -1 plain value or unmarked array, 0 range, 1 value list. EVariantBadIndexError for
// an array without element 0.
int GetConditionKind(const Variant& value);

// Builds the condition for `field` into `condition` (cleared first) and joins it to
// `where` ("Where " + condition, or where + " and " + condition).
void AddFieldCondition(std::string& where, std::string_view field, const TConditionValue& value, std::string& condition,
                       int dataKind);
// A range, equality or open-ended comparison; `marked` when element 0 is RangeMark.
// Kinds 2 and 3 write a bound bare only when it is a decimal number.
void AddRangeCondition(std::string& where, std::string_view field, const TConditionValue& value, std::string& condition,
                       bool marked, int dataKind);
// "(field IN ('a', 'b'))" over the non-empty list values; nothing when there are none.
void AddInListCondition(std::string& where, std::string_view field, const TConditionValue& value,
                        std::string& condition);

// The first occurrence of the keyword `word` at or after `from` as a whole word outside
// quoted literals ('...' and "..."), comparing letters without regard to case; npos if
// none. A double-byte character counts as part of a name.
std::size_t FindSqlWord(std::string_view text, std::string_view word, std::size_t from = 0);

// The row-rights condition for one FROM part: for each occurrence of each listed
// table (rights [N, "TABLE condition", ...]) whose alias is not in `excluded` (upper
// case, ";" between), "((condition) or (alias.XY001 is null))", joined with " and ".
// EConvertError when the count is no number, EVariantBadIndexError when an entry is
// missing.
std::string BuildTableFilter(const Variant& rights, std::string_view databaseName, std::string_view fromPart,
                             std::string_view excluded);
// The alias of a table occurrence from the text that follows the table name (up to
// the next comma): the name after "AS", a single word before a keyword or the end
// (upper case), else the table name itself.
std::string GetTableAlias(std::string_view table, std::string_view rest);

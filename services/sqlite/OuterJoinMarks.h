#pragma once
// The server's second SQL dialect: the FROM part lists its tables separated by commas,
// and a WHERE condition ties an outer-joined table to another one with "(+)" behind the
// optional table's columns:
//   SELECT ... FROM A A, B B WHERE A.K = B.K(+)      (every row of A, B's where found)
// SQLite knows no such marks. RewriteOuterJoinMarks checks a statement by the rules of
// the dialect that can be checked from its text and the tables' columns, and gives it
// back with each outer-joined table written as a LEFT JOIN on its marked conditions.
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"
#include "services/sqlite/JoinScope.h"

enum class TOuterJoinRule {
  MarkBesideEquality,  // "(+)" stands behind columns of one side of an equality
  TiedToOneTable,      // an outer-joined table is tied to exactly one other table
  NoMarkUnderOr,       // a marked condition is not part of an OR
  NoJoinKeyword,       // tables are joined in the WHERE part, never with JOIN
  ColumnOfOneTable,    // every column is found in exactly one table of its FROM list
  NonSummedGrouped,    // a grouped query shows only grouped columns and sums
};

// A statement that breaks a rule; the message names the rule and the place.
class EOuterJoinRule : public Exception {
 public:
  EOuterJoinRule(TOuterJoinRule rule, const std::string& detail);
  TOuterJoinRule Rule() const { return rule_; }
  const char* ClassName() const override { return "EOuterJoinRule"; }

 private:
  TOuterJoinRule rule_;
};

// The rule as the error message states it.
const char* OuterJoinRuleText(TOuterJoinRule rule);

// Raises EOuterJoinRule for a broken rule. Statements without marks come back as they
// are; in the others only the FROM lists and the marked conditions change (a moved
// condition leaves "1=1" in its place).
std::string RewriteOuterJoinMarks(std::string_view sql, const THasColumn& hasColumn);

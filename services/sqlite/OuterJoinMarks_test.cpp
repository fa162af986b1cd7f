/*
 * Checks the rewriter from three sides, with tables of statements and no database: marked
 * statements are compared with their exact rewritten text, unmarked ones must come back unchanged,
 * and rule-breaking ones must raise EOuterJoinRule with the expected rule. They go through
 * Rewrite, which passes HasColumn as the schema. Each loop uses non-fatal checks that print the
 * statement, so one mismatch does not hide the cases after it.
 */
#include "services/sqlite/OuterJoinMarks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Names are compared exactly against upper-case entries, so the lower-case statement below passes
// only if the rewriter asks in upper case. TA001 stands in both RMATA and ADMTA on purpose: a FROM
// list with the two makes the bare column ambiguous.
bool HasColumn(std::string_view table, std::string_view column) {
  // The outer map has std::less<> so that find takes a string_view as it is; the inner sets lack
  // it, which is why the column is copied into a string below.
  static const std::map<std::string, std::set<std::string>, std::less<>> kTables = {
      {"RMATA", {"TA001", "TA002", "TA004", "TA009", "TA019", "CREATOR"}},
      {"RMATB", {"TB001", "TB002", "TB003", "TB004", "TB007", "TB011"}},
      {"RMAMH", {"MH001", "MH002"}},
      {"CMSMQ", {"MQ001", "MQ002"}},
      {"ADMMF", {"MF001", "MF002"}},
      {"ADMTA", {"TA001", "TA002", "TA005"}}};
  auto it = kTables.find(table);
  // A table that is not listed gives false instead of an error, so an unknown table looks like one
  // without columns.
  return it != kTables.end() && it->second.count(std::string(column)) > 0;
}

std::string Rewrite(const std::string& sql) { return RewriteOuterJoinMarks(sql, HasColumn); }

// Expected is the whole text, blanks included. "B.TB001 (+) = A.TA001" loses only the mark, so the
// blanks on both sides of it stay and two stand before the equals sign.
struct RewriteCase {
  const char* Sql;
  const char* Expected;
};

// In the first case both marked conditions move to the ON part and leave 1=1, which keeps the ANDs
// around them valid, while TA001='E101' stays in WHERE. The chain must start with A because an ON
// part can name only tables already joined: B needs A, and M needs B. B.TB011(+)='Y' moves as
// well, since in WHERE it would drop the rows for which no B was found.
TEST(OuterJoinMarks, MarksBecomeLeftJoinsOnTheirConditions) {
  const RewriteCase cases[] = {
      {"SELECT TA001,TB003 FROM RMATA RMATA,RMATB RMATB WHERE TA001=TB001(+) AND TA002=TB002(+) AND TA001='E101'",
       "SELECT TA001,TB003 FROM RMATA RMATA LEFT JOIN RMATB RMATB ON TA001=TB001 AND TA002=TB002 WHERE 1=1 AND 1=1 "
       "AND TA001='E101'"},
      // A chain listed backwards: each outer-joined table follows its partner.
      {"SELECT M.MH002 FROM RMAMH M, RMATB B, RMATA A WHERE B.TB004 = M.MH001(+) AND A.TA001 = B.TB001(+)",
       "SELECT M.MH002 FROM RMATA A LEFT JOIN RMATB B ON A.TA001 = B.TB001 LEFT JOIN RMAMH M ON B.TB004 = M.MH001 "
       "WHERE 1=1 AND 1=1"},
      // Mark on the left, a constant condition of the optional table, an inner join kept.
      {"SELECT MQ002 FROM RMATA A, CMSMQ Q, RMATB B WHERE A.TA001 = Q.MQ001 AND B.TB001 (+) = A.TA001 AND "
       "B.TB011(+)='Y'",
       "SELECT MQ002 FROM RMATA A, CMSMQ Q LEFT JOIN RMATB B ON B.TB001  = A.TA001 AND B.TB011='Y' WHERE A.TA001 = "
       "Q.MQ001 AND 1=1 AND 1=1"},
      // Marks inside an AND group behind the rights filters, as the option form sends them.
      {"SELECT TA001 FROM RMATA RMATA,RMATB RMATB WHERE ((RMATA.TA009 IN ('E001')) or (RMATA.TA001 is null)) AND  "
       "(TA001=TB001(+) AND TA002=TB002(+)  and (TA001='E101'))",
       "SELECT TA001 FROM RMATA RMATA LEFT JOIN RMATB RMATB ON TA001=TB001 AND TA002=TB002 WHERE ((RMATA.TA009 IN "
       "('E001')) or (RMATA.TA001 is null)) AND  (1=1 AND 1=1  and (TA001='E101'))"},
      // A sub-select has its own FROM list; BETWEEN's AND is no conjunction.
      {"SELECT TA001 FROM RMATA WHERE TA002 IN (SELECT TB002 FROM RMATB, RMAMH WHERE TB004=MH001(+) AND TB007 "
       "BETWEEN 1 AND 2)",
       "SELECT TA001 FROM RMATA WHERE TA002 IN (SELECT TB002 FROM RMATB LEFT JOIN RMAMH ON TB004=MH001 WHERE 1=1 AND "
       "TB007 BETWEEN 1 AND 2)"},
      // Grouped: sums and their aliases, lower case, a comment.
      {"select ta001, mh002, sum(tb007) tb007s from rmata a, rmatb, rmamh -- (+)\n where a.ta001=tb001(+) and "
       "tb004=mh001(+) group by ta001, mh002 order by tb007s",
       "select ta001, mh002, sum(tb007) tb007s from rmata a LEFT JOIN rmatb ON a.ta001=tb001 LEFT JOIN rmamh ON "
       "tb004=mh001 -- (+)\n where 1=1 and 1=1 group by ta001, mh002 order by tb007s"},
  };
  for (const RewriteCase& c : cases) EXPECT_EQ(Rewrite(c.Sql), c.Expected) << c.Sql;
}

// The literal holding JOIN and (+) and the comment holding JOIN must not count as a keyword or
// mark. The last case reads N, an alias that only the derived table T defines, so HasColumn cannot
// be the sole source of column names.
TEST(OuterJoinMarks, StatementsWithoutMarksStayAsTheyAre) {
  const char* cases[] = {
      "SELECT A.TA001, Q.MQ002 FROM RMATA A, CMSMQ Q WHERE A.TA001 = Q.MQ001 AND TA019 <> '0' ORDER BY 1",
      "UPDATE RMATA SET TA019 = COALESCE(CAST(TA019 AS INTEGER), 0) + 1 WHERE TA001='E101' and TA002 = (select "
      "min(TA002) from RMATA where TA001='E101')",
      "insert into ADMTA (TA001,TA002,TA005) values ('QXTR17','C''001 JOIN (+)','10:00:00')",
      "DELETE FROM ADMTA WHERE TA005 = :time",
      "select * from CMSMQ where MQ001='E103'",
      "SELECT COUNT(*) FROM RMATA WHERE TA001 = 'E101' /* JOIN */",
      "SELECT T.TB002 FROM (SELECT TB002, TB003 N FROM RMATB) T WHERE T.N = '0001'",
  };
  for (const char* sql : cases) EXPECT_EQ(Rewrite(sql), sql) << sql;
}

struct RuleCase {
  const char* Sql;
  TOuterJoinRule Rule;
};

// RMATB marked against both RMATA and CMSMQ has two partners, and a lone TB011(+)='Y' has none;
// both break TiedToOneTable. So does a pair of tables each marked as optional to the other.
// Several cases carry no mark at all, because JOIN, unknown columns and ungrouped columns are
// refused in such statements too.
TEST(OuterJoinMarks, EachBrokenRuleGivesItsError) {
  using R = TOuterJoinRule;
  const RuleCase cases[] = {
      {"SELECT TA001 FROM RMATA, RMATB WHERE TA001 > TB001(+)", R::MarkBesideEquality},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TB001(+) IN ('E101')", R::MarkBesideEquality},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TA001(+) = TB001(+)", R::MarkBesideEquality},
      {"SELECT TB001(+) FROM RMATA, RMATB", R::MarkBesideEquality},
      {"SELECT TA001 FROM RMATA, RMATB WHERE 'E101'(+) = TB001", R::MarkBesideEquality},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TA001 = TB001(+) || TA002", R::MarkBesideEquality},
      {"SELECT TA001 FROM RMATA, RMATB, CMSMQ WHERE TA001=TB001(+) AND MQ001=TB002(+)", R::TiedToOneTable},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TB011(+)='Y'", R::TiedToOneTable},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TA001=TB001(+) AND TB002=TA002(+)", R::TiedToOneTable},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TB001(+) = TB002", R::TiedToOneTable},
      {"SELECT TA001 FROM RMATA, RMATB, CMSMQ WHERE TB001(+) = TA001 || MQ001", R::TiedToOneTable},
      {"UPDATE RMATA SET TA019 = '1' WHERE TA001(+) = 'E101'", R::TiedToOneTable},
      {"SELECT TA001 FROM RMATA, RMATB WHERE TA001=TB001(+) OR TA001='E101'", R::NoMarkUnderOr},
      {"SELECT TA001 FROM RMATA, RMATB WHERE (TA001=TB001(+) OR 1=1) AND TA002='1'", R::NoMarkUnderOr},
      {"SELECT TA001 FROM RMATA LEFT JOIN RMATB ON TA001=TB001", R::NoJoinKeyword},
      {"select ta001 from rmata join rmatb on ta001=tb001", R::NoJoinKeyword},
      {"SELECT NOPE FROM RMATA", R::ColumnOfOneTable},
      {"SELECT TA001 FROM RMATA, ADMTA", R::ColumnOfOneTable},
      {"SELECT TA001 FROM RMATA RMATA, CMSMQ CMSMQ GROUP BY TA001, ADMMF.MF002", R::ColumnOfOneTable},
      {"SELECT RMATA.TA001 FROM RMATA R", R::ColumnOfOneTable},
      {"SELECT RMATA.TB001 FROM RMATA, RMATB", R::ColumnOfOneTable},
      {"SELECT TA001 FROM RMATA WHERE TA002 IN (SELECT NOPE FROM RMATB)", R::ColumnOfOneTable},
      {"SELECT TA001, TB003, SUM(TB007) FROM RMATA, RMATB WHERE TA001=TB001(+) GROUP BY TA001", R::NonSummedGrouped},
      {"SELECT TA001, COUNT(*) FROM RMATA", R::NonSummedGrouped},
      {"SELECT TA001 FROM RMATA GROUP BY TA001 ORDER BY TA002", R::NonSummedGrouped},
  };
  for (const RuleCase& c : cases) {
    // Only EOuterJoinRule is caught, so an exception of another type leaves the loop and fails the
    // whole test.
    try {
      Rewrite(c.Sql);
      ADD_FAILURE() << "accepted: " << c.Sql;
    } catch (const EOuterJoinRule& e) {
      EXPECT_EQ(e.Rule(), c.Rule) << c.Sql << "\n" << e.Message();
      // The message must contain the rule's own text, so a changed wording in OuterJoinRuleText
      // has to reach the exception as well.
      EXPECT_NE(e.Message().find(OuterJoinRuleText(c.Rule)), std::string::npos) << e.Message();
    }
  }
}

}  // namespace

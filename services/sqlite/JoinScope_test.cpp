#include "services/sqlite/JoinScope.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A few tables of the report: ADMMF appears twice in its joins.
bool HasColumn(std::string_view table, std::string_view column) {
  static const std::map<std::string, std::set<std::string>, std::less<>> kTables = {
      {"RMATA", {"TA001", "TA002", "TA016", "CREATOR"}},
      {"RMATB", {"TB001", "TB002", "TB004"}},
      {"ADMMF", {"MF001", "MF002"}},
      {"CMSMV", {"MV001"}}};
  auto it = kTables.find(table);
  return it != kTables.end() && it->second.count(std::string(column)) > 0;
}

struct ScopeCase {
  const char* Sql;
  const char* Expected;
};

TEST(JoinScope, QualifiesOnlyNamesThatTheJoinScopeDecides) {
  const ScopeCase cases[] = {
      // The report's joins: MF001 of the first ADMMF join belongs to ADMMF.
      {"SELECT 1 FROM RMATA RMATA LEFT JOIN ADMMF ADMMF ON RMATA.CREATOR=MF001 LEFT JOIN ADMMF A ON RMATA.TA016 = "
       "A.MF001",
       "SELECT 1 FROM RMATA RMATA LEFT JOIN ADMMF ADMMF ON RMATA.CREATOR=ADMMF.MF001 LEFT JOIN ADMMF A ON "
       "RMATA.TA016 = A.MF001"},
      // Without an alias the table name qualifies; unique names stay bare.
      {"SELECT 1 FROM RMATA LEFT JOIN ADMMF ON CREATOR=MF001 LEFT JOIN ADMMF A ON TA016=A.MF001 LEFT JOIN CMSMV ON "
       "TA009=MV001",
       "SELECT 1 FROM RMATA LEFT JOIN ADMMF ON CREATOR=ADMMF.MF001 LEFT JOIN ADMMF A ON TA016=A.MF001 LEFT JOIN "
       "CMSMV ON TA009=MV001"},
      // Two tables in scope that have the name: left as SQLite will report it.
      {"SELECT 1 FROM ADMMF X JOIN ADMMF Y ON MF001=MF002", "SELECT 1 FROM ADMMF X JOIN ADMMF Y ON MF001=MF002"},
      // Literals, functions, qualified names and lower case.
      {"select 1 from rmata r left join admmf u on r.creator=mf001 and 'MF001'=lower(mf002) left join admmf a on "
       "a.mf001=r.ta016",
       "select 1 from rmata r left join admmf u on r.creator=u.mf001 and 'MF001'=lower(u.mf002) left join admmf a on "
       "a.mf001=r.ta016"},
      // A sub-select has its own FROM list.
      {"SELECT (SELECT COUNT(*) FROM ADMMF P JOIN ADMMF Q ON P.MF001=Q.MF001) FROM RMATA LEFT JOIN ADMMF ON "
       "CREATOR=MF001 LEFT JOIN ADMMF A ON A.MF001=TA016",
       "SELECT (SELECT COUNT(*) FROM ADMMF P JOIN ADMMF Q ON P.MF001=Q.MF001) FROM RMATA LEFT JOIN ADMMF ON "
       "CREATOR=ADMMF.MF001 LEFT JOIN ADMMF A ON A.MF001=TA016"},
      // No joins at all.
      {"SELECT MF001 FROM ADMMF WHERE MF001='DS'", "SELECT MF001 FROM ADMMF WHERE MF001='DS'"},
  };
  for (const ScopeCase& c : cases) EXPECT_EQ(QualifyJoinColumns(c.Sql, HasColumn), c.Expected) << c.Sql;
}

}  // namespace

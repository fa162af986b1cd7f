/*
 * Checks prefix replacement and the identifier test, mostly with tables of inputs where a failure
 * prints the input at hand.
 */
#include "services/sqlite/SqlText.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"

namespace {

struct PrefixCase {
  const char* Sql;
  const char* Prefix;
  const char* Expected;
};

TEST(SqlText, TablePrefixOutsideLiteralsOnly) {
  // In the third case 'it''s $$' is passed over as two adjoining literals, so its mark survives,
  // while the $$U after it becomes p.U.
  const PrefixCase cases[] = {
      {"SELECT * FROM $$RMATA RMATA, $$RMATB", "", "SELECT * FROM RMATA RMATA, RMATB"},
      {"SELECT * FROM $$RMATA", "dbo.", "SELECT * FROM dbo.RMATA"},
      {"UPDATE $$T SET A='$$X' WHERE B='it''s $$' AND $$U.C=1", "p.", "UPDATE p.T SET A='$$X' WHERE B='it''s $$' AND p.U.C=1"},
      {"SELECT '$", "", "SELECT '$"},            // unclosed literal stays
      {"SELECT $1, $$", "", "SELECT $1, "},        // a single "$" is not the mark
      {"", "x.", ""},
  };
  for (const PrefixCase& c : cases) EXPECT_EQ(ResolveTablePrefix(c.Sql, c.Prefix), c.Expected) << c.Sql;
}

TEST(SqlText, MarkInsideDoubleByteTextIsKept) {
  std::string sql = "SELECT '" + "叫修$$单"_gb + "' FROM $$RMATA";
  EXPECT_EQ(ResolveTablePrefix(sql, ""), "SELECT '" + "叫修$$单"_gb + "' FROM RMATA");
}

TEST(SqlText, PlainIdentifiers) {
  for (const char* ok : {"RMATA", "TA019", "_x", "a1_B"}) EXPECT_TRUE(IsPlainIdentifier(ok)) << ok;
  // The character loop alone would accept "" and "1A"; these two depend on the check made before
  // it.
  for (const char* bad : {"", "1A", "TA019;DROP", "A B", "A.B", "$$RMATA", "T-1", "A'"}) EXPECT_FALSE(IsPlainIdentifier(bad)) << bad;
}

}  // namespace

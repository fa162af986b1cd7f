/*
 * Runs the SQLite wrapper against an in-memory database. The fixture is built anew for each test,
 * so every test starts with an empty table T and none sees another's rows. The tests follow values
 * through binding and reading, then cover errors, transactions, statement tails and named
 * parameters.
 */
#include "services/sqlite/SqliteDb.h"

#include <gtest/gtest.h>

#include "platform/text/Gb.h"

namespace {

class SqliteDbTest : public ::testing::Test {
 protected:
  SqliteDbTest() : db_(":memory:", TSqliteDb::TOpenMode::Create) {
    db_.ExecScript("CREATE TABLE T (K VARCHAR(10) PRIMARY KEY, N NUMERIC, I INTEGER);");
  }
  TSqliteDb db_;
};

TEST_F(SqliteDbTest, ValuesRoundTripWithTheirKinds) {
  std::vector<Variant> params = {Variant(u"叫修"), Variant(1.5), Variant(std::int64_t{1} << 40)};
  db_.Execute("INSERT INTO T VALUES (?, ?, ?)", params);
  // Null and Empty take the same branch in Bind, so both columns must read back as NULL.
  std::vector<Variant> nulls = {Variant("B"), Variant::Null(), Variant()};
  db_.Execute("INSERT INTO T VALUES (?, ?, ?)", nulls);
  // SQLite sorts NULL below any number, so the descending order puts the row with 1 << 40 first
  // and row "B" second.
  auto rows = db_.Query("SELECT K, N, I FROM T ORDER BY I DESC");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Variant("叫修"_gb));  // wide text is stored as code-page-936 bytes
  EXPECT_EQ(rows[0][1], Variant(1.5));
  EXPECT_EQ(rows[0][2], Variant(std::int64_t{1} << 40));
  EXPECT_TRUE(rows[1][1].IsNull());
  EXPECT_TRUE(rows[1][2].IsNull());
  EXPECT_EQ(db_.Query("SELECT COUNT(*) FROM T")[0][0], Variant(2));  // small integers come back as Integer
}

TEST_F(SqliteDbTest, ColumnPartsMatchTheWholeValue) {
  using TKind = TSqliteStmt::TColumnKind;
  // 5000000000 is above the 32-bit limit and must come back as Int64. The empty text must be
  // reported as Text, not Null, although its view has no bytes.
  TSqliteStmt stmt = db_.Prepare("SELECT 7, 5000000000, 2.5, NULL, 'ab', CAST('' AS TEXT), X'610062'");
  ASSERT_TRUE(stmt.Step());
  const TKind kinds[] = {TKind::Integer, TKind::Integer, TKind::Float, TKind::Null, TKind::Text, TKind::Text,
                         TKind::Text};
  for (int c = 0; c < stmt.ColumnCount(); ++c) EXPECT_EQ(stmt.ColumnKind(c), kinds[c]) << c;
  EXPECT_EQ(stmt.ColumnDouble(0), 7.0);
  EXPECT_EQ(stmt.ColumnDouble(1), 5e9);
  EXPECT_EQ(stmt.Column(1), Variant(std::int64_t{5000000000}));
  EXPECT_EQ(stmt.ColumnDouble(2), 2.5);
  EXPECT_EQ(stmt.ColumnBytes(4), "ab");
  EXPECT_EQ(stmt.ColumnBytes(5), "");
  EXPECT_EQ(stmt.Column(5), Variant(""));
  EXPECT_EQ(stmt.ColumnBytes(6), std::string_view("a\0b", 3));  // a blob keeps its zero byte
  EXPECT_EQ(stmt.Column(6), Variant(std::string("a\0b", 3)));
}

TEST_F(SqliteDbTest, FailuresRaiseWithTheEngineMessage) {
  // Fails in Prepare, before a step is made.
  EXPECT_THROW(db_.Query("SELECT nothing FROM T"), EDBEngineError);
  std::vector<Variant> row = {Variant("A"), Variant(1), Variant(1)};
  db_.Execute("INSERT INTO T VALUES (?, ?, ?)", row);
  try {
    // Binding succeeds again; the repeated key "A" is refused only when Step runs the insert.
    db_.Execute("INSERT INTO T VALUES (?, ?, ?)", row);
    FAIL() << "duplicate key accepted";
  } catch (const EDBEngineError& e) {
    EXPECT_NE(e.Message().find("UNIQUE"), std::string::npos);
    ASSERT_EQ(e.Errors.size(), 1u);
  }
  // An array has no branch of its own in Bind, so the default one throws before the query runs.
  std::vector<Variant> array = {Variant::Of({1})};
  EXPECT_THROW(db_.Query("SELECT ?", array), EDBEngineError);
}

TEST_F(SqliteDbTest, TransactionRollsBackUnlessCommitted) {
  {
    // The block ends without Commit, so the destructor has rolled back by the time the rows are
    // counted.
    TSqliteTransaction t(db_);
    db_.Execute("INSERT INTO T VALUES ('X', 1, 1)");
  }
  EXPECT_EQ(db_.Query("SELECT COUNT(*) FROM T")[0][0], Variant(0));
  {
    TSqliteTransaction t(db_);
    // Key 'X' can be inserted again only because the first insert was undone.
    db_.Execute("INSERT INTO T VALUES ('X', 1, 1)");
    t.Commit();
  }
  EXPECT_EQ(db_.Query("SELECT COUNT(*) FROM T")[0][0], Variant(1));
}

TEST_F(SqliteDbTest, TailAndNamedParameters) {
  std::string_view tail;
  // The tail is " DELETE FROM T". HoldsNoStatement compiles it and finalizes it without a step, so
  // nothing is deleted.
  TSqliteStmt stmt = db_.Prepare("SELECT :a + @b; DELETE FROM T", &tail);
  EXPECT_FALSE(db_.HoldsNoStatement(tail));
  EXPECT_TRUE(db_.HoldsNoStatement("  -- only a comment\n"));
  EXPECT_TRUE(stmt.BindByName("a", Variant(2)));
  EXPECT_TRUE(stmt.BindByName("b", Variant(3)));
  // All three marks are tried for "c" before the answer is false.
  EXPECT_FALSE(stmt.BindByName("c", Variant(3)));
  ASSERT_TRUE(stmt.Step());
  EXPECT_EQ(stmt.Column(0), Variant(5));
}

}  // namespace

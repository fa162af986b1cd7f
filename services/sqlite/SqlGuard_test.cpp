/*
 * Runs client statements through a TSqlGuard on an in-memory database and compares the messages.
 * The fixture creates its tables first and the guard afterwards, and Outcome takes each statement
 * through Run and Prepare as one call. One test covers what each access kind allows, another the
 * two ways a running statement is stopped. The last uses a bare TSqliteDb to show that some
 * refusals do not depend on the guard.
 */
#include "services/sqlite/SqlGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

// The recursion has no end condition and count(*) gives no row before the end, so only an
// interruption from outside finishes it.
constexpr const char* kRunaway =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

class SqlGuardTest : public ::testing::Test {
 protected:
  SqlGuardTest() : db_(":memory:", TSqliteDb::TOpenMode::Create) {
    db_.ExecScript(
        "CREATE TABLE DOC (K TEXT, N TEXT, C TEXT); CREATE TABLE USR (U TEXT, R TEXT);"
        "CREATE VIEW DOCS AS SELECT K FROM DOC; INSERT INTO DOC VALUES ('A', '1', '0'), ('B', '2', '0');"
        "INSERT INTO USR VALUES ('DS', 'Y');");
    // The guard reads the table list when built, so DOC, USR and DOCS must exist by now. The
    // lambda reads abandoned_ at each call, which lets a test change it later. The 300 ms keep the
    // runaway test short.
    guard_ = std::make_unique<TSqlGuard>(db_, 300, [this] { return abandoned_.load(); });
  }
  // '' when the statement runs, else the message it fails with.
  std::string Outcome(const std::string& sql, const TSqlScope& scope) {
    try {
      // Prepare stands inside Run so that compiling and running share one deadline and an
      // interruption comes out with its reason.
      guard_->Run([&] { guard_->Prepare(sql, scope, nullptr).Run(); });
      return "";
    } catch (const EDBEngineError& e) {
      return e.Message();
    }
  }
  TSqliteDb db_;
  std::atomic<bool> abandoned_{false};
  // Declared last and so destroyed first: the guard's destructor still uses db_, and its callback
  // reads abandoned_.
  std::unique_ptr<TSqlGuard> guard_;
};

// The cases share one database and run in order. The row 'X' is inserted under write and deleted
// by the next case, so moving either one changes the count checked at the end.
TEST_F(SqlGuardTest, EachAccessAllowsItsOwnStatementsOnly) {
  const TSqlScope read{TSqlAccess::Read, {}, {}}, write{TSqlAccess::ReadWrite, {}, {}},
      count{TSqlAccess::OneColumn, "DOC", "C"};
  struct Case {
    const char* Sql;
    const TSqlScope& Scope;
    const char* Refusal;  // '' when allowed
  };
  const Case cases[] = {
      {"SELECT K, count(*), max(N) FROM DOC d JOIN USR u ON u.U = d.K GROUP BY K", read, ""},
      {"SELECT * FROM DOCS WHERE K IN (SELECT U FROM USR) AND coalesce(K, '') LIKE 'A%'", read, ""},
      {"PRAGMA table_info(DOC)", read, ""},
      {"UPDATE DOC SET N = '3'", read, "only a query is allowed here"},
      {"INSERT INTO USR VALUES ('X', 'N')", read, "only a query is allowed here"},
      {"INSERT INTO USR VALUES ('X', 'N')", write, ""},
      {"DELETE FROM USR WHERE U = 'X'", write, ""},
      {"UPDATE DOC SET C = COALESCE(CAST(C AS INTEGER), 0) + 1 WHERE K = 'A' AND upper(N) = '1'", count, ""},
      {"UPDATE DOC SET N = '9' WHERE K = 'A'", count, "only DOC.C may be changed here"},
      {"UPDATE USR SET R = 'N'", count, "only DOC.C may be changed here"},
      {"UPDATE DOC SET C = '1' WHERE K IN (SELECT K FROM DOC)", count, "a subquery or another table is not allowed"},
      {"UPDATE DOC SET C = '1' FROM USR WHERE USR.U = DOC.K", count, "a subquery or another table is not allowed"},
      {"SELECT * FROM sqlite_master", write, "sqlite_master is not one of the company's tables"},
      {"SELECT * FROM pragma_table_info('DOC')", read, "is not one of the company's tables"},
      {"SELECT randomblob(10)", read, "the function randomblob is not allowed"},
      {"CREATE TABLE X (A)", write, "changes to the schema are not allowed"},
      {"PRAGMA user_version = 3", write, "PRAGMA user_version is not allowed"},
      {"SAVEPOINT s", write, "transactions are the server's"},
      {"ATTACH ':memory:' AS other", write, "ATTACH and DETACH are not allowed"},
      {" /* first */ vacuum", write, "VACUUM is not allowed"},
      {"REINDEX", write, "REINDEX is not allowed"},
      {"EXPLAIN SELECT * FROM DOC", read, "EXPLAIN is not allowed"},
  };
  for (const Case& c : cases) {
    std::string outcome = Outcome(c.Sql, c.Scope);
    // An allowed statement must give an empty outcome; a refused one needs the prefix and a
    // fragment, since some messages also carry a name.
    if (*c.Refusal)
      EXPECT_TRUE(outcome.starts_with("SQL refused: ") && outcome.find(c.Refusal) != std::string::npos)
          << c.Sql << ": " << outcome;
    else
      EXPECT_EQ(outcome, "") << c.Sql;
  }
  // C began as '0', so the one allowed update makes it 0 + 1, kept as the text '1' in a TEXT
  // column.
  EXPECT_EQ(db_.Query("SELECT C FROM DOC WHERE K = 'A'")[0][0], Variant("1"));
  EXPECT_EQ(db_.Query("SELECT count(*) FROM USR")[0][0], Variant(1));
  // The server's own statements stay free.
  EXPECT_NO_THROW(db_.Query("SELECT * FROM pragma_table_info('DOC')"));
}

TEST_F(SqlGuardTest, TheClockEndsARunawayStatementAndOneWhoseClientLeft) {
  const TSqlScope read{TSqlAccess::Read, {}, {}};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Outcome(kRunaway, read), "SQL stopped: the statement ran past the limit of 300 ms");
  // Five seconds is far above the 300 ms limit, which leaves room for a slow machine and still
  // catches a clock that does not work.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  abandoned_ = true;
  // The client's leaving is asked about every 20 ms, so it is noticed well before the 300 ms
  // deadline could give the other message.
  EXPECT_EQ(Outcome(kRunaway, read), "SQL stopped: its client has gone or the server is stopping");
  abandoned_ = false;
  // Outside Run the clock does not run: the server's own statements keep their time.
  EXPECT_EQ(Outcome("SELECT count(*) FROM DOC", read), "");
}

// No guard is made here, so the refusals must come from the connection as TSqliteDb opens it.
TEST(SqliteDefensive, TokenizerPointersAndTheSchemaAreOutOfReach) {
  TSqliteDb db(":memory:", TSqliteDb::TOpenMode::Create);
  db.ExecScript("CREATE TABLE T (A)");
  EXPECT_THROW(db.Query("SELECT fts3_tokenizer('simple', x'0000000000000000')"), EDBEngineError);
  // Both statements form one script, so the test passes whichever of them raises the error.
  EXPECT_THROW(db.ExecScript("PRAGMA writable_schema = 1; UPDATE sqlite_master SET sql = 'x'"), EDBEngineError);
}

}  // namespace

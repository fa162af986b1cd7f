/*
 * Checks the generated demo database through SQL queries: its fixed texts, the spread of the
 * generated repair calls, their repeatability and the effect of the options. One database with the
 * default options is built for the whole suite and only read, over a short-lived connection per
 * query. Cases that need other options build a second file beside it, compare it with the shared
 * one where that matters, and delete it at the end.
 */
#include "demo/DemoDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/Gb.h"
#include "services/sqlite/SqliteDb.h"

namespace {

class DemoDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { demo_ = new TTempDemoDatabase(); }
  static void TearDownTestSuite() { delete demo_; }
  static Variant One(const std::string& sql) {
    TSqliteDb db(demo_->Path());
    return db.Query(sql).at(0).at(0);
  }
  static TTempDemoDatabase* demo_;
};
TTempDemoDatabase* DemoDatabaseTest::demo_ = nullptr;

TEST_F(DemoDatabaseTest, RepairCallsHaveZeroToTwentyLinesAndAllStates) {
  EXPECT_EQ(One("SELECT COUNT(*) FROM RMATA").AsInteger(), 300);
  // The left join keeps calls without lines, and COUNT(TB003) skips their NULL, so such a call
  // counts 0, not 1. The limit of 20 must be reached, not merely kept.
  EXPECT_EQ(One("SELECT MAX(n) FROM (SELECT COUNT(TB003) n FROM RMATA LEFT JOIN RMATB ON TA001=TB001 AND TA002=TB002 "
                "GROUP BY TA001, TA002)").AsInteger(), 20);
  EXPECT_GT(One("SELECT COUNT(*) FROM RMATA WHERE NOT EXISTS (SELECT 1 FROM RMATB WHERE TB001=TA001 AND TB002=TA002)")
                .AsInteger(), 0);
  EXPECT_EQ(One("SELECT COUNT(DISTINCT TA030) FROM RMATA").AsInteger(), 3);          // Y, N, V
  EXPECT_GT(One("SELECT COUNT(*) FROM RMATA WHERE TA019='0'").AsInteger(), 0);       // not printed
  EXPECT_GT(One("SELECT COUNT(*) FROM RMATA WHERE TA019<>'0'").AsInteger(), 0);      // printed
  EXPECT_GE(One("SELECT COUNT(DISTINCT TA001) FROM RMATA").AsInteger(), 4);
  // COALESCE turns the NULL sum of a call without lines into 0; a comparison with NULL would drop
  // that call from the count unnoticed.
  EXPECT_EQ(One("SELECT COUNT(*) FROM RMATA WHERE TA029 <> (SELECT ROUND(COALESCE(SUM(TB010),0),2) FROM RMATB "
                "WHERE TB001=TA001 AND TB002=TA002)").AsInteger(), 0);
}

TEST_F(DemoDatabaseTest, TextsAreGb2312AndEveryLineHasAnItem) {
  EXPECT_EQ(One("SELECT MQ002 FROM CMSMQ WHERE MQ001='E101'").AsString(), "一般叫修单"_gb);
  EXPECT_EQ(One("SELECT MG003 FROM ADMMG WHERE MG001='E' AND MG002='000003'").AsString(), "%s 不可空白，请输入!"_gb);
  EXPECT_EQ(One("SELECT COUNT(*) FROM RMATB LEFT JOIN RMAMH ON TB004=MH001 WHERE MH001 IS NULL").AsInteger(), 0);
  EXPECT_EQ(One("SELECT COUNT(*) FROM RMATA LEFT JOIN COPMA ON TA004=MA001 WHERE MA001 IS NULL").AsInteger(), 0);
}

TEST_F(DemoDatabaseTest, TheSameSeedGivesTheSameRows) {
  std::string other = demo_->Path() + ".again";
  CreateDemoDatabase(other);
  // Joins three columns of all calls into one string, so a single comparison covers the whole
  // table.
  const std::string digest = "SELECT group_concat(TA002 || TA010 || TA029, '|') FROM RMATA";
  Variant a = One(digest);
  {
    // The block closes this connection before the file is replaced below.
    TSqliteDb db(other);
    EXPECT_EQ(db.Query(digest).at(0).at(0), a);
  }
  CreateDemoDatabase(other, {.RepairCalls = 300, .Seed = 7});
  {
    TSqliteDb db(other);
    EXPECT_FALSE(db.Query(digest).at(0).at(0) == a);
  }
  // SQLite can leave the -wal and -shm files beside the database; removing a missing file is no
  // error.
  for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(other + s);
}

// One document type changes that column alone (the descriptions come out as in the
// mixed database); a limit of lines holds for every call.
TEST_F(DemoDatabaseTest, OneDocumentTypeAndALimitOfLines) {
  const std::string other = demo_->Path() + ".other";
  auto remove = [&other] {
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(other + s);
  };
  auto one = [&other](const std::string& sql) { return TSqliteDb(other).Query(sql).at(0).at(0); };
  CreateDemoDatabase(other, {.DocumentType = "E101"});
  EXPECT_EQ(one("SELECT group_concat(DISTINCT TA001) FROM RMATA").AsString(), "E101");
  EXPECT_EQ(one("SELECT COUNT(*) FROM RMATA").AsInteger(), 300);
  EXPECT_EQ(one("SELECT COUNT(*) FROM QVSLG").AsInteger(), 0);  // sign-off runs for E103 alone
  EXPECT_EQ(one("SELECT group_concat(TA010, '|') FROM RMATA"), One("SELECT group_concat(TA010, '|') FROM RMATA"));
  CreateDemoDatabase(other, {.MaxLines = 3});
  EXPECT_EQ(one("SELECT MAX(n) FROM (SELECT COUNT(*) n FROM RMATB GROUP BY TB001, TB002)").AsInteger(), 3);
  remove();
  EXPECT_TRUE(IsDemoDocumentType("E104"));
  // Near misses: an unknown number, lower case, a bare prefix and a trailing space. The match has
  // to be exact.
  for (const char* type : {"E105", "e101", "E1", "E101 "}) {
    EXPECT_FALSE(IsDemoDocumentType(type)) << type;
    EXPECT_THROW(CreateDemoDatabase(other, {.DocumentType = type}), EConvertError) << type;
  }
  EXPECT_THROW(CreateDemoDatabase(other, {.MaxLines = 0}), EConvertError);
  // Clears whatever the throwing calls above may have left behind.
  remove();
}

TEST_F(DemoDatabaseTest, CatalogueGivesTheFormatNameLength) {
  // SQLite has no tables of these names itself, so the demo schema has to supply them.
  EXPECT_EQ(One("select col.length from syscolumns col inner join sysobjects obj on obj.id=col.id where obj.name = "
                "'WARRANT' AND col.name ='NT002'").AsInteger(), 20);
}

}  // namespace

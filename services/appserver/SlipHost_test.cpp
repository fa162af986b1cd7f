/*
 * Runs the slip host against a demo SQLite database and checks its replies, the packets it builds
 * and the bytes and rows it leaves on disk. Helper functions compose the report SQL in both
 * dialects and the login array. Fixture tests share one database file, while each of them gets a
 * new host already logged in as DS, so rows written by one test are still there for the next.
 * Results are read back through separate connections, which see only what the host has committed.
 * Refusals are tested together with proof that nothing changed.
 */
#include "services/appserver/SlipHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "demo/DemoDatabase.h"
#include "platform/db/DataPacket.h"
#include "platform/text/Gb.h"
#include "platform/xml/DOMDocument.h"
#include "platform/text/CodePage.h"
#include "services/sqlite/OuterJoinMarks.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// The report's SQL in dialect 0 as the option form composes it (by item or by category).
std::string ReportSql(bool byCategory, const std::string& where) {
  // The loop pads the number to three digits, so n = 7 gives TA007 and n = 40 gives TA040. These
  // forty columns take packet positions 0 to 39, and the joined names follow from 40. Tests below
  // address fields by position, such as 43 for COPMA003 and 46 for AMF002, so a column added or
  // moved here shifts their numbers.
  std::string sql = "Select  ";
  for (int n = 1; n <= 40; ++n) sql += "TA0" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ", ";
  sql += "MQ002,MA002,MV002, COPMA.MA003 AS COPMA003,RMATA.CREATOR AS CREATOR,ADMMF.MF002,  A.MF002 AS AMF002, ";
  // Positions 47 onward depend on the layout. By category they are MH002, MH003, MH004, TB007S at
  // 50 and TB010S at 51. COPMA009 comes last in both layouts, which is why the tests find it
  // through FieldCount() - 1.
  sql += byCategory ? "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S , COPMA.MA009 COPMA009  "
                    : "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012,TB011 , COPMA.MA009 COPMA009  ";
  sql += " From $$RMATA RMATA LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$RMAMH RMAMH ON "
         "TB004=MH001 LEFT JOIN $$CMSMQ CMSMQ ON TA001=MQ001 LEFT JOIN $$COPMA COPMA ON TA004=MA001 LEFT JOIN $$ADMMF "
         "ADMMF ON RMATA.CREATOR=MF001 LEFT JOIN $$ADMMF A ON RMATA.TA016 = A.MF001 LEFT JOIN $$CMSMV CMSMV ON "
         "TA009=MV001  " + where + " ";
  // The summed layout has to group by each plain column it selects, including the joined names.
  // TB007 and TB010 stay out of the list because they are the summed ones.
  if (byCategory)
    sql += " Group By TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,"
           "TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024,MH002,MH003,"
           "MH004 , COPMA.MA009,RMATA.CREATOR,COPMA.MA003,ADMMF.MF002,A.MF002 ,TA012 ,TA018 ,TA019 ,TA032 ,TA033 ,TA035 "
           ",TA036 ,TA037 ,TA038 ,TA039 ,TA040  ORDER BY TA001,TA002,MH002 ";
  else
    sql += " ORDER BY TA001,TA002,TB003 ";
  return sql;
}

// The same report in dialect 1 (comma-separated FROM list, "(+)" marks) as the option
// form composes it: `conditions` as AddCondition appends them, `rights` the user's
// rights condition, `filter` the row-rights filter put behind the FROM part.
std::string ReportSql1(bool byCategory, const std::string& conditions, const std::string& rights = "",
                       const std::string& filter = "", const std::string& groupTail = "") {
  // These 32 columns are common to both layouts. The category form adds 5 and the item form 9,
  // which gives the 37 and 41 fields that the dialect comparison expects.
  std::string sql = "SELECT TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,"
                    "TA013,TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,"
                    "TA024,";
  sql += byCategory ? "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S " : "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012 ";
  sql += "FROM $$RMATA RMATA,$$RMATB RMATB,$$RMAMH RMAMH,$$CMSMQ CMSMQ,$$COPMA COPMA,$$CMSMV CMSMV ";
  std::string where = "TA001=TB001(+) AND TA002=TB002(+) AND TB004=MH001(+) AND TA001=MQ001(+) AND TA004=MA001(+) AND "
                      "TA009=MV001(+)  " + conditions;
  while (where.back() == ' ') where.pop_back();
  // The join conditions and the user's conditions share one pair of parentheses, so an OR inside
  // the row-rights filter or the rights condition cannot loosen the joins. The loop before this
  // strips trailing blanks so that the closing parenthesis follows the last condition directly; it
  // ends because the text starts with the fixed join conditions.
  sql += (filter.empty() ? "Where (" : "WHERE " + filter + " AND  (") + where + ")";
  sql += (rights.empty() ? "" : " and (" + rights + ")") + std::string(" ");
  // groupTail lets a caller add columns to the grouping that the FROM list has no table for. The
  // refusal test uses it; the default adds nothing.
  if (byCategory)
    sql += "Group by TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,"
           "TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024,MH002,MH003,"
           "MH004 , COPMA.MA009,RMATA.CREATOR,COPMA.MA003" + groupTail + " ,TA012 ,TA018 ,TA019 ,TA032 ,TA033 ,TA035 ,TA036 "
           ",TA037 ,TA038 ,TA039 ,TA040 ORDER BY TA001,TA002,MH002 ";
  else
    sql += "ORDER BY TA001,TA002,TB003 ";
  return sql;
}

// The same conditions in dialect 0.
std::string ReportSql0(bool byCategory, const std::string& conditions, const std::string& rights = "",
                       const std::string& filter = "") {
  // Each appended condition starts with " and ", so the parentheses need a first term that is
  // true. With " and (TA001='E101')" the result is "Where (1=1 and (TA001='E101'))". Dialect 1
  // needs no such term because its join conditions come first.
  std::string where = (filter.empty() ? "Where (" : "WHERE " + filter + " AND  (") + std::string("1=1") + conditions + ")";
  return ReportSql(byCategory, where + (rights.empty() ? "" : " and (" + rights + ")"));
}

// Builds the five-element array that Connect takes: program, user, company and two fixed texts.
// PowerData later gives back the program, the company and RMATA in its comma-separated text. The
// defaults make a login that succeeds for a known user.
Variant Login(const char* user, const char* company = "DEMO") {
  return Variant::Of({Variant(u"QXTR17"), Variant(Utf8ToWide(user)), Variant(Utf8ToWide(company)), Variant(u"DEMO"),
                      Variant(u"RMATA")});
}

// The demo database is made once for the whole suite, but the host is made anew for each test.
// State kept in a host, such as SQL given to a provider or the current login, therefore does not
// reach the next test, while rows in the tables do. A test that counts rows must allow for what
// earlier ones left.
class SlipHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { demo_ = new TTempDemoDatabase(); }
  static void TearDownTestSuite() { delete demo_; }
  void SetUp() override {
    // The host must be connected before most calls, so each test starts logged in as DS. Tests
    // that need other rights call Connect again on the same host, which replaces the user.
    host_ = std::make_unique<TSlipHost>(TSlipHostConfig{demo_->Path(), ""});
    host_->Connect(Login("DS"));
  }
  static Variant One(const std::string& sql) {
    // A connection of its own for each call makes this an outside view: it sees committed data
    // only, and closes before returning so that it holds no lock. at() throws when the query finds
    // no row, so a wrong query ends the test instead of yielding a default value.
    TSqliteDb db(demo_->Path());
    return db.Query(sql).at(0).at(0);
  }
  static TTempDemoDatabase* demo_;
  std::unique_ptr<TSlipHost> host_;
};
TTempDemoDatabase* SlipHostTest::demo_ = nullptr;

// ---- login and rights

TEST_F(SlipHostTest, RefusesAFileThatIsNotTheCompanyDatabase) {
  // SQLite itself opens a file lazily and reports a bad one only when it first reads from it. The
  // constructor is expected to fail already, so the host must read the file there. A missing file
  // must be an error as well, not a reason to create an empty database.
  std::string text = demo_->Path() + ".txt";
  {
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("not a database at all, but long enough to be read as one", f);
    std::fclose(f);
  }
  EXPECT_THROW(TSlipHost({text, ""}), EDBEngineError);
  EXPECT_THROW(TSlipHost({demo_->Path() + ".none", ""}), EDBEngineError);
  EXPECT_THROW(TSlipHost({"", ""}), Exception);
  std::remove(text.c_str());
}

// Uses a host of its own because the fixture's host is already logged in. After the refused logins
// the same host still accepts a correct one, so a failed Connect must leave it usable.
TEST_F(SlipHostTest, LoginChecksUserAndCompanyAndIsNeededFirst) {
  TSlipHost fresh({demo_->Path(), ""});
  EXPECT_THROW(fresh.PowerData(), Exception);
  EXPECT_THROW(fresh.RunFreeSQL(Variant("SELECT 1")), Exception);
  EXPECT_THROW(fresh.Connect(Login("NOBODY")), Exception);
  EXPECT_THROW(fresh.Connect(Login("DS", "NOCOMPANY")), Exception);
  EXPECT_THROW(fresh.Connect(Variant::Of({"QXTR17", "DS"})), Exception);  // too few elements
  fresh.Connect(Login("DS"));
  EXPECT_EQ(fresh.Login().ProgramId, "QXTR17");
  EXPECT_EQ(fresh.SQLType(), 0);
}

// The reply is an array: 0 holds the rights condition, 1 the comma-separated text, 3 the group, 4
// the row-rights flag and 5 a nested array. That nested array has its count in element 0 and its
// entries from 1 on, so its high bound equals the count: LI has two entries, at 1 and 2, and the
// others have only the 0. An entry is the table name, a blank and the filter.
TEST_F(SlipHostTest, PowerDataCarriesRightsGroupAndRowRights) {
  struct Case {
    const char* User;
    const char* Rights;
    const char* Condition;
    const char* Group;
    const char* RowRights;
    int Tables;
  };
  const Case cases[] = {{"DS", "YYYYYYYY", "", "ADMIN", "N", 0},
                        {"LI", "YNNYYYNN", "RMATA.TA030<>'V'", "SALES", "Y", 2},
                        {"ZHAO", "NNNNNNNN", "", "SERVICE", "N", 0}};  // no rights row: nothing granted
  for (const Case& c : cases) {
    host_->Connect(Login(c.User));
    Variant p = host_->PowerData();
    EXPECT_EQ(p[0].AsString(), c.Condition) << c.User;
    EXPECT_EQ(p[1].AsString(), std::string("QXTR17,RMATA,DEMO,") + c.Rights + "," + c.Group) << c.User;
    EXPECT_EQ(p[3].AsString(), c.Group) << c.User;
    EXPECT_EQ(p[4].AsString(), c.RowRights) << c.User;
    EXPECT_EQ(p[5][0].AsInteger(), c.Tables) << c.User;
    EXPECT_EQ(p[5].HighBound(), c.Tables) << c.User;
  }
  host_->Connect(Login("LI"));
  EXPECT_EQ(host_->PowerData()[5][1].AsString(), "COPMA COPMA.MA005 IN ('01','02')");
}

// ---- the report's data

TEST_F(SlipHostTest, ReportSqlOfBothLayoutsRunsThroughTheProvider) {
  struct Case {
    bool ByCategory;
    const char* Where;
    const char* Count;  // the same rows counted directly
  };
  // Each report is paired with a plain count that reaches the same rows another way. The grouped
  // report is checked by counting distinct document and category pairs. In the third case the "is
  // null" arms are left out of the direct count: TA001='E101' rules out the first, and the second
  // would add only documents without a customer row, so the counts agree as long as the demo data
  // has none among those selected.
  const Case cases[] = {
      {false, "Where (1=1 and (TA001='E101'))",
       "SELECT COUNT(*) FROM RMATA LEFT JOIN RMATB ON TA001=TB001 AND TA002=TB002 WHERE TA001='E101'"},
      {true, "Where (1=1 and (TA001='E101') and (TA019='0'))",
       "SELECT COUNT(*) FROM (SELECT DISTINCT TA001, TA002, MH002 FROM RMATA LEFT JOIN RMATB ON TA001=TB001 AND "
       "TA002=TB002 LEFT JOIN RMAMH ON TB004=MH001 WHERE TA001='E101' AND TA019='0')"},
      // A user with row rights: their filter put behind the FROM part, the rights condition merged.
      {false,
       "WHERE ((RMATA.TA009 IN ('E001','E002','E003')) or (RMATA.TA001 is null)) and ((COPMA.MA005 IN ('01','02')) or "
       "(COPMA.MA001 is null)) AND  (1=1 and (TA001='E101')) and (RMATA.TA030<>'V')",
       "SELECT COUNT(*) FROM RMATA LEFT JOIN RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN COPMA ON TA004=MA001 "
       "WHERE TA009 IN ('E001','E002','E003') AND MA005 IN ('01','02') AND TA001='E101' AND TA030<>'V'"},
  };
  for (const Case& c : cases) {
    // Two-step use of a provider: DataRequest leaves the SQL with it, and GetRecords with no SQL
    // of its own then runs that text. Other tests pass the SQL straight to GetRecords.
    host_->DataRequest("Provider1", Variant(ReportSql(c.ByCategory, c.Where)));
    TDataPacketReader packet(host_->GetRecords("Provider1", "", Variant()));
    EXPECT_EQ(packet.RowCount(), One(c.Count).AsInteger());
    // Without this, two empty results would agree and the comparison would prove nothing.
    EXPECT_GT(packet.RowCount(), 0);
    EXPECT_EQ(packet.FieldName(0), "TA001");
    EXPECT_EQ(packet.FieldName(43), "COPMA003");
    EXPECT_EQ(packet.FieldName(46), "AMF002");
    EXPECT_EQ(packet.FieldName(packet.FieldCount() - 1), "COPMA009");
    EXPECT_EQ(packet.FieldType(28), ftFloat);  // TA029, the quoted amount
    if (c.ByCategory) {
      EXPECT_EQ(packet.FieldName(50), "TB007S");
      // A sum has no declared type, so its field type comes from the values. SQLite's SUM gives an
      // integer when all its inputs are integers and a float otherwise, so both types are right
      // here.
      EXPECT_TRUE(packet.FieldType(51) == ftFloat || packet.FieldType(51) == ftInteger);  // TB010S
    }
  }
}

TEST_F(SlipHostTest, ReportRowsCarryTheJoinedNames) {
  // The indexes below rest on the column order of ReportSql: TA016 is the 16th column and so at
  // 15, MQ002 follows the forty TA columns at 40, and the second join to ADMMF, which looks up
  // TA016, ends at 46.
  std::string sql = ReportSql(false, "Where (1=1 and (TA001='E101') and (TA016='CHEN'))");
  TDataPacketReader packet(host_->GetRecords("Provider2", sql, Variant()));
  ASSERT_GT(packet.RowCount(), 0);
  EXPECT_EQ(packet.Value(0, 40).AsString(), "一般叫修单"_gb);  // MQ002
  EXPECT_EQ(packet.Value(0, 46).AsString(), "陈强"_gb);        // AMF002, the approver
  EXPECT_EQ(packet.Value(0, 15).AsString(), "CHEN");           // TA016
}

// The declared type decides the field type; without one the values decide. Values
// follow their field: numbers of a float field as Doubles, numbers of a text field
// as their text, anything else as stored.
TEST_F(SlipHostTest, PacketFieldTypesAndValuesFollowTheColumns) {
  {
    TSqliteDb db(demo_->Path());
    db.ExecScript(
        "CREATE TABLE PKTTYPES (K INT, I INT, N NUMERIC, T TEXT, V VARCHAR(10), D DATE);"
        "INSERT INTO PKTTYPES VALUES (1, 1, 2, 'memo', 'abc', 20240101), (2, NULL, 2.5, NULL, NULL, 'x'),"
        " (3, 5000000000, 'n/a', 't', 'v', 2.5);");
  }
  const Variant null = Variant::Null();
  struct Case {
    const char* Sql;
    std::vector<TFieldType> Types;
    std::vector<std::vector<Variant>> Rows;
  };
  const Case cases[] = {
      {"SELECT I, N, T, V, D FROM PKTTYPES ORDER BY K",
       {ftInteger, ftFloat, ftMemo, ftString, ftString},
       {{1, 2.0, "memo", "abc", "20240101"},
        {null, 2.5, null, null, "x"},
        {std::int64_t{5000000000}, "n/a", "t", "v", "2.5"}}},
      {"SELECT column1, column2, column3, column4 FROM (VALUES (1, 1, 'x', NULL), (2, 2.5, 3, NULL),"
       " (3, 5000000000, 4.5, NULL))",
       {ftInteger, ftFloat, ftString, ftString},
       {{1, 1.0, "x", null}, {2, 2.5, "3", null}, {3, 5e9, "4.5", null}}},
      {"SELECT I, 1 + 1 AS E FROM PKTTYPES WHERE K = 0", {ftInteger, ftString}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    TDataPacketReader packet(host_->GetRecords("pvdTemp", c.Sql, Variant()));
    // ASSERT is needed for both sizes, because the loops below index Types and Rows by the
    // packet's own counts and would run past their ends on a mismatch.
    ASSERT_EQ(packet.FieldCount(), static_cast<int>(c.Types.size()));
    for (int f = 0; f < packet.FieldCount(); ++f) EXPECT_EQ(packet.FieldType(f), c.Types[f]) << f;
    ASSERT_EQ(packet.RowCount(), static_cast<int>(c.Rows.size()));
    for (int r = 0; r < packet.RowCount(); ++r)
      for (int f = 0; f < packet.FieldCount(); ++f)
        EXPECT_EQ(packet.Value(r, f), c.Rows[r][f]) << r << "," << f << ": " << VarTypeName(packet.Value(r, f).VarType());
  }
}

// Many rows: values that recur and values that do not, texts and numbers, all as stored.
TEST_F(SlipHostTest, PacketOfManyRowsHoldsEveryValue) {
  {
    TSqliteDb db(demo_->Path());
    // The columns differ in how often values repeat: C and Q have 100 distinct values over 3000
    // rows, U has a new one in each row, and A is null in every ninth row. Row 1 holds 'C1', 'U1',
    // 1 and 1.25; row 9 has null in A. E repeats C as an expression, so it travels as a field
    // without a declared type.
    db.ExecScript(
        "CREATE TABLE PKTMANY (K INT, C VARCHAR(8), U VARCHAR(12), Q NUMERIC, A NUMERIC);"
        "INSERT INTO PKTMANY WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " SELECT i, 'C' || (i % 100), 'U' || i, i % 100, CASE WHEN i % 9 = 0 THEN NULL ELSE i * 1.25 END FROM n;");
  }
  const std::string sql = "SELECT K, C, U, Q, A, C || '' AS E FROM PKTMANY ORDER BY K";
  TDataPacketReader packet(host_->GetRecords("pvdTemp", sql, Variant()));
  auto stored = TSqliteDb(demo_->Path()).Query(sql);
  ASSERT_EQ(packet.RowCount(), 3000);
  ASSERT_EQ(static_cast<int>(stored.size()), 3000);
  int wrong = 0;
  for (int r = 0; r < packet.RowCount(); ++r) {
    std::vector<Variant>& row = stored[static_cast<std::size_t>(r)];
    // SQLite keeps a whole number in a NUMERIC column as an integer, so row 4 stores 4 * 1.25 as
    // 5, while the packet gives 5.0. Fields 3 and 4 of the directly read rows are converted before
    // comparing; nulls are left alone because they have no number to convert.
    for (std::size_t f : {3u, 4u})
      if (!row[f].IsNull()) row[f] = Variant(row[f].AsDouble());  // a float field's numbers are Doubles
    // The increment runs only after a mismatch, so wrong counts each bad value while just the
    // first four are printed. The check after the loop still shows the full number.
    for (int f = 0; f < packet.FieldCount(); ++f)
      if (!(packet.Value(r, f) == row[static_cast<std::size_t>(f)]) && ++wrong < 5)
        ADD_FAILURE() << "row " << r << " field " << f << ": " << VarToStr(packet.Value(r, f));
  }
  EXPECT_EQ(wrong, 0);
}

// Covers an unknown provider, a provider that has no SQL yet, statements that are not a single
// query, and pvdConSave, which takes no SQL from the client by either route. RMATB must still have
// rows afterwards. The "no SQL" case depends on the host being new for this test.
TEST_F(SlipHostTest, ProvidersRefuseWhatTheyCannotServe) {
  EXPECT_THROW(host_->GetRecords("Provider9", "SELECT 1", Variant()), EDatabaseError);
  EXPECT_THROW(host_->GetRecords("pvdTemp", "", Variant()), EDatabaseError);  // no SQL given yet
  EXPECT_THROW(host_->GetRecords("Provider1", "DELETE FROM $$RMATB", Variant()), EDatabaseError);
  EXPECT_THROW(host_->GetRecords("Provider1", "SELECT 1; DELETE FROM RMATB", Variant()), Exception);
  EXPECT_THROW(host_->GetRecords("pvdConSave", "SELECT * FROM ADMMF", Variant()), EDatabaseError);
  EXPECT_THROW(host_->DataRequest("pvdConSave", Variant("SELECT 1")), EDatabaseError);
  EXPECT_GT(One("SELECT COUNT(*) FROM RMATB").AsInteger(), 0);
  // Parameters are an array of name and value pairs, and each name matches a ":name" in the SQL.
  // Here :type becomes 'E103'. A pair whose name the SQL does not contain is refused, as the last
  // line of the test shows, so a misspelt name cannot pass unnoticed.
  Variant params = Variant::Of({Variant::Of({"type", "E103"})});
  TDataPacketReader packet(host_->GetRecords("pvdTemp", "SELECT MQ002 FROM $$CMSMQ WHERE MQ001 = :type", params));
  ASSERT_EQ(packet.RowCount(), 1);
  EXPECT_EQ(packet.Value(0, 0).AsString(), "电子签核叫修单"_gb);
  EXPECT_THROW(host_->GetRecords("pvdTemp", "SELECT 1", Variant::Of({Variant::Of({"nope", 1})})), EDatabaseError);
}

// ---- print counts and free SQL

TEST_F(SlipHostTest, PrintCountRisesForTheSelectedDocumentOnly) {
  // Starting from a document with count '0' makes the result exact: two calls give "2". The sum
  // over all documents may rise by those 2 alone, which proves that no other row was touched. The
  // call on TA040 does not enter into that sum.
  std::string doc = One("SELECT TA002 FROM RMATA WHERE TA001='E101' AND TA019='0' LIMIT 1").AsString();
  std::string condition = "TA001='E101' and TA002='" + doc + "'";
  int before = One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger();
  EXPECT_EQ(host_->UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", condition})), 1);
  EXPECT_EQ(host_->UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", condition})), 1);
  EXPECT_EQ(One("SELECT TA019 FROM RMATA WHERE " + condition), Variant("2"));  // stays text
  EXPECT_EQ(host_->UpdatePrintCount(Variant::Of({"$$RMATA", "TA040", condition})), 1);
  EXPECT_EQ(One("SELECT TA040 FROM RMATA WHERE " + condition), Variant(1));  // stays a number
  EXPECT_EQ(One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger(), before + 2);
}

// A count is on disk when the call returns, and the database file alone holds it once
// the server is gone (a copy of the file misses nothing).
TEST(SlipHostCommitTest, PrintCountIsInTheFileWhenTheServerCloses) {
  // Has a database of its own, outside the fixture, because the test needs the last connection to
  // the file to close. The fixture's host would keep the file open.
  TTempDemoDatabase demo;
  std::string doc = TSqliteDb(demo.Path()).Query("SELECT MIN(TA002) FROM RMATA WHERE TA001='E101'").at(0).at(0).AsString();
  std::string condition = "TA001='E101' and TA002='" + doc + "'";
  // Opens and closes a connection within each call. One kept open across the block below would
  // stop SQLite from removing the -wal file when the host goes.
  auto count = [&](const std::string& file) {
    return TSqliteDb(file).Query("SELECT CAST(TA019 AS INTEGER) FROM RMATA WHERE " + condition).at(0).at(0).AsInteger();
  };
  int before = count(demo.Path());
  {
    TSlipHost host(TSlipHostConfig{demo.Path(), ""});
    host.Connect(Login("DS"));
    EXPECT_EQ(host.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", condition})), 1);
    EXPECT_EQ(count(demo.Path()), before + 1);  // seen by another connection at once
    EXPECT_EQ(TSqliteDb(demo.Path()).Query("PRAGMA journal_mode").at(0).at(0), Variant("wal"));
  }
  // When the last connection closes, SQLite moves the contents of the write-ahead log into the
  // database file and deletes the log. The block above ends the host's life for this reason. The
  // copy then takes the main file alone and must still show before + 1.
  EXPECT_FALSE(std::filesystem::exists(demo.Path() + "-wal"));
  std::string copy = demo.Path() + ".copy";
  std::filesystem::copy_file(demo.Path(), copy);
  EXPECT_EQ(count(copy), before + 1);
  std::filesystem::remove(copy);
}

TEST_F(SlipHostTest, PrintCountRefusesUnsafeRequests) {
  // One request for each part of the array: a table text that carries a second statement, a column
  // text with an assignment in it, a blank condition, a condition with a second statement, and an
  // array that is one element short. The sum and the row count afterwards prove that refusal came
  // before any write.
  const Variant bad[] = {
      Variant::Of({"$$RMATA; DROP TABLE RMATB", "TA019", "1=1"}),
      Variant::Of({"$$RMATA", "TA019=0,TA040", "1=1"}),
      Variant::Of({"$$RMATA", "TA019", "  "}),  // would count every document
      Variant::Of({"$$RMATA", "TA019", "1=1; DELETE FROM RMATB"}),
      Variant::Of({"$$RMATA", "TA019"}),
  };
  int before = One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger();
  for (const Variant& params : bad) EXPECT_THROW(host_->UpdatePrintCount(params), Exception);
  EXPECT_EQ(One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger(), before);
  EXPECT_GT(One("SELECT COUNT(*) FROM RMATB").AsInteger(), 0);
}

TEST_F(SlipHostTest, FreeSqlCountsRowsOrChanges) {
  // The reply is the number of changed rows for an insert and the number of rows found for a
  // select. The doubled quote is SQL escaping, so C''001 is stored as C'001. The table is written
  // as $$ADMTA and read back as plain ADMTA, so the host resolves the prefix.
  std::string insert =
      "insert into $$ADMTA (COMPANY,CREATOR,USR_GROUP,CREATE_DATE,FLAG,TA001,TA002,TA003,TA004,TA005,TA006) values "
      "('DEMO','DS','ADMIN','20240301','1','QXTR17','C''001','Y','Send e-Mail Complete !','10:00:00','20240301')";
  EXPECT_EQ(host_->RunFreeSQL(Variant(insert)), 1);
  EXPECT_EQ(One("SELECT TA002 FROM ADMTA WHERE TA005='10:00:00'"), Variant("C'001"));
  EXPECT_EQ(host_->RunFreeSQL(Variant("select * from $$ADMMQ where MQ002='E103'")), 1);
  EXPECT_EQ(host_->RunFreeSQL(Variant("select * from $$ADMMQ where MQ002='E101'")), 0);
  EXPECT_EQ(host_->RunFreeSQL(Variant("select * from $$QVSMC where MC002='E103'")), 1);
  EXPECT_THROW(host_->RunFreeSQL(Variant("select 1; delete from ADMTA")), Exception);
  // Expects exactly the one row inserted above, so no earlier test may leave a row in ADMTA.
  EXPECT_EQ(One("SELECT COUNT(*) FROM ADMTA").AsInteger(), 1);
}

// ---- client SQL under the guard

std::string FileBytes(const std::string& path) {
  // A file that does not exist reads as an empty text instead of raising an error. The -wal
  // comparison below therefore also works when there is no log, before or after.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SlipHostTest, HostileStatementsAreRefusedAndChangeNoByte) {
  const std::string other = demo_->Path() + ".other", copy = demo_->Path() + ".copy";
  std::ofstream(other, std::ios::binary) << "another file";
  struct Case {
    std::string Sql, Reason;
  };
  // The expected reason is part of each case because several of these statements could also fail
  // inside SQLite for reasons of its own. Matching the message proves that the host's rule stopped
  // them.
  const Case cases[] = {
      {"DROP TABLE $$RMATB", "changes to the schema are not allowed"},
      {"CREATE TRIGGER T1 AFTER INSERT ON ADMTA BEGIN DELETE FROM RMATB; END", "changes to the schema are not allowed"},
      {"PRAGMA writable_schema = 1", "PRAGMA writable_schema is not allowed"},
      {"UPDATE sqlite_master SET sql = 'x' WHERE name = 'RMATB'", "sqlite_master may not be modified"},
      {"VACUUM INTO '" + copy + "'", "VACUUM is not allowed"},
      {"ATTACH '" + other + "' AS other", "ATTACH and DETACH are not allowed"},
      {"PRAGMA user_version = 7", "PRAGMA user_version is not allowed"},
      {"BEGIN IMMEDIATE", "transactions are the server's"},
      {"SELECT fts3_tokenizer('simple')", "the function fts3_tokenizer is not allowed"},
      {"SELECT fts3_tokenizer('mine', x'4141414141414141')", "the function fts3_tokenizer is not allowed"},
      {"SELECT zeroblob(900000000)", "the function zeroblob is not allowed"},
      {"SELECT load_extension('/tmp/x.so')", "the function load_extension is not allowed"},
  };
  // Taken before the first statement and compared byte for byte afterwards. Comparing rows would
  // miss changes such as user_version, which SQLite keeps in the file header. The log is compared
  // too, since in WAL mode a commit goes there first and may leave the main file as it was.
  const std::string before = FileBytes(demo_->Path()), wal = FileBytes(demo_->Path() + "-wal");
  for (const Case& c : cases) {
    try {
      host_->RunFreeSQL(Variant(c.Sql));
      ADD_FAILURE() << "accepted: " << c.Sql;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.Reason), std::string::npos) << c.Sql << ": " << e.Message();
    }
  }
  // A provider is read-only by the same rules.
  EXPECT_THROW(host_->GetRecords("pvdTemp", "SELECT * FROM sqlite_master", Variant()), EDatabaseError);
  EXPECT_EQ(FileBytes(demo_->Path()), before);
  EXPECT_EQ(FileBytes(demo_->Path() + "-wal"), wal);
  EXPECT_EQ(FileBytes(other), "another file");
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(One("PRAGMA integrity_check"), Variant("ok"));
  // Another client still writes: no transaction was left open.
  TSlipHost second(TSlipHostConfig{demo_->Path(), ""});
  // The delete matches no row but still needs SQLite's write lock. Had BEGIN IMMEDIATE been let
  // through, the first host would hold that lock and this call would fail.
  second.Connect(Login("DS"));
  EXPECT_EQ(second.RunFreeSQL(Variant("delete from $$ADMTA where TA001 = 'none'")), 0);
}

TEST_F(SlipHostTest, PrintCountsReachTheirConfiguredColumnAndNothingElse) {
  const std::string doc = One("SELECT TA002 FROM RMATA WHERE TA001='E101' LIMIT 1").AsString();
  const std::string mine = "TA001='E101' and TA002='" + doc + "'";
  struct Case {
    Variant Params;
    const char* Reason;
  };
  // The first two cases name columns that are not on the list of print counts. The others name a
  // listed column but use a condition that reads another table, holds a subquery even on RMATA
  // itself, or calls a forbidden function.
  const Case cases[] = {
      {Variant::Of({"$$ADMMF", "MF004", "1=1"}), "ADMMF.MF004 is not a print-count column"},
      {Variant::Of({"$$RMATA", "TA020", mine}), "RMATA.TA020 is not a print-count column"},
      {Variant::Of({"$$RMATA", "TA019", mine + " OR TA002 IN (SELECT MF001 FROM ADMMF)"}), "only RMATA may be read"},
      {Variant::Of({"$$RMATA", "TA019", "TA001 = (SELECT min(TA001) FROM RMATA)"}), "a subquery"},
      {Variant::Of({"$$RMATA", "TA019", mine + " and fts3_tokenizer('simple') IS NOT NULL"}), "fts3_tokenizer"},
  };
  const int before = One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger();
  for (const Case& c : cases) {
    try {
      host_->UpdatePrintCount(c.Params);
      ADD_FAILURE() << c.Reason;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.Reason), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger(), before);
  // Another server's layouts count elsewhere.
  TSlipHostConfig config(demo_->Path(), "");
  // The configured list replaces the default one instead of adding to it: TA019, counted by the
  // fixture's host, is now refused, and TA040 is accepted. The parser turns down a malformed list
  // as a whole, for example a table without a column, a trailing comma or a blank inside a name.
  config.PrintCounts = ParsePrintCountColumns("ADMTA.FLAG,RMATA.TA040");
  TSlipHost other(config);
  other.Connect(Login("DS"));
  EXPECT_THROW(other.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", mine})), Exception);
  EXPECT_EQ(other.UpdatePrintCount(Variant::Of({"$$RMATA", "TA040", mine})), 1);
  for (const char* bad : {"RMATA", "RMATA.TA019,", "RMATA.TA 019", ""})
    EXPECT_THROW(ParsePrintCountColumns(bad), Exception) << bad;
}

TEST_F(SlipHostTest, RunawayAndOversizedWorkEndsWithAnErrorNamingItsLimit) {
  TSlipHostConfig config(demo_->Path(), "");
  config.StatementMs = 200;
  config.MaxPacketRows = 5;
  TSlipHost limited(config);
  limited.Connect(Login("DS"));
  // This recursion has no end condition, so it produces rows until something stops it. With a
  // LIMIT, as used further down, the same text becomes a source of as many rows as wanted.
  const std::string runaway = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c";
  struct Case {
    std::function<void()> Call;
    const char* Message;
  };
  // The calls are wrapped in functions so that they run inside the try block. The provider case
  // counts the endless rows instead of returning them: no row reaches the packet, so the limit of
  // 5 rows cannot be hit first and the 200 ms limit must end it.
  const Case cases[] = {
      {[&] { limited.RunFreeSQL(Variant(runaway)); }, "SQL stopped: the statement ran past the limit of 200 ms"},
      {[&] { limited.GetRecords("pvdTemp", "SELECT count(*) FROM (" + runaway + ")", Variant()); },
       "SQL stopped: the statement ran past the limit of 200 ms"},
      {[&] { limited.GetRecords("Provider1", "SELECT * FROM $$RMATB", Variant()); },
       "Provider1: the result passes the limit of 5 rows per data packet"},
  };
  for (const Case& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // The row limit is raised out of the way so that the byte limit decides. Each row carries a text
  // of 150 characters, so 100000 bytes are passed after fewer than 700 of the 10000 rows. A result
  // of 100 short numbers still fits under the same limits.
  config.MaxPacketRows = 1000000;
  config.MaxPacketBytes = 100000;
  TSlipHost small(config);
  small.Connect(Login("DS"));
  EXPECT_THROW(small.GetRecords("pvdTemp", "SELECT x, substr(x || '" + std::string(200, 'y') + "', 1, 150) FROM (" +
                                               runaway + " LIMIT 10000)",
                                Variant()),
               EDatabaseError);
  EXPECT_EQ(TDataPacketReader(small.GetRecords("pvdTemp", runaway + " LIMIT 100", Variant())).RowCount(), 100);
  // The connection goes on after each.
  EXPECT_EQ(limited.RunFreeSQL(Variant("select * from $$ADMMQ where MQ002='E103'")), 1);
}

TEST_F(SlipHostTest, ArgumentArraysAtTheEndOfTheIntegerRangeAreRead) {
  // Arrays may have any lower bound, so the host must read them from their own bounds and not from
  // 0. With the upper bound at INT_MAX, a loop that runs while i <= high would overflow its index
  // after the last element; the pair and the list around it both end there.
  Variant pair = Variant::CreateArray({INT_MAX - 1, INT_MAX});
  pair[INT_MAX - 1] = "type";
  pair[INT_MAX] = "E103";
  Variant params = Variant::CreateArray({INT_MAX, INT_MAX});
  params[INT_MAX] = pair;
  TDataPacketReader packet(host_->GetRecords("pvdTemp", "SELECT MQ002 FROM $$CMSMQ WHERE MQ001 = :type", params));
  EXPECT_EQ(packet.RowCount(), 1);
  Variant keys = Variant::CreateArray({INT_MAX, INT_MAX});
  keys[INT_MAX] = "DS";
  EXPECT_THROW(host_->LoadTable(keys), Exception);  // element 1 is missing, found without wrapping round
}

// ---- the second SQL dialect

// The rows of a packet as texts of the named fields, sorted.
std::vector<std::string> Rows(const TDataPacketReader& packet, const std::vector<std::string>& fields) {
  // Turns field names into positions, so packets with different column orders can be compared. A
  // name that is missing, or that occurs twice, makes the two sizes differ and fails the test.
  std::vector<int> at;
  for (const std::string& name : fields)
    for (int f = 0; f < packet.FieldCount(); ++f)
      if (packet.FieldName(f) == name) at.push_back(f);
  EXPECT_EQ(at.size(), fields.size());
  std::vector<std::string> rows;
  for (int r = 0; r < packet.RowCount(); ++r) {
    std::string row;
    for (int f : at) row += VarToStr(packet.Value(r, f)) + "|";
    rows.push_back(row);
  }
  // Sorting makes the comparison independent of row order, since the reports' ORDER BY does not
  // name every column.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> FieldNames(const TDataPacketReader& packet) {
  std::vector<std::string> names;
  for (int f = 0; f < packet.FieldCount(); ++f) names.push_back(packet.FieldName(f));
  return names;
}

// Two hosts on the same file run the same report, one in each dialect, and must return the same
// rows. The dialect 0 form has more columns, so both packets are reduced to the field names of the
// dialect 1 packet before comparing. The LI case also sends the rights condition and the
// row-rights filter.
TEST_F(SlipHostTest, DialectOneReportGivesTheRowsOfDialectZero) {
  TSlipHostConfig config(demo_->Path(), "");
  config.SqlType = 1;
  TSlipHost dialect1(config);
  EXPECT_EQ(dialect1.SQLType(), 1);
  const std::string filter =
      "((RMATA.TA009 IN ('E001','E002','E003')) or (RMATA.TA001 is null)) and ((COPMA.MA005 IN ('01','02')) or "
      "(COPMA.MA001 is null))";
  struct Case {
    const char* User;
    std::string Conditions, Rights, Filter;
  };
  const Case cases[] = {
      {"DS", "", "", ""},
      {"DS", " and (TA001='E101') and (TA019='0')", "", ""},
      {"DS", " and (TA001='E102') and  (TA003 Between '20240101' and '20240331') ", "", ""},
      {"DS", " and (TA001='E101') and (TA009 IN ('E001', 'E003')) and (TA031='0') and (TA030='Y')", "", ""},
      {"DS", " and (TA001='E1''01')", "", ""},  // a quote in the type: nothing found
      {"LI", " and (TA001='E101')", "RMATA.TA030<>'V'", filter},
  };
  for (const Case& c : cases)
    for (bool byCategory : {false, true}) {
      host_->Connect(Login(c.User));
      dialect1.Connect(Login(c.User));
      std::string sql1 = ReportSql1(byCategory, c.Conditions, c.Rights, c.Filter);
      dialect1.DataRequest("Provider1", Variant(sql1));
      TDataPacketReader one(dialect1.GetRecords("Provider1", "", Variant()));
      TDataPacketReader zero(host_->GetRecords("Provider2", ReportSql0(byCategory, c.Conditions, c.Rights, c.Filter),
                                               Variant()));
      SCOPED_TRACE(sql1);
      EXPECT_EQ(one.FieldCount(), byCategory ? 37 : 41);
      EXPECT_EQ(one.RowCount(), zero.RowCount());
      EXPECT_EQ(Rows(one, FieldNames(one)), Rows(zero, FieldNames(one)));
      // The condition with the doubled quote is meant to find nothing, so it is exempt; in the
      // other cases equal but empty results would prove nothing.
      if (c.Conditions.find("''") == std::string::npos) {
        EXPECT_GT(one.RowCount(), 0);
      }
    }
}

TEST_F(SlipHostTest, DialectOneRefusesStatementsThatBreakItsRules) {
  TSlipHostConfig config(demo_->Path(), "");
  config.SqlType = 1;
  TSlipHost host(config);
  host.Connect(Login("DS"));
  using R = TOuterJoinRule;
  struct Case {
    std::function<void()> Call;
    R Rule;
  };
  // Each statement breaks one rule: columns of tables not in the FROM list, JOIN keywords, a mark
  // beside ">" instead of "=", a mark under OR, a mark compared with a constant and so tied to no
  // second table, and TB003 neither summed nor grouped. SQLite by itself would run the last one,
  // so the rule has to be the host's own.
  const Case cases[] = {
      // The grouping that names the user tables dialect 1 does not join.
      {[&] { host.GetRecords("Provider1", ReportSql1(true, "", "", "", ",ADMMF.MF002,A.MF002"), Variant()); },
       R::ColumnOfOneTable},
      {[&] {
         host.DataRequest("Provider1", Variant(ReportSql0(false, "")));
         host.GetRecords("Provider1", "", Variant());
       },
       R::NoJoinKeyword},
      {[&] { host.RunFreeSQL(Variant("select TA001 from $$RMATA, $$RMATB where TA001 > TB001(+)")); },
       R::MarkBesideEquality},
      {[&] { host.RunFreeSQL(Variant("select TA001 from $$RMATA, $$RMATB where TA001=TB001(+) or TA001='E101'")); },
       R::NoMarkUnderOr},
      {[&] { host.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", "TA001(+)='E101'"})); }, R::TiedToOneTable},
      {[&] { host.GetRecords("pvdTemp", "SELECT TA001, TB003, SUM(TB007) FROM $$RMATA, $$RMATB GROUP BY TA001", Variant()); },
       R::NonSummedGrouped},
  };
  int before = One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger();
  for (const Case& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "accepted: rule " << static_cast<int>(c.Rule);
    } catch (const EOuterJoinRule& e) {
      // Only EOuterJoinRule is caught, so a statement that fails for another reason, such as an
      // SQLite syntax error, fails the test instead of passing as a refusal.
      EXPECT_EQ(e.Rule(), c.Rule) << e.Message();
    }
  }
  EXPECT_EQ(One("SELECT SUM(CAST(TA019 AS INTEGER)) FROM RMATA").AsInteger(), before);
  // What the plug-in sends besides the report passes.
  EXPECT_EQ(host.RunFreeSQL(Variant("select * from $$ADMMQ where MQ002='E103'")), 1);
  std::string doc = One("SELECT TA002 FROM RMATA WHERE TA001='E101' LIMIT 1").AsString();
  EXPECT_EQ(host.UpdatePrintCount(Variant::Of({"$$RMATA", "TA019", "RMATA.TA001='E101' and TA002='" + doc + "'"})), 1);
}

// ---- condition schemes

TEST_F(SlipHostTest, SchemesAreStoredReplacedRenamedAndDeleted) {
  host_->Connect(Login("LI"));  // a login keeps its own schemes
  // The elements are name, user, date, program, fields, values and the replace flag. Without the
  // flag an existing name is refused; with it the stored values are overwritten.
  auto scheme = [](const std::string& name, const char* values, bool replace) {
    return Variant::Of({Variant(name), "LI", "20240305", "QXTR17", "edtTA001.text;", values, replace});
  };
  // LoadTable has to come first: it chooses whose schemes pvdConSave delivers, as that provider
  // accepts no SQL. The result is one text such as "C=x\r\n;", with the name from field 0 and the
  // values from field 4. It lists all schemes of LI, so LI must have none when the test starts;
  // the next test leaves one behind and has to run after this one.
  auto names = [this] {
    host_->LoadTable(Variant::Of({"LI", "QXTR17"}));
    TDataPacketReader p(host_->GetRecords("pvdConSave", "", Variant()));
    std::string all;
    for (int r = 0; r < p.RowCount(); ++r) all += p.Value(r, 0).AsString() + "=" + p.Value(r, 4).AsString() + ";";
    return all;
  };
  const std::string name = "本周"_gb;
  // The scheme calls report through their text: an empty reply means done, any other text is a
  // refusal. Checks with names() show that a refused insert left the stored values as they were.
  EXPECT_EQ(host_->InsertConTable(scheme(name, "E101\r\n", false)), "");
  EXPECT_EQ(names(), name + "=E101\r\n;");
  EXPECT_NE(host_->InsertConTable(scheme(name, "E102\r\n", false)), "");  // exists, no replace
  EXPECT_EQ(host_->InsertConTable(scheme(name, "E102\r\n", true)), "");
  EXPECT_EQ(names(), name + "=E102\r\n;");
  EXPECT_NE(host_->InsertConTable(scheme("", "x", true)), "");
  EXPECT_NE(host_->InsertConTable(scheme(std::string(21, 'A'), "x", true)), "");
  // The column holds 20 bytes: ten double-byte characters fit exactly.
  const std::string longest = "本周本周本周本周本周"_gb;
  ASSERT_EQ(longest.size(), 20u);
  EXPECT_EQ(host_->InsertConTable(scheme(longest, "x\r\n", false)), "");
  // The limit of 20 bytes holds for renaming as well as for inserting. Ten double-byte characters
  // plus one letter make 21 and are refused; twenty letters pass.
  EXPECT_NE(host_->ChangeConName(Variant::Of({Variant(longest), "LI", "QXTR17"}),
                                 Variant::Of({Variant(longest + "A"), "LI", "QXTR17"})),
            "");
  EXPECT_EQ(host_->ChangeConName(Variant::Of({Variant(longest), "LI", "QXTR17"}),
                                 Variant::Of({Variant(std::string(20, 'A')), "LI", "QXTR17"})),
            "");
  EXPECT_EQ(host_->DeleteConTable(Variant::Of({Variant(std::string(20, 'A')), "LI", "QXTR17"})), "");
  EXPECT_EQ(host_->InsertConTable(scheme("B", "x\r\n", false)), "");
  // B cannot take a name that exists. Once it has become C, a second rename of B finds nothing and
  // is refused, as is a second delete of C. In the list C stands before the Chinese name although
  // it was stored later.
  EXPECT_NE(host_->ChangeConName(Variant::Of({"B", "LI", "QXTR17"}), Variant::Of({Variant(name), "LI", "QXTR17"})), "");
  EXPECT_EQ(host_->ChangeConName(Variant::Of({"B", "LI", "QXTR17"}), Variant::Of({"C", "LI", "QXTR17"})), "");
  EXPECT_NE(host_->ChangeConName(Variant::Of({"B", "LI", "QXTR17"}), Variant::Of({"D", "LI", "QXTR17"})), "");
  EXPECT_EQ(names(), "C=x\r\n;" + name + "=E102\r\n;");
  EXPECT_EQ(host_->DeleteConTable(Variant::Of({"C", "LI", "QXTR17"})), "");
  EXPECT_NE(host_->DeleteConTable(Variant::Of({"C", "LI", "QXTR17"})), "");
  EXPECT_EQ(names(), name + "=E102\r\n;");
  host_->Connect(Login("DS"));
  host_->LoadTable(Variant::Of({"DS", "QXTR17"}));
  EXPECT_EQ(TDataPacketReader(host_->GetRecords("pvdConSave", "", Variant())).RowCount(), 1);
}

// The user and the program in a key must be those of the login. LoadTable throws on another user's
// key, while the calls that change schemes answer with a text.
TEST_F(SlipHostTest, SchemeKeysOfAnotherUserAreRefused) {
  host_->Connect(Login("LI"));
  auto count = [this](const char* user) {
    return One("SELECT COUNT(*) FROM GENES WHERE CREATOR = '" + std::string(user) + "'").AsInteger();
  };
  const int dsSchemes = count("DS");
  ASSERT_GT(dsSchemes, 0);
  EXPECT_EQ(host_->InsertConTable(Variant::Of({"Mine", "LI", "20240305", "QXTR17", "a.text;", "x\r\n", false})), "");
  EXPECT_THROW(host_->LoadTable(Variant::Of({"DS", "QXTR17"})), Exception);
  // The replace flag is set, so the refusal cannot come from a name that already exists; the user
  // alone is the reason.
  const Variant theirs = Variant::Of({"Theirs", "DS", "20240305", "QXTR17", "a.text;", "x\r\n", true});
  const Variant mine = Variant::Of({"Mine", "LI", "QXTR17"});
  // The five calls run in the order listed while the array is being filled, before the first reply
  // is checked. The counts after the loop therefore cover them all: DS has as many schemes as
  // before, and 'Mine' still belongs to LI and QXTR17.
  const struct {
    const char* what;
    std::string reply;
  } refusals[] = {
      {"insert for another user", host_->InsertConTable(theirs)},
      {"delete another user's", host_->DeleteConTable(Variant::Of({"Mine", "DS", "QXTR17"}))},
      {"rename another user's", host_->ChangeConName(Variant::Of({"Mine", "DS", "QXTR17"}), mine)},
      {"move to another user", host_->ChangeConName(mine, Variant::Of({"Mine", "DS", "QXTR17"}))},
      {"move to another program", host_->ChangeConName(mine, Variant::Of({"Mine", "LI", "QXTR18"}))},
  };
  for (const auto& refusal : refusals) EXPECT_NE(refusal.reply, "") << refusal.what;
  EXPECT_EQ(count("DS"), dsSchemes);
  EXPECT_EQ(One("SELECT COUNT(*) FROM GENES WHERE NCONDITION = 'Mine' AND CREATOR = 'LI' AND PROGRAMME = 'QXTR17'")
                .AsInteger(),
            1);
}

// ---- print formats

TEST_F(SlipHostTest, FormatsAreVersionedAndLocked) {
  // A format is identified by its class and its name. GetBlobField answers 0 when there is none,
  // else 1 with the version in element 0 and the text in element 1, where each line ends in \r\n.
  // The first argument of RunInsUpdSQL chooses between insert (false) and update (true).
  const Variant key = Variant::Of({"TfrmQxtr17Fmt_1", "Std"});
  Variant lines = Variant::Of({"inherited frmQxtr17Fmt_1: TfrmQxtr17Fmt_1", "end"});
  Variant data;
  EXPECT_EQ(host_->GetBlobField(key, data), 0);
  Variant insert = Variant::Of({"DEMO", "DS", "ADMIN", "TfrmQxtr17Fmt_1", "Std", "", ""});
  EXPECT_EQ(host_->RunInsUpdSQL(false, lines, insert, Variant(0)), 1);
  EXPECT_LT(host_->RunInsUpdSQL(false, lines, insert, Variant(0)), 0);  // the name exists
  ASSERT_EQ(host_->GetBlobField(key, data), 1);
  EXPECT_EQ(data[0].AsString(), "1");
  EXPECT_EQ(data[1].AsString(), "inherited frmQxtr17Fmt_1: TfrmQxtr17Fmt_1\r\nend\r\n");

  // Two users read version 1; the first lock wins, the second is refused.
  EXPECT_EQ(host_->RunUpdFlagSQL(Variant::Of({1, "1", "TfrmQxtr17Fmt_1", "Std"})), 1);
  EXPECT_LT(host_->RunUpdFlagSQL(Variant::Of({1, "1", "TfrmQxtr17Fmt_1", "Std"})), 0);
  // An update must name the version that its lock produced. After the lock the stored version is
  // 2, so the update with 2 is written and the one with 3 is refused without touching the text.
  // Writing does not move the version again: it is still 2 afterwards.
  Variant update = Variant::Of({"DEMO", "DS", "", "2", "TfrmQxtr17Fmt_1", "Std", ""});
  Variant stale = Variant::Of({"DEMO", "LI", "", "3", "TfrmQxtr17Fmt_1", "Std", ""});
  EXPECT_LT(host_->RunInsUpdSQL(true, Variant::Of({"changed"}), stale, Variant(0)), 0);
  EXPECT_EQ(host_->RunInsUpdSQL(true, Variant::Of({"object X: TQRLabel", "end"}), update, Variant(0)), 1);
  ASSERT_EQ(host_->GetBlobField(key, data), 1);
  EXPECT_EQ(data[0].AsString(), "2");
  EXPECT_EQ(data[1].AsString(), "object X: TQRLabel\r\nend\r\n");

  EXPECT_EQ(host_->RunDeleteSQL(key), 1);
  EXPECT_EQ(host_->RunDeleteSQL(key), 0);
}

TEST_F(SlipHostTest, FormatVersionWrapsAndNamesAreChecked) {
  TSqliteDb db(demo_->Path());
  db.Execute("INSERT INTO WARRANT (NT001, NT002, NT003, NT004) VALUES ('TfrmQxtr17Fmt_2', 'Old', '999', 'x')");
  // The expected versions follow from the first element plus one: 0 gives 1, 998 gives 999, and
  // 999 starts again at 1. The second element is the version as stored and has to match for the
  // row to be found.
  EXPECT_EQ(host_->RunUpdFlagSQL(Variant::Of({0, "999", "TfrmQxtr17Fmt_2", "Old"})), 1);
  EXPECT_EQ(One("SELECT NT003 FROM WARRANT WHERE NT002='Old'"), Variant("1"));
  // The version counts 1 to 999 and starts again after 999.
  db.Execute("UPDATE WARRANT SET NT003 = '998' WHERE NT002 = 'Old'");
  EXPECT_EQ(host_->RunUpdFlagSQL(Variant::Of({998, "998", "TfrmQxtr17Fmt_2", "Old"})), 1);
  EXPECT_EQ(One("SELECT NT003 FROM WARRANT WHERE NT002='Old'"), Variant("999"));
  EXPECT_EQ(host_->RunUpdFlagSQL(Variant::Of({999, "999", "TfrmQxtr17Fmt_2", "Old"})), 1);
  EXPECT_EQ(One("SELECT NT003 FROM WARRANT WHERE NT002='Old'"), Variant("1"));
  Variant longest = Variant::Of({"DEMO", "DS", "ADMIN", "TfrmQxtr17Fmt_2", "ABCDEFGHIJKLMNOPQRST", "", ""});
  EXPECT_EQ(host_->RunInsUpdSQL(false, Variant::Of({"end"}), longest, Variant(0)), 1) << "20 bytes fit";
  // "<new>" is not allowed as a format name although it is short enough. The other name has 21
  // letters, one more than the name accepted above.
  for (const char* name : {"<new>", "ABCDEFGHIJKLMNOPQRSTU"}) {
    Variant insert = Variant::Of({"DEMO", "DS", "ADMIN", "TfrmQxtr17Fmt_2", name, "", ""});
    EXPECT_LT(host_->RunInsUpdSQL(false, Variant::Of({"end"}), insert, Variant(0)), 0) << name;
  }
}

// ---- workflow sign-off

// A request as the layout writes it, for documents given as type and number.
std::string Request(std::initializer_list<std::pair<std::string, std::string>> docs) {
  // The uneven blanks, the blank before "=" and the line ends are valid XML that the host has to
  // accept. Type and number are put in unescaped, so they must not contain an apostrophe, "&" or
  // "<".
  std::string text = "<FormSet> ";
  for (const auto& [type, number] : docs)
    text += " <Form wfProgramID=''   wfFormType='" + type + "'   wfSheetNo ='" + number +
            "'   wfParameter3=''   wfParameter4='' /> \r\n";
  return text + "</FormSet> ";
}

TEST_F(SlipHostTest, SignOffRepliesInBothForms) {
  // Asks for one real document and one that does not exist. The reply must have a form for the
  // first and none for the second, so an unknown document is left out and raises no error.
  std::string doc = One("SELECT TA002 FROM RMATA WHERE TA001='E103' AND TA030='Y' LIMIT 1").AsString();
  std::string xml = host_->GetWebserviceQVData(Variant(Request({{"E103", doc}, {"E101", "X"}})), Variant("QXTR17"));
  TDOMDocument reply;
  // The reply is a fragment in code page 936 without an XML declaration. The test adds one and
  // converts the bytes to wide text before parsing, then converts the form's text back to compare
  // it with the GB literals. Parts of that text are separated by "||", so what follows the last
  // one is the overall result.
  ASSERT_TRUE(reply.loadXML(DecodeCP("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + xml, 936))) << xml;
  TDOMNode form = reply.selectSingleNodeUtf8("//FormSet/Form[@wfFormType='E103' and @wfSheetNo='" + doc + "']");
  ASSERT_TRUE(form);
  std::string text = EncodeCP(form.text(), 936);
  EXPECT_EQ(text.substr(text.rfind("||") + 2), "已核准"_gb);  // three steps, then the result
  EXPECT_FALSE(reply.selectSingleNodeUtf8("//Form[@wfFormType='E101']"));

  // The array form has the number of documents in element 0 and the documents from 1 on. Each of
  // them has its type at 1, its number at 2 and at 5 a two-dimensional table, where the first
  // index picks the item and the second the sign-off step. At(10, 1) is thus the signer's name in
  // step 1 and At(12, 2) the title in step 2.
  Variant array = host_->GetQVData(Variant(Request({{"E103", doc}})));
  ASSERT_EQ(array[0].AsInteger(), 1);
  const Variant& entry = array[1];
  EXPECT_EQ(entry[1].AsString(), "E103");
  EXPECT_EQ(entry[2].AsString(), doc);
  const Variant& table = entry[5];
  ASSERT_EQ(table.DimCount(), 2);
  EXPECT_EQ(table.HighBound(1), 12);
  EXPECT_EQ(table.HighBound(2), 2);
  EXPECT_EQ(table.At(10, 1).AsString(), "陈强"_gb);   // signer's name
  EXPECT_EQ(table.At(12, 2).AsString(), "总经理"_gb); // signer's title
  EXPECT_FALSE(table.At(5, 2).AsString().empty());   // time signed

  // Broken XML is an error, but a well-formed request without documents is answered with a count
  // of 0.
  EXPECT_THROW(host_->GetQVData(Variant("<FormSet><Form")), Exception);
  EXPECT_EQ(host_->GetQVData(Variant("<FormSet> </FormSet>"))[0].AsInteger(), 0);
}

}  // namespace

/*
 * Exercises the SQL builder through form text: BuilderText writes a layout, ReadComponentText
 * turns it into live components, and the tests look at what the builder then answers. The refusal
 * of bad names is tested by making that read throw. The SQL tests first hand over the statement's
 * parts with SetSQLInfo, because the replacement searches for them, and compare whole statements
 * rather than fragments.
 */
#include "platform/sqlbuilder/VRSQLBuilder.h"

#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace {

class TBuilderForm : public TForm {
  QX_CLASS(TBuilderForm, TForm)
  using TForm::TForm;
};

QX_PUBLISHED(TBuilderForm) {}

// The customer table related to the repair calls by customer code, two of its fields,
// the first placed.
std::string BuilderText(const std::string& table = "COPMA", const std::string& link = "A.TA004=MA001") {
  // Table and column pair are parameters so that a test can put in one bad value while the rest of
  // the layout stays good. Neither field item sets TableIndex, so both belong to table 0.
  return "object frmLayout: TBuilderForm\n"
         "  object SQLReBuilder: TVRSQLBuilder\n"
         "    OwnerFmtClass = 'TfrmVRBaseFmt'\n"
         "    MaxComponentNum = 3\n"
         "    RelationTables = <\n"
         "      item\n"
         "        TableName = '" + table + "'\n"
         "        Links.Strings = (\n"
         "          '" + link + "')\n"
         "      end>\n"
         "    FieldProps = <\n"
         "      item\n"
         "        FieldName = 'MA003'\n"
         "        Caption = 'Full name'\n"
         "        Placed = 1\n"
         "        ComName = 'ExTxtRT1_MA0032'\n"
         "      end\n"
         "      item\n"
         "        FieldName = 'MA009'\n"
         "        Kind = 1\n"
         "      end>\n"
         "  end\n"
         "end\n";
}

class BuilderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClasses({TBuilderForm::StaticClass()}); }
  // The builder lives in form_, so the pointer holds for the length of the test. It is null when
  // the form has no component of that name and class.
  TVRSQLBuilder* Read(const std::string& text) {
    ReadComponentText(&form_, text);
    return dynamic_cast<TVRSQLBuilder*>(form_.FindComponent("SQLReBuilder"));
  }
  TBuilderForm form_{nullptr};
};

TEST_F(BuilderTest, StoredRelationsReadBackAndFindTheirFields) {
  TVRSQLBuilder* builder = Read(BuilderText());
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->MaxComponentNum(), 3);
  ASSERT_NE(builder->GetRelationTable(0), nullptr);
  // The alias is the table's position plus one, so index 0 gives RT1.
  EXPECT_EQ(builder->GetRelationTable(0)->Alias(), "RT1");
  EXPECT_EQ(builder->GetRelationTable(1), nullptr);
  TVRFieldProp* name = builder->GetFieldProp(0, 0);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetAsField("RT1"), "RT1_MA003");
  EXPECT_EQ(builder->GetFieldProp(0, 1)->Kind(), 1);
  // Table 0 has two fields, so index 2 is just past the end; the next check names a table that
  // does not exist.
  EXPECT_EQ(builder->GetFieldProp(0, 2), nullptr);
  EXPECT_EQ(builder->GetFieldProp(5, 0), nullptr);
  EXPECT_EQ(builder->FindFieldByComName("ExTxtRT1_MA0032"), name);
  EXPECT_EQ(builder->FindFieldByComName(""), nullptr);

  // The written text is read into a second form and written again. Equal texts show that the
  // stored properties survive the round trip.
  TBuilderForm copy(nullptr);
  ReadComponentText(&copy, WriteComponentText(&form_));
  EXPECT_EQ(WriteComponentText(&copy), WriteComponentText(&form_));
}

// Names that are no identifiers never read, so no SQL text rides in a stored format.
TEST_F(BuilderTest, AnythingButPlainIdentifiersIsRefusedOnRead) {
  // Each case spoils one value and keeps the other good: extra SQL after the table, extra SQL
  // after the pair, a pair without '=', a leading digit, and a doubled dot. The tables are refused
  // by their setter, the pairs by the check in Loaded.
  for (const auto& [table, link] : std::vector<std::pair<std::string, std::string>>{
           {"COPMA;DROP TABLE X", "A.TA004=MA001"},
           {"COPMA", "A.TA004=MA001 OR 1=1"},
           {"COPMA", "A.TA004"},
           {"1COPMA", "A.TA004=MA001"},
           {"COPMA", "A..TA004=MA001"}}) {
    SCOPED_TRACE(table + " " + link);
    // A form of its own per case, so that nothing from an earlier failed read carries over.
    TBuilderForm form(nullptr);
    EXPECT_THROW(ReadComponentText(&form, BuilderText(table, link)), Exception);
  }
  EXPECT_TRUE(IsSqlIdentifier("A.TA004", true));
  EXPECT_FALSE(IsSqlIdentifier("A.TA004"));
  // One byte over the limit of 64, with characters that are otherwise allowed.
  EXPECT_FALSE(IsSqlIdentifier(std::string(65, 'A')));
}

// The parts stand in the order SetSQLInfo takes them; `Sql` is the whole statement handed in and
// `Expected` the one that should come back.
struct SqlCase {
  int SQLType;
  std::string Select, From, Join, Where, GroupBy, Sql, Expected;
};

TEST_F(BuilderTest, PlacedFieldsExtendTheReportsSqlInItsDialect) {
  // The first case has a trailing comma and no join part, so the join follows FROM. The second has
  // a join part to extend and the same GROUP BY text in a subquery, where only the outer one may
  // change. The last two use dialect 1, once adding the pair to a WHERE part and once making the
  // WHERE.
  const SqlCase cases[] = {
      {0, "TA001,TA002,", "FROM RMATA A", "", "WHERE A.TA001='E101'", "",
       "SELECT TA001,TA002, FROM RMATA A WHERE A.TA001='E101' ORDER BY TA001",
       "SELECT TA001,TA002,RT1.MA003 AS RT1_MA003 FROM RMATA A LEFT JOIN COPMA RT1 ON RT1.MA001=A.TA004 "
       "WHERE A.TA001='E101' ORDER BY TA001"},
      {0, "TA001,TA002", "FROM RMATA A", "LEFT JOIN CMSMQ ON MQ001=TA001", "", "GROUP BY TA001,TA002",
       "SELECT TA001,TA002 FROM RMATA A LEFT JOIN CMSMQ ON MQ001=TA001 WHERE TA001 IN (SELECT TA001 FROM X "
       "GROUP BY TA001,TA002) GROUP BY TA001,TA002",
       "SELECT TA001,TA002,RT1.MA003 AS RT1_MA003 FROM RMATA A LEFT JOIN CMSMQ ON MQ001=TA001 LEFT JOIN COPMA RT1 "
       "ON RT1.MA001=A.TA004 WHERE TA001 IN (SELECT TA001 FROM X GROUP BY TA001,TA002) GROUP BY "
       "TA001,TA002,RT1.MA003"},
      {1, "TA001,TA002", "FROM RMATA A", "", "WHERE A.TA001='E101'", "",
       "SELECT TA001,TA002 FROM RMATA A WHERE A.TA001='E101'",
       "SELECT TA001,TA002,RT1.MA003 AS RT1_MA003 FROM RMATA A,COPMA RT1 WHERE A.TA001='E101' AND "
       "A.TA004=RT1.MA001(+)"},
      {1, "TA001", "FROM RMATA A", "", "", "", "SELECT TA001 FROM RMATA A",
       "SELECT TA001,RT1.MA003 AS RT1_MA003 FROM RMATA A,COPMA RT1 WHERE A.TA004=RT1.MA001(+)"},
  };
  for (const SqlCase& c : cases) {
    SCOPED_TRACE(c.Sql);
    TBuilderForm form(nullptr);
    // The builder is read afresh for each case, so the dialect and parts set below cannot leak
    // into the next one.
    ReadComponentText(&form, BuilderText());
    auto* builder = static_cast<TVRSQLBuilder*>(form.FindComponent("SQLReBuilder"));
    builder->SetSQLType(c.SQLType);
    builder->SetSQLInfo(c.Select, c.From, c.Join, c.Where, c.GroupBy, "", false);
    EXPECT_TRUE(builder->InUse());
    EXPECT_EQ(builder->ApplyExtendedSQL(c.Sql), c.Expected);
  }
}

// Each of the three switches is tried alone: the builder, then the table, then the field. The
// earlier one is turned back on first, so that the unchanged SQL can only come from the one under
// test.
TEST_F(BuilderTest, NothingPlacedOrSwitchedOffLeavesTheSqlAlone) {
  TVRSQLBuilder* builder = Read(BuilderText());
  builder->SetSQLInfo("TA001", "FROM RMATA A", "", "", "", "", false);
  const std::string sql = "SELECT TA001 FROM RMATA A";
  builder->SetEnabled(false);
  EXPECT_FALSE(builder->InUse());
  EXPECT_EQ(builder->ApplyExtendedSQL(sql), sql);
  builder->SetEnabled(true);
  builder->GetRelationTable(0)->SetActive(false);  // the join designer found it broken
  EXPECT_EQ(builder->ApplyExtendedSQL(sql), sql);
  builder->GetRelationTable(0)->SetActive(true);
  builder->GetFieldProp(0, 0)->SetPlaced(0);
  EXPECT_EQ(builder->ApplyExtendedSQL(sql), sql);
  // True means the parts differ from those set above; the select list alone is enough for that.
  EXPECT_TRUE(builder->CheckSQLInfo("TA001,TA002", "FROM RMATA A", "", "", "", ""));
  EXPECT_FALSE(builder->CheckSQLInfo("TA001", "FROM RMATA A", "", "", "", ""));
  EXPECT_FALSE(builder->IsSQLNull());
}

TEST_F(BuilderTest, TheWindowListsTheReportsFieldsAndTheFieldsLeftToPlace) {
  TVRSQLBuilder* builder = Read(BuilderText());
  // Two pairs, the second with an empty hint after TA002.
  builder->SetFieldListText("TA001\x03" "Type\x03" "TA002\x03\x03");
  TForm* window = builder->Window();
  auto* fields = dynamic_cast<TListView*>(window->FindComponent("lvFields"));
  auto* extending = dynamic_cast<TListView*>(window->FindComponent("lvExtending"));
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(extending, nullptr);
  ASSERT_NE(window->FindComponent("tbLabel"), nullptr);
  ASSERT_EQ(fields->Items()->Count(), 2);
  EXPECT_EQ(fields->Items()->Item(0)->Caption(), "Type");
  // No component on this form has a DataField property, so the sub-item falls back to the data
  // field's name.
  EXPECT_EQ(fields->Items()->Item(1)->SubItems()->Strings(kBuilderSubName), "TA002");
  // MA003 is placed already; MA009 waits, with its table and field index.
  ASSERT_EQ(extending->Items()->Count(), 1);
  TListItem* item = extending->Items()->Item(0);
  EXPECT_EQ(item->SubItems()->Strings(kBuilderSubName), "MA009");
  EXPECT_EQ(item->SubItems()->Strings(kBuilderSubTable), "0");
  // The index is the field's place within its table, not its row in the list: MA009 is the first
  // row but the second field.
  EXPECT_EQ(item->SubItems()->Strings(kBuilderSubField), "1");
}

}  // namespace

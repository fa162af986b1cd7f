/*
 * Checks the expression evaluator against two small data sets, three report functions and one
 * defined value. Single evaluations go through Text or Calculate, which prepare, evaluate and drop
 * an expression in one call; the aggregate and current-row tests call Prepare themselves, because
 * they move the data set between preparing and reading. Fields come from the row the data set
 * stands on, so an expected result depends on the cursor as well as on the expression.
 */
#include "platform/qrep/QRExpr.h"

#include <gtest/gtest.h>

#include "platform/classes/Strings.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/text/Gb.h"

namespace {

class EvaluatorTest : public ::testing::Test {
 protected:
  // The first row feeds the value table: QTY 3 and PRICE 2.5 give 7.5 for QTY*PRICE. The second
  // row has a null QTY and the third a two-byte text, for the tests that move the cursor.
  EvaluatorTest() {
    TDataPacketBuilder b;
    b.AddField("TA001", ftString);
    b.AddField("TA002", ftString);
    b.AddField("QTY", ftInteger);
    b.AddField("PRICE", ftFloat);
    b.AddRow({Variant("E101"), Variant("0001"), Variant(3), Variant(2.5)});
    b.AddRow({Variant("E101"), Variant("0002"), Variant::Null(), Variant(10.0)});
    b.AddRow({Variant("E102"), Variant("\xD2\xBB"), Variant(7), Variant(0.25)});
    cds_->SetName("ClientDataSet1");
    cds_->SetData(b.Build());
    TDataPacketBuilder c;
    c.AddField("NAME", ftString);
    c.AddRow({Variant("second")});
    other_->SetName("ClientDataSet2");
    other_->SetData(c.Build());
    ev_.AddDataSet(cds_);
    ev_.AddDataSet(other_);
    functions_.Add("DOUBLEQTY=QTY*2");
    functions_.Add("KEY=ClientDataSet1.TA001+'-'+ClientDataSet1.TA002");
    functions_.Add("LOOP=LOOP+1");
    ev_.SetFunctions(&functions_);
    // The lambda reads page_ through this at each evaluation; it does not copy the number when the
    // name is defined.
    ev_.DefineValue("PAGENUMBER", [this] { return Variant(page_); });
  }
  std::string Text(const std::string& expression) { return QRValueText(ev_.Calculate(expression)); }

  // Declared before the data sets because their initializers pass its address, and members are
  // built in declaration order.
  TComponent owner_{nullptr};
  TClientDataSet* cds_ = new TClientDataSet(&owner_);
  TClientDataSet* other_ = new TClientDataSet(&owner_);
  TStringList functions_;
  TQREvaluator ev_;
  int page_ = 4;
};

TEST_F(EvaluatorTest, ValuesOnTheFirstRow) {
  struct Case {
    const char* Expression;
    const char* Expected;
  } cases[] = {
      {"", ""},
      {"1+2*3", "7"},
      {"(1+2)*3", "9"},
      {"7/2", "3.5"},
      {"10-4-3", "3"},
      {"-2*-3", "6"},
      {"1.5+1", "2.5"},
      {"'it''s' + \"x\"", "it'sx"},
      {"ClientDataSet1.TA001+ClientDataSet1.TA002", "E1010001"},
      {"clientdataset1.ta001", "E101"},
      {"TA002", "0001"},
      {"ClientDataSet2.NAME", "second"},
      {"'No. ' + QTY", "No. 3"},
      {"QTY*PRICE", "7.5"},
      {"QTY = 3", "True"},
      {"QTY <> 3", "False"},
      {"'abc' < 'abd'", "True"},
      {"2 >= 2.0", "True"},
      {"1 < 2 AND NOT (2 < 1)", "True"},
      {"FALSE OR 1 = 1", "True"},
      {"IF(QTY > 2, 'many', 'few')", "many"},
      {"IF(TRUE, 1, 1/0)", "1"},
      {"UPPER('ab') + LOWER('CD')", "ABcd"},
      {"COPY('abcdef', 2, 3)", "bcd"},
      {"COPY('abc', 5, 1)", ""},
      {"INT(7.9) + INT(-2.5)", "5"},
      {"STR(12) + 'x'", "12x"},
      {"DOUBLEQTY + 1", "7"},
      {"KEY", "E101-0001"},
      {"PAGENUMBER", "4"},
      {"9223372036854775807 + 1", "9.22337203685478E18"},
  };
  // Two cases pin down easily broken rules. IF(TRUE, 1, 1/0) gives 1 only if the branch not chosen
  // is left unevaluated, and INT(7.9) + INT(-2.5) gives 7 - 2 = 5 only if INT cuts towards zero;
  // rounding down would give 4.
  for (const Case& c : cases) EXPECT_EQ(Text(c.Expression), c.Expected) << c.Expression;
}

TEST_F(EvaluatorTest, NullFieldsReadAsZeroOrEmptyAndDoubleByteTextStaysWhole) {
  // On the second row QTY is null and reads as 0, so QTY + 1 gives 1.
  cds_->Next();
  EXPECT_EQ(Text("QTY + 1"), "1");
  cds_->Next();
  EXPECT_EQ(Text("TA002 + '!'"), "\xD2\xBB!");
  EXPECT_EQ(Text("'" + "维修中"_gb + "'"), "维修中"_gb);
}

TEST_F(EvaluatorTest, AggregatesAddUpPerUpdateUntilReset) {
  struct Case {
    const char* Expression;
    const char* AfterAll;
  } cases[] = {
      {"SUM(QTY)", "10"},
      {"SUM(PRICE)", "12.75"},
      {"COUNT", "3"},
      {"COUNT()", "3"},
      {"MIN(PRICE)", "0.25"},
      {"MAX(TA002)", "\xD2\xBB"},
      {"AVERAGE(QTY)", "3.33333333333333"},
      {"SUM(QTY) * 2 + COUNT", "23"},
      {"SUM(DOUBLEQTY)", "20"},
  };
  // The row with the null QTY adds 0 but still counts: the sum is 3 + 0 + 7 = 10, and AVERAGE
  // divides it by 3 rows, not 2.
  for (const Case& c : cases) {
    ev_.Prepare(c.Expression);
    EXPECT_TRUE(ev_.IsAggregate());
    for (cds_->First(); !cds_->Eof(); cds_->Next()) ev_.UpdateAggregates();
    EXPECT_EQ(ev_.Text(), c.AfterAll) << c.Expression;
    // With the totals dropped and only the first row added, MIN(PRICE) gives 2.5; had the old
    // minimum survived, it would still read 0.25.
    ev_.ResetAggregates();
    cds_->First();
    ev_.UpdateAggregates();
    EXPECT_NE(ev_.Text(), c.AfterAll) << c.Expression;
  }
  // Prepared but not yet updated, both aggregates count as 0.
  ev_.Prepare("COUNT + SUM(QTY)");
  EXPECT_EQ(ev_.Text(), "0");
  ev_.Prepare("QTY");
  EXPECT_FALSE(ev_.IsAggregate());
}

TEST_F(EvaluatorTest, BadInputNamesExpressionAndPosition) {
  struct Case {
    const char* Expression;
    int Position;
    const char* Reason;
  } cases[] = {
      {"1 +", 4, "unexpected end"},
      {"(1 + 2", 7, "expected ')'"},
      {"1 2", 3, "unexpected '2'"},
      {"'open", 1, "unterminated text"},
      {"1 # 2", 3, "unexpected character '#'"},
      {"NOSUCH", 1, "unknown name 'NOSUCH'"},
      {"ClientDataSet9.TA001", 1, "unknown data set 'ClientDataSet9'"},
      {"ClientDataSet1.NOPE", 1, "unknown name 'ClientDataSet1.NOPE'"},
      {"FOO(1)", 1, "unknown function 'FOO'"},
      {"IF(1, 2)", 1, "wrong number of arguments for IF"},
      {"SUM()", 1, "wrong number of arguments for SUM"},
      {"1/0", 2, "division by zero"},
      {"'a' * 2", 5, "arithmetic needs numbers, not a text"},
      {"NOT 1", 1, "NOT needs a Boolean, not a number"},
      {"1 AND TRUE", 3, "AND and OR need Booleans"},
      {"TRUE < 1", 6, "cannot compare a Boolean with a number"},
      {"IF('x', 1, 2)", 1, "IF needs a Boolean condition"},
      {"LOOP", 1, "report function 'LOOP' refers to itself"},
  };
  // Positions count bytes from 1. A division by zero is reported at its operator, so 1/0 gives 2,
  // and a missing operand just past the last byte, so the three bytes of "1 +" give 4.
  for (const Case& c : cases) {
    try {
      ev_.Calculate(c.Expression);
      // ADD_FAILURE records the failure without throwing, so the loop goes on to the next case.
      ADD_FAILURE() << c.Expression << " did not fail";
    } catch (const EQRExprError& e) {
      EXPECT_EQ(e.Position, c.Position) << c.Expression;
      EXPECT_NE(e.Message().find(c.Reason), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("at position " + std::to_string(c.Position)), std::string::npos) << e.Message();
    }
  }
}

TEST_F(EvaluatorTest, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_THROW(ev_.Prepare(deep), EQRExprError);
  // A long chain without any brackets must be refused as well; a limit on parentheses alone would
  // let it through.
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_THROW(ev_.Prepare(chain), EQRExprError);
  EXPECT_FALSE(ev_.Prepared());
  EXPECT_EQ(Text("((((1))))"), "1");
}

TEST_F(EvaluatorTest, FieldsAreReadFromTheCurrentRowAtEachEvaluation) {
  ev_.Prepare("TA002");
  // The expression stays prepared while the cursor moves, so the text has to come from the third
  // row.
  cds_->Last();
  EXPECT_EQ(ev_.Text(), "\xD2\xBB");
  cds_->Close();
  // Prepare succeeded while the data set was open; reading after Close must fail with the
  // evaluator's own exception type.
  EXPECT_THROW(ev_.Text(), EQRExprError);
}

}  // namespace

/*
 * Compares the SQL builders' output with exact texts, blanks included, so a change of spacing
 * fails as surely as a change of meaning. The range and list tests go through AddFieldCondition
 * and check both the condition and the WHERE text it was joined to. The row-rights tests build a
 * rights array with Rights and run BuildTableFilter over FROM texts in join and comma form.
 * GetTableAlias and FindSqlWord are then tested on their own, on the short texts where their word
 * rules differ.
 */
#include "foundation/LibStrsSql.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Gb.h"

namespace {

// The marks are compile-time constants, so these Variants can be built from them during start-up
// without depending on the order in which files are initialized.
const Variant kRange(RangeMark);
const Variant kList(ListMark);

Variant Range(const Variant& from, const Variant& to) { return VarArrayOf({kRange, from, to}); }

// ---- condition kinds --------------------------------------------------------------

TEST(GetConditionKind, TellsPlainValuesRangesAndLists) {
  // The mark counts only as element 0 of the array itself: alone, or one level deeper, it gives
  // -1. The row with u"\x05" checks that a wide text is recognized like a narrow one.
  struct Case {
    Variant value;
    int kind;
  } cases[] = {
      {Variant(), -1},
      {Variant("20240301"), -1},
      {Variant(std::string(RangeMark)), -1},  // a mark alone is no array
      {VarArrayOf({"A", "B"}), -1},
      {VarArrayOf({1, 2}), -1},
      {VarArrayOf({VarArrayOf({kRange}), "B"}), -1},
      {Range("A", "B"), 0},
      {VarArrayOf({kList, "A"}), 1},
      {VarArrayOf({Variant(u"\x05"), "A"}), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GetConditionKind(c.value), c.kind);
  // This array runs from 1 to 2, so there is no element 0 to look at.
  EXPECT_THROW(GetConditionKind(VarArrayCreate({1, 2})), EVariantBadIndexError);
}

// ---- ranges -----------------------------------------------------------------------

struct RangeCase {
  // `condition` is the expected text; an empty one means that nothing is written and the WHERE
  // text stays as it was.
  Variant value;
  int dataKind;
  std::string condition;
};

// Takes a pair of pointers so that tables of different lengths can share the loop.
void ExpectConditions(const RangeCase* begin, const RangeCase* end) {
  for (const RangeCase* c = begin; c != end; ++c) {
    // The old content "stale" shows that the condition is replaced, also when nothing is written.
    // The empty WHERE text makes the first condition bring its own "Where ".
    std::string where, condition = "stale";
    AddFieldCondition(where, "TA003", c->value, condition, c->dataKind);
    EXPECT_EQ(condition, c->condition) << "kind " << c->dataKind << " " << c->condition;
    EXPECT_EQ(where, c->condition.empty() ? "" : "Where " + c->condition);
  }
}

TEST(AddFieldCondition, WritesTextRanges) {
  // The Between and equality forms end in a blank and the open-ended ones do not; callers see
  // these blanks, so they are part of the result. Quotes inside a value are doubled, which keeps
  // x' OR '1'='1 one literal. "a" and "A" differ as texts and so give a Between.
  const RangeCase cases[] = {
      {Range("20240301", "20240331"), 1, " (TA003 Between '20240301' and '20240331') "},
      {Range("20240301", "20240301"), 1, " (TA003='20240301') "},
      {Range("20240301", ""), 1, " (TA003>= '20240301')"},
      {Range("", "20240331"), 1, " (TA003<= '20240331' OR TA003 IS NULL )"},
      {Range(Variant::Null(), "B"), 1, " (TA003<= 'B' OR TA003 IS NULL )"},
      {Range("", ""), 1, ""},
      {VarArrayOf({kRange}), 1, ""},  // missing bounds are open
      {VarArrayOf({kRange, "A"}), 1, " (TA003>= 'A')"},
      {VarArrayOf({"A", "B"}), 1, " (TA003 Between 'A' and 'B') "},
      {VarArrayOf({"A"}), 1, " (TA003>= 'A')"},
      {Variant("A"), 1, " (TA003>= 'A')"},  // a plain value is a lower bound
      {Variant(7), 1, " (TA003>= '7')"},
      {Variant(), 1, ""},
      {Variant::Null(), 1, ""},
      {Range(" ", ""), 1, " (TA003>= ' ')"},  // blanks count as set for text
      {Range("a", "A"), 1, " (TA003 Between 'a' and 'A') "},
      {Range("O'Brien", "O'Neil"), 1, " (TA003 Between 'O''Brien' and 'O''Neil') "},
      {Range("x' OR '1'='1", ""), 1, " (TA003>= 'x'' OR ''1''=''1')"},
      {Range("维修"_gb, ""), 1, " (TA003>= '" + "维修"_gb + "')"},
      {Range(VarArrayOf({"X"}), "B"), 1, " (TA003<= 'B' OR TA003 IS NULL )"},  // unreadable bound
  };
  ExpectConditions(std::begin(cases), std::end(cases));
}

TEST(AddFieldCondition, WritesNumberRangesBareOnlyForNumbers) {
  // Number kinds put no blank after the operator. Each bound is judged alone: "1;DELETE FROM
  // RMATA" stops being a number at the semicolon and is quoted, while the 9 beside it stays bare.
  // A leading sign is allowed and kept, but an exponent, a second sign or a point without digits
  // on both sides leads to quotes.
  const RangeCase cases[] = {
      {Range("1", "9"), 2, " (TA003 Between 1 and 9) "},
      {Range(1, 9), 3, " (TA003 Between 1 and 9) "},
      {Range(" 5 ", "5"), 2, " (TA003=5) "},  // trimmed before comparing
      {Range("1", ""), 2, " (TA003>=1)"},
      {Range("", "9"), 2, " (TA003<=9 OR TA003 IS NULL )"},
      {Range("  ", " "), 2, ""},
      {Range("-1.5", "+2"), 2, " (TA003 Between -1.5 and +2) "},
      {Range("1;DELETE FROM RMATA", "9"), 2, " (TA003 Between '1;DELETE FROM RMATA' and 9) "},
      {Range("1 OR 1=1", ""), 2, " (TA003>='1 OR 1=1')"},
      {Range("1.", ".5"), 2, " (TA003 Between '1.' and '.5') "},
      {Range("1e3", "--1"), 2, " (TA003 Between '1e3' and '--1') "},
      {Range("O'1", ""), 3, " (TA003>='O''1')"},
      {Variant(12.5), 2, " (TA003>=12.5)"},
  };
  ExpectConditions(std::begin(cases), std::end(cases));
}

TEST(AddFieldCondition, WritesNothingForOtherDataKinds) {
  // Kinds on either side of 1 to 3 write nothing, for marked ranges and plain values alike.
  const RangeCase cases[] = {{Range("1", "9"), 0, ""}, {Range("1", "9"), 4, ""}, {Variant("A"), -1, ""}};
  ExpectConditions(std::begin(cases), std::end(cases));
}

TEST(AddFieldCondition, JoinsFurtherConditionsWithAnd) {
  // The starting text ends in a blank and range conditions begin with one, hence the double blanks
  // around "and" in the expected text.
  std::string where = "Where 1=1 ", condition;
  AddFieldCondition(where, "TA003", Range("20240301", "20240331"), condition, 1);
  AddFieldCondition(where, "TA009", VarArrayOf({kList, "E01", "E02"}), condition, 1);
  EXPECT_EQ(where, "Where 1=1  and  (TA003 Between '20240301' and '20240331')  and (TA009 IN ('E01', 'E02'))");
  EXPECT_EQ(condition, "(TA009 IN ('E01', 'E02'))");

  // An open range clears the condition left by the previous call but adds nothing to the WHERE
  // text, not even an "and".
  AddFieldCondition(where, "TA015", Range("", ""), condition, 1);
  EXPECT_EQ(condition, "");
  EXPECT_EQ(where, "Where 1=1  and  (TA003 Between '20240301' and '20240331')  and (TA009 IN ('E01', 'E02'))");
}

// ---- value lists ------------------------------------------------------------------

TEST(AddFieldCondition, WritesValueListsQuoted) {
  // Empty and Null elements are left out without leaving a stray comma. An inner array gives its
  // element 0, so ["X", "name"] becomes 'X', and an inner array with nothing in it is skipped. The
  // kind 0 row still writes its list, where a range would give nothing.
  struct Case {
    Variant value;
    int dataKind;
    std::string condition;
  } cases[] = {
      {VarArrayOf({kList, "A", Variant(), "B"}), 1, "(TA015 IN ('A', 'B'))"},
      {VarArrayOf({kList, Variant::Null(), "", "C"}), 1, "(TA015 IN ('C'))"},
      {VarArrayOf({kList, 12, 3.5}), 2, "(TA015 IN ('12', '3.5'))"},  // numbers are quoted too
      {VarArrayOf({kList, VarArrayOf({"X", "name"}), "Z"}), 1, "(TA015 IN ('X', 'Z'))"},
      {VarArrayOf({kList, VarArrayOf({}), "Z"}), 1, "(TA015 IN ('Z'))"},
      {VarArrayOf({kList, "O'Neil"}), 1, "(TA015 IN ('O''Neil'))"},
      {VarArrayOf({kList, "') OR ('1'='1"}), 1, "(TA015 IN (''') OR (''1''=''1'))"},
      {VarArrayOf({kList, "维修"_gb}), 0, "(TA015 IN ('" + "维修"_gb + "'))"},  // lists ignore the data kind
      {VarArrayOf({kList, Variant(), ""}), 1, ""},
      {VarArrayOf({kList, VarArrayOf({Variant()})}), 1, ""},
      {VarArrayOf({kList}), 1, ""},
  };
  for (const Case& c : cases) {
    std::string where, condition = "stale";
    AddFieldCondition(where, "TA015", c.value, condition, c.dataKind);
    EXPECT_EQ(condition, c.condition);
    EXPECT_EQ(where, c.condition.empty() ? "" : "Where " + c.condition);
  }
}

TEST(AddInListCondition, IgnoresValuesThatAreNoArray) {
  std::string where = "Where 1=1", condition;
  // Called directly, because AddFieldCondition would send a plain value to the range builder.
  AddInListCondition(where, "TA015", Variant("A"), condition);
  EXPECT_EQ(where, "Where 1=1");
  EXPECT_EQ(condition, "");
}

// ---- row rights -------------------------------------------------------------------

// The FROM texts of the repair-call report as the row-rights injection passes them
// (the text between FROM and WHERE).
const std::string kJoinFrom =
    " $$RMATA RMATA LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$RMAMH RMAMH ON "
    "TB004=MH001 LEFT JOIN $$CMSMQ CMSMQ ON TA001=MQ001 LEFT JOIN $$COPMA COPMA ON TA004=MA001 LEFT JOIN "
    "$$ADMMF ADMMF ON RMATA.CREATOR=MF001 LEFT JOIN $$ADMMF A ON RMATA.TA016 = A.MF001 LEFT JOIN $$CMSMV "
    "CMSMV ON TA009=MV001  ";
// The same report in comma form, without ADMMF, so an entry for that table has nothing to restrict
// here.
const std::string kCommaFrom = " $$RMATA RMATA,$$RMATB RMATB,$$RMAMH RMAMH,$$CMSMQ CMSMQ,$$COPMA COPMA,$$CMSMV CMSMV  ";

// Builds [N, entry 1, ..., entry N]. BuildTableFilter trusts the count in element 0 and not the
// size of the array, so both are set from the same list.
Variant Rights(std::initializer_list<Variant> entries) {
  Variant rights = VarArrayCreate({0, static_cast<int>(entries.size())});
  rights[0] = static_cast<int>(entries.size());
  int i = 1;
  for (const Variant& e : entries) rights[i++] = e;
  return rights;
}

TEST(BuildTableFilter, FiltersEveryOccurrenceInTheReportsFromTexts) {
  // The pieces follow the entries, not the FROM text: COPMA comes first although RMATA is the
  // first table.
  const Variant rights = Rights({"COPMA COPMA.MA005='01'", "ADMMF ADMMF.MF004='Y'", "RMATA RMATA.TA005='D1'"});
  const std::string copma = "(( COPMA.MA005='01' ) or (COPMA.MA001 is null))";
  const std::string creator = "(( ADMMF.MF004='Y' ) or (ADMMF.MF001 is null))";
  // ADMMF is joined twice, once under its own name and once as A. The second piece has ADMMF.MF004
  // rewritten to A.MF004, so each join is restricted separately.
  const std::string approver = "(( A.MF004='Y' ) or (A.MF001 is null))";
  const std::string rmata = "(( RMATA.TA005='D1' ) or (RMATA.TA001 is null))";
  EXPECT_EQ(BuildTableFilter(rights, "DEMO", kJoinFrom, ""),
            copma + " and " + creator + " and " + approver + " and " + rmata);
  EXPECT_EQ(BuildTableFilter(rights, "DEMO", kCommaFrom, ""), copma + " and " + rmata);
}

TEST(BuildTableFilter, UsesTheAliasOfEachOccurrence) {
  // The entry names RMATA twice, and both references must change to the alias.
  const std::string a = "(( A.TA005='D1' AND A.TA006>0 ) or (A.TA001 is null))";
  const std::string b = "(( B.MA005='01' ) or (B.MA001 is null))";
  const std::string hdr = "(( hdr.TA005='D1' AND hdr.TA006>0 ) or (hdr.TA001 is null))";
  const std::string copma = "(( COPMA.MA005='01' ) or (COPMA.MA001 is null))";
  // The excluded list is compared in upper case, so "B" also drops an alias written as b. Tables
  // are found whatever their case, and aliases without "AS" come out in upper case, so the
  // lower-case FROM text gives the same filter. In the last row the line breaks must act as
  // blanks, or the alias could not be split off.
  struct Case {
    std::string from, excluded, filter;
  } cases[] = {
      {"$$RMATA A LEFT JOIN $$COPMA B ON A.TA004=B.MA001", "", b + " and " + a},
      {"$$RMATA A,$$COPMA B WHERE A.TA004=B.MA001(+)", "", b + " and " + a},
      {"$$RMATA AS hdr,$$COPMA", "", copma + " and " + hdr},
      {"$$RMATA a WITH (NOLOCK)", "", a},
      {"$$RMATA A LEFT JOIN $$COPMA B ON A.TA004=B.MA001", "A;X", b},
      {"$$RMATA A LEFT JOIN $$COPMA b ON A.TA004=b.MA001", "B", a},
      {"$$RMATA A LEFT JOIN $$COPMA B ON 1=1", "A;B", ""},
      {"$$COPMAX X,$$RMATAB Y", "", ""},  // only whole table names
      {"$$CMSMQ CMSMQ", "", ""},
      {"$$rmata a left join $$copma b on a.TA004=b.MA001", "", b + " and " + a},
      {"$$RMATA\r\nA\r\nLEFT JOIN $$COPMA B\r\nON 1=1", "", b + " and " + a},
  };
  const Variant rights = Rights({"COPMA COPMA.MA005='01'", "RMATA RMATA.TA005='D1' AND RMATA.TA006>0"});
  for (const Case& c : cases) EXPECT_EQ(BuildTableFilter(rights, "DEMO", c.from, c.excluded), c.filter) << c.from;
}

TEST(BuildTableFilter, FollowsTheOrderOfTheEntries) {
  // The database name can stay empty in this test because the "$$" in the FROM text settles the
  // prefix.
  const std::string from = "$$RMATA A LEFT JOIN $$COPMA B ON A.TA004=B.MA001";
  const std::string a = "(( A.TA005='D1' ) or (A.TA001 is null))", b = "(( B.MA005='01' ) or (B.MA001 is null))";
  EXPECT_EQ(BuildTableFilter(Rights({"RMATA RMATA.TA005='D1'", "COPMA COPMA.MA005='01'"}), "", from, ""),
            a + " and " + b);
  EXPECT_EQ(BuildTableFilter(Rights({"COPMA COPMA.MA005='01'", "RMATA RMATA.TA005='D1'"}), "", from, ""),
            b + " and " + a);
}

TEST(BuildTableFilter, PrefixesTablesWithTheDatabaseWithoutTheMark) {
  const Variant rights = Rights({"COPMA COPMA.MA005='01'"});
  const std::string piece = "(( C.MA005='01' ) or (C.MA001 is null))";
  EXPECT_EQ(BuildTableFilter(rights, "DEMO", "DEMO..COPMA C", ""), piece);
  // A name that already ends in ".." gets no second pair of points.
  EXPECT_EQ(BuildTableFilter(rights, "DEMO..", "DEMO..COPMA C", ""), piece);
  // "DEMO..COPMA" is found at position 1 but has the X before it, so it is part of a longer name.
  EXPECT_EQ(BuildTableFilter(rights, "DEMO", "XDEMO..COPMA C", ""), "");
  EXPECT_EQ(BuildTableFilter(rights, "DEMO", "$$COPMA C,DEMO..COPMA D", ""), piece);  // "$$" decides
}

TEST(BuildTableFilter, SkipsEntriesWithoutACondition) {
  const std::string from = "$$RMATA A LEFT JOIN $$COPMA B ON 1=1";
  // The entries fail in different ways: no blank at all, only blanks after the table, an empty
  // text, and a leading blank that leaves the table name empty.
  EXPECT_EQ(BuildTableFilter(Rights({"COPMA", "RMATA   ", "", " RMATA.TA005='x'"}), "", from, ""), "");
  // The entry is split at the first blank and the other three stay in the condition; with the one
  // after the bracket they make the four blanks expected.
  EXPECT_EQ(BuildTableFilter(Rights({"COPMA    COPMA.MA005='01'"}), "", from, ""),
            "((    B.MA005='01' ) or (B.MA001 is null))");
}

TEST(BuildTableFilter, GivesNothingForNoEntries) {
  EXPECT_EQ(BuildTableFilter(VarArrayOf({0}), "", kJoinFrom, ""), "");
  // The count decides: "0" is read as a number and the entry behind it is left alone.
  EXPECT_EQ(BuildTableFilter(VarArrayOf({"0", "COPMA COPMA.MA005='01'"}), "", kJoinFrom, ""), "");
  // A table that does not occur in the FROM text adds no piece, so the result is empty and there
  // is no trailing "and" to cut.
  EXPECT_EQ(BuildTableFilter(Rights({"INVMB INVMB.MB005='01'"}), "", kJoinFrom, ""), "");
}

TEST(BuildTableFilter, RaisesForABrokenRightsList) {
  EXPECT_THROW(BuildTableFilter(VarArrayOf({"two", "COPMA COPMA.MA005='01'"}), "", kJoinFrom, ""), EConvertError);
  EXPECT_THROW(BuildTableFilter(Variant(), "", kJoinFrom, ""), EConvertError);
  // The count promises two entries and the array holds one, so reading the second raises, and no
  // filter with a missing restriction is returned.
  EXPECT_THROW(BuildTableFilter(VarArrayOf({2, "COPMA COPMA.MA005='01'"}), "", kJoinFrom, ""), EVariantBadIndexError);
}

TEST(GetTableAlias, ReadsTheAliasAfterTheTableName) {
  // The text is cut at the first comma and trimmed before it is split: " AS  cust  ,$$X X" becomes
  // "AS  cust" and gives "cust". Two plain words match no known form, so the table name is
  // returned.
  struct Case {
    std::string table, rest, alias;
  } cases[] = {
      {"RMATA", " RMATA  LEFT JOIN $$RMATB RMATB ON TA001=TB001", "RMATA"},
      {"ADMMF", " A ON RMATA.TA016 = A.MF001", "A"},
      {"ADMMF", " a ON RMATA.TA016 = a.MF001", "A"},  // a single word is taken in upper case
      {"COPMA", " B", "B"},
      {"COPMA", " B WHERE 1=1", "B"},
      {"COPMA", " B INNER JOIN $$X X", "B"},
      {"COPMA", " B RIGHT JOIN $$X X", "B"},
      {"COPMA", " B WITH (NOLOCK)", "B"},
      {"COPMA", " AS cust LEFT JOIN", "cust"},
      {"COPMA", " as Cust", "Cust"},
      {"COPMA", " AS  cust  ,$$X X", "cust"},
      {"COPMA", "", "COPMA"},
      {"COPMA", "   ", "COPMA"},
      {"COPMA", " WHERE MA001='x'", "COPMA"},
      {"COPMA", " ON 1=1", "COPMA"},
      {"COPMA", " WITH (NOLOCK) WHERE", "COPMA"},
      {"COPMA", " B C", "COPMA"},  // two plain words
      {"RMATA", " RMATA,$$RMATB RMATB,$$COPMA COPMA", "RMATA"},
      {"RMATA", " A,$$COPMA B", "A"},
      {"RMATA", " A , $$COPMA B", "A"},
      {"RMATA", ",$$COPMA B", "RMATA"},
  };
  // The quotes in the message make leading and trailing blanks visible.
  for (const Case& c : cases) EXPECT_EQ(GetTableAlias(c.table, c.rest), c.alias) << "'" << c.rest << "'";
}

TEST(FindSqlWord, FindsWholeKeywordsOutsideLiterals) {
  constexpr std::size_t none = std::string::npos;
  // `at` is a byte offset into the whole text, also when the search starts later: from 10, the
  // FROM at 9 is passed over and the one at 24 is found. In the \x81 row the literal is split in
  // two because the F would otherwise be read as another hex digit of the escape. A quote that is
  // never closed hides the rest of the text.
  struct Case {
    std::string text;
    const char* word;
    std::size_t from, at;
  } cases[] = {
      {"SELECT A FROM T", "FROM", 0, 9},
      {"select a from t", "FROM", 0, 9},
      {"SELECT FROMDATE, A_FROM FROM T", "FROM", 0, 24},
      {"SELECT 'FROM' FROM T", "FROM", 0, 14},
      {"SELECT \"FROM\" FROM T", "FROM", 0, 14},
      {"SELECT 'it''s FROM' FROM T", "FROM", 0, 20},
      {"A Order by B", "ORDER", 0, 2},
      {"SELECT A FROM T WHERE B FROM", "FROM", 10, 24},
      {"SELECT A FROM(T)", "FROM", 0, 9},
      {"A " + "叫"_gb + "FROM T", "FROM", 0, none},  // a double-byte character is part of the name
      {"A \x81" "FROM T", "FROM", 0, none},         // 'F' is the trail byte: only "ROM" follows
      {"SELECT 'FROM", "FROM", 0, none},
      {"", "FROM", 0, none},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSqlWord(c.text, c.word, c.from), c.at) << c.text;
}

}  // namespace

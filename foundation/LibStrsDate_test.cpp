/*
 * Runs the date helpers through tables of cases: display layouts, eight-digit texts, shifts by
 * day, month and year, month lengths, tolerant float comparison and relative periods. The loops
 * stream the inputs into the failure message, so a failing row can be found. Bad input shows up in
 * three ways: an empty text from the functions that write dates, a zero TDateTime from
 * YMDStrToDate, and EConvertError where a count given as text is no integer.
 */
#include "foundation/LibStrsDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Gb.h"

namespace {

// Value counts days and its fraction is the time of day, so rows that add 0.5 or 0.75 mean the
// same date at noon or 18:00.
const TDateTime k20240305 = EncodeDate(2024, 3, 5);

// ---- display layouts ------------------------------------------------------------

TEST(FormatDateByType, WritesEachStyleWithItsSeparator) {
  // Minguo years are the Gregorian year less 1911: 2024 gives 113 and 2005 gives 94, padded to 094
  // by the three-digit style. The first character of a separator may take two bytes, as 年 does in
  // GB text, so cutting after one byte would split it.
  struct Case {
    int code;
    std::string separator;
    TDateTime date;
    std::string full, yearMonth;
  } cases[] = {
      {dt_YYYYMMDD, "/", k20240305, "2024/03/05", "2024/03"},
      {dt_MMDDYYYY, "/", k20240305, "03/05/2024", "03/2024"},
      {dt_DDMMYYYY, "/", k20240305, "05/03/2024", "03/2024"},  // year-month is month first
      {dt_YYMMDD, "/", k20240305, "113/03/05", "113/03"},
      {dt_YYYMMDD, "/", k20240305, "113/03/05", "113/03"},
      {dt_YYMMDD, "-", EncodeDate(2005, 7, 9), "94-07-09", "94-07"},     // Minguo years of two
      {dt_YYYMMDD, "-", EncodeDate(2005, 7, 9), "094-07-09", "094-07"},  // and three digits
      {dt_YYYYMMDD, "", k20240305, "20240305", "202403"},
      {dt_DDMMYYYY, ".-", k20240305, "05.03.2024", "03.2024"},  // only the first character
      {dt_YYYYMMDD, "年"_gb + "x", k20240305, "2024年03年05"_gb, "2024年03"_gb},
      {dt_YYYYMMDD, "/", EncodeDate(987, 6, 1), "0987/06/01", "0987/06"},
      {dt_YYYYMMDD, "/", TDateTime(k20240305.Value + 0.75), "2024/03/05", "2024/03"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateByType(c.code, c.separator, c.date), c.full) << c.code << " " << c.full;
    EXPECT_EQ(FormatYearMonthByType(c.code, c.separator, c.date), c.yearMonth) << c.code << " " << c.full;
  }
}

TEST(FormatDateByType, GivesEmptyForNoDateOrAnUnknownStyle) {
  // The date 0 counts as no date here, and day number 1e9 lies far beyond year 9999. The codes 6
  // and -1 match no layout.
  struct Case {
    int code;
    TDateTime date;
  } cases[] = {{dt_YYYYMMDD, TDateTime(0)},
               {dt_NoneCare, k20240305},
               {6, k20240305},
               {-1, k20240305},
               {dt_YYYYMMDD, TDateTime(1e9)}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateByType(c.code, "/", c.date), "") << c.code;
    EXPECT_EQ(FormatYearMonthByType(c.code, "/", c.date), "") << c.code;
  }
}

// ---- YMDText ----------------------------------------------------------------------

TEST(YMDStrToDate, ReadsOnlyRealEightCharacterDates) {
  // Bad rows return the zero date. The length must be exactly eight, so seven and nine characters
  // both fail, and a zero year, month or day is refused.
  struct Case {
    std::string text;
    TDateTime date;
  } cases[] = {
      {"20240305", k20240305},
      {"20240229", EncodeDate(2024, 2, 29)},
      {"17530101", EncodeDate(1753, 1, 1)},
      {"00010101", EncodeDate(1, 1, 1)},
      {"20240230", TDateTime(0)},
      {"20230229", TDateTime(0)},
      {"2024030", TDateTime(0)},
      {"202403051", TDateTime(0)},
      {"00000101", TDateTime(0)},
      {"20240005", TDateTime(0)},
      {"20240300", TDateTime(0)},
      {"2024AB05", TDateTime(0)},
      {"", TDateTime(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(YMDStrToDate(c.text), c.date) << c.text;
}

TEST(IsValidYMDStr, AcceptsEmptyAndRealDatesInRange) {
  // Looser than YMDStrToDate on length and empty text, but stricter on range: 17530101 is the
  // first day accepted, while YMDStrToDate also reads 00010101.
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},          {"17530101", true},   {"99991231", true},
      {"20240229", true},  {"2024030512", true},  // longer texts are judged by their first eight characters
      {"17521231", false}, {"20240230", false},  {"20230229", false},
      {"2024AB05", false}, {"1990101", false},  // not 1990-10-01
      {"2024", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidYMDStr(c.text), c.valid) << c.text;
}

TEST(DateToYMDStr, WritesEightDigits) {
  EXPECT_EQ(DateToYMDStr(k20240305), "20240305");
  EXPECT_EQ(DateToYMDStr(EncodeDate(5, 1, 2)), "00050102");
  // Here the zero date is written as the day it stands for, whereas FormatDateByType gives an
  // empty text for it.
  EXPECT_EQ(DateToYMDStr(TDateTime(0)), "18991230");
  EXPECT_EQ(DateToYMDStr(TDateTime(1e9)), "");
}

// ---- shifting -------------------------------------------------------------------

TEST(IncDateStr, ShiftsByYearsMonthsAndDays) {
  // A month or year shift keeps the day unless the target month is shorter, then takes its last
  // day: 20240131 plus one month is 20240229. Fourteen months from 2024-11 make month 25, which is
  // January two years on.
  struct Case {
    Variant value;
    std::string kind;
    int amount;
    std::string result;
  } cases[] = {
      {"20240131", "M", 1, "20240229"},
      {"20230131", "M", 1, "20230228"},
      {"20240131", "m", 1, "20240229"},
      {"20240331", "M", -1, "20240229"},
      {"20240315", "M", -3, "20231215"},  // month 0 is December of the year before
      {"20240315", "M", -15, "20221215"},
      {"20241115", "M", 14, "20260115"},
      {"20240131", "D", -1, "20240130"},
      {"20241231", "d", 1, "20250101"},
      {"20240229", "D", 365, "20250228"},
      {"20240305", "Y", 1, "20250305"},
      {"20240305", "y", -24, "20000305"},
      {"20240229", "Y", 1, "20250228"},
      {"20240305", "M", 0, "20240305"},
      {Variant(k20240305), "D", 1, "20240306"},
      {Variant(TDateTime(k20240305.Value + 0.5)), "M", 1, "20240405"},
      {Variant(u"20240305"), "D", 1, "20240306"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncDateStr(c.value, c.kind, c.amount), c.result) << VarToStr(c.value) << " " << c.kind << c.amount;
}

TEST(IncDateStr, GivesEmptyForNoDateAnOtherKindOrBeyondTheYears) {
  // Results must stay within years 1 to 9999: 99991201 plus one month would need year 10000. The
  // INT_MAX and INT_MIN rows require that extreme amounts also end in an empty text and do not
  // wrap round to a date.
  struct Case {
    Variant value;
    std::string kind;
    int amount;
  } cases[] = {
      {"20240305", "X", 1},
      {"20240305", "", 1},
      {"20240305", "MM", 1},
      {"20240230", "D", 1},
      {"", "D", 1},
      {Variant(20240305), "D", 1},  // a number is no date
      {Variant(), "D", 1},
      {Variant::Null(), "D", 1},
      {Variant(TDateTime(0)), "D", 1},
      {"99991231", "D", 1},
      {"00010101", "D", -1},
      {"99991201", "M", 1},
      {"00010115", "M", -1},
      {"20240305", "Y", 8000},
      {"20240305", "M", INT_MAX},
      {"20240305", "Y", INT_MIN},
      {"20240305", "D", INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncDateStr(c.value, c.kind, c.amount), "") << VarToStr(c.value) << " " << c.kind << c.amount;
}

TEST(DaysOfMonth, FollowsTheGregorianRule) {
  // 1900 divides by 100 but not by 400 and has no leap day; 2000 divides by 400 and has one.
  // Months 0 and 13 give 0 days.
  struct Case {
    int year, month, days;
  } cases[] = {{1900, 2, 28}, {2000, 2, 29},  {2024, 2, 29}, {2023, 2, 28}, {2024, 1, 31},
               {2024, 4, 30}, {2024, 12, 31}, {2024, 13, 0}, {2024, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DaysOfMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CompareFloat, ComparesWithinFifteenDigitsAndTheTolerance) {
  // The tolerance lies between 1e-11, still equal to 0, and 1e-9, which is not. Adding 1e5 to 1e20
  // changes the sixteenth digit, beyond the fifteen compared. Two equal infinities differ by NaN,
  // so their result cannot rest on the difference alone.
  struct Case {
    double a, b;
    int result;
  } cases[] = {
      {0.1 + 0.2, 0.3, 0},
      {1, 2, -1},
      {2, 1, 1},
      {-1, -1, 0},
      {1e-11, 0, 0},
      {1e-9, 0, 1},
      {0, 1e-9, -1},
      {1e20, 1e20 + 1e5, 0},  // equal in 15 significant digits
      {HUGE_VAL, HUGE_VAL, 0},
      {-HUGE_VAL, HUGE_VAL, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareFloat(c.a, c.b), c.result) << c.a << " " << c.b;
}

// ---- relative date rules ----------------------------------------------------------

struct PeriodCase {
  // The arguments of CalcPeriodDate in call order, then the expected text. Unit "0" counts weeks
  // and "1" months; a six-character base always moves by months and leaves unit, mode and days out
  // of account.
  std::string base, offset, unit, mode, days, result;
};

TEST(CalcPeriodDate, AppliesMonthWeekAndYearMonthRules) {
  // Mode "0" adds days after the move: 20240131 plus one month is 20240229, and five days more
  // give 20240305. Modes "1" and "2" go to the first or last day of the month, or to the Sunday or
  // Saturday of the week: 20240315 plus a week is Friday the 22nd, between the 17th and the 23rd.
  const PeriodCase cases[] = {
      // base 2024-03-15, a Friday
      {"20240315", "-1", "1", "0", "0", "20240215"},
      {"20240315", "-1", "1", "1", "0", "20240201"},
      {"20240315", "-1", "1", "2", "0", "20240229"},
      {"20240315", "1", "0", "0", "2", "20240324"},
      {"20240315", "1", "0", "1", "0", "20240317"},
      {"20240315", "1", "0", "2", "0", "20240323"},
      {"202403", "2", "", "", "", "202405"},
      // month ends and leap years
      {"20240131", "1", "1", "0", "0", "20240229"},
      {"20230131", "1", "1", "0", "0", "20230228"},
      {"20240131", "1", "1", "0", "5", "20240305"},
      {"20230110", "1", "1", "2", "0", "20230228"},
      {"20000210", "0", "1", "2", "0", "20000229"},
      {"19000210", "0", "1", "2", "0", "19000228"},
      {"20240410", "0", "1", "2", "0", "20240430"},
      {"20241215", "1", "1", "1", "0", "20250101"},
      {"20240315", "2", "x", "7", "", "20240515"},  // any other mode keeps the moved date
      {"202411", "3", "1", "2", "0", "202502"},
      {"202401", "-1", "", "", "", "202312"},
      // weeks from a Sunday and from a Saturday
      {"20240317", "0", "0", "1", "0", "20240317"},
      {"20240317", "0", "0", "2", "0", "20240323"},
      {"20240323", "0", "0", "1", "0", "20240317"},
      {"20240323", "0", "0", "2", "0", "20240323"},
      {"20240315", "-2", "0", "0", "-1", "20240229"},
      {"20240315", "0", "0", "x", "0", "20240316"},  // a mode other than "1" ends on Saturday
      // bases that are no date give ''
      {"", "1", "1", "0", "0", ""},
      {"2024", "1", "1", "0", "0", ""},
      {"202413", "1", "1", "0", "0", ""},
      {"2024ABCD", "1", "1", "0", "0", ""},
      {"2024ABCD", "1", "1", "1", "0", ""},
      {"20240230", "1", "1", "2", "0", ""},
      {"2024/03/15", "1", "1", "1", "0", ""},
      {"20240230", "1", "0", "0", "0", ""},
      {"20240230", "1", "0", "1", "0", ""},
      {"99991231", "0", "0", "2", "0", ""},  // the Saturday after the last day
  };
  for (const PeriodCase& c : cases)
    EXPECT_EQ(CalcPeriodDate(c.base, c.offset, c.unit, c.mode, c.days), c.result)
        << c.base << " " << c.offset << "/" << c.unit << "/" << c.mode << "/" << c.days;
}

TEST(CalcPeriodDate, RaisesForNumbersThatAreNoIntegers) {
  // The month rule converts the mode before an invalid base can give an empty text, so 20240230
  // with an empty mode raises. The week rule compares the mode as text, which is why "x" passes
  // there.
  const PeriodCase cases[] = {
      {"20240315", "x", "1", "0", "0", ""}, {"20240315", "", "1", "0", "0", ""}, {"202403", "1.5", "", "", "", ""},
      {"20240315", "1", "1", "a", "0", ""}, {"20240315", "1", "1", "0", "", ""}, {"20240315", "1", "0", "0", "two", ""},
      {"20240315", "x", "0", "1", "0", ""}, {"20240230", "1", "1", "", "0", ""},
  };
  for (const PeriodCase& c : cases)
    EXPECT_THROW(CalcPeriodDate(c.base, c.offset, c.unit, c.mode, c.days), EConvertError)
        << c.base << " " << c.offset << "/" << c.unit << "/" << c.mode << "/" << c.days;
  // Days is read only by the rules that add it.
  EXPECT_EQ(CalcPeriodDate("20240315", "0", "1", "1", ""), "20240301");
}

TEST(CalcWeekBoundDate, MovesWeeksThenToTheWeeksBound) {
  // One week back from Friday the 15th is Friday the 8th, whose week runs from Sunday the 3rd to
  // Saturday the 9th.
  EXPECT_EQ(CalcWeekBoundDate("20240315", "-1", "1"), "20240303");
  EXPECT_EQ(CalcWeekBoundDate("20240315", "-1", "2"), "20240309");
  EXPECT_EQ(CalcWeekBoundDate("20240102", "0", "1"), "20231231");  // across the year
  EXPECT_EQ(CalcWeekBoundDate("", "0", "1"), "");
  // "1.0" is refused although its value is whole, because the text must be an integer.
  EXPECT_THROW(CalcWeekBoundDate("20240315", "1.0", "1"), EConvertError);
}

}  // namespace

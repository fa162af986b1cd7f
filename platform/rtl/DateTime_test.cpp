/*
 * Checks the date and time routines by exact serial numbers, decoded fields and formatted or
 * parsed text. Tables drive date encoding, month arithmetic and formatting, with each row running
 * as its own test, while single tests cover errors, round trips and the replaceable clock.
 * Expected moments are built with the same encoders that the date table pins to literal serials,
 * so a failure there can make later tests fail too. The clock is shared state, and the test that
 * replaces it puts the system clock back before it ends.
 */
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"

namespace {

// Adding the two values is right only from 1899-12-30 on. Before that the fraction counts away
// from zero: 1899-12-29 06:00 is -1.25, but -1 + 0.25 would give -0.75, which is 18:00 on the
// 30th.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return TDateTime(EncodeDate(y, m, d).Value + EncodeTime(h, n, s, ms).Value);
}

struct DateCase {
  int year, month, day;
  double serial;
  int dayOfWeek;  // 1 = Sunday
};

class DateTable : public testing::TestWithParam<DateCase> {};

TEST_P(DateTable, EncodesDecodesAndNamesTheWeekday) {
  const DateCase& c = GetParam();
  TDateTime d = EncodeDate(c.year, c.month, c.day);
  // Exact comparison of doubles is fine here, because whole day numbers of this size have an exact
  // binary form.
  EXPECT_EQ(d.Value, c.serial);
  int y = 0, m = 0, dd = 0;
  DecodeDate(d, y, m, dd);
  EXPECT_EQ(y, c.year);
  EXPECT_EQ(m, c.month);
  EXPECT_EQ(dd, c.day);
  EXPECT_EQ(DayOfWeek(d), c.dayOfWeek);
  // With a time of day the date part stays the same.
  DecodeDate(TDateTime(d.Value + (d.Value >= 0 ? 0.75 : -0.75)), y, m, dd);
  // The time added above takes the sign of the serial. For -1 that gives -1.75, still 29 December,
  // whereas adding 0.75 would give -0.25 and land on the 30th.
  EXPECT_EQ(dd, c.day);
  EXPECT_EQ(DayOfWeek(TDateTime(d.Value + (d.Value >= 0 ? 0.75 : -0.75))), c.dayOfWeek);
}

// The rows surround day 0, where the sign changes, and reach both ends of the accepted range,
// years 1 and 9999. 1900-03-01 is 61 because 1900 has no 29 February: 1 January is 2, 1 February
// is 33, and 28 days follow.
INSTANTIATE_TEST_SUITE_P(Tables, DateTable,
                         testing::Values(DateCase{1899, 12, 30, 0, 7}, DateCase{1899, 12, 31, 1, 1},
                                         DateCase{1900, 1, 1, 2, 2}, DateCase{1899, 12, 29, -1, 6},
                                         DateCase{1900, 3, 1, 61, 5}, DateCase{2000, 1, 1, 36526, 7},
                                         DateCase{2000, 2, 29, 36585, 3}, DateCase{2024, 2, 29, 45351, 5},
                                         DateCase{2024, 3, 15, 45366, 6}, DateCase{2024, 3, 17, 45368, 1},
                                         DateCase{1753, 1, 1, -53688, 2}, DateCase{1, 1, 1, -693593, 2},
                                         DateCase{9999, 12, 31, 2958465, 6}));

// A century year is a leap year only when 400 divides it, hence 1900 and 2000 differ.
TEST(DateTime, LeapYearsAndMonthLengths) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2000, 2), 29);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  EXPECT_EQ(DaysInAMonth(2024, 12), 31);
  // An impossible month yields 0 days instead of raising, so no day number can fit into it.
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(0, 1, 1));
  EXPECT_FALSE(IsValidDate(10000, 1, 1));
  EXPECT_FALSE(IsValidDate(2024, 0, 1));
  EXPECT_FALSE(IsValidDate(2024, 4, 31));
}

TEST(DateTime, InvalidEncodingsRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  // Hour 24 is refused; the end of a day has to be written as 00:00 of the next one.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  // The value 5 is a marker: after the failed call it must still be there, which shows that a
  // failure leaves the output untouched.
  TDateTime d(5);
  EXPECT_FALSE(TryEncodeDate(2023, 2, 30, d));
  EXPECT_EQ(d.Value, 5);
  EXPECT_TRUE(TryEncodeDate(2023, 2, 28, d));
}

TEST(DateTime, TimesRoundTrip) {
  int h, n, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(n, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(ms, 999);
  DecodeTime(TDateTime(0.5), h, n, s, ms);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(n, 0);
  // The day number takes up bits of the double. 45366 needs 16 of the 53, which leaves steps of
  // under a microsecond, so the milliseconds still come back when decoding rounds to the nearest
  // one.
  DecodeTime(At(2024, 3, 15, 13, 5, 7, 9), h, n, s, ms);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(ms, 9);
  // Before 1899-12-30 the fraction is the time of day too: -1.25 is 1899-12-29 06:00.
  int y, m, d;
  // The whole part and the fraction are read separately: -1 is 29 December, and 0.25 without its
  // sign is 06:00.
  DecodeDate(TDateTime(-1.25), y, m, d);
  DecodeTime(TDateTime(-1.25), h, n, s, ms);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  // A value a hair below midnight rounds to the next day's 00:00:00.000.
  DecodeDate(TDateTime(1.0 - 1e-10), y, m, d);
  DecodeTime(TDateTime(1.0 - 1e-10), h, n, s, ms);
  // 1e-10 of a day is about 0.009 ms, so the time rounds up to midnight. The date has to move with
  // it, from the 30th to the 31st; if only one of the two decoders rounded, the pair would be a
  // day off.
  EXPECT_EQ(d, 31);
  EXPECT_EQ(h, 0);
}

TEST(DateTime, DateOf) {
  EXPECT_EQ(DateOf(At(2024, 3, 15, 18, 30)), EncodeDate(2024, 3, 15));
  // The time is cut off toward zero. Rounding down would give -2, a day too early.
  EXPECT_EQ(DateOf(TDateTime(-1.25)).Value, -1);
}

// The fields ey, em and ed hold the expected date after adding months to y, m and d.
struct IncMonthCase {
  int y, m, d, months, ey, em, ed;
};

class IncMonthTable : public testing::TestWithParam<IncMonthCase> {};

TEST_P(IncMonthTable, ClampsTheDay) {
  const IncMonthCase& c = GetParam();
  EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d), c.months), EncodeDate(c.ey, c.em, c.ed));
}

// The rows cover clamping in leap and common years, zero months and steps over year ends in both
// directions. With -13, January 2024 goes back to December 2022, so the month count must borrow
// from the year correctly for negative values.
INSTANTIATE_TEST_SUITE_P(Tables, IncMonthTable,
                         testing::Values(IncMonthCase{2024, 1, 31, 1, 2024, 2, 29}, IncMonthCase{2023, 1, 31, 1, 2023, 2, 28},
                                         IncMonthCase{2024, 3, 31, -1, 2024, 2, 29}, IncMonthCase{2024, 5, 31, 1, 2024, 6, 30},
                                         IncMonthCase{2024, 12, 15, 1, 2025, 1, 15}, IncMonthCase{2024, 1, 15, -1, 2023, 12, 15},
                                         IncMonthCase{2024, 1, 15, -13, 2022, 12, 15}, IncMonthCase{2024, 2, 29, 12, 2025, 2, 28},
                                         IncMonthCase{2024, 8, 31, 0, 2024, 8, 31}, IncMonthCase{2000, 1, 1, 1200, 2100, 1, 1}));

TEST(DateTime, IncMonthKeepsTheTimeOfDay) {
  EXPECT_EQ(IncMonth(At(2024, 1, 31, 10, 30), 1), At(2024, 2, 29, 10, 30));
  // The result would fall in January 10000, past the last valid year, so it raises instead of
  // clamping.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

struct FormatCase {
  const char* format;
  const char* expected;
};

class FormatDateTimeTable : public testing::TestWithParam<FormatCase> {};

// One-digit fields and 45 milliseconds make padding visible: n gives 7 and nn gives 07, z gives 45
// and zzz gives 045.
TEST_P(FormatDateTimeTable, Formats) {
  // Tuesday 5 March 2024, 13:07:09.045
  EXPECT_EQ(FormatDateTime(GetParam().format, At(2024, 3, 5, 13, 7, 9, 45)), GetParam().expected);
}

// The letter m means minutes after an hour and the month elsewhere, so "hh:mm" gives 13:07 but
// "mm" alone gives 03. An am/pm mark later in the format also changes the hour before it, from 13
// to 1. An empty format acts like "c", and an unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Tables, FormatDateTimeTable,
    testing::Values(FormatCase{"yyyy/mm/dd hh:nn:ss:zzz", "2024/03/05 13:07:09:045"},
                    FormatCase{"yyyymmdd", "20240305"}, FormatCase{"yyyymm", "202403"}, FormatCase{"yy", "24"},
                    FormatCase{"y", "24"}, FormatCase{"yyy", "2024"}, FormatCase{"m/d", "3/5"},
                    FormatCase{"h:n:s.z", "13:7:9.45"}, FormatCase{"zzz", "045"}, FormatCase{"hh:mm", "13:07"},
                    FormatCase{"mm", "03"}, FormatCase{"'yyyy'-yyyy", "yyyy-2024"},
                    FormatCase{"\"at\" hh", "at 13"}, FormatCase{"'a/b:c' d", "a/b:c 5"},
                    FormatCase{"dd.mm.yyyy", "05.03.2024"}, FormatCase{"ddd dddd", "Tue Tuesday"},
                    FormatCase{"mmm mmmm", "Mar March"}, FormatCase{"ddddd", "2024/03/05"},
                    FormatCase{"c", "2024/03/05 13:07:09"}, FormatCase{"", "2024/03/05 13:07:09"},
                    FormatCase{"t", "13:07"}, FormatCase{"tt", "13:07:09"}, FormatCase{"h am/pm", "1 pm"},
                    FormatCase{"hh AM/PM", "01 PM"}, FormatCase{"h a/p", "1 p"}, FormatCase{"'unterminated", "unterminated"},
                    FormatCase{"[yyyy]", "[2024]"},
                    // GB2312 text whose trail bytes are letters ("許" D4 53, "縣" BF 68, "癿" B0 6D) stay text
                    FormatCase{"yyyy\xD4\x53 hh\xBF\x68", "2024\xD4\x53 13\xBF\x68"},
                    FormatCase{"hh \xB0\x6D\xB0\x70", "13 \xB0\x6D\xB0\x70"}));

TEST(DateTime, SeparatorsComeFromTheSettings) {
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.TimeSeparator, ':');
  EXPECT_EQ(fs.ShortDateFormat, "yyyy/mm/dd");
  EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
}

TEST(DateTime, DateToStrAndDateTimeToStr) {
  EXPECT_EQ(DateToStr(At(2024, 3, 5, 13)), "2024/03/05");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 13, 7, 9)), "2024/03/05 13:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024/03/05");  // midnight: no time
  // Serial 0 is an ordinary date, not a sign for "no date".
  EXPECT_EQ(DateTimeToStr(TDateTime(0)), "1899/12/30");
  EXPECT_EQ(TimeToStr(EncodeTime(8, 5, 0, 0)), "08:05:00");
}

TEST(DateTime, StrToDateTime) {
  EXPECT_EQ(StrToDateTime("2024/03/05"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime(" 2024-3-5 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("2024/03/05 13:07:09"), At(2024, 3, 5, 13, 7, 9));
  EXPECT_EQ(StrToDateTime("2024/03/05 13:07"), At(2024, 3, 5, 13, 7));
  // The digits after the point are a decimal fraction of a second, so ".5" is 500 ms and not 5.
  EXPECT_EQ(StrToDateTime("2024/03/05 13:07:09.5"), At(2024, 3, 5, 13, 7, 9, 500));
  // A time on its own leaves the day part at 0.
  EXPECT_EQ(StrToDateTime("13:07:09"), EncodeTime(13, 7, 9, 0));
  TDateTime dt;
  EXPECT_FALSE(TryStrToDateTime("2023/02/29", dt));
  EXPECT_FALSE(TryStrToDateTime("2024/03/05x", dt));
  // The second separator must match the first; mixing "/" and "-" is an error.
  EXPECT_FALSE(TryStrToDateTime("2024/03-05", dt));
  EXPECT_FALSE(TryStrToDateTime("", dt));
  EXPECT_FALSE(TryStrToDateTime("25:00", dt));
  EXPECT_THROW(StrToDateTime("abc"), EConvertError);
}

TEST(DateTime, InjectedClock) {
  TDateTime fixed = At(2024, 3, 15, 9, 30, 0, 123);
  // The lambda holds its own copy of the moment, so the clock does not depend on the local
  // variable.
  SetClock([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", Now()), "2024/03/15 09:30:00:123");
  // This has to come before the checks below, which read the real clock, and it keeps the fixed
  // moment from reaching later tests.
  SetClock({});
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  EXPECT_GE(y, 2024);
  EXPECT_LE(Date().Value, Now().Value);
  EXPECT_EQ(Date(), DateOf(Date()));
}

}  // namespace

#pragma once
// Date routines of unit LibStrs: dates in the company's date style, YMDText
// ("YYYYMMDD", year-months "YYYYMM"), shifting dates and the relative date rules of
// saved condition schemes. Pure functions; nothing keeps state.
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

// The company's date style; the ordinals are the date-format codes 1 to 5 of the
// system setting (0: no particular style). Styles 4 and 5 write the Minguo year
// (the Gregorian year minus 1911) with at least two or three digits.
enum TDateType { dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD };

// The range of valid YMDTexts, compared as texts.
inline constexpr std::string_view YMDTextMin = "17530101";
inline constexpr std::string_view YMDTextMax = "99991231";
inline constexpr int MinguoYearOffset = 1911;

// The date in the full layout of style `code`, with the first character of
// `separator` (none when it is empty) between the parts; '' when date is 0 or the
// code is not 1 to 5.
std::string FormatDateByType(int code, std::string_view separator, TDateTime date);
// Year and month in the layout of style `code` (month first for styles 2 and 3).
std::string FormatYearMonthByType(int code, std::string_view separator, TDateTime date);

// The date as "yyyymmdd"; '' outside the years 1 to 9999.
std::string DateToYMDStr(TDateTime date);
// The date of an 8-character YMDText; 0 when it is not one (a part that is not a
// number or is 0, or no real date).
TDateTime YMDStrToDate(std::string_view text);
// True for '' and for a text of at least 8 characters whose year, month and day form
// a real date between YMDTextMin and YMDTextMax.
bool IsValidYMDStr(std::string_view text);

// Value (a YMDText or a date) shifted by `amount` years ("Y"), months ("M", the day
// lowered to the month's end where needed) or days ("D"), kind in either case, as
// "yyyymmdd"; '' when Value is no date, the kind is another or the result lies
// outside the years 1 to 9999.
std::string IncDateStr(const Variant& value, std::string_view kind, int amount);

int DaysOfMonth(int year, int month);  // 0 when month is outside 1 to 12
// 0 when a and b are equal within 1e-10 after rounding both to 15 significant
// digits, -1 when a is smaller, 1 when it is greater.
int CompareFloat(double a, double b);

// A relative date rule applied to `base`: a year-month base (at most 6 characters)
// moves by `offset` months; a full date moves by `offset` months (unit other than
// "0": mode 0 then adds `days`, 1 takes the month's first day, 2 its last) or weeks
// (unit "0": mode "0" adds 7·offset + days, else the week bound of
// CalcWeekBoundDate). '' when base is not a date. EConvertError when a number text
// that the rule uses is not an integer.
std::string CalcPeriodDate(std::string_view base, std::string_view offset, std::string_view unit, std::string_view mode,
                           std::string_view days);
// `base` moved by `weeks` weeks, then to the Sunday on or before (mode "1") or the
// Saturday on or after (any other mode) of that week; weeks run Sunday to Saturday.
std::string CalcWeekBoundDate(std::string_view base, std::string_view weeks, std::string_view mode);

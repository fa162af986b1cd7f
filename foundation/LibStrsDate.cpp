/*
 * Formats, parses and shifts calendar dates and applies relative date rules to them. Text is
 * turned into a TDateTime, decoded into a YMD, moved by months or days, and written back as eight
 * digits. A zero TDateTime, an empty optional and an empty string are the failure marks at the
 * successive stages, and each stage passes them on. Rule numbers are parsed by StrToInt instead,
 * which throws on bad text.
 */
#include "foundation/LibStrsDate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

struct YMD {
  int Year = 0, Month = 0, Day = 0;
};

// The first character of a separator text; a double-byte one is kept whole.
std::string FirstChar(std::string_view separator) {
  if (separator.empty()) return {};
  // Cutting by the character's length rather than one byte avoids leaving half of a double-byte
  // separator in the date.
  return std::string(separator.substr(0, DbcsCharLen(separator, 0)));
}

std::optional<YMD> Decode(TDateTime date) {
  YMD d;
  DecodeDate(date, d.Year, d.Month, d.Day);
  if (d.Year == 0) return std::nullopt;  // outside the years 1 to 9999
  return d;
}

std::string FormatFull(int code, const Variant& sep, const YMD& d) {
  // The precision in the formats is a minimum, not a limit: 2010 becomes 99 and prints as "99" or
  // "099", while 2024 becomes 113 and prints as "113" in both styles.
  const int minguo = d.Year - MinguoYearOffset;
  switch (code) {
    case dt_YYYYMMDD:
      return Format("%.4d%s%.2d%s%.2d", {d.Year, sep, d.Month, sep, d.Day});
    case dt_MMDDYYYY:
      return Format("%.2d%s%.2d%s%.4d", {d.Month, sep, d.Day, sep, d.Year});
    case dt_DDMMYYYY:
      return Format("%.2d%s%.2d%s%.4d", {d.Day, sep, d.Month, sep, d.Year});
    case dt_YYMMDD:
      return Format("%.2d%s%.2d%s%.2d", {minguo, sep, d.Month, sep, d.Day});
    case dt_YYYMMDD:
      return Format("%.3d%s%.2d%s%.2d", {minguo, sep, d.Month, sep, d.Day});
    default:
      return {};
  }
}

std::string FormatYearMonth(int code, const Variant& sep, const YMD& d) {
  const int minguo = d.Year - MinguoYearOffset;
  switch (code) {
    case dt_YYYYMMDD:
      return Format("%.4d%s%.2d", {d.Year, sep, d.Month});
    case dt_MMDDYYYY:
    case dt_DDMMYYYY:
      // Without the day the two styles no longer differ, so they share one layout.
      return Format("%.2d%s%.4d", {d.Month, sep, d.Year});
    case dt_YYMMDD:
      return Format("%.2d%s%.2d", {minguo, sep, d.Month});
    case dt_YYYMMDD:
      return Format("%.3d%s%.2d", {minguo, sep, d.Month});
    default:
      return {};
  }
}

using Layout = std::string (*)(int, const Variant&, const YMD&);

std::string FormatByType(Layout layout, int code, std::string_view separator, TDateTime date) {
  // Zero means "no date" here, although it is also a day that could be decoded, so it must be
  // caught before Decode.
  if (date.Value == 0) return {};
  std::optional<YMD> d = Decode(date);
  if (!d) return {};
  return layout(code, Variant(FirstChar(separator)), *d);
}

std::string PartOfText(std::string_view text, std::size_t pos, std::size_t len) {
  // substr throws when pos lies beyond the end, so short text is answered with an empty part,
  // which SplitYMDText reads as 0.
  return pos < text.size() ? std::string(text.substr(pos, len)) : std::string();
}

// Year (characters 1-4), month (5-6) and day (7-8); a part that is no number reads 0.
YMD SplitYMDText(std::string_view text) {
  return {StrToIntDef(PartOfText(text, 0, 4), 0), StrToIntDef(PartOfText(text, 4, 2), 0),
          StrToIntDef(PartOfText(text, 6, 2), 0)};
}

bool InYears(std::int64_t year) { return year >= 1 && year <= 9999; }

// Months added to a day; the day is lowered to the end of the target month.
std::optional<YMD> AddMonths(const YMD& d, std::int64_t months) {
  // Counts months from year 0, with January as 0. For 31 January 2024 plus one month: 2024·12 + 0
  // + 1 = 24289, which gives year 2024, month 2, and the day drops from 31 to 29.
  std::int64_t total = static_cast<std::int64_t>(d.Year) * 12 + (d.Month - 1) + months;
  // Rounds down for negative totals as well, so the month computed from the remainder stays within
  // 1 to 12.
  std::int64_t year = total >= 0 ? total / 12 : (total - 11) / 12;
  // This must precede the narrowing to int and the month-length lookup, which need a year in
  // range.
  if (!InYears(year)) return std::nullopt;
  YMD r{static_cast<int>(year), static_cast<int>(total - year * 12) + 1, d.Day};
  r.Day = std::min(r.Day, DaysInAMonth(r.Year, r.Month));
  return r;
}

std::optional<YMD> AddDays(TDateTime date, std::int64_t days) {
  // The time of day is dropped first so that whole days are added to a whole date; Decode then
  // rejects results outside the supported years.
  return Decode(TDateTime(DateOf(date).Value + static_cast<double>(days)));
}

std::optional<YMD> Shift(TDateTime start, char kind, std::int64_t amount) {
  std::optional<YMD> d = Decode(start);
  if (!d) return std::nullopt;
  switch (kind) {
    case 'Y':
      // The 64-bit amount keeps the multiplication by 12 from overflowing for any int the callers
      // pass.
      return AddMonths(*d, amount * 12);
    case 'M':
      return AddMonths(*d, amount);
    case 'D':
      return AddDays(start, amount);
    default:
      return std::nullopt;
  }
}

std::string ToYMDStr(const YMD& d) { return FormatFull(dt_YYYYMMDD, Variant(""), d); }

// The start date of IncDateStr: a YMDText or a date value; 0 for anything else.
TDateTime StartDate(const Variant& value) {
  if (value.IsStr()) return YMDStrToDate(value.AsString());
  if (value.VarType() == varDate) return value.AsDate();
  return TDateTime(0);
}

std::string ShiftDateStr(const Variant& value, char kind, std::int64_t amount) {
  TDateTime start = StartDate(value);
  // Both unparsable text and unsupported Variant types arrive here as 0.
  if (start.Value == 0) return {};
  std::optional<YMD> d = Shift(start, kind, amount);
  return d ? ToYMDStr(*d) : std::string();
}

std::string ShiftDays(std::string_view base, std::int64_t days) { return ShiftDateStr(Variant(base), 'D', days); }

std::string LastDayOfMonth(const std::string& ymd) {
  YMD d = SplitYMDText(ymd);
  // A month has 28 to 31 days, so the number always has two digits and needs no padding.
  return ymd.substr(0, 6) + IntToStr(DaysOfMonth(d.Year, d.Month));
}

// Months and then the rule's mode; `days` is read only where mode 0 uses it.
std::string MonthRule(std::string_view base, int offset, std::string_view mode, std::string_view days) {
  const int modeValue = StrToInt(mode);
  const int dayCount = modeValue == 0 ? StrToInt(days) : 0;
  std::string moved = ShiftDateStr(Variant(base), 'M', offset);
  // Needed before the modes below: with an empty text, mode 1 would return "01" and mode 2 "0".
  if (moved.empty()) return {};
  switch (modeValue) {
    case 0:
      return ShiftDays(moved, dayCount);
    case 1:
      return moved.substr(0, 6) + "01";
    case 2:
      return LastDayOfMonth(moved);
    default:
      return moved;
  }
}

}  // namespace

std::string FormatDateByType(int code, std::string_view separator, TDateTime date) {
  return FormatByType(FormatFull, code, separator, date);
}

std::string FormatYearMonthByType(int code, std::string_view separator, TDateTime date) {
  return FormatByType(FormatYearMonth, code, separator, date);
}

std::string DateToYMDStr(TDateTime date) {
  std::optional<YMD> d = Decode(date);
  // Unlike the style formatters, this does not treat a zero date as blank.
  return d ? ToYMDStr(*d) : std::string();
}

TDateTime YMDStrToDate(std::string_view text) {
  // Exactly eight characters are required here, whereas IsValidYMDStr also accepts longer text
  // that starts with a date.
  if (text.size() != 8) return TDateTime(0);
  YMD d = SplitYMDText(text);
  TDateTime date;
  if (!TryEncodeDate(d.Year, d.Month, d.Day, date)) return TDateTime(0);
  return date;
}

bool IsValidYMDStr(std::string_view text) {
  if (text.empty()) return true;
  // A shorter text would read its day from fewer digits ("1990101" as 1990-10-01).
  if (text.size() < 8) return false;
  YMD d = SplitYMDText(text);
  // Comparing as text matches date order because the year, month and day have fixed widths and run
  // from largest to smallest.
  return IsValidDate(d.Year, d.Month, d.Day) && text >= YMDTextMin && text <= YMDTextMax;
}

std::string IncDateStr(const Variant& value, std::string_view kind, int amount) {
  std::string upper = DbcsUpper(kind);
  // Words such as "DAY" are refused rather than cut to their first letter.
  if (upper.size() != 1) return {};
  return ShiftDateStr(value, upper[0], amount);
}

int DaysOfMonth(int year, int month) { return DaysInAMonth(year, month); }

int CompareFloat(double a, double b) {
  auto rounded = [](double v) {
    double r;
    // Going through text drops binary noise: 0.1 + 0.2 becomes 0.3. A value whose text cannot be
    // parsed back is compared as it is.
    return TryStrToFloat(FloatToStr(v), r) ? r : v;
  };
  const double ra = rounded(a), rb = rounded(b);
  // The equality test also covers equal infinities, whose difference is not a number and would
  // fail the tolerance test.
  if (ra == rb || std::fabs(ra - rb) < 1e-10) return 0;
  return ra < rb ? -1 : 1;
}

std::string CalcPeriodDate(std::string_view base, std::string_view offset, std::string_view unit, std::string_view mode,
                           std::string_view days) {
  const int offsetValue = StrToInt(offset);
  // Day 01 exists in every month, so the shift never has to lower it: "202411" with offset 3 goes
  // through "20241101" to "20250201" and returns "202502".
  if (base.size() <= 6) return ShiftDateStr(Variant(std::string(base) + "01"), 'M', offsetValue).substr(0, 6);
  if (unit != "0") return MonthRule(base, offsetValue, mode, days);
  // The offset is widened before the multiplication by 7 so that a large one cannot overflow int.
  if (mode == "0") return ShiftDays(base, static_cast<std::int64_t>(offsetValue) * 7 + StrToInt(days));
  return CalcWeekBoundDate(base, offset, mode);
}

std::string CalcWeekBoundDate(std::string_view base, std::string_view weeks, std::string_view mode) {
  std::string target = ShiftDays(base, static_cast<std::int64_t>(StrToInt(weeks)) * 7);
  if (target.empty()) return {};
  const int weekday = DayOfWeek(YMDStrToDate(target));
  // DayOfWeek runs from 1 for Sunday to 7 for Saturday. A Wednesday is 4, so mode "1" moves by 1 -
  // 4 = -3 days and any other mode by 7 - 4 = 3.
  return ShiftDays(target, mode == "1" ? 1 - weekday : 7 - weekday);
}

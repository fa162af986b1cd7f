#pragma once
// Dates as days since 1899-12-30 with the time of day as the fraction.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Value(v) {}
  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.Value == b.Value; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.Value <=> b.Value; }
};

// The regional settings are fixed: "yyyy/mm/dd" and "hh:nn:ss".
struct TFormatSettings {
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy/mm/dd";
  std::string LongTimeFormat = "hh:nn:ss";
  // Numbers and money (fixed as well).
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string CurrencyString = "$";
  int CurrencyDecimals = 2;  // Format's %m without a precision
};
const TFormatSettings& FormatSettings();

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError when invalid
void DecodeDate(TDateTime date, int& year, int& month, int& day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError when invalid
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime date);  // 1 = Sunday … 7 = Saturday
TDateTime DateOf(TDateTime dt);  // the day without its time
TDateTime IncMonth(TDateTime date, int months);  // day clamped to the month's end

// The clock; tests install their own.
TDateTime Now();
TDateTime Date();
using TClock = std::function<TDateTime()>;
void SetClock(TClock clock);  // an empty function restores the system clock

// Format characters: yyyy yy m mm d dd h hh n nn s ss z zzz, "/" and ":" as the
// separators of the settings, text in '…' or "…" literally.
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string DateToStr(TDateTime date);      // short date
std::string DateTimeToStr(TDateTime dt);    // short date, blank, long time (time left out at midnight)
std::string TimeToStr(TDateTime time);      // long time

// Reads "yyyy/mm/dd", "yyyy/mm/dd hh:nn[:ss[.zzz]]" or "hh:nn[:ss[.zzz]]" (also with
// "-" as date separator; blanks around allowed); EConvertError when invalid.
bool TryStrToDateTime(std::string_view text, TDateTime& dt);
TDateTime StrToDateTime(std::string_view text);

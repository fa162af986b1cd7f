// Dates as days since 1899-12-30; the arithmetic follows Delphi's time stamps (the
// value is rounded to milliseconds, the time of day of a negative value is its
// absolute fraction).
#include "platform/rtl/DateTime.h"

#include <sys/time.h>

#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;
constexpr std::int64_t kMinDay = -693593;  // 0001-01-01
constexpr std::int64_t kMaxDay = 2958465;  // 9999-12-31
// The day number of 1970-01-01 counted from 1899-12-30: added to a result of DaysFromCivil,
// subtracted before calling CivilFromDays.
constexpr std::int64_t kUnixToDelphi = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, which puts the leap day at its very end; January and
  // February belong to the year before.
  y -= m <= 2;
  // Integer division truncates toward zero, so a negative year is shifted first to land in the era
  // below. That keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The days before a month counted from March: April is month 1 and gives (153 + 2) / 5 = 31, the
  // length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves the origin from 0000-03-01 to
  // 1970-01-01. For 1970-01-01 itself era is 4, yoe 369, doy 306 and doe 135080, so 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. Day 0 becomes 719468, which is
// era 4 and doe 135080; that yields yoe 369, doy 306 and mp 10, and so 1970-01-01.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take the leap days out before dividing by 365, so that the last day of a leap
  // year is not counted into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the following calendar year, undoing the shift made in
  // DaysFromCivil.
  year = static_cast<int>(y + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// The day number and the milliseconds of the day; false outside the years 1 to 9999.
bool Split(TDateTime dt, std::int64_t& dayNumber, std::int64_t& msOfDay) {
  double v = dt.Value;
  // Tested before the cast below, because converting a NaN or a huge double to an integer is
  // undefined. The bounds are one day wider than the valid days so that a time of day on the first
  // or last one gets through.
  if (!std::isfinite(v) || v < static_cast<double>(kMinDay - 1) || v > static_cast<double>(kMaxDay + 1)) return false;
  auto t = static_cast<std::int64_t>(std::nearbyint(v * static_cast<double>(kMSecsPerDay)));
  // Day and time are both taken from the absolute value, and only the day gets the sign back:
  // -1.25 is day -1 at 06:00, not 18:00 of day -2. A value of -0.25 is day 0 at 06:00.
  std::int64_t a = t < 0 ? -t : t;
  dayNumber = a / kMSecsPerDay;
  if (t < 0) dayNumber = -dayNumber;
  msOfDay = a % kMSecsPerDay;
  // Tested again because rounding can carry a value just short of midnight on the last day into
  // day 2958466.
  return dayNumber >= kMinDay && dayNumber <= kMaxDay;
}

// A day number plus a time-of-day fraction, as Delphi combines them (the time is
// subtracted for days before 1899-12-30).
double Combine(std::int64_t dayNumber, double timeFraction) {
  // Mirrors Split: day -1 with the fraction 0.25 gives -1.25, which splits into the same pair
  // again.
  return dayNumber >= 0 ? static_cast<double>(dayNumber) + timeFraction : static_cast<double>(dayNumber) - timeFraction;
}

// Guards g_clock, which Now reads and SetClock replaces.
std::mutex g_clockMutex;
// While empty, Now falls back to SystemNow.
TClock g_clock;

TDateTime SystemNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  time_t secs = tv.tv_sec;
  // Fills the local tm, unlike localtime, whose shared result another thread could overwrite. The
  // date and time are therefore local time, not UTC.
  localtime_r(&secs, &tm);
  std::int64_t day = DaysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) + kUnixToDelphi;
  // A leap second can be reported as 60; it counts as 59 so that the time never runs into the next
  // day.
  std::int64_t ms = ((tm.tm_hour * 60LL + tm.tm_min) * 60LL + (tm.tm_sec > 59 ? 59 : tm.tm_sec)) * 1000LL + tv.tv_usec / 1000;
  return TDateTime(Combine(day, static_cast<double>(ms) / static_cast<double>(kMSecsPerDay)));
}

}  // namespace

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings;
  return settings;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range gives 0 days and never reaches the table lookup.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInAMonth(year, month);
}

// Leaves date untouched when it returns false. A valid date has no fraction: 1900-01-01 is -25567
// + 25569 = 2.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (!IsValidDate(year, month, day)) return false;
  date = TDateTime(static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixToDelphi));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  std::int64_t dayNumber, ms;
  if (!Split(date, dayNumber, ms)) {
    // A value that Split rejects decodes to all zeros, which is no valid date, so callers can
    // recognise it.
    year = month = day = 0;
    return;
  }
  CivilFromDays(dayNumber - kUnixToDelphi, year, month, day);
}

// Gives the fraction of a day, so 06:00 is 21600000 / 86400000 = 0.25. Neither 24:00 nor second 60
// is accepted, and time keeps its old value then.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  std::int64_t ms = ((hour * 60LL + min) * 60LL + sec) * 1000LL + msec;
  time = TDateTime(static_cast<double>(ms) / static_cast<double>(kMSecsPerDay));
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
  std::int64_t dayNumber, ms;
  if (!Split(time, dayNumber, ms)) {
    // A rejected value looks the same as midnight here; only DecodeDate lets a caller tell the two
    // apart.
    hour = min = sec = msec = 0;
    return;
  }
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

// Returns 1 for Sunday to 7 for Saturday, and 0 for a value outside the supported years.
int DayOfWeek(TDateTime date) {
  std::int64_t dayNumber, ms;
  if (!Split(date, dayNumber, ms)) return 0;
  // Day number 0 (1899-12-30) was a Saturday.
  std::int64_t w = (dayNumber + 6) % 7;  // 0 = Sunday
  // The remainder of a negative number is negative in C++: day -10 gives -4, moved to 3, and so
  // returns 4, a Wednesday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

TDateTime DateOf(TDateTime dt) {
  std::int64_t dayNumber, ms;
  // Outside the supported years the value is only truncated, so unlike IncMonth this does not
  // throw.
  if (!Split(dt, dayNumber, ms)) return TDateTime(std::trunc(dt.Value));
  return TDateTime(static_cast<double>(dayNumber));
}

TDateTime IncMonth(TDateTime date, int months) {
  std::int64_t dayNumber, ms;
  if (!Split(date, dayNumber, ms)) throw EConvertError("Invalid argument to date encode");
  int y, m, d;
  CivilFromDays(dayNumber - kUnixToDelphi, y, m, d);
  // Months are counted in one run from year 0, in 64 bits so that a large step cannot overflow.
  // January 2024 plus one month is 24289, which gives year 2024 and month 2.
  std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
  // Rounds down for negative totals too, so that nm stays within 1 to 12 until the year is
  // rejected below.
  std::int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
  int nm = static_cast<int>(total - ny * 12) + 1;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  int nd = d;
  int last = DaysInAMonth(static_cast<int>(ny), nm);
  // A day the target month lacks becomes its last day: 2024-01-31 plus one month is 2024-02-29.
  if (nd > last) nd = last;
  TDateTime result = EncodeDate(static_cast<int>(ny), nm, nd);
  std::int64_t newDay = static_cast<std::int64_t>(result.Value);
  // The time is joined on again through Combine, because its sign changes when the step crosses
  // 1899-12-30.
  return TDateTime(Combine(newDay, static_cast<double>(ms) / static_cast<double>(kMSecsPerDay)));
}

TDateTime Now() {
  TClock clock;
  {
    // The clock is copied under the lock but called after it is released, so a clock that itself
    // calls Now or SetClock cannot deadlock.
    std::lock_guard lock(g_clockMutex);
    clock = g_clock;
  }
  return clock ? clock() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }

void SetClock(TClock clock) {
  std::lock_guard lock(g_clockMutex);
  g_clock = std::move(clock);
}

namespace {

const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Changes ASCII letters only and does not depend on the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool StartsNoCase(std::string_view s, std::size_t pos, std::string_view word) {
  // substr throws when the position lies beyond the end, hence the test; a position right at the
  // end gives an empty rest.
  return pos <= s.size() && StartsText(word, s.substr(pos));
}

// Pads with zeros up to minDigits but never cuts: 7 with two digits is "07", and 123 stays "123".
void AppendNumber(std::string& out, int value, int minDigits) {
  std::string n = std::to_string(value);
  if (static_cast<int>(n.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - n.size(), '0');
  out += n;
}

// Copies `word` (e.g. "AM") in the letter case of the specifier text at `pattern`.
void AppendInCase(std::string& out, std::string_view word, std::string_view pattern) {
  for (std::size_t k = 0; k < word.size(); ++k) {
    char c = word[k];
    // When the word is longer than the pattern, the pattern's last letter sets the case of the
    // rest, so the pattern must not be empty.
    char s = k < pattern.size() ? pattern[k] : pattern.back();
    if (s >= 'a' && s <= 'z' && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    out.push_back(c);
  }
}

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0, dow = 0;
};

// Whether an am/pm specifier follows (outside quotes) from `pos`: the hour is then
// shown on the 12-hour clock.
bool TwelveHour(std::string_view f, std::size_t pos) {
  char quote = 0;
  // Steps by whole characters, so a trail byte that equals a quote or a letter is not taken for
  // one.
  for (std::size_t i = pos; i < f.size(); i += DbcsCharLen(f, i)) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm")) return true;
  }
  return false;
}

// Walks the format one token at a time, a token being a run of the same letter in either case, and
// appends its text to out. Specifiers that stand for a whole format call this function again with
// depth + 1; at depth 2 they print nothing, which stops a configured format that refers to itself.
void FormatInto(std::string& out, std::string_view f, const Parts& p, int depth) {
  const TFormatSettings& fs = FormatSettings();
  char lastToken = ' ';
  std::size_t i = 0;
  while (i < f.size()) {
    // A double-byte character is literal text, even when its trail byte is a letter.
    if (std::size_t len = DbcsCharLen(f, i); len > 1) {
      out.append(f.substr(i, len));
      i += len;
      continue;
    }
    char c = f[i];
    char token = Upper(c);
    std::size_t count = 1;
    while (i + count < f.size() && Upper(f[i + count]) == token && token >= 'A' && token <= 'Z') ++count;
    if (token >= 'A' && token <= 'Z') {
      // An m directly after an hour token means minutes, so "hh:mm" works like "hh:nn". Separators
      // leave lastToken alone, and the minutes then set it to N, so a later m is the month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case 'Y':
        if (count <= 2) AppendNumber(out, p.year % 100, 2);
        else AppendNumber(out, p.year, 4);
        i += count;
        break;
      case 'M':
        // One or two letters give the number, three the short name and four the long one. At most
        // four are consumed here; further letters start a new month token.
        if (count == 1) AppendNumber(out, p.month, 1);
        else if (count == 2) AppendNumber(out, p.month, 2);
        else if (count == 3) out += kShortMonthNames[(p.month + 11) % 12];
        else out += kLongMonthNames[(p.month + 11) % 12];
        i += count > 4 ? 4 : count;
        break;
      case 'D':
        // Five or more letters insert the short date format.
        if (count > 6) count = 6;
        if (count == 1) AppendNumber(out, p.day, 1);
        else if (count == 2) AppendNumber(out, p.day, 2);
        else if (count == 3) out += kShortDayNames[(p.dow + 6) % 7];
        else if (count == 4) out += kLongDayNames[(p.dow + 6) % 7];
        else if (depth < 2) FormatInto(out, fs.ShortDateFormat, p, depth + 1);
        i += count;
        break;
      case 'H': {
        if (count > 2) count = 2;
        int h = p.hour;
        // Looks only at what follows the hour token, so an am/pm specifier placed before the hour
        // leaves it on the 24-hour clock.
        if (TwelveHour(f, i + count)) {
          // Midnight and noon both show as 12, while 13 shows as 1.
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count == 1 ? 1 : 2);
        i += count;
        break;
      }
      case 'N':
        if (count > 2) count = 2;
        AppendNumber(out, p.minute, count == 1 ? 1 : 2);
        i += count;
        break;
      case 'S':
        if (count > 2) count = 2;
        AppendNumber(out, p.second, count == 1 ? 1 : 2);
        i += count;
        break;
      case 'Z':
        if (count > 3) count = 3;
        // One or two letters print the milliseconds without padding, three always print three
        // digits: 7 is "7" or "007".
        AppendNumber(out, p.msec, count <= 2 ? 1 : 3);
        i += count;
        break;
      case 'T':
        if (count > 2) count = 2;
        if (depth < 2) FormatInto(out, count == 1 ? std::string_view("hh:nn") : std::string_view(fs.LongTimeFormat), p, depth + 1);
        i += count;
        break;
      case 'C':
        if (depth < 2) {
          FormatInto(out, fs.ShortDateFormat, p, depth + 1);
          // The time is left out when it is midnight to the second; milliseconds alone do not
          // bring it in.
          if (p.hour != 0 || p.minute != 0 || p.second != 0) {
            out.push_back(' ');
            FormatInto(out, fs.LongTimeFormat, p, depth + 1);
          }
        }
        i += 1;
        break;
      case 'A':
        if (StartsNoCase(f, i, "am/pm")) {
          // The letter case comes from the half that applies: with "am/PM", 9 o'clock prints "am"
          // and 15 o'clock "PM".
          if (p.hour < 12) AppendInCase(out, "AM", f.substr(i, 2));
          else AppendInCase(out, "PM", f.substr(i + 3, 2));
          i += 5;
        } else if (StartsNoCase(f, i, "a/p")) {
          // The letter itself is copied from the format, so its case is kept.
          char ch = p.hour < 12 ? f[i] : f[i + 2];
          out.push_back(ch);
          i += 3;
        } else if (StartsNoCase(f, i, "ampm")) {
          out += p.hour < 12 ? "AM" : "PM";
          i += 4;
        } else {
          // An a that begins none of these specifiers is literal text.
          out.push_back(c);
          i += 1;
        }
        break;
      case '/':
        out.push_back(fs.DateSeparator);
        i += 1;
        break;
      case ':':
        out.push_back(fs.TimeSeparator);
        i += 1;
        break;
      case '\'':
      case '"': {
        // DbcsFind passes over trail bytes that look like the quote. Without a closing quote the
        // rest of the format is literal.
        std::size_t end = DbcsFind(f, std::string_view(&c, 1), i + 1);
        if (end == std::string_view::npos) end = f.size();
        out.append(f.substr(i + 1, end - i - 1));
        i = end < f.size() ? end + 1 : end;
        break;
      }
      default:
        // Appends the original run, so letters without a meaning keep their case.
        out.append(f.substr(i, count));
        i += count;
        break;
    }
  }
}

Parts PartsOf(TDateTime dt) {
  Parts p;
  DecodeDate(dt, p.year, p.month, p.day);
  DecodeTime(dt, p.hour, p.minute, p.second, p.msec);
  p.dow = DayOfWeek(dt);
  // A value outside the supported years arrives here as zeros. Weekday and month are raised to 1,
  // so their names come out as Sunday and January, while year and day stay 0.
  if (p.dow == 0) p.dow = 1;
  if (p.month == 0) p.month = 1;
  return p;
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt) {
  std::string out;
  // An empty format means "c", the short date followed by the time unless that is midnight.
  FormatInto(out, format.empty() ? std::string_view("c") : format, PartsOf(dt), 0);
  return out;
}

std::string DateToStr(TDateTime date) { return FormatDateTime(FormatSettings().ShortDateFormat, date); }

std::string TimeToStr(TDateTime time) { return FormatDateTime(FormatSettings().LongTimeFormat, time); }

std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

namespace {

// Reads up to `maxDigits` digits; false when there is none.
bool ReadNumber(std::string_view s, std::size_t& i, int maxDigits, int& value) {
  std::size_t start = i;
  value = 0;
  // The digit limit keeps value from overflowing and leaves further digits unread, where the
  // caller's next test rejects them.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && static_cast<int>(i - start) < maxDigits)
    value = value * 10 + (s[i++] - '0');
  return i > start;
}

// Reads h:n with optional seconds and milliseconds and leaves i behind the last character used.
// The caller has to check that nothing follows: a fourth decimal, for example, is left unread.
bool ReadTime(std::string_view s, std::size_t& i, TDateTime& t) {
  int h, n, sec = 0, ms = 0;
  if (!ReadNumber(s, i, 2, h)) return false;
  if (i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!ReadNumber(s, i, 2, n)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadNumber(s, i, 2, sec)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      std::size_t start = i;
      if (!ReadNumber(s, i, 3, ms)) return false;
      // The digits are a decimal fraction, so ".5" is scaled from 5 to 500 milliseconds and ".05"
      // to 50.
      for (std::size_t k = i - start; k < 3; ++k) ms *= 10;
    }
  }
  return TryEncodeTime(h, n, sec, ms, t);
}

}  // namespace

// Accepts a time alone, a date alone, or a date, spaces and a time, with the date in the order
// year, month, day. Only spaces are trimmed at the ends, and dt is written only on success.
bool TryStrToDateTime(std::string_view text, TDateTime& dt) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return false;
  std::size_t i = 0;
  TDateTime time;
  // A time alone?
  {
    // A position of its own, so that a failed attempt leaves i at the start: "2024-01-02" reads
    // "20", finds no colon and is then tried as a date.
    std::size_t j = 0;
    if (ReadTime(s, j, time) && j == s.size()) {
      dt = time;
      return true;
    }
  }
  int y, m, d;
  std::size_t start = i;
  if (!ReadNumber(s, i, 4, y)) return false;
  std::size_t yearDigits = i - start;
  if (i >= s.size() || (s[i] != '/' && s[i] != '-')) return false;
  char sep = s[i++];
  if (!ReadNumber(s, i, 2, m)) return false;
  // The second separator must equal the first, so "2024/1-2" is rejected.
  if (i >= s.size() || s[i] != sep) return false;
  ++i;
  if (!ReadNumber(s, i, 2, d)) return false;
  // Decided by the number of digits and not by the value: "24" is 2024 and "99" is 2099, but
  // "0024" stays the year 24.
  if (yearDigits <= 2) y += 2000;
  TDateTime date;
  if (!TryEncodeDate(y, m, d, date)) return false;
  if (i == s.size()) {
    dt = date;
    return true;
  }
  // Also rejects a third digit of the day, which ReadNumber left unread.
  if (s[i] != ' ') return false;
  while (i < s.size() && s[i] == ' ') ++i;
  if (!ReadTime(s, i, time) || i != s.size()) return false;
  // Adding the time directly would be wrong before 1899-12-30: "1899-12-29 06:00" has to become
  // -1.25, not -0.75.
  dt = TDateTime(Combine(static_cast<std::int64_t>(date.Value), time.Value));
  return true;
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime dt;
  // The message quotes the text as it was passed in, with its outer spaces.
  if (!TryStrToDateTime(text, dt)) throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  return dt;
}

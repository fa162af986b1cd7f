/*
 * Cuts, pads and replaces double-byte text, re-decodes Variant text in a chosen code page, and
 * appends dated lines to alert logs. The searches go through DbcsFind, so positions are byte
 * offsets. For logging, WriteAlertLog picks the base folder, WriteAlertLogUnder builds the file
 * name and the line, and AppendLogLine creates the Log folder and writes. VariantToWideCP reports
 * its own failures along that same path, so the log functions must not depend on it.
 */
#include "foundation/LibStrsText.h"

#include <array>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/rtl/DateTime.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Registry.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// ---- tokens and texts -------------------------------------------------------

// Step 2 of ReplaceAllStr: replaces the first occurrence again and again. A New that
// is not shorter than Old can keep forming occurrences, so such runs stop after
// (length + 1)² replacements, far beyond what any ending run of a real text needs.
std::string ReplaceRepeatedly(std::string text, std::string_view oldText, std::string_view newText) {
  // When New is shorter, each replacement shrinks the text and the loop ends by itself, so no
  // limit is needed. Example: "ab" to "b" in "aab" gives "ab" after the first pass and "b" after
  // the second.
  std::size_t limit = npos;
  if (newText.size() >= oldText.size()) limit = (text.size() + 1) * (text.size() + 1);
  std::size_t from = 0;
  for (std::size_t passes = 0; passes < limit; ++passes) {
    std::size_t pos = DbcsFind(text, oldText, from);
    if (pos == npos) break;
    text.replace(pos, oldText.size(), newText);
    // The text before pos is unchanged and held no occurrence, so a new one starts
    // at most one character less than Old before it.
    from = pos >= oldText.size() ? pos - oldText.size() + 1 : 0;
  }
  return text;
}

// Step 3: every occurrence of the starting text once, left to right.
std::string ReplaceEachOnce(std::string_view text, std::string_view oldText, std::string_view newText) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t pos = DbcsFind(text, oldText); pos != npos; pos = DbcsFind(text, oldText, start)) {
    result.append(text.substr(start, pos - start)).append(newText);
    // The search resumes in the source text behind the match and never looks at inserted text, so
    // a New that contains Old cannot loop: "a" to "aa" turns "aba" into "aabaa".
    start = pos + oldText.size();
  }
  return result.append(text.substr(start));
}

// ---- Variants ---------------------------------------------------------------

bool IsWide(const Variant& value) { return VarType(value) == varOleStr; }

Variant RedecodedWide(const Variant& value, int codePage) {
  // The wide text goes back to ANSI bytes first, and those bytes are then decoded with codePage;
  // this changes how the same bytes are read.
  return Variant(StrToWideCP(WideToAnsi(value.AsWide()), codePage));
}

Variant RedecodeRow(Variant array, int codePage) {
  for (int i = array.LowBound(1); i <= array.HighBound(1); ++i) {
    const Variant& element = array[i];
    // A nested array goes back through VarArrayToWideCP, which picks the routine for its own
    // dimension count, so rows of rows are handled at any depth.
    if (element.IsArray()) array[i] = VarArrayToWideCP(element, codePage);
    else if (IsWide(element)) array[i] = RedecodedWide(element, codePage);
  }
  return array;
}

Variant RedecodeCells(Variant array, int codePage) {
  for (int i = array.LowBound(1); i <= array.HighBound(1); ++i)
    for (int j = array.LowBound(2); j <= array.HighBound(2); ++j)
      if (IsWide(array.At(i, j))) array.At(i, j) = RedecodedWide(array.At(i, j), codePage);
  return array;
}

// ---- alert log ----------------------------------------------------------------

std::string DateStamp(std::string_view period, TDateTime now) {
  if (period == "M") return FormatDateTime("yyyymm", now);
  if (period == "Y") return FormatDateTime("yyyy", now);
  // Anything other than exactly "M" or "Y" gives a daily stamp, including a lower-case "m".
  return FormatDateTime("yyyymmdd", now);
}

}  // namespace

// Tokens count from 1. For "a,b" and n = 2, the first pass takes "a" and raises i to 2, the second
// finds no delimiter and takes "b".
std::string GetToken(std::string_view text, std::string_view delimiter, int n) {
  if (text.empty()) return {};
  std::string_view token;
  std::size_t start = 0;
  int i = 1;
  while (i <= n) {
    std::size_t pos = DbcsFind(text, delimiter, start);
    if (pos == npos) {
      token = text.substr(start);
      break;
    }
    token = text.substr(start, pos - start);
    start = pos + delimiter.size();
    ++i;
  }
  // i below n means that the text ran out early: "a,b" with n = 3 stops at i = 2 and gives an
  // empty string. With n below 1 the loop never runs and token is still empty.
  return i < n ? std::string() : std::string(token);
}

int GetTokenCount(std::string_view text, std::string_view delimiter) {
  if (text.empty()) return 0;
  int count = 1;
  // The search moves on by one whole character rather than by the delimiter's length, so
  // overlapping matches each count.
  for (std::size_t pos = DbcsFind(text, delimiter); pos != npos; pos = DbcsFind(text, delimiter, pos + DbcsCharLen(text, pos)))
    ++count;
  return count;
}

void FetchToken(std::string& text, std::string_view delimiter, std::string& head) {
  std::size_t pos = DbcsFind(text, delimiter);
  if (pos == npos) {
    // Without a delimiter the whole rest becomes the head and text is emptied, so a caller can
    // loop until text is empty. "a" and "a," therefore end in the same state.
    head = std::exchange(text, std::string());
    return;
  }
  head = text.substr(0, pos);
  text.erase(0, pos + delimiter.size());
}

// The first option is the width in bytes, the optional second one the character code to pad with;
// further ones are ignored.
std::string PadLeft(std::string_view text, std::initializer_list<int> options) {
  if (options.size() == 0) throw EConvertError("PadLeft: the width is missing");
  int width = *options.begin();
  char pad = options.size() > 1 ? static_cast<char>(*(options.begin() + 1)) : ' ';
  std::string result(text);
  // The sign test comes first because a negative width cast to size_t would become huge. Text
  // already wide enough is never cut.
  if (width > 0 && result.size() < static_cast<std::size_t>(width)) result.insert(0, width - result.size(), pad);
  return result;
}

std::string IntToZeroStr(int width, std::int64_t value) {
  // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not fit in
  // a signed integer.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width)) digits.insert(0, width - digits.size(), '0');
  // The sign is added after padding and does not count towards the width: width 3 and -5 give
  // "-005".
  return value < 0 ? "-" + digits : digits;
}

std::string ReplaceAllStr(std::string_view text, std::string_view oldText, std::string_view newText, bool doTrim) {
  std::string result(text);
  if (!oldText.empty() && !DbcsSameText(oldText, newText)) {
    // Replacing repeatedly suits only a New without Old in it; otherwise each replacement would
    // supply the next match. An empty Old, or one that DbcsSameText finds equal to New, skips both
    // ways, but trimming still applies.
    if (DbcsFind(newText, oldText) == npos) result = ReplaceRepeatedly(std::move(result), oldText, newText);
    else result = ReplaceEachOnce(text, oldText, newText);
  }
  return doTrim ? Trim(result) : result;
}

double StrToFloatDefault(std::string_view text, double def) {
  double value;
  // value is read only after a successful parse; it has no defined content before that.
  return TryStrToFloat(text, value) ? value : def;
}

bool IsLoopbackAddress(std::string_view address) { return address == "127.0.0.1"; }

Variant IfThenVar(bool condition, const Variant& whenTrue, const Variant& whenFalse) {
  return condition ? whenTrue : whenFalse;
}

bool VarIsEmptyOrNull(const Variant& value) { return value.IsEmpty() || value.IsNull(); }

// Row 0 of the table holds the names and row 1 the values. A name that is not found gives true,
// while a failure such as an unreadable table or value gives false, so the two cases must be kept
// apart.
bool LookupVarBool(const Variant& table, std::string_view name) {
  try {
    for (int column = table.LowBound(2); column <= table.HighBound(2); ++column)
      if (DbcsSameText(table.At(0, column).AsString(), name)) return table.At(1, column).AsBoolean();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string PackVarArrayWide(std::string_view name, const Variant& values) {
  const std::u16string sep(1, static_cast<char16_t>(PackSep));
  // Element 0 holds the number of values that follow, and it is packed too. With "|" standing for
  // the separator, name N and values {2, a, b} give "N|2|a|b|", closing separator included.
  int count = values[0].AsInteger();
  std::u16string result = AnsiToWide(name) + sep + VarToWideStr(values[0]) + sep;
  for (int i = 1; i <= count; ++i) result += VarToWideStr(values[i]) + sep;
  return result;
}

std::u16string StrToWideCP(std::string_view text, int codePage) {
  std::u16string wide = DecodeCP(text, codePage);
  // An empty result counts as a failed decode and falls back to the default ANSI conversion.
  return wide.empty() ? AnsiToWide(text) : wide;
}

Variant VarArrayToWideCP(const Variant& value, int codePage) {
  if (!value.IsArray()) return IsWide(value) ? RedecodedWide(value, codePage) : value;
  return value.DimCount() == 1 ? RedecodeRow(value, codePage) : RedecodeCells(value, codePage);
}

Variant VariantToWideCP(const Variant& value, int codePage) {
  if (VarIsEmptyOrNull(value)) return value;
  try {
    if (value.IsArray()) return VarArrayToWideCP(value, codePage);
    if (value.IsStr()) return Variant(StrToWideCP(value.AsString(), codePage));
  } catch (const std::exception& failure) {
    // A failure is logged and the input value is returned as it came, so callers get usable data
    // but must look in the log to learn of it.
    WriteAlertLog("libstrs", std::string("LINE[115] ") + failure.what(), "D");
  }
  return value;
}

std::string DlgButtonCaption(std::string_view name) {
  static const std::array<std::pair<std::string_view, std::string_view>, 11> kCaptions = {{
      {"Yes", "是(&Y)"},
      {"No", "否(&N)"},
      {"OK", "确定"},
      {"Cancel", "取消"},
      {"Abort", "中断(&A)"},
      {"Retry", "重试(&R)"},
      {"Ignore", "忽略(&I)"},
      {"All", "全部(&A)"},
      {"NoToAll", "全否(&o)"},
      {"YesToAll", "全是(&A)"},
      {"Help", "帮助(&H)"},
  }};
  for (const auto& [key, caption] : kCaptions)
    if (key == name) return Gb(caption);
  return std::string(name);
}

std::string GetHostInstallPath() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(HostRegistryKey)) return {};
  std::string path = registry.ReadString("ClientPath");
  // ServerPath is read only when ClientPath is empty. An empty result tells WriteAlertLog to use
  // another folder.
  return path.empty() ? registry.ReadString("ServerPath") : path;
}

bool AppendLogLine(std::string_view baseFolder, std::string_view fileName, std::string_view line) {
  try {
    std::string folder = std::string(baseFolder) + "\\Log";
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) return false;
    return AppendLineToFile(folder + "\\" + std::string(fileName), line);
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteAlertLogUnder(std::string_view baseFolder, std::string_view logName, std::string_view message,
                        std::string_view period) {
  // The clock is read once, so a line written around midnight carries the same day as the file it
  // goes into.
  TDateTime now = Now();
  std::string fileName = "Alert_" + std::string(logName) + "_" + DateStamp(period, now);
  // The suffix is decided by a dot anywhere in logName, not by the finished file name.
  if (DbcsFind(logName, ".") == npos) fileName += ".log";
  std::string line = "[" + FormatDateTime("yyyy/mm/dd hh:nn:ss:zzz", now) + "] " + std::string(message);
  return AppendLogLine(baseFolder, fileName, line);
}

bool WriteAlertLog(std::string_view logName, std::string_view message, std::string_view period) {
  std::string base = GetHostInstallPath();
  // Without an installation path in the registry, the log goes under the program's own folder.
  if (base.empty()) base = ExeFolder();
  return WriteAlertLogUnder(base, logName, message, period);
}

/*
 * Converts between the delimited strings and variant arrays that describe a form and the values
 * its code works with: messages, dates, rights, required fields, event handlers and condition
 * schemes. Apart from the library flag and the items of a handler list, the functions work on
 * their arguments alone. ParseMessageRef builds the argument array that FormatMessageArgs and
 * MessageFallbackText accept. For schemes, ReadSchemeText pairs field entries with value lines,
 * and the panel and row functions pack or split a single value. The packing functions for panels
 * and rows neither check nor escape separators, so parts have to pass SchemePartFault first.
 */
#include "report/options/BaseGeneU.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsText.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

namespace {

// Starts as true, so a program that runs on its own has to call SetIsLibrary(false).
bool isLibrary = true;

constexpr std::size_t MinProgramIdLength = 6;

}  // namespace

bool IsLibrary() { return isLibrary; }
void SetIsLibrary(bool value) { isLibrary = value; }

Variant StandAloneLoginParams() {
  auto setting = [](const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives a null pointer, from which a std::string must not be built, so it
    // reads as ''.
    return Variant(std::string(value ? value : ""));
  };
  return Variant::Of({setting("QX_LOGIN_USER"), setting("QX_LOGIN_COMPANY"), setting("QX_LOGIN_DATABASE")});
}

// Cuts the extension and one more character in a library, two otherwise, but keeps at least six.
// "QXTR17S.DLL" in a library loses 4 + 1 of its 11 characters and gives "QXTR17".
std::string ProgramIdFromFileName(std::string_view modulePath, bool inLibrary) {
  std::string name = ExtractFileName(modulePath);
  std::size_t cut = ExtractFileExt(name).size() + (inLibrary ? 1 : 2);
  // The sizes are unsigned, so a name shorter than the cut would wrap round to a huge length
  // without this test.
  std::size_t n = name.size() > cut ? name.size() - cut : 0;
  return name.substr(0, std::max(n, MinProgramIdLength));
}

bool IsDllFileName(std::string_view modulePath) {
  return DbcsSameText(ExtractFileExt(ExtractFileName(modulePath)), ".Dll");
}

bool FormNameFitsProgramId(std::string_view formName, std::string_view programId) {
  // Characters 4 to 6 of the form name are compared with the first three of the id: "frmQXTR17"
  // fits "QXTR17". A name of three characters or fewer gives an empty code, which does not fit a
  // filled id.
  std::string_view code = formName.size() > 3 ? formName.substr(3, 3) : std::string_view();
  return DbcsSameText(code, programId.substr(0, 3));
}

// Reads "type;number;arg;arg...". A positive number sets Show; a negative one clears it and loses
// its minus, so "E;-12;a" gives type E, number "12", Show false and a first argument of "a".
TMessageRef ParseMessageRef(std::string_view ref) {
  TMessageRef result;
  std::string rest(ref), argument;
  FetchToken(rest, ";", result.Type);
  FetchToken(rest, ";", result.Number);
  result.Show = StrToIntDef(result.Number, 0) > 0;
  if (!result.Show && !result.Number.empty() && result.Number[0] == '-') result.Number.erase(0, 1);
  result.Args = Variant::CreateArray({0, MessageArgCount - 1});
  int i = 0;
  // The body runs before the test, so the first slot is filled even when no arguments follow. The
  // bound on i drops surplus arguments instead of writing past the array.
  do {
    FetchToken(rest, ";", argument);
    result.Args[i++] = Variant(argument);
  } while (!rest.empty() && i < MessageArgCount);
  return result;
}

std::string FormatMessageArgs(std::string_view format, const Variant& args) {
  std::vector<Variant> list;
  for (int i = args.LowBound(); i <= args.HighBound(); ++i) list.push_back(args[i]);
  return Format(format, list);
}

// Leaves the format unexpanded and lists the arguments after a carriage return, so it works even
// when they do not suit the format. "Bad %s" with a and b gives "Bad %s", the return, then "a;b;".
std::string MessageFallbackText(std::string_view format, const Variant& args) {
  std::string text = std::string(format) + '\r';
  for (int i = args.LowBound(); i <= args.HighBound(); ++i) text += VarToStr(args[i]) + ";";
  return text;
}

TMsgDlgType MessageDialogKind(std::string_view type) {
  // Only the first character counts, and in upper case: "w" falls to the default. The '\0' stands
  // in for an empty type, whose first character cannot be read.
  switch (type.empty() ? '\0' : type[0]) {
    case 'C':
    case 'D':
    case 'W': return mtWarning;
    case 'E': return mtError;
    case 'I': return mtInformation;
    case 'Q': return mtConfirmation;
    default: return mtCustom;
  }
}

TMsgDlgButtons MessageDialogButtons(std::string_view type) {
  // Uses the same first letter as MessageDialogKind, but the groups differ: C, D and W are all
  // warnings, while D alone offers Yes, No and Cancel.
  switch (type.empty() ? '\0' : type[0]) {
    case 'C':
    case 'Q':
    case 'W': return mbOKCancel;
    case 'D': return mbYesNoCancel;
    default: return {mbOK};
  }
}

void AppendErrorItem(std::string& list, std::string_view item) { list.append(item).append("; "); }

void AppendNewErrorText(std::string& list, std::string_view item) {
  // Looks for the item anywhere in the list, not as a whole entry, so "not found" is skipped when
  // "File not found; " is already there.
  if (DbcsFind(list, item) == std::string::npos) AppendErrorItem(list, item);
}

std::string MissingMessageText(std::string_view type, std::string_view number) {
  // "\\r" is a backslash and an "r" here, not a line break.
  return Format("Can not Get Message\\rType= %s, ID= %s ", {Variant(type), Variant(number)});
}

std::string ItemCategoryCaption(std::string_view key, int uiCodePage) {
  static const std::array<std::string_view, 4> kKeys = {"SYS007", "SYS008", "SYS009", "SYS010"};
  static const std::array<std::string_view, 4> kChinese = {"商品分类方式一", "商品分类方式二", "商品分类方式三",
                                                           "商品分类方式四"};
  static const std::array<std::string_view, 4> kEnglish = {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3", "Inv.Cate.4"};
  // The three arrays share one index and must keep the same order. Code pages other than English
  // get the Chinese caption, and an unknown key gives ''.
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    if (key == kKeys[i]) return uiCodePage == cp::English ? std::string(kEnglish[i]) : Gb(kChinese[i]);
  return "";
}

void StoreSysInfo(TStrings& cache, const Variant& rows) {
  // The second dimension counts the rows; in the first, 0 is the name and 1 the value.
  for (int i = rows.LowBound(2); i <= rows.HighBound(2); ++i)
    cache.SetValues(VarToStr(rows.At(0, i)), VarToStr(rows.At(1, i)));
}

bool FirstServer(const Variant& serverList, std::string& address, int& port) {
  // The array test comes first because the bounds make sense only for an array. On false, address
  // and port keep their old values.
  if (!serverList.IsArray() || serverList.DimCount() != 2 || serverList.HighBound(2) < serverList.LowBound(2))
    return false;
  int column = serverList.LowBound(2);
  address = VarToStr(serverList.At(0, column));
  port = serverList.At(1, column).AsInteger();
  return true;
}

std::string RightsStringOf(std::string_view rightsText) {
  std::string rest(rightsText), field;
  // Each pass overwrites field, so the fourth comma-separated one remains: "a,b,c,YYN" gives
  // "YYN".
  for (int i = 0; i < 4; ++i) FetchToken(rest, ",", field);
  return field;
}

// Positions count from 1, and one outside the string is not denied. With "YN", position 2 is
// denied but position 3 passes, whereas RightGranted refuses both.
bool RightNotDenied(std::string_view rights, int position) {
  return position < 1 || static_cast<std::size_t>(position) > rights.size() || rights[position - 1] != 'N';
}

// Builds the topic from a group digit, a kind digit, the last two characters of the id and "0000".
// "QXTR17" gives module "QXT" and topic "12170000"; "QXTAB05" gives "63050000", since an A or M in
// fourth place moves the kind to the fifth. After a false result topic may already be changed.
bool HelpTopicOf(std::string_view programId, std::string& module, std::string& topic) {
  std::string id = DbcsUpper(programId);
  auto at = [&id](std::size_t position) { return position <= id.size() ? id[position - 1] : '\0'; };
  char c = at(4);
  // Fewer than four characters end here, which also keeps id.size() - 2 below from wrapping round.
  if (c == '\0') return false;
  if (c == 'A' || c == 'M') {
    topic = c == 'A' ? "6" : "8";
    c = at(5);
  } else {
    topic = "1";
  }
  if (c == 'B')
    topic += "3";
  else if (c == 'R')
    topic += "2";
  else
    return false;
  topic += id.substr(id.size() - 2) + "0000";
  module = id.substr(0, 3);
  return true;
}

namespace {

// The widths of the year, the first and the second part after it in each layout
// (the day-month-year layouts write the year last); 0: no year part.
struct TDateLayout {
  int Year;
  bool YearFirst;
};

TDateLayout DateLayoutOf(int code) {
  switch (code) {
    case 1: return {4, true};
    case 2:
    // Month-first and day-first dates look alike in a mask; NormalizeDateText tells codes 2 and 3
    // apart.
    case 3: return {4, false};
    case 4: return {2, true};
    case 5: return {3, true};
    default: return {0, true};
  }
}

// Code 1 with "/" and '9' gives "9999/99/99", code 2 gives "99/99/9999". An unknown code has an
// empty year but keeps its separator: "/99/99".
std::string LayoutText(int code, std::string_view separator, char fill) {
  TDateLayout layout = DateLayoutOf(code);
  std::string year(static_cast<std::size_t>(layout.Year), fill), two(2, fill), sep(separator);
  return layout.YearFirst ? year + sep + two + sep + two : two + sep + two + sep + year;
}

// The 32-bit integer of a trimmed part; -1 when it is none.
std::int64_t DatePart(std::string_view part) {
  // Because -1 means "no number", a part that reads "-1" is treated the same way.
  std::int64_t value = -1;
  bool integer = TryStrToInt64(Trim(part), value) && value >= std::numeric_limits<std::int32_t>::min() &&
                 value <= std::numeric_limits<std::int32_t>::max();
  return integer ? value : -1;
}

}  // namespace

// In the edit mask, the 1 keeps the separators in the edit's text and the final space is the blank
// character, which matches BlankDateTextOf.
std::string DateEditMaskOf(int code, std::string_view separator) { return LayoutText(code, separator, '9') + ";1; "; }

std::string BlankDateTextOf(int code, std::string_view separator) { return LayoutText(code, separator, ' '); }

// Turns entered text into year, month and day digits: "3/5/2024" under code 2 gives "20240305".
// Text with a part that is no number comes back trimmed but otherwise unchanged, while a blank
// date or an unknown code gives ''. Month and day ranges are not tested here; IsYMDText is the
// stricter check.
std::string NormalizeDateText(std::string_view text, int code, std::string_view separator) {
  std::string t = Trim(text);
  // The blank text can begin or end with spaces, so both sides are trimmed before they are
  // compared.
  if (t.empty() || t == Trim(BlankDateTextOf(code, separator))) return "";
  std::string rest = t, part;
  std::int64_t parts[3];
  for (std::int64_t& value : parts) {
    if (separator.empty()) {
      // Without a separator the whole text becomes the first part and the second is empty, so the
      // loop ends by returning the text.
      part = std::exchange(rest, std::string());
    } else {
      FetchToken(rest, separator, part);
    }
    value = DatePart(part);
    if (value == -1) return t;
  }
  std::int64_t year = 0, month = 0, day = 0;
  switch (code) {
    case 1: year = parts[0], month = parts[1], day = parts[2]; break;
    case 2: month = parts[0], day = parts[1], year = parts[2]; break;
    case 3: day = parts[0], month = parts[1], year = parts[2]; break;
    case 4:
    // Codes 4 and 5 hold Minguo years, and the offset turns them into Gregorian ones.
    case 5: year = parts[0] + MinguoYearOffset, month = parts[1], day = parts[2]; break;
    default: return "";
  }
  char buffer[96];
  // The precision pads month and day to two digits, so 3 becomes "03"; the year is not padded.
  std::snprintf(buffer, sizeof buffer, "%lld%.2lld%.2lld", static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day));
  return buffer;
}

bool IsYMDText(std::string_view text) {
  // The length and digit tests come first, so IsValidYMDStr sees nothing but eight digits.
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         IsValidYMDStr(text);
}

bool NameInList(std::string_view name, std::string_view list) {
  std::string rest(list), item;
  while (!rest.empty()) {
    FetchToken(rest, ",", item);
    // The list items are trimmed but the name is not, so callers pass it without surrounding
    // spaces.
    if (DbcsSameText(Trim(item), name)) return true;
  }
  return false;
}

// Reads "name;check;part": "edtDate; N;2" gives "edtDate", "N" and 2. A part that is no number or
// lies outside 0 to 3 becomes 0.
TRequiredEntry ParseRequiredEntry(std::string_view entry) {
  TRequiredEntry result;
  std::string rest(entry), part;
  FetchToken(rest, ";", result.Name);
  FetchToken(rest, ";", result.Check);
  FetchToken(rest, ";", part);
  result.Name = Trim(result.Name);
  result.Check = Trim(result.Check);
  result.Part = StrToIntDef(Trim(part), 0);
  if (result.Part < 0 || result.Part > 3) result.Part = 0;
  return result;
}

bool RequiredEntryTested(std::string_view check) {
  std::int64_t number = 0;
  // A number other than -1 switches the test off, as does "N" in either case. So "0" and "5" give
  // false, while "-1", an empty check and other text give true.
  if (TryStrToInt64(check, number) && number != -1) return false;
  return !DbcsSameText(check, "N");
}

std::string CellText(const Variant& cell) {
  // Arrays and objects have no cell text, so they are sorted out before the conversion is tried.
  if (cell.IsArray() || cell.VarType() == varDispatch) return "";
  try {
    return VarToStr(cell);
  } catch (const Exception&) {
    return "";  // a value without a text form reads as an empty cell
  }
}

std::vector<std::string> RowCells(const Variant& row, bool allColumns) {
  // A value that is not a one-dimensional array counts as a row with one cell.
  if (!row.IsArray() || row.DimCount() != 1) return {CellText(row)};
  std::vector<std::string> cells;
  // Without allColumns the row stops at index 3, which is four cells in a zero-based row.
  int last = allColumns ? row.HighBound() : std::min(row.HighBound(), 3);
  for (int i = row.LowBound(); i <= last; ++i) cells.push_back(CellText(row[i]));
  return cells;
}

std::string JoinRowColumns(const Variant& row, bool allColumns, std::string_view discard) {
  std::string text;
  std::vector<std::string> cells = RowCells(row, allColumns);
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? std::string(discard) : "") + cells[i];
  return text;
}

// Stores the two halves of a handler under "component.event.Code" and "component.event.Data". A
// null half is not stored, and Find returns null for it just the same. Repeated names are kept,
// and the earliest one is found.
void THandlerList::Record(std::string_view component, std::string_view event, const TMethod& handler) {
  std::string name = std::string(component) + "." + std::string(event);
  if (handler.Code != nullptr) items_.push_back({name + ".Code", handler.Code});
  if (handler.Data != nullptr) items_.push_back({name + ".Data", handler.Data});
}

const void* THandlerList::FindHalf(const std::string& name) const {
  for (const TItem& item : items_)
    if (DbcsSameText(item.Name, name)) return item.Address;
  return nullptr;
}

TMethod THandlerList::Find(std::string_view component, std::string_view event) const {
  std::string name = std::string(component) + "." + std::string(event);
  return TMethod{static_cast<const TMethodCode*>(FindHalf(name + ".Code")),
                 static_cast<TObject*>(const_cast<void*>(FindHalf(name + ".Data")))};
}

// The strict counterpart of RightNotDenied: a position outside the string, or a character other
// than 'Y', grants nothing.
bool RightGranted(std::string_view rights, int position) {
  return position >= 1 && static_cast<std::size_t>(position) <= rights.size() && rights[position - 1] == 'Y';
}

std::string RowText(const Variant& row, int index) {
  // An index outside the row's own bounds gives '', so callers can ask for columns that a short
  // row lacks.
  if (!row.IsArray() || index < row.LowBound() || index > row.HighBound()) return {};
  return VarToStr(row[index]);
}

// ---- condition schemes

std::vector<std::string> SchemeFieldEntries(std::string_view fieldList) {
  std::vector<std::string> entries;
  std::string rest(fieldList), head;
  while (!rest.empty()) {
    FetchToken(rest, ";", head);
    // Empty entries are kept, because ReadSchemeText pairs entries with value lines by position.
    entries.push_back(Trim(head));
  }
  return entries;
}

// Splits at the first dot, so "grid.Font.Name" gives "grid" and "Font.Name". When either side is
// missing both results are empty, so a caller does not see half a pair.
bool SplitComponentProperty(std::string_view entry, std::string& component, std::string& property) {
  const std::string text = Trim(entry);
  const std::size_t dot = DbcsFind(text, ".");
  component.clear();
  property.clear();
  if (dot == std::string::npos) return false;
  component = Trim(std::string_view(text).substr(0, dot));
  property = Trim(std::string_view(text).substr(dot + 1));
  if (component.empty() || property.empty()) {
    component.clear();
    property.clear();
    return false;
  }
  return true;
}

std::vector<std::string> SplitValueLines(std::string_view values) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // A line end at the very end adds no empty line after it, which makes this the reverse of
  // JoinValueLines, where every line is closed.
  while (from < values.size()) {
    const std::size_t end = DbcsFind(values, SchemeLineEnd, from);
    if (end == std::string_view::npos) {
      lines.emplace_back(values.substr(from));
      break;
    }
    lines.emplace_back(values.substr(from, end - from));
    from = end + SchemeLineEnd.size();
  }
  return lines;
}

// An empty result means no fault. A CR or an LF alone is enough to refuse the value.
std::string SchemeLineFault(std::string_view line) {
  if (DbcsFindAny(line, "\r\n") != std::string_view::npos) return "line break in the value";
  return {};
}

std::string SchemePartFault(std::string_view part) {
  const std::string lineFault = SchemeLineFault(part);
  if (!lineFault.empty()) return lineFault;
  const char separators[] = {SchemeCellSep, PackSep, SchemeRowEnd};
  // The array has no terminating zero, so its size has to be given as the length.
  if (DbcsFindAny(part, std::string_view(separators, sizeof separators)) != std::string_view::npos)
    return "separator character in the value";
  return {};
}

// On failure badLine is the zero-based index of the first refused line and values is emptied, so a
// partly joined text cannot be stored by mistake. On success badLine is -1.
bool JoinValueLines(const std::vector<std::string>& lines, std::string& values, int& badLine) {
  values.clear();
  badLine = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!SchemeLineFault(lines[i]).empty()) {
      badLine = static_cast<int>(i);
      values.clear();
      return false;
    }
    values += lines[i];
    values += SchemeLineEnd;
  }
  return true;
}

// A separator inside a part would come back as an extra part from SplitPanelValue. No parts and
// one empty part both give '', which splits into one empty part.
std::string PackPanelValue(const std::vector<std::string>& parts) {
  std::string value;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) value += PackSep;
    value += parts[i];
  }
  return value;
}

namespace {
std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Yields one part more than there are separators, so empty text gives one empty part and a
  // separator at the end adds an empty last one.
  for (;;) {
    const std::size_t at = DbcsFindAny(text, std::string_view(&sep, 1), from);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(from));
      return parts;
    }
    parts.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
}
}  // namespace

std::vector<std::string> SplitPanelValue(std::string_view value) { return SplitAt(value, PackSep); }

std::string PanelPart(const std::vector<std::string>& parts, std::size_t index) {
  // A missing part reads as '', so a value packed with fewer parts can still be read by index.
  return index < parts.size() ? parts[index] : std::string();
}

std::string RowsToText(const std::vector<TSchemeRow>& rows) {
  std::string text;
  for (const TSchemeRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += SchemeCellSep;
      text += row[i];
    }
    // Rows are closed, not separated, by this character, and TextToRows relies on that. A row
    // without cells, or with one empty cell, leaves just the closing character and is dropped on
    // reading.
    text += SchemeRowEnd;
  }
  return text;
}

bool TextToRows(std::string_view text, std::vector<TSchemeRow>& rows) {
  rows.clear();
  if (text.empty()) return true;
  // The last byte can have the value of the row end and still be the second half of a double-byte
  // character, so the start of the character is checked too.
  if (text.back() != SchemeRowEnd || !DbcsIsCharStart(text, text.size() - 1)) return false;
  // The final row end is cut off first; otherwise SplitAt would add an empty part after the last
  // row.
  std::vector<std::string> parts = SplitAt(text.substr(0, text.size() - 1), SchemeRowEnd);
  for (const std::string& part : parts)
    if (!part.empty()) rows.push_back(SplitAt(part, SchemeCellSep));
  return true;
}

bool ParseSchemeFlag(std::string_view text, bool& flag) {
  // The match is exact, so "true" is refused, and flag keeps its old value when the result is
  // false.
  if (text != "True" && text != "False") return false;
  flag = text == "True";
  return true;
}

bool ReadSchemeText(std::string_view fieldList, std::string_view values, std::vector<TSchemeEntry>& entries,
                    std::string& reason) {
  entries.clear();
  reason.clear();
  const std::vector<std::string> names = SchemeFieldEntries(fieldList);
  const std::vector<std::string> lines = SplitValueLines(values);
  // Entries and lines belong together by position, so a different count makes every pairing
  // doubtful and nothing is returned. Two entries with three lines give the reason "3 lines for 2
  // entries".
  if (names.size() != lines.size()) {
    reason = std::to_string(lines.size()) + " lines for " + std::to_string(names.size()) + " entries";
    return false;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    TSchemeEntry entry{names[i], {}, {}, lines[i]};
    // The result is ignored on purpose: an entry without a component and property keeps both empty
    // but still carries its name and line.
    SplitComponentProperty(names[i], entry.Component, entry.Property);
    entries.push_back(std::move(entry));
  }
  return true;
}

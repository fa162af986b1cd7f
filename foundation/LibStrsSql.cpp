/*
 * Builds SQL text from condition values and from row-rights lists. AddFieldCondition picks the
 * range or the list builder by the mark in element 0; both clear the caller's condition first and
 * extend the WHERE text only when they wrote something. BuildTableFilter takes another path: for
 * each rights entry it searches the FROM text for the table, works out the alias of each
 * occurrence and rewrites the entry's condition for that alias. Nothing is kept between calls.
 */
#include "foundation/LibStrsSql.h"

#include <algorithm>
#include <cctype>

#include "foundation/LibStrsText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::size_t npos = std::string::npos;

void JoinToWhere(std::string& where, const std::string& condition) {
  where = where.empty() ? "Where " + condition : where + " and " + condition;
}

// The text of a value; '' for Empty, Null and anything that cannot be read.
std::string TextOf(const Variant& value) {
  // A nested array as a bound cannot be read as text, so it ends up as an open bound and does not
  // stop the build.
  try {
    return VarToStr(value);
  } catch (const Exception&) {
    return {};
  }
}

// The text of array element `index`; '' when it is missing or cannot be read.
std::string ElementText(const Variant& array, int index) {
  // The indexing itself can raise, so it sits inside the try: [RangeMark, "A"] has no element 2
  // and gets an open upper bound.
  try {
    return TextOf(array[index]);
  } catch (const Exception&) {
    return {};
  }
}

// A list element that is itself an array stands for its element 0.
std::string ListElementText(const Variant& array, int index) {
  try {
    const Variant& element = array[index];
    return element.IsArray() ? ElementText(element, 0) : TextOf(element);
  } catch (const Exception&) {
    return {};
  }
}

// The type is tested first, so a number or a nested array in element 0 is no mark and is not read
// as text.
bool IsMark(const Variant& element, std::string_view mark) { return element.IsStr() && element.AsString() == mark; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Optional sign, digits, optionally a decimal point followed by digits.
bool IsDecimalNumber(std::string_view text) {
  std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  std::size_t end = SkipDigits(text, i);
  // At least one digit must stand before the point, so ".5" is no number here; "1." fails below
  // for lack of a fraction.
  if (end == i) return false;
  if (end < text.size() && text[end] == '.') {
    std::size_t fraction = end + 1;
    end = SkipDigits(text, fraction);
    if (end == fraction) return false;
  }
  // The whole text must be used up: "1 OR 1=1" stops after the first digit and fails. Literal
  // relies on this when it leaves out the quotes.
  return end == text.size();
}

// An empty text means that side is open.
struct Bounds {
  std::string From, To;
};

Bounds ReadBounds(const Variant& value, bool marked, bool numeric) {
  Bounds b;
  if (value.IsArray()) {
    const int first = marked ? 1 : 0;
    b = {ElementText(value, first), ElementText(value, first + 1)};
  } else {
    // A plain value fills the lower bound alone, so it becomes a ">=" condition and not an
    // equality.
    b.From = TextOf(value);
  }
  // Trimming makes " 5 " and "5" equal and turns a blank numeric bound into an open one. Text
  // bounds keep their blanks, so " " counts as set.
  if (numeric) b = {Trim(b.From), Trim(b.To)};
  return b;
}

// The SQL literal of a bound: bare for a number under a numeric kind, else quoted.
std::string Literal(const std::string& bound, bool numeric) {
  return numeric && IsDecimalNumber(bound) ? bound : QuotedStr(bound);
}

std::string RangeText(std::string_view field, const Bounds& b, bool numeric) {
  // The tests below look at the raw bounds, because a quoted empty bound is no longer an empty
  // text.
  const std::string f(field), from = Literal(b.From, numeric), to = Literal(b.To, numeric);
  const std::string gap = numeric ? "" : " ";
  if (!b.From.empty() && !b.To.empty()) {
    // Equality is decided on the texts: "5" and "5.0" still give a Between.
    if (b.From == b.To) return " (" + f + "=" + from + ") ";
    return " (" + f + " Between " + from + " and " + to + ") ";
  }
  if (!b.From.empty()) return " (" + f + ">=" + gap + from + ")";
  // A comparison with NULL is not true in SQL, so rows without a value need their own test. The
  // parentheses keep this OR together once other conditions are joined with "and".
  if (!b.To.empty()) return " (" + f + "<=" + gap + to + " OR " + f + " IS NULL )";
  return {};
}

// ---- row rights -------------------------------------------------------------

bool IsNameByte(unsigned char c) {
  // Bytes from 0x80 up count as name characters, so a double-byte character next to a word makes
  // the word longer.
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '@' || c >= 0x80;
}

// An occurrence of `name` at `pos` that is not part of a longer name.
bool IsWholeName(std::string_view text, std::size_t pos, std::size_t length) {
  const bool startsName = pos == 0 || !IsNameByte(static_cast<unsigned char>(text[pos - 1]));
  const bool endsName = pos + length == text.size() || !IsNameByte(static_cast<unsigned char>(text[pos + length]));
  return startsName && endsName;
}

std::string TablePrefix(std::string_view from, std::string_view databaseName) {
  // One mark anywhere in the FROM text decides for all tables: those written with the database
  // name are then not looked for.
  if (DbcsFind(from, TablePrefixMark) != npos) return std::string(TablePrefixMark);
  std::string prefix(databaseName);
  if (prefix.size() < 2 || prefix.compare(prefix.size() - 2, 2, "..") != 0) prefix += "..";
  return prefix;
}

// The text up to the first blank, and the trimmed rest.
std::string NextWord(std::string_view text, std::string* rest = nullptr) {
  // A text that starts with a blank gives an empty word, so callers trim first. Other white space
  // does not separate words.
  std::size_t blank = DbcsFind(text, " ");
  if (rest) *rest = blank == npos ? std::string() : Trim(text.substr(blank + 1));
  return std::string(text.substr(0, blank));
}

// A word after which no alias follows (the empty word: the text has ended).
bool EndsTableReference(const std::string& upperWord) {
  static constexpr std::string_view keywords[] = {"", "LEFT", "RIGHT", "INNER", "WHERE", "ON"};
  for (std::string_view k : keywords)
    if (upperWord == k) return true;
  // The prefix test also catches "WITH(NOLOCK)" written without a blank.
  return upperWord.starts_with("WITH");
}

struct RightsEntry {
  std::string Table, Condition;
};

// "TABLE condition"; an entry without a table or a condition restricts nothing.
bool ReadRightsEntry(const Variant& rights, int index, RightsEntry& entry) {
  // Left unguarded, unlike ElementText: a missing entry must raise, since skipping it would drop a
  // restriction.
  std::string text = VarToStr(rights[index]);
  std::size_t blank = DbcsFind(text, " ");
  if (blank == npos) return false;
  entry = {text.substr(0, blank), " ( " + text.substr(blank + 1) + " ) "};
  return !entry.Table.empty() && !Trim(text.substr(blank + 1)).empty();
}

std::string FilterPiece(const RightsEntry& entry, const std::string& alias) {
  // Leaves the condition as it is (trimmed) when the alias is the table's own name.
  const std::string cond = ReplaceAllStr(entry.Condition, entry.Table + ".", alias + ".", true);
  const std::string& t = entry.Table;
  // Column names start with the last two letters of the table name: for RMATA under alias A the
  // key tested is A.TA001. It is null where an outer join found no partner, and the "or" keeps
  // those rows.
  const std::string suffix = t.substr(t.size() < 2 ? 0 : t.size() - 2);
  return "(" + cond + " or " + "(" + alias + "." + suffix + "001 is null)" + ")";
}

void AddTablePieces(const RightsEntry& entry, std::string_view from, const std::string& prefix,
                    const std::string& excluded, std::string& filter) {
  const std::string name = prefix + entry.Table;
  for (std::size_t pos = DbcsFindText(from, name); pos != npos; pos = DbcsFindText(from, name, pos + name.size())) {
    if (!IsWholeName(from, pos, name.size())) continue;
    std::string alias = GetTableAlias(entry.Table, from.substr(pos + name.size()));
    // The semicolons on both sides stop alias A from matching inside an excluded "AB".
    if (DbcsFind(excluded, ";" + DbcsUpper(alias) + ";") != npos) continue;
    filter += FilterPiece(entry, alias) + " and ";
  }
}

}  // namespace

std::size_t FindSqlWord(std::string_view text, std::string_view word, std::size_t from) {
  if (word.empty()) return npos;
  char quote = 0;
  bool afterName = false;
  // Scans from the start even when `from` is larger, because the quote state at `from` depends on
  // what comes before it. Stepping by whole characters keeps a trail byte from being taken for a
  // letter or a quote.
  for (std::size_t i = 0; i < text.size(); i += DbcsCharLen(text, i)) {
    const char c = text[i];
    if (quote != 0) {
      // A doubled quote closes the literal and opens it again at once, so 'it''s FROM' stays
      // quoted throughout.
      if (c == quote) quote = 0;
      afterName = false;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    const std::size_t end = i + word.size();
    if (i >= from && !afterName && end <= text.size() && DbcsSameText(text.substr(i, word.size()), word) &&
        (end == text.size() || !IsNameByte(static_cast<unsigned char>(text[end]))))
      return i;
    afterName = DbcsCharLen(text, i) == 2 || IsNameByte(static_cast<unsigned char>(c));
  }
  return npos;
}

int GetConditionKind(const Variant& value) {
  if (!value.IsArray()) return -1;
  const Variant& first = value[0];
  if (IsMark(first, RangeMark)) return 0;
  if (IsMark(first, ListMark)) return 1;
  return -1;
}

void AddFieldCondition(std::string& where, std::string_view field, const TConditionValue& value, std::string& condition,
                       int dataKind) {
  condition.clear();
  switch (GetConditionKind(value)) {
    case 0:
      AddRangeCondition(where, field, value, condition, true, dataKind);
      break;
    case 1:
      // The data kind is not passed on: list values are quoted for number columns too, and are
      // written for kinds that give no range.
      AddInListCondition(where, field, value, condition);
      break;
    default:
      AddRangeCondition(where, field, value, condition, false, dataKind);
      break;
  }
}

void AddRangeCondition(std::string& where, std::string_view field, const TConditionValue& value, std::string& condition,
                       bool marked, int dataKind) {
  condition.clear();
  const bool numeric = dataKind == DataKindNumber || dataKind == 3;
  if (!numeric && dataKind != DataKindText) return;
  condition = RangeText(field, ReadBounds(value, marked, numeric), numeric);
  if (!condition.empty()) JoinToWhere(where, condition);
}

void AddInListCondition(std::string& where, std::string_view field, const TConditionValue& value,
                        std::string& condition) {
  condition.clear();
  if (!value.IsArray()) return;
  std::string list;
  // Element 0 holds the mark, so values start at 1; an array with nothing else leaves the list
  // empty and the WHERE text unchanged.
  for (int i = 1; i <= value.HighBound(); ++i) {
    std::string text = ListElementText(value, i);
    if (text.empty()) continue;
    list += (list.empty() ? "" : ", ") + QuotedStr(text);
  }
  if (list.empty()) return;
  condition = "(" + std::string(field) + " IN (" + list + "))";
  JoinToWhere(where, condition);
}

std::string BuildTableFilter(const Variant& rights, std::string_view databaseName, std::string_view fromPart,
                             std::string_view excluded) {
  const int count = rights[0].AsInteger();
  // NextWord splits at blanks only, so line breaks become blanks before the aliases are read.
  const std::string from = ReplaceAllStr(fromPart, "\r\n", " ", true);
  const std::string prefix = TablePrefix(from, databaseName);
  const std::string excludedList = ";" + std::string(excluded) + ";";
  std::string filter;
  for (int i = 1; i <= count; ++i) {
    RightsEntry entry;
    if (ReadRightsEntry(rights, i, entry)) AddTablePieces(entry, from, prefix, excludedList, filter);
  }
  if (!filter.empty()) filter.resize(filter.size() - 5);  // the trailing " and "
  return filter;
}

std::string GetTableAlias(std::string_view table, std::string_view rest) {
  // A comma ends the table reference: what follows it names the next table.
  std::string words = Trim(rest.substr(0, std::min(rest.size(), DbcsFind(rest, ","))));
  std::string remainder;
  const std::string first = NextWord(words, &remainder);
  const std::string upperFirst = DbcsUpper(first);
  if (upperFirst == "AS" && !remainder.empty()) return Trim(NextWord(remainder));
  // The empty word counts as an end, so a table followed directly by a comma goes by its own name.
  if (EndsTableReference(upperFirst)) return std::string(table);
  // An alias without "AS" comes back in upper case, while the "AS" branch keeps its spelling.
  if (EndsTableReference(DbcsUpper(NextWord(remainder)))) return upperFirst;
  return std::string(table);
}

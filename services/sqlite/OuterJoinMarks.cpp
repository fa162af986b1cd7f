/*
 * Rewrites comma joins whose WHERE conditions carry "(+)" into LEFT JOIN ... ON, and throws
 * EOuterJoinRule when the statement breaks one of the rules of kRuleTexts. TChecker first pairs
 * the parentheses, refuses JOIN and notes the marks; parsing depends on that pairing to step over
 * groups. A SELECT core or a changed table becomes a TBlock, whose column references are resolved
 * against its own FROM items and then the enclosing blocks before marks and grouping are checked.
 * Accepted marks become entries of edits_, keyed by token index, which Render lays over the tokens
 * at the end. A query without marks goes through the JOIN, column and grouping checks as well and
 * comes back unchanged if it passes.
 */
#include "services/sqlite/OuterJoinMarks.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "services/sqlite/SqlTokens.h"

namespace {

using TKind = TSqlTokenKind;
constexpr std::size_t kNone = std::string_view::npos;

// OuterJoinRuleText indexes this table by the enum's value, so the texts must stay in the order of
// TOuterJoinRule.
const char* const kRuleTexts[] = {
    "\"(+)\" stands behind the columns of one side of an equality",
    "an outer-joined table is tied to exactly one other table",
    "a condition with \"(+)\" is not part of an OR",
    "tables are joined in the WHERE part, not with JOIN",
    "every column is found in exactly one table of its FROM list",
    "a grouped query shows only grouped columns and sums",
};

// Token indexes, half open: End is the first token behind the range.
struct TRange {
  std::size_t Begin = 0, End = 0;
  bool Empty() const { return Begin >= End; }
  bool Holds(std::size_t i) const { return i >= Begin && i < End; }
};

// Columns stands for the SET part of an UPDATE and for the column list and VALUES of an INSERT.
enum class TClause { Select, Where, GroupBy, Having, OrderBy, Columns };

struct TItem {
  std::string Table;  // upper case; empty for a sub-select or a source that cannot be read
  std::string Name;   // what qualifies its columns: the alias, else the table (upper case)
  TRange Text;
  int Derived = -1;  // the block of a sub-select
  // Set when the source or what follows its name was not understood. Its columns are unknown then:
  // a bare name is never found in it, while a name qualified with it is accepted unchecked.
  bool Opaque = false;
};

// A reference is stored in the block where it is written, while Block names the block whose FROM
// list owns it. The two differ for a correlated sub-select.
struct TRef {
  std::size_t Pos = 0;
  std::string Column;  // upper case
  TClause Clause = TClause::Select;
  int Block = -1, Item = -1;  // the FROM item it belongs to; Item -1 for a select alias
  TRange Mark;                // "(+)" behind it
  bool Summed = false;
};

// One SELECT core, or the target of an UPDATE, DELETE or INSERT.
struct TBlock {
  // The block whose names are visible from here after its own, -1 for none.
  int Parent = -1;
  bool Query = false;
  std::vector<TItem> Items;
  std::vector<std::pair<TClause, TRange>> Clauses;
  // Token indexes of the select list's aliases, which Walk must not take for columns.
  std::set<std::size_t> AliasTokens;
  // Aliases holds only the explicit aliases, which ORDER BY may use. Outputs adds the plain column
  // names and is what a sub-select in FROM offers to the query around it.
  std::set<std::string> Aliases, Outputs;
  bool Star = false, Aggregates = false;
  std::vector<TRef> Refs;
};

// Replaces the tokens from its key in edits_ up to End. The text is made only when rendered, so
// edits recorded later, such as those of nested queries, can still take part.
struct TEdit {
  std::size_t End;
  std::function<std::string()> Text;
};

// What the marked conditions say about one outer-joined item: the items it is tied to, of which
// CheckTies accepts exactly one, and the conditions that move to its ON.
struct TChild {
  std::set<int> Parents;
  std::vector<TRange> Conditions;
};

bool IsKeyword(const std::string& w) {
  return IsOneOfWords(w, {"AND", "OR", "NOT", "NULL", "IS", "ISNULL", "NOTNULL", "IN", "LIKE", "GLOB", "REGEXP",
                          "MATCH", "BETWEEN", "EXISTS", "CASE", "WHEN", "THEN", "ELSE", "END", "ESCAPE", "COLLATE",
                          "TRUE", "FALSE", "CAST", "AS", "DISTINCT", "ALL", "ASC", "DESC", "NULLS", "FIRST", "LAST",
                          "BY", "SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "OFFSET", "UNION",
                          "INTERSECT", "EXCEPT", "MINUS", "SET", "VALUES", "INTO", "DEFAULT", "CURRENT_DATE",
                          "CURRENT_TIME", "CURRENT_TIMESTAMP", "INSERT", "UPDATE", "DELETE", "REPLACE", "RETURNING",
                          "ON", "USING", "WINDOW", "OVER", "PARTITION", "FILTER", "INDEXED", "RAISE"});
}

bool IsAggregate(const std::string& w) {
  return IsOneOfWords(w, {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"});
}

bool IsComparisonWord(const std::string& w) {
  return IsOneOfWords(w, {"IS", "ISNULL", "NOTNULL", "IN", "LIKE", "GLOB", "REGEXP", "MATCH", "BETWEEN", "NOT",
                          "EXISTS"});
}

bool StartsWithDigit(const TSqlToken& t) { return !t.Text.empty() && t.Text[0] >= '0' && t.Text[0] <= '9'; }

class TChecker {
 public:
  TChecker(std::string_view sql, const THasColumn& hasColumn) : sql_(sql), has_(hasColumn), t_(TokenizeSql(sql)) {}

  std::string Run() {
    // The order matters: FindMarks and all group skipping read close_, and ReadRef can claim only
    // marks that are already noted.
    MatchParentheses();
    RefuseJoinKeyword();
    FindMarks();
    ParseStatement(0, StatementEnd());
    // ReadRef claims a mark that stands behind a column of a WHERE part. One left over stood
    // behind something else, as in 5(+), or in a part that is not parsed.
    for (const auto& [open, claimed] : marks_)
      if (!claimed) Fail(TOuterJoinRule::MarkBesideEquality, "\"(+)\" after \"" + TextBefore(open) + "\"");
    if (edits_.empty()) return std::string(sql_);
    return Render(0, t_.size());
  }

 private:
  [[noreturn]] static void Fail(TOuterJoinRule rule, const std::string& detail) { throw EOuterJoinRule(rule, detail); }

  // ---- tokens

  bool Sym(std::size_t i, char c) const { return i < t_.size() && IsSqlSymbol(t_[i], c); }
  bool Word(std::size_t i) const { return i < t_.size() && t_[i].Kind == TKind::Word; }
  bool Word(std::size_t i, const char* upper) const { return i < t_.size() && IsSqlWord(t_[i], upper); }

  // The first token at or after `i` that is not a space, or `end` when there is none, so callers
  // can compare with `end`.
  std::size_t Next(std::size_t i, std::size_t end) const {
    while (i < end && t_[i].Kind == TKind::Space) ++i;
    return i < end ? i : end;
  }
  // The last token before `i` that is not a space; kNone when only spaces are left down to
  // `begin`.
  std::size_t Prev(std::size_t i, std::size_t begin) const {
    while (i > begin && t_[i - 1].Kind == TKind::Space) --i;
    return i > begin ? i - 1 : kNone;
  }
  TRange Trim(TRange r) const {
    r.Begin = Next(r.Begin, r.End);
    while (r.End > r.Begin && t_[r.End - 1].Kind == TKind::Space) --r.End;
    return r;
  }
  std::string Text(TRange r) const {
    std::string out;
    for (std::size_t i = r.Begin; i < r.End && i < t_.size(); ++i) out += t_[i].Text;
    return out;
  }
  std::string TextBefore(std::size_t i) const {
    std::size_t p = Prev(i, 0);
    return p == kNone ? std::string() : std::string(t_[p].Text);
  }

  // The index behind the group that starts at `i` ("(" to its ")"), else i + 1.
  std::size_t Skip(std::size_t i) const { return Sym(i, '(') ? close_[i] + 1 : i + 1; }

  // Must run before any use of Skip, which trusts close_ for each "(". A ")" without a partner is
  // ignored.
  void MatchParentheses() {
    close_.assign(t_.size(), kNone);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (Sym(i, '(')) open.push_back(i);
      else if (Sym(i, ')') && !open.empty()) {
        close_[open.back()] = i;
        open.pop_back();
      }
    }
    // With the last token as its end, Skip returns the token count and the loops over groups stop.
    for (std::size_t i : open) close_[i] = t_.size() - 1;  // runs to the end; SQLite reports it
  }

  // Applies to the whole text, sub-selects included and with or without a mark. ParseItems
  // therefore only has to read comma lists.
  void RefuseJoinKeyword() const {
    for (const TSqlToken& tok : t_)
      if (IsSqlWord(tok, "JOIN")) Fail(TOuterJoinRule::NoJoinKeyword, "JOIN found");
  }

  void FindMarks() {
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (!Sym(i, '(')) continue;
      std::size_t plus = Next(i + 1, t_.size());
      // Spaces inside, as in "( + )", are allowed. The last test rules out an unclosed group,
      // whose close_ is just the last token.
      if (Sym(plus, '+') && Next(plus + 1, t_.size()) == close_[i] && Sym(close_[i], ')')) marks_[i] = false;
    }
  }
  bool IsMark(std::size_t i) const { return marks_.count(i) > 0; }
  bool IsSubSelect(std::size_t i) const { return Sym(i, '(') && Word(Next(i + 1, t_.size()), "SELECT"); }

  // Only a ";" outside parentheses ends the statement, as Skip jumps over groups. Text behind it
  // is not parsed, so a mark there stays unclaimed.
  std::size_t StatementEnd() const {
    for (std::size_t i = 0; i < t_.size(); i = Skip(i))
      if (Sym(i, ';')) return i;
    return t_.size();
  }

  // Depth-0 positions in [b, e) of the words `words`.
  std::vector<std::size_t> TopWords(std::size_t b, std::size_t e, std::initializer_list<const char*> words) const {
    std::vector<std::size_t> at;
    for (std::size_t i = b; i < e; i = Skip(i))
      if (Word(i) && IsOneOfWords(t_[i].Upper, words)) at.push_back(i);
    return at;
  }

  // Returns at least one part, and a part may be empty, as between two commas; callers have to
  // test for that.
  std::vector<TRange> SplitAtCommas(TRange r) const {
    std::vector<TRange> parts;
    std::size_t start = r.Begin;
    for (std::size_t i = r.Begin; i < r.End; i = Skip(i))
      if (Sym(i, ',')) {
        parts.push_back(Trim({start, i}));
        start = i + 1;
      }
    parts.push_back(Trim({start, r.End}));
    return parts;
  }

  // ---- statements

  int NewBlock(int parent) {
    blocks_.emplace_back();
    blocks_.back().Parent = parent;
    return static_cast<int>(blocks_.size()) - 1;
  }

  // A statement that starts with another word gets no block. If it holds a mark, Run refuses it as
  // unclaimed.
  void ParseStatement(std::size_t b, std::size_t e) {
    std::size_t s = Next(b, e);
    if (s == e || !Word(s)) return;
    const std::string& first = t_[s].Upper;
    if (first == "SELECT") ParseQuery(s, e, -1);
    else if (first == "UPDATE") ParseUpdate(s, e);
    else if (first == "DELETE") ParseDelete(s, e);
    else if (first == "INSERT" || first == "REPLACE") ParseInsert(s, e);
  }

  // SELECT cores joined by UNION and the like; the first core's block.
  int ParseQuery(std::size_t b, std::size_t e, int parent) {
    // Only words outside parentheses cut the text, so a UNION inside a sub-select is left to that
    // sub-select. An ORDER BY at the end falls to the last core.
    std::vector<std::size_t> cuts = TopWords(b, e, {"UNION", "INTERSECT", "EXCEPT", "MINUS"});
    cuts.push_back(e);
    int first = -1;
    std::size_t start = b;
    for (std::size_t cut : cuts) {
      std::size_t s = Next(start, cut);
      if (Word(s, "ALL")) s = Next(s + 1, cut);
      if (Word(s, "SELECT")) {
        int core = ParseCore(s, cut, parent);
        // The first core names the columns of the whole query, so its block is the one a derived
        // table refers to.
        if (first < 0) first = core;
      }
      start = cut + 1;
    }
    return first;
  }

  int ParseCore(std::size_t b, std::size_t e, int parent) {
    int id = NewBlock(parent);
    blocks_[id].Query = true;
    // LIMIT and WINDOW only end the range of the clause before them; their own text is not
    // recorded as a clause.
    std::vector<std::size_t> at = TopWords(b + 1, e, {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "WINDOW"});
    TRange select{b + 1, at.empty() ? e : at.front()};
    for (std::size_t k = 0; k < at.size(); ++k) {
      std::size_t end = k + 1 < at.size() ? at[k + 1] : e;
      std::size_t start = at[k] + 1;
      const std::string& word = t_[at[k]].Upper;
      if ((word == "GROUP" || word == "ORDER") && Word(Next(start, end), "BY")) start = Next(start, end) + 1;
      TRange r{start, end};
      if (word == "FROM") ParseItems(id, r);
      else if (word == "WHERE") blocks_[id].Clauses.push_back({TClause::Where, r});
      else if (word == "GROUP") blocks_[id].Clauses.push_back({TClause::GroupBy, r});
      else if (word == "HAVING") blocks_[id].Clauses.push_back({TClause::Having, r});
      else if (word == "ORDER") blocks_[id].Clauses.push_back({TClause::OrderBy, r});
    }
    blocks_[id].Clauses.insert(blocks_[id].Clauses.begin(), {TClause::Select, select});
    // Comes before Check because Walk needs AliasTokens and ORDER BY needs Aliases. The FROM items
    // are complete by now too, although the select list stands before them in the text.
    ReadSelectList(id, select);
    Check(id);
    return id;
  }

  void ParseUpdate(std::size_t b, std::size_t e) {
    int id = NewBlock(-1);
    std::size_t s = Next(b + 1, e);
    // Steps over OR and the word behind it, as in UPDATE OR IGNORE T, to reach the table.
    if (Word(s, "OR")) s = Next(Next(s + 1, e) + 1, e);
    std::vector<std::size_t> at = TopWords(s, e, {"SET", "FROM", "WHERE", "ORDER", "LIMIT", "RETURNING"});
    ParseItems(id, {s, at.empty() ? e : at.front()});
    for (std::size_t k = 0; k < at.size(); ++k) {
      TRange r{at[k] + 1, k + 1 < at.size() ? at[k + 1] : e};
      const std::string& word = t_[at[k]].Upper;
      // Walked like the other clauses, so its columns are resolved, but a "(+)" in it is refused
      // because the clause is not WHERE.
      if (word == "SET") blocks_[id].Clauses.push_back({TClause::Columns, r});
      else if (word == "FROM") ParseItems(id, r);
      else if (word == "WHERE") blocks_[id].Clauses.push_back({TClause::Where, r});
    }
    Check(id);
  }

  void ParseDelete(std::size_t b, std::size_t e) {
    int id = NewBlock(-1);
    std::vector<std::size_t> at = TopWords(b + 1, e, {"FROM", "WHERE", "ORDER", "LIMIT", "RETURNING"});
    for (std::size_t k = 0; k < at.size(); ++k) {
      TRange r{at[k] + 1, k + 1 < at.size() ? at[k + 1] : e};
      if (t_[at[k]].Upper == "FROM") ParseItems(id, r);
      else if (t_[at[k]].Upper == "WHERE") blocks_[id].Clauses.push_back({TClause::Where, r});
    }
    Check(id);
  }

  // INSERT INTO T [(columns)] VALUES ... | SELECT ...: the columns belong to T; a
  // SELECT is a query of its own.
  void ParseInsert(std::size_t b, std::size_t e) {
    std::vector<std::size_t> into = TopWords(b + 1, e, {"INTO"});
    // Without INTO nothing is parsed.
    if (into.empty()) return;
    int id = NewBlock(-1);
    std::vector<std::size_t> at = TopWords(into[0] + 1, e, {"VALUES", "SELECT", "DEFAULT"});
    std::size_t end = at.empty() ? e : at.front();
    std::size_t item = into[0] + 1, columns = kNone;
    // The last group before VALUES or SELECT is taken as the column list. In INSERT INTO T (A, B)
    // VALUES (1, 2) that is (A, B), and the item range holds only T.
    for (std::size_t i = item; i < end; i = Skip(i))
      if (Sym(i, '(')) columns = i;
    ParseItems(id, {item, columns == kNone ? end : columns});
    if (columns != kNone) blocks_[id].Clauses.push_back({TClause::Columns, {columns + 1, close_[columns]}});
    Check(id);
    if (at.empty()) return;
    // The parent is -1, so the columns of the SELECT are not looked up in the target table.
    if (t_[at.front()].Upper == "SELECT") ParseQuery(at.front(), e, -1);
    else Walk(NewBlock(-1), {at.front() + 1, e}, TClause::Columns, false);
  }

  // ---- FROM items and the select list

  void ParseItems(int id, TRange r) {
    for (TRange part : SplitAtCommas(r)) {
      if (part.Empty()) continue;
      TItem item;
      item.Text = part;
      std::size_t s = part.Begin, rest;
      if (IsSubSelect(s)) {
        // The sub-select gets the parent of this block, not the block itself, because a derived
        // table does not see the other items of the same FROM list.
        item.Derived = ParseQuery(Next(s + 1, close_[s]), close_[s], blocks_[id].Parent);
        rest = close_[s] + 1;
      } else if (Word(s) && !IsKeyword(t_[s].Upper)) {
        item.Table = t_[s].Upper;
        rest = s + 1;
        // Takes the last part of a dotted name: S.T gives table T.
        for (std::size_t dot = Next(rest, part.End); Sym(dot, '.') && Word(Next(dot + 1, part.End));
             dot = Next(rest, part.End)) {
          rest = Next(dot + 1, part.End);
          item.Table = t_[rest].Upper;
          ++rest;
        }
        item.Name = item.Table;
      } else {
        item.Opaque = true;
        rest = Skip(s);
      }
      ReadAlias(item, rest, part.End);
      blocks_[id].Items.push_back(std::move(item));
    }
  }

  // Sets the name that qualifies the item's columns. Anything left behind the alias other than
  // INDEXED or NOT makes the item opaque.
  void ReadAlias(TItem& item, std::size_t rest, std::size_t end) const {
    std::size_t n = Next(rest, end);
    if (Word(n, "AS")) n = Next(n + 1, end);
    if (Word(n) && !IsKeyword(t_[n].Upper)) {
      item.Name = t_[n].Upper;
      n = Next(n + 1, end);
    }
    if (n < end && !Word(n, "INDEXED") && !Word(n, "NOT")) item.Opaque = true;  // a form not read here
  }

  // Finds out what each select expression is called. SUM(V) S outputs S and A.K outputs K, while
  // an expression such as A + B without an alias has no name here and adds nothing.
  void ReadSelectList(int id, TRange r) {
    TBlock& block = blocks_[id];
    for (TRange part : SplitAtCommas(r)) {
      std::vector<std::size_t> s;
      // Skip leaves just the "(" of a group in `s`, so SUM(V) S becomes the three tokens SUM, (
      // and S.
      for (std::size_t i = part.Begin; i < part.End; i = Skip(i))
        if (t_[i].Kind != TKind::Space) s.push_back(i);
      while (!s.empty() && (Word(s.front(), "DISTINCT") || Word(s.front(), "ALL"))) s.erase(s.begin());
      if (s.empty()) continue;
      std::size_t last = s.back();
      if (s.size() >= 2 && IsAliasAfter(s[s.size() - 2], last)) {
        block.AliasTokens.insert(last);
        block.Aliases.insert(t_[last].Upper);
        block.Outputs.insert(t_[last].Upper);
      } else if (Sym(last, '*')) {
        // Set for both * and A.*; ItemHas then also looks through the FROM items of this block.
        block.Star = true;
      } else if (Word(last) && (s.size() == 1 || (s.size() == 3 && Sym(s[1], '.')))) {
        block.Outputs.insert(t_[last].Upper);
      }
    }
  }

  // Tells an alias from the last operand of an expression by the token before it. In "K X" and
  // "CASE ... END X" the X is an alias; in "K + X" the operator before it says no.
  bool IsAliasAfter(std::size_t prev, std::size_t last) const {
    if (!Word(last) || IsKeyword(t_[last].Upper) || StartsWithDigit(t_[last])) return false;
    if (Word(prev, "AS") || Sym(prev, '(') || t_[prev].Kind == TKind::Literal) return true;  // "(": a call's group
    if (!Word(prev)) return false;
    const std::string& w = t_[prev].Upper;
    return !IsKeyword(w) || IsOneOfWords(w, {"END", "NULL", "TRUE", "FALSE"});
  }

  // ---- columns

  bool ItemHas(int b, int k, const std::string& column) const {
    const TItem& item = blocks_[b].Items[k];
    if (item.Opaque) return false;
    if (item.Derived < 0) return has_(item.Table, column);
    const TBlock& d = blocks_[item.Derived];
    if (d.Outputs.count(column)) return true;
    // A star passes on the columns of the items below it, so the search goes down into nested
    // sub-selects.
    for (int j = 0; d.Star && j < static_cast<int>(d.Items.size()); ++j)
      if (ItemHas(item.Derived, j, column)) return true;
    return false;
  }

  // Finds the owner of a column and fills in ref.Block and ref.Item, or throws. The innermost
  // block that has the column wins, so an inner table hides an outer one.
  void Resolve(int id, TRef& ref, const std::string& qualifier) const {
    if (!qualifier.empty()) return ResolveQualified(id, ref, qualifier);
    // In ORDER BY a select alias comes before a table column of the same name. Item stays -1,
    // which exempts the reference from the grouping check.
    if (ref.Clause == TClause::OrderBy && blocks_[id].Aliases.count(ref.Column)) {
      ref.Block = id;
      return;
    }
    for (int b = id; b >= 0; b = blocks_[b].Parent) {
      std::vector<int> found;
      for (int k = 0; k < static_cast<int>(blocks_[b].Items.size()); ++k)
        if (ItemHas(b, k, ref.Column)) found.push_back(k);
      // Two hits in one block are an error at once; the enclosing blocks are not asked to decide.
      if (found.size() > 1)
        Fail(TOuterJoinRule::ColumnOfOneTable, "column " + ref.Column + " is in " + blocks_[b].Items[found[0]].Name +
                                                   " and in " + blocks_[b].Items[found[1]].Name);
      if (found.size() == 1) {
        ref.Block = b;
        ref.Item = found[0];
        return;
      }
    }
    Fail(TOuterJoinRule::ColumnOfOneTable, "column " + ref.Column + " is in no table of the FROM list");
  }

  void ResolveQualified(int id, TRef& ref, const std::string& qualifier) const {
    for (int b = id; b >= 0; b = blocks_[b].Parent)
      for (int k = 0; k < static_cast<int>(blocks_[b].Items.size()); ++k) {
        const TItem& item = blocks_[b].Items[k];
        if (item.Name != qualifier) continue;
        // Q.* names no single column and an opaque item has no known ones, so in both cases the
        // qualifier alone is enough.
        if (!item.Opaque && ref.Column != "*" && !ItemHas(b, k, ref.Column))
          Fail(TOuterJoinRule::ColumnOfOneTable, qualifier + " has no column " + ref.Column);
        ref.Block = b;
        ref.Item = k;
        return;
      }
    Fail(TOuterJoinRule::ColumnOfOneTable, "no table " + qualifier + " in the FROM list of " + qualifier + "." +
                                               ref.Column);
  }

  // Records the column references of `r` in block `id`; sub-selects become blocks of
  // their own. With `check` false only sub-selects are looked for.
  void Walk(int id, TRange r, TClause clause, bool check) {
    std::vector<std::size_t> sums;  // closing parentheses of open aggregate calls
    for (std::size_t i = r.Begin; i < r.End && i < t_.size(); ++i) {
      while (!sums.empty() && sums.back() < i) sums.pop_back();
      // ReadRef takes the mark behind a column together with the column, so one met here follows
      // something else. It is passed over unclaimed, and Run refuses it.
      if (IsMark(i)) {
        i = close_[i];
        continue;
      }
      if (IsSubSelect(i)) {
        // Here the parent is this block, so a sub-select in an expression may use the columns
        // around it. It is parsed and checked in full before the walk goes on.
        ParseQuery(Next(i + 1, close_[i]), close_[i], id);
        i = close_[i];
        continue;
      }
      if (!check || !Word(i) || blocks_[id].AliasTokens.count(i)) continue;
      const TSqlToken& tok = t_[i];
      std::size_t n = Next(i + 1, r.End);
      if (IsKeyword(tok.Upper)) {
        // The word behind AS or COLLATE is a type or collation name, as in CAST(K AS INTEGER), and
        // not a column.
        if ((tok.Upper == "AS" || tok.Upper == "COLLATE") && Word(n)) i = n;
        continue;
      }
      if (StartsWithDigit(tok)) {  // a number, its decimals too
        if (Sym(n, '.') && Word(Next(n + 1, r.End))) i = Next(n + 1, r.End);
        continue;
      }
      std::size_t p = Prev(i, r.Begin);
      // Covers $name, :name and @name; such names belong to no table and would otherwise fail in
      // Resolve.
      bool parameter = tok.Text[0] == '$' || (p != kNone && (Sym(p, ':') || Sym(p, '@') || Sym(p, '?')));
      // In X'0A' the literal follows directly, without a space, which tells the prefix from a
      // column called X.
      bool blob = (tok.Upper == "X") && i + 1 < t_.size() && t_[i + 1].Kind == TKind::Literal;
      if (parameter || blob) continue;
      // K(+) is a column with a mark, not a call of K, hence the test for a mark. The arguments of
      // a real call are walked by the next steps of the loop.
      if (Sym(n, '(') && !IsMark(n)) {
        if (IsAggregate(tok.Upper) && (clause == TClause::Select || clause == TClause::Having)) {
          sums.push_back(close_[n]);
          blocks_[id].Aggregates = true;
        }
        continue;  // a function
      }
      i = ReadRef(id, i, r.End, clause, !sums.empty());
    }
  }

  // A column at `i` (bare, Q.C or S.Q.C) with its mark; the last index it took.
  std::size_t ReadRef(int id, std::size_t i, std::size_t end, TClause clause, bool summed) {
    std::string qualifier;
    std::size_t column = i;
    // Moves one part to the right at each dot and keeps only the part before the column: S.Q.C
    // gives qualifier Q and column C, and S is dropped.
    for (std::size_t dot = Next(column + 1, end); Word(column) && Sym(dot, '.'); dot = Next(column + 1, end)) {
      std::size_t n = Next(dot + 1, end);
      if (!Word(n) && !Sym(n, '*')) break;
      qualifier = t_[column].Upper;
      column = n;
    }
    TRef ref;
    ref.Pos = column;
    ref.Column = Sym(column, '*') ? std::string("*") : t_[column].Upper;
    ref.Clause = clause;
    ref.Summed = summed;
    std::size_t last = column;
    std::size_t n = Next(column + 1, end);
    if (IsMark(n)) {
      ref.Mark = {n, close_[n] + 1};
      last = close_[n];
      // A mark decides how tables are joined, which only a WHERE condition can say.
      if (clause != TClause::Where)
        Fail(TOuterJoinRule::MarkBesideEquality, "\"(+)\" outside the WHERE part, after " + ref.Column);
      marks_[n] = true;
    }
    Resolve(id, ref, qualifier);
    // Stored under the block being walked, even when Resolve found the owner in an enclosing one.
    blocks_[id].Refs.push_back(std::move(ref));
    return last;
  }

  // ---- the rules of a block

  void Check(int id) {
    // A copy, because Walk adds blocks and references to blocks_ while the loop runs.
    std::vector<std::pair<TClause, TRange>> clauses = blocks_[id].Clauses;
    // CheckMarks and CheckGrouping read Refs, so all clauses must be walked before either of them
    // starts.
    for (const auto& [clause, range] : clauses) Walk(id, range, clause, true);
    for (const auto& [clause, range] : clauses)
      if (clause == TClause::Where) CheckMarks(id, range);
    CheckGrouping(id);
  }

  // Breaks a condition into its AND parts, going into parentheses that enclose a whole part. (A.K
  // = B.K(+) AND B.L = 1) gives two leaves. Leaves are trimmed, so the spaces around them survive
  // the edit.
  void SplitConjuncts(TRange r, std::vector<TRange>& out) const {
    r = Trim(r);
    if (r.Empty()) return;
    // The closing parenthesis must be the last token of the part, otherwise (A) = (B) would lose
    // its outer pair as well.
    if (Sym(r.Begin, '(') && close_[r.Begin] == r.End - 1 && !IsSubSelect(r.Begin) && !IsMark(r.Begin))
      return SplitConjuncts({r.Begin + 1, r.End - 1}, out);
    std::vector<TRange> parts;
    std::size_t start = r.Begin;
    bool between = false;
    for (std::size_t i = r.Begin; i < r.End; i = Skip(i)) {
      if (Word(i, "BETWEEN")) between = true;
      if (!Word(i, "AND")) continue;
      // The first AND behind BETWEEN belongs to it: A BETWEEN 1 AND 5 AND B = C is split only at
      // the second AND.
      if (between) {
        between = false;
        continue;
      }
      parts.push_back({start, i});
      start = i + 1;
    }
    if (parts.empty()) return out.push_back(r);
    parts.push_back({start, r.End});
    for (TRange part : parts) SplitConjuncts(part, out);
  }

  // Looks into ordinary parentheses, so it finds the OR in NOT (A OR B), but passes over
  // sub-selects, whose words are not part of this condition.
  bool HasWord(TRange r, const char* word) const {
    for (std::size_t i = r.Begin; i < r.End; i = IsSubSelect(i) ? close_[i] + 1 : i + 1)
      if (Word(i, word)) return true;
    return false;
  }

  // The "=" of a condition that is one equality; kNone for any other condition.
  std::size_t SingleEquality(TRange r) const {
    std::size_t eq = kNone;
    for (std::size_t i = r.Begin; i < r.End; i = Skip(i)) {
      if (Word(i) && IsComparisonWord(t_[i].Upper)) return kNone;
      // Rejects <=, >=, <> and != as well, since each contains one of these characters.
      if (Sym(i, '<') || Sym(i, '>') || Sym(i, '!')) return kNone;
      if (!Sym(i, '=')) continue;
      // A second "=" means more than one equality; the spelling "==" is refused in the same way.
      if (eq != kNone || Sym(i + 1, '=')) return kNone;
      eq = i;
    }
    return eq;
  }

  // Counts only items of block `id` itself. Constants and columns of an enclosing query add
  // nothing, so the result can be empty.
  std::set<int> TablesIn(int id, TRange r) const {
    std::set<int> tables;
    for (const TRef& ref : blocks_[id].Refs)
      if (ref.Clause == TClause::Where && r.Holds(ref.Pos) && ref.Block == id && ref.Item >= 0) tables.insert(ref.Item);
    return tables;
  }

  void CheckMarks(int id, TRange where) {
    std::vector<TRange> leaves;
    SplitConjuncts(where, leaves);
    std::map<int, TChild> children;
    for (TRange leaf : leaves) TieCondition(id, leaf, children);
    // Without marked conditions the FROM list stays a comma list.
    if (children.empty()) return;
    CheckTies(id, children);
    // The FROM edit spans from the first item to the last, and in an UPDATE with FROM that span
    // would take in the SET part.
    if (!blocks_[id].Query) Fail(TOuterJoinRule::TiedToOneTable, "an outer join belongs to a query");
    AddJoinEdits(id, children);
  }

  // A condition with marks: the outer-joined table it names and the one it ties it to.
  void TieCondition(int id, TRange leaf, std::map<int, TChild>& children) const {
    std::vector<const TRef*> marked;
    for (const TRef& ref : blocks_[id].Refs)
      if (ref.Clause == TClause::Where && leaf.Holds(ref.Pos) && !ref.Mark.Empty()) marked.push_back(&ref);
    if (marked.empty()) return;
    std::string text = Text(leaf);
    if (HasWord(leaf, "OR")) Fail(TOuterJoinRule::NoMarkUnderOr, text);
    std::size_t eq = SingleEquality(leaf);
    if (eq == kNone) Fail(TOuterJoinRule::MarkBesideEquality, text + " is not an equality");
    TRange left{leaf.Begin, eq}, right{eq + 1, leaf.End};
    bool onLeft = false, onRight = false;
    for (const TRef* ref : marked) {
      // The marked column comes from an enclosing query, whose FROM list cannot be joined from
      // here.
      if (ref->Block != id) Fail(TOuterJoinRule::TiedToOneTable, text + " marks a table of another FROM list");
      (left.Holds(ref->Pos) ? onLeft : onRight) = true;
    }
    if (onLeft && onRight) Fail(TOuterJoinRule::MarkBesideEquality, text + " has \"(+)\" on both sides");
    // For A.K = B.K(+) the mark is on the right, so `side` is {B} and `other` is {A}.
    std::set<int> side = TablesIn(id, onLeft ? left : right), other = TablesIn(id, onLeft ? right : left);
    if (side.size() != 1) Fail(TOuterJoinRule::MarkBesideEquality, text + ": the marked side names several tables");
    int child = *side.begin();
    if (other.size() > 1) Fail(TOuterJoinRule::TiedToOneTable, text + " ties " + ItemName(id, child) + " to two tables");
    if (other.count(child)) Fail(TOuterJoinRule::TiedToOneTable, text + " ties " + ItemName(id, child) + " to itself");
    children[child].Conditions.push_back(leaf);
    // A condition such as B.S(+) = 1 names no partner. It still goes to the ON of B, but another
    // condition has to tie B to a table.
    if (!other.empty()) children[child].Parents.insert(*other.begin());
  }

  std::string ItemName(int id, int k) const { return blocks_[id].Items[k].Name; }

  // Makes sure each outer-joined item has exactly one partner and that following partners never
  // leads back. AddJoinEdits depends on both: on the first to read the partner, on the second to
  // finish its loop.
  void CheckTies(int id, const std::map<int, TChild>& children) const {
    for (const auto& [child, c] : children) {
      if (c.Parents.empty()) Fail(TOuterJoinRule::TiedToOneTable, ItemName(id, child) + " is tied to no other table");
      if (c.Parents.size() > 1)
        Fail(TOuterJoinRule::TiedToOneTable, ItemName(id, child) + " is tied to " + ItemName(id, *c.Parents.begin()) +
                                                 " and to " + ItemName(id, *c.Parents.rbegin()));
    }
    for (const auto& [child, c] : children) {
      int at = child;
      // Follows the partners upward. The bound stops a walk that runs into a ring without `child`
      // in it; that ring is found when one of its own members is the start.
      for (std::size_t steps = 0; steps <= children.size(); ++steps) {
        auto it = children.find(at);
        if (it == children.end()) break;
        at = *it->second.Parents.begin();
        if (at == child)
          Fail(TOuterJoinRule::TiedToOneTable, ItemName(id, child) + " and " + ItemName(id, *c.Parents.begin()) +
                                                   " are outer-joined to each other");
      }
    }
  }

  void CheckGrouping(int id) const {
    const TBlock& block = blocks_[id];
    // An aggregate makes the query grouped even without GROUP BY: SELECT K, SUM(V) FROM T fails on
    // K.
    bool grouped = block.Aggregates;
    std::set<std::pair<int, std::string>> groupedColumns;
    for (const auto& [clause, range] : block.Clauses)
      if (clause == TClause::GroupBy && !Trim(range).Empty()) grouped = true;
    if (!grouped) return;
    // The key is the resolved item and column, so K in the select list matches T.K in GROUP BY.
    for (const TRef& ref : block.Refs)
      if (ref.Clause == TClause::GroupBy && ref.Block == id) groupedColumns.insert({ref.Item, ref.Column});
    for (const TRef& ref : block.Refs) {
      bool shown = ref.Clause == TClause::Select || ref.Clause == TClause::Having || ref.Clause == TClause::OrderBy;
      // A column of an enclosing query is constant for one run of this block, so it needs no
      // grouping. Aliases have Item -1, and Q.* is not checked.
      if (!shown || ref.Summed || ref.Block != id || ref.Item < 0 || ref.Column == "*") continue;
      if (!groupedColumns.count({ref.Item, ref.Column}))
        Fail(TOuterJoinRule::NonSummedGrouped, "column " + ref.Column + " is neither grouped nor summed");
    }
  }

  // ---- the rewrite

  // FROM A, B, C WHERE A.K = B.K(+) AND B.L = C.L(+)  becomes
  // FROM A LEFT JOIN B ON A.K = B.K LEFT JOIN C ON B.L = C.L WHERE 1=1 AND 1=1;
  // the other tables keep their order, each outer-joined one after its partner.
  void AddJoinEdits(int id, const std::map<int, TChild>& children) {
    const TBlock& block = blocks_[id];
    std::vector<int> order;
    std::vector<bool> placed(block.Items.size(), false);
    // Each pass places the items whose partner is already placed. For FROM C, B, A with A.K =
    // B.K(+) AND B.L = C.L(+) the passes place A, then B, then C. It ends because CheckTies has
    // ruled out rings.
    while (order.size() < block.Items.size())
      for (int k = 0; k < static_cast<int>(block.Items.size()); ++k) {
        auto child = children.find(k);
        if (placed[k] || (child != children.end() && !placed[*child->second.Parents.begin()])) continue;
        placed[k] = true;
        order.push_back(k);
      }
    for (const auto& [child, c] : children)
      for (TRange leaf : c.Conditions) {
        // The condition moves to ON, and 1=1 keeps the ANDs and parentheses around it valid.
        edits_[leaf.Begin] = {leaf.End, [] { return std::string("1=1"); }};
        // A separate edit inside the leaf removes the mark. It takes effect when JoinedFrom
        // renders the condition for the ON part.
        for (const TRef& ref : block.Refs)
          if (!ref.Mark.Empty() && leaf.Holds(ref.Pos)) edits_[ref.Mark.Begin] = {ref.Mark.End, [] { return std::string(); }};
      }
    // Replaces the whole FROM list at once. `order` and `children` are captured by value because
    // the text is made after this call has returned.
    edits_[block.Items.front().Text.Begin] = {block.Items.back().Text.End, [this, id, order, children] {
                                                return JoinedFrom(id, order, children);
                                              }};
  }

  std::string JoinedFrom(int id, const std::vector<int>& order, const std::map<int, TChild>& children) const {
    const TBlock& block = blocks_[id];
    std::string out;
    for (int k : order) {
      auto child = children.find(k);
      // Goes through Render, so that a sub-select used as an item gets its own rewrite.
      std::string item = Render(block.Items[k].Text.Begin, block.Items[k].Text.End);
      // The first item is never an outer-joined one, since its partner would have to stand before
      // it.
      if (out.empty()) out = item;
      else if (child == children.end()) out += ", " + item;
      else {
        out += " LEFT JOIN " + item + " ON ";
        for (std::size_t c = 0; c < child->second.Conditions.size(); ++c) {
          TRange leaf = child->second.Conditions[c];
          // Several conditions for one table keep their WHERE order: A.K = B.K(+) AND B.S(+) = 1
          // gives ON A.K = B.K AND B.S = 1.
          out += (c ? " AND " : "") + Render(leaf.Begin, leaf.End);
        }
      }
    }
    return out;
  }

  // The text of [b, e) with the edits inside it; an edit of exactly [b, e) is the
  // caller's own and stays out.
  std::string Render(std::size_t b, std::size_t e) const {
    std::string out;
    for (std::size_t i = b; i < e;) {
      auto it = edits_.find(i);
      // Without these tests a text would ask for itself without end. The edit of a leaf covers
      // exactly [b, e); the FROM edit starts with the first item but ends behind it, and the
      // comparison with `e` keeps it out.
      if (it != edits_.end() && it->second.End <= e && !(i == b && it->second.End == e)) {
        out += it->second.Text();
        // Continues behind the replaced tokens, so smaller edits inside them act only if the
        // edit's own text renders that range.
        i = it->second.End;
      } else {
        out += t_[i++].Text;
      }
    }
    return out;
  }

  std::string_view sql_;
  // A reference to the caller's function, which has to outlive the checker.
  const THasColumn& has_;
  std::vector<TSqlToken> t_;
  std::vector<std::size_t> close_;
  // Run treats an entry that is still false after parsing as an error.
  std::map<std::size_t, bool> marks_;  // "(" of each "(+)": claimed by a column
  // Blocks refer to each other by index, and a deque keeps references to existing blocks valid
  // when one is added.
  std::deque<TBlock> blocks_;
  std::map<std::size_t, TEdit> edits_;
};

}  // namespace

EOuterJoinRule::EOuterJoinRule(TOuterJoinRule rule, const std::string& detail)
    : Exception(std::string("SQL dialect 1: ") + OuterJoinRuleText(rule) + " (" + detail + ")"), rule_(rule) {}

const char* OuterJoinRuleText(TOuterJoinRule rule) { return kRuleTexts[static_cast<int>(rule)]; }

// Returns the rewritten text, or the given text when there is nothing to rewrite; throws
// EOuterJoinRule on the first broken rule.
std::string RewriteOuterJoinMarks(std::string_view sql, const THasColumn& hasColumn) {
  return TChecker(sql, hasColumn).Run();
}

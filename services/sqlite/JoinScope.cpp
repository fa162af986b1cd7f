/*
 * Rebuilds an SQL text token by token and inserts a qualifier before bare ON columns that several
 * FROM items have but only one of those joined so far has. TScopeParser makes one pass over the
 * tokens and yields a TRegion per SELECT, holding its FROM items and the token ranges of its ON
 * conditions. QualifyJoinColumns then tests the tokens in those ranges with IsBareColumn and asks
 * ScopeOf for the alias. That choice needs the finished region, because a table joined later can
 * be what makes a name ambiguous. If no prefix is found, the input text is returned as it was.
 */
#include "services/sqlite/JoinScope.h"

#include <vector>

#include "services/sqlite/SqlTokens.h"

namespace {

using TKind = TSqlTokenKind;
using TToken = TSqlToken;

// Besides ending an ON condition, these words end the item list, so that a comma after them does
// not start another item.
bool EndsOn(const std::string& w) {
  return IsOneOfWords(w, {"LEFT", "RIGHT", "INNER", "JOIN", "CROSS", "FULL", "NATURAL", "WHERE", "GROUP", "ORDER",
                     "HAVING", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"});
}

bool IsNotAlias(const std::string& w) {
  return EndsOn(w) || IsOneOfWords(w, {"ON", "OUTER", "USING", "AS", "SET", "VALUES", "INDEXED", "NOT"});
}

bool IsOperatorWord(const std::string& w) {
  return IsOneOfWords(w, {"AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN", "EXISTS", "CASE", "WHEN", "THEN",
                     "ELSE", "END", "ESCAPE", "COLLATE", "GLOB", "REGEXP", "MATCH", "TRUE", "FALSE", "CAST", "AS",
                     "SELECT", "DISTINCT"});
}

struct TItem {
  std::string Table, Alias;
};

struct TOnRange {
  std::size_t Begin, End;  // token indexes
  // The table joined by this very ON counts too: in FROM A JOIN T X ON ... JOIN T Y ON ... the
  // first range has 2 of 3 items in scope.
  std::size_t InScope;     // items joined so far
};

// One SELECT (the statement or a sub-select in parentheses).
struct TRegion {
  std::vector<TItem> Items;
  std::vector<TOnRange> Ons;
  int Depth = 0;  // parentheses open inside the region
  // Item waits for a table name, AfterItem has read one, On is inside a condition. A comma starts
  // a new item only in AfterItem, so the commas of a select list are passed over.
  enum { None, Item, AfterItem, On } State = None;
  std::size_t OnBegin = 0;
};

class TScopeParser {
 public:
  explicit TScopeParser(std::vector<TToken>& tokens) : t_(tokens) {}

  std::vector<TRegion> Parse() {
    open_.push_back(0);
    regions_.emplace_back();
    // ReadItem moves i_ to the last token it used, and the loop's increment then goes on behind
    // it.
    for (i_ = 0; i_ < t_.size(); ++i_) Step();
    while (!open_.empty()) CloseRegion(t_.size());
    return std::move(done_);
  }

 private:
  TRegion& Current() { return regions_[open_.back()]; }

  std::size_t NextSolid(std::size_t from) const {
    while (from < t_.size() && t_[from].Kind == TKind::Space) ++from;
    return from;
  }

  void CloseRegion(std::size_t at) {
    TRegion& r = Current();
    // A condition still open at the closing parenthesis or at the end of the tokens ends here.
    if (r.State == TRegion::On) r.Ons.push_back({r.OnBegin, at, r.Items.size()});
    done_.push_back(std::move(r));
    // Regions close in the reverse order of their opening, so the current one is the last of
    // regions_ and the indexes left in open_ stay right.
    regions_.pop_back();
    open_.pop_back();
  }

  void Step() {
    const TToken& tok = t_[i_];
    if (tok.Kind == TKind::Symbol && tok.Text == "(") return OpenParen();
    if (tok.Kind == TKind::Symbol && tok.Text == ")") return CloseParen();
    TRegion& r = Current();
    // Words inside a call or a list do not change the clause; a nested SELECT has a region of its
    // own that starts at depth 0.
    if (r.Depth > 0) return;
    if (tok.Kind == TKind::Symbol && tok.Text == "," && r.State == TRegion::AfterItem) r.State = TRegion::Item;
    if (tok.Kind != TKind::Word) return;
    // The range is stored before the next table is read, otherwise InScope would count that table
    // too.
    if (r.State == TRegion::On && EndsOn(tok.Upper)) {
      r.Ons.push_back({r.OnBegin, i_, r.Items.size()});
      r.State = TRegion::None;
    }
    if (tok.Upper == "FROM" || tok.Upper == "JOIN") r.State = TRegion::Item;
    else if (tok.Upper == "ON" && r.State == TRegion::AfterItem) {
      r.State = TRegion::On;
      r.OnBegin = i_ + 1;
    } else if (r.State == TRegion::Item) ReadItem(r);
    else if (r.State == TRegion::AfterItem && EndsOn(tok.Upper)) r.State = TRegion::None;
  }

  // A table name (the last part of a dotted name), then an optional alias.
  void ReadItem(TRegion& r) {
    std::string table = t_[i_].Upper;
    for (std::size_t n = NextSolid(i_ + 1); n + 1 < t_.size() && t_[n].Text == "."; n = NextSolid(i_ + 1)) {
      i_ = NextSolid(n + 1);
      if (i_ >= t_.size() || t_[i_].Kind != TKind::Word) return;
      table = t_[i_].Upper;
    }
    // "rmata r" gives table RMATA and alias r as written; without an alias the upper-case table
    // name qualifies.
    std::string alias = table;
    std::size_t n = NextSolid(i_ + 1);
    if (n < t_.size() && t_[n].Upper == "AS") n = NextSolid(n + 1);
    if (n < t_.size() && t_[n].Kind == TKind::Word && !IsNotAlias(t_[n].Upper)) {
      alias = std::string(t_[n].Text);
      i_ = n;
    }
    r.Items.push_back({table, alias});
    r.State = TRegion::AfterItem;
  }

  void OpenParen() {
    std::size_t n = NextSolid(i_ + 1);
    bool select = n < t_.size() && (t_[n].Upper == "SELECT" || t_[n].Upper == "WITH");
    if (!select) {
      ++Current().Depth;
      return;
    }
    regions_.emplace_back();
    open_.push_back(regions_.size() - 1);
  }

  void CloseParen() {
    if (Current().Depth > 0) {
      --Current().Depth;
      return;
    }
    // A stray ")" does not close the outermost region; Parse does that at the end.
    if (open_.size() > 1) CloseRegion(i_);
  }

  std::vector<TToken>& t_;
  std::size_t i_ = 0;
  std::vector<TRegion> regions_;
  std::vector<std::size_t> open_;
  std::vector<TRegion> done_;
};

bool IsBareColumn(const std::vector<TToken>& t, std::size_t i) {
  if (t[i].Kind != TKind::Word || IsOperatorWord(t[i].Upper)) return false;
  unsigned char first = static_cast<unsigned char>(t[i].Text[0]);
  if (first >= '0' && first <= '9') return false;
  std::size_t prev = i, next = i + 1;
  while (prev > 0 && t[prev - 1].Kind == TKind::Space) --prev;
  while (next < t.size() && t[next].Kind == TKind::Space) ++next;
  bool dotBefore = prev > 0 && t[prev - 1].Text == ".";
  bool after = next < t.size() && (t[next].Text == "." || t[next].Text == "(");
  // Both parts of X.K1 fail this test, and so does a function name before its parenthesis.
  return !dotBefore && !after;
}

// The alias to put in front of the column, '' when it stays as written.
std::string ScopeOf(const TRegion& r, const TOnRange& on, const TToken& column, const THasColumn& hasColumn) {
  int total = 0, inScope = 0;
  std::string alias;
  for (std::size_t k = 0; k < r.Items.size(); ++k) {
    if (!hasColumn(r.Items[k].Table, column.Upper)) continue;
    ++total;
    if (k < on.InScope) {
      ++inScope;
      alias = r.Items[k].Alias;
    }
  }
  // With items A, T X and T Y and K1 only in T, the first ON counts total 2 and inScope 1 and
  // gives X. In the second ON inScope is 2, so the name stays bare.
  return total > 1 && inScope == 1 ? alias : std::string();
}

}  // namespace

std::string QualifyJoinColumns(std::string_view sql, const THasColumn& hasColumn) {
  std::vector<TToken> tokens = TokenizeSql(sql);
  std::vector<std::string> prefix(tokens.size());
  bool changed = false;
  for (const TRegion& r : TScopeParser(tokens).Parse())
    for (const TOnRange& on : r.Ons)
      for (std::size_t i = on.Begin; i < on.End; ++i)
        if (IsBareColumn(tokens, i)) {
          prefix[i] = ScopeOf(r, on, tokens[i], hasColumn);
          changed = changed || !prefix[i].empty();
        }
  if (!changed) return std::string(sql);
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!prefix[i].empty()) out += prefix[i] + ".";
    out += tokens[i].Text;
  }
  return out;
}

/*
 * Cuts SQL text into a gapless run of tokens in one pass. TokenizeSql picks a kind and an end from
 * the byte at the current position, and the next token starts where that one ended. Token texts
 * are views into the caller's buffer, which must outlive them.
 */
#include "services/sqlite/SqlTokens.h"

#include "platform/text/Dbcs.h"

namespace {

// Takes the byte as unsigned, since a plain char of 0x80 or more may be negative and would fail
// the last test.
bool IsWordByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c >= 0x80;
}

// `pos` must be at the opening quote. An unclosed literal runs to the end of the text, and 'it''s'
// comes out as two Literal tokens.
std::size_t LiteralEnd(std::string_view sql, std::size_t pos) {
  char close = sql[pos] == '[' ? ']' : sql[pos];
  std::size_t end = DbcsFind(sql, std::string_view(&close, 1), pos + 1);
  return end == std::string_view::npos ? sql.size() : end + 1;
}

// "-- ..." up to the line's end, "/* ... */" up to its close; npos when `pos` starts none.
std::size_t CommentEnd(std::string_view sql, std::size_t pos) {
  std::string_view rest = sql.substr(pos);
  if (rest.starts_with("--")) {
    std::size_t end = DbcsFind(sql, "\n", pos);
    return end == std::string_view::npos ? sql.size() : end + 1;
  }
  if (rest.starts_with("/*")) {
    std::size_t end = DbcsFind(sql, "*/", pos + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<TSqlToken> TokenizeSql(std::string_view sql) {
  std::vector<TSqlToken> tokens;
  std::size_t pos = 0;
  while (pos < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[pos]);
    std::size_t end = pos + DbcsCharLen(sql, pos);
    TSqlTokenKind kind = TSqlTokenKind::Symbol;
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      kind = TSqlTokenKind::Literal;
      end = LiteralEnd(sql, pos);
    } else if (std::size_t comment = CommentEnd(sql, pos); comment != std::string_view::npos) {
      kind = TSqlTokenKind::Space;
      end = comment;
    } else if (c <= ' ') {
      kind = TSqlTokenKind::Space;
      while (end < sql.size() && static_cast<unsigned char>(sql[end]) <= ' ') ++end;
    } else if (IsWordByte(c)) {
      kind = TSqlTokenKind::Word;
      while (end < sql.size() && IsWordByte(static_cast<unsigned char>(sql[end]))) end += DbcsCharLen(sql, end);
    }
    std::string_view text = sql.substr(pos, end - pos);
    tokens.push_back({kind, text, kind == TSqlTokenKind::Word ? DbcsUpper(text) : std::string()});
    pos = end;
  }
  return tokens;
}

// `upper` must be in upper case already. A quoted name does not match, being a Literal.
bool IsSqlWord(const TSqlToken& token, const char* upper) {
  return token.Kind == TSqlTokenKind::Word && token.Upper == upper;
}

bool IsSqlSymbol(const TSqlToken& token, char symbol) {
  return token.Kind == TSqlTokenKind::Symbol && token.Text.size() == 1 && token.Text[0] == symbol;
}

bool IsOneOfWords(const std::string& upper, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (upper == w) return true;
  return false;
}

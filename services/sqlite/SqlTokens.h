#pragma once
// SQL text cut into tokens for the server's own passes over client statements. The
// tokens' texts put together give the statement back byte for byte.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum class TSqlTokenKind { Word, Literal, Space, Symbol };

struct TSqlToken {
  TSqlTokenKind Kind;
  std::string_view Text;
  std::string Upper;  // words only
};

// Words are names, keywords and numbers (letters, digits, "_", "$" and double-byte
// characters); literals are quoted texts and quoted names; blanks and comments are
// spaces; every other byte is a symbol of its own.
std::vector<TSqlToken> TokenizeSql(std::string_view sql);

bool IsSqlWord(const TSqlToken& token, const char* upper);
bool IsSqlSymbol(const TSqlToken& token, char symbol);
// `upper` (a word in upper case) is one of `words`.
bool IsOneOfWords(const std::string& upper, std::initializer_list<const char*> words);

/*
 * Rewrites and checks SQL text without parsing it. ResolveTablePrefix copies the text piece by
 * piece and steps over single-quoted literals; IsPlainIdentifier is a separate ASCII-only test.
 */
#include "services/sqlite/SqlText.h"

#include "platform/text/Dbcs.h"

std::string ResolveTablePrefix(std::string_view sql, std::string_view prefix) {
  std::string out;
  out.reserve(sql.size());
  std::size_t pos = 0;
  while (pos < sql.size()) {
    std::size_t hit = DbcsFindAny(sql, "'$", pos);
    if (hit == std::string_view::npos) break;
    if (sql[hit] == '\'') {  // copy the literal up to its closing quote unchanged
      // A doubled quote needs no case of its own: 'it''s $$' is taken as two adjoining literals,
      // so the mark in the second one is still copied unchanged.
      std::size_t close = DbcsFind(sql, "'", hit + 1);
      std::size_t end = close == std::string_view::npos ? sql.size() : close + 1;
      out.append(sql.substr(pos, end - pos));
      pos = end;
    } else if (hit + 1 < sql.size() && sql[hit + 1] == '$') {
      out.append(sql.substr(pos, hit - pos)).append(prefix);
      pos = hit + 2;
    } else {
      out.append(sql.substr(pos, hit + 1 - pos));
      pos = hit + 1;
    }
  }
  out.append(sql.substr(pos));
  return out;
}

bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

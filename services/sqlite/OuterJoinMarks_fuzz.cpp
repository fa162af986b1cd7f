// The dialect-1 checker on any bytes: it either refuses with the rule broken or gives
// a statement without "(+)" marks, and one without marks comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/sqlite/OuterJoinMarks.h"
#include "services/sqlite/SqlTokens.h"

namespace {

bool HasMark(const std::string& sql) {
  std::vector<TSqlToken> t = TokenizeSql(sql);
  std::vector<std::size_t> solid;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].Kind != TSqlTokenKind::Space) solid.push_back(i);
  for (std::size_t k = 0; k + 2 < solid.size(); ++k)
    if (IsSqlSymbol(t[solid[k]], '(') && IsSqlSymbol(t[solid[k + 1]], '+') && IsSqlSymbol(t[solid[k + 2]], ')'))
      return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string sql(reinterpret_cast<const char*>(data), size);
  // Columns are named by their table's last two letters (RMATA: TA001, ...).
  auto hasColumn = [](std::string_view table, std::string_view column) {
    return table.size() >= 2 && column.size() > 2 && column.substr(0, 2) == table.substr(table.size() - 2);
  };
  try {
    std::string out = RewriteOuterJoinMarks(sql, hasColumn);
    if (HasMark(out)) std::abort();
    if (!HasMark(sql) && out != sql) std::abort();
  } catch (const EOuterJoinRule&) {
  }
  return 0;
}

// The server's handling of client SQL text: "$$" resolution and join scoping on any
// bytes. Resolving with an empty prefix never lengthens the text, and scoping only
// inserts qualifiers, so the text never shrinks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/sqlite/JoinScope.h"
#include "services/sqlite/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string sql(reinterpret_cast<const char*>(data), size);
  std::string resolved = ResolveTablePrefix(sql, "");
  if (resolved.size() > sql.size()) std::abort();
  std::string scoped = QualifyJoinColumns(resolved, [](std::string_view table, std::string_view column) {
    return !table.empty() && !column.empty() && (column.back() == '1' || table.front() == column.front());
  });
  if (scoped.size() < resolved.size()) std::abort();
  return 0;
}

/*
 * Looks up the login name in the password database and falls back to environment settings when
 * that gives none.
 */
#include "platform/sys/UserName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string NameFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry returns 0 with found left null.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return {};
  return found->pw_name;
}

}  // namespace

std::string GetUserName() {
  std::string name = NameFromPasswordDatabase();
  for (const char* setting : {"USER", "LOGNAME"}) {
    if (!name.empty()) break;
    if (const char* value = std::getenv(setting)) name = value;
  }
  return name;
}

// Cache of UTF-8 literals converted to code page 936. Entries are never removed, so
// the returned references stay valid for the life of the program.
#include "platform/text/Gb.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/text/CodePage.h"

namespace {

struct Hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct GbCache {
  std::shared_mutex mutex;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> map;  // nodes never move
};

GbCache& Cache() {
  static GbCache* cache = new GbCache;  // never destroyed: usable from static destructors
  return *cache;
}

}  // namespace

const std::string& Gb(std::string_view utf8) {
  GbCache& cache = Cache();
  {
    std::shared_lock lock(cache.mutex);
    auto it = cache.map.find(utf8);
    if (it != cache.map.end()) return it->second;
  }
  std::string converted = Utf8ToCP(utf8, cp::GB2312);
  std::unique_lock lock(cache.mutex);
  auto it = cache.map.find(utf8);
  if (it != cache.map.end()) return it->second;
  return cache.map.emplace(std::string(utf8), std::move(converted)).first->second;
}

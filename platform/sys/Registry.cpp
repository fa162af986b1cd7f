/*
 * Answers registry queries from a text file that OpenKeyReadOnly and KeyExists read and parse anew
 * on each call. ReadSections turns the lines into sections in file order, and NamesKey compares
 * their normalised keys with the full key that FullPath builds from the root, the open key and the
 * argument. A successful opening copies the key's values into values_, from which ValueExists and
 * ReadString answer without touching the file. Searches go through the Dbcs functions because the
 * second byte of a character can equal "\".
 */
#include "platform/sys/Registry.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// A static inside a function is built on first use, so an override can be set at any point of
// program start.
std::string& RegistryFileOverride() {
  static std::string path;
  return path;
}

std::string RegistryFile() {
  if (!RegistryFileOverride().empty()) return RegistryFileOverride();
  const char* setting = std::getenv("QX_REGISTRY");
  return setting ? std::string(setting) : std::string();
}

// The file's text in the system code page.
std::string ReadRegistryText() {
  std::string file = RegistryFile();
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string_view bom = "\xEF\xBB\xBF";
  bool hasBom = bytes.starts_with(bom);
  if (hasBom) bytes.erase(0, bom.size());
  bool utf8 = false;
  std::u16string wide = DecodeCP(bytes, cp::Utf8, &utf8);
  // UTF-8 length and wide length agree only when each character takes one byte: "abc" gives 3 and
  // 3, "許" gives 3 and 1. Such text needs no conversion.
  bool ascii = !hasBom && WideToUtf8(wide).size() == wide.size();
  if (!utf8 || ascii) return bytes;
  return EncodeCP(wide, SystemCodePage());
}

// The views point into text, which must outlive them. A CR stays at the end of its line for the
// caller to trim, and a final line break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = DbcsFind(text, "\n", start);
    if (end == npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A key path without leading and trailing "\".
std::string_view StripSeparators(std::string_view key) {
  while (key.starts_with('\\')) key.remove_prefix(1);
  while (!key.empty() && DbcsFindLast(key, "\\") == key.size() - 1) key.remove_suffix(1);
  return key;
}

// Section headers and requested keys both pass through here, so plain string comparison is enough
// afterwards.
std::string NormalKey(std::string_view key) { return DbcsUpper(StripSeparators(key)); }

std::string UnquotedValue(std::string_view raw) {
  std::string value = Trim(raw);
  // The size check keeps a lone quote from serving as both opening and closing one. DbcsFindLast
  // confirms that the last byte is a quote character of its own.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"' && DbcsFindLast(value, "\"") == value.size() - 1)
    return value.substr(1, value.size() - 2);
  return value;
}

struct TRegistrySection {
  std::string key;  // upper case "ROOT\KEY\PATH"
  std::vector<std::pair<std::string, std::string>> values;
};

std::string SectionKey(std::string_view header) {
  // The last "]" closes the header, so a key may contain one. In "[A\B]" it stands at index 4 and
  // 3 characters are taken; without it the rest of the line counts.
  std::size_t close = DbcsFindLast(header, "]");
  std::string_view inner = header.substr(1, close == npos ? npos : close - 1);
  return NormalKey(Trim(inner));
}

std::vector<TRegistrySection> ReadSections() {
  std::vector<TRegistrySection> sections;
  std::string text = ReadRegistryText();
  for (std::string_view line : SplitLines(text)) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed[0] == '[') {
      sections.push_back({SectionKey(trimmed), {}});
      continue;
    }
    std::size_t eq = DbcsFind(trimmed, "=");
    if (sections.empty() || eq == npos) continue;
    std::string_view entry = trimmed;
    // Only the first "=" divides: "A=B=C" gives the name A and the value "B=C". Repeated names are
    // kept here and settled when the key is opened.
    sections.back().values.emplace_back(Trim(entry.substr(0, eq)), UnquotedValue(entry.substr(eq + 1)));
  }
  return sections;
}

// The key itself or a key below it.
bool NamesKey(const std::string& sectionKey, const std::string& fullKey) {
  if (sectionKey == fullKey) return true;
  // The byte after the shared part must be a real "\", so "SOFTWARE\QW" does not match
  // "SOFTWARE\QWL". The size comparison comes first and keeps that index in range.
  return sectionKey.size() > fullKey.size() && sectionKey.starts_with(fullKey) &&
         sectionKey[fullKey.size()] == '\\' && DbcsIsCharStart(sectionKey, fullKey.size());
}

bool KeyInSections(const std::vector<TRegistrySection>& sections, const std::string& fullKey) {
  for (const TRegistrySection& section : sections)
    if (NamesKey(section.key, fullKey)) return true;
  return false;
}

}  // namespace

TRegistry::TRegistry() : rootKey_("HKEY_LOCAL_MACHINE") {}

void TRegistry::SetRootKey(std::string rootKey) {
  // The open path and its values belong to the old root, so they are dropped with it.
  CloseKey();
  rootKey_ = std::move(rootKey);
}

std::string TRegistry::KeyPath(std::string_view key) const {
  // With a key open, an empty argument names that key itself, since the added "\" is stripped
  // again.
  std::string path = (open_ && !key.starts_with('\\')) ? currentPath_ + "\\" + std::string(key) : std::string(key);
  return std::string(StripSeparators(path));
}

std::string TRegistry::FullPath(std::string_view key) const {
  std::string normal = NormalKey(KeyPath(key));
  return DbcsUpper(rootKey_) + (normal.empty() ? "" : "\\" + normal);
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  std::string fullKey = FullPath(key);
  std::vector<TRegistrySection> sections = ReadSections();
  if (!KeyInSections(sections, fullKey)) return false;
  // Taken before CloseKey, which clears the state that KeyPath resolves a relative key against. A
  // key that does not exist has already returned above, leaving the earlier one open.
  std::string path = KeyPath(key);
  CloseKey();
  open_ = true;
  currentPath_ = std::move(path);
  for (const TRegistrySection& section : sections) {
    if (section.key != fullKey) continue;
    // try_emplace leaves an existing entry alone, so the first value of a name wins, across merged
    // sections too.
    for (const auto& [name, value] : section.values) values_.try_emplace(DbcsUpper(name), value);
  }
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  currentPath_.clear();
  values_.clear();
}

bool TRegistry::KeyExists(std::string_view key) const { return KeyInSections(ReadSections(), FullPath(key)); }

bool TRegistry::ValueExists(std::string_view name) const { return values_.contains(DbcsUpper(name)); }

std::string TRegistry::ReadString(std::string_view name) const {
  auto it = values_.find(DbcsUpper(name));
  return it == values_.end() ? std::string() : it->second;
}

void SetRegistryFile(std::string path) { RegistryFileOverride() = std::move(path); }

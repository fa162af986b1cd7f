/*
 * Parses INI text once into a vector of sections, each with its keys in file order, and answers
 * reads from memory. Beside the vectors, maps from upper-cased names to indices serve the lookups;
 * an index stays valid while its vector grows. A file's bytes and FromText both go through Parse
 * and ParseLine. ReadBool rests on ReadInteger, which rests on ReadString and FindKey, so a
 * missing section or key ends as the caller's default.
 */
#include "platform/sys/IniFiles.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string ReadWholeFile(const std::string& localPath) {
  std::ifstream in(localPath, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The platform removes one pair of equal quotes around a value.
std::string Unquote(std::string value) {
  // A lone quote is first and last byte at once; without this test it would count as a pair.
  if (value.size() < 2) return value;
  char first = value.front();
  // The last byte must start a character: the second half of a double-byte one does not close the
  // quotes.
  if ((first == '"' || first == '\'') && value.back() == first && DbcsIsCharStart(value, value.size() - 1))
    return value.substr(1, value.size() - 2);
  return value;
}

// Leaves `value` alone on failure. Digits are read as 32 unsigned bits, so "FFFFFFFF" gives -1,
// while "100000000" is out of range and refused.
bool ParseHex(std::string_view digits, int& value) {
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

TIniFile::TIniFile(std::string_view fileName) : fileName_(fileName) {
  Parse(ReadWholeFile(ToLocalPath(fileName)));
}

TIniFile TIniFile::FromText(std::string_view contents) {
  TIniFile ini;
  ini.Parse(contents);
  return ini;
}

void TIniFile::Parse(std::string_view contents) {
  // npos means that no section is open yet; ParseLine moves it at each header.
  std::size_t current = npos;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = DbcsFind(contents, "\n", start);
    if (end == npos) end = contents.size();
    ParseLine(contents.substr(start, end - start), current);
    start = end + 1;
  }
}

void TIniFile::ParseLine(std::string_view rawLine, std::size_t& current) {
  std::string line = Trim(rawLine);  // also drops the CR of CR LF
  if (line.empty() || line.front() == ';') return;
  if (line.front() == '[') {
    std::size_t close = DbcsFind(line, "]", 1);
    // For "[ a ]" `close` is 4, so the 3 bytes " a " are taken and trimmed to "a". Without a "]"
    // the name runs to the end of the line.
    std::string name = Trim(std::string_view(line).substr(1, close == npos ? npos : close - 1));
    // The size before the push is the index the new section will get. A repeated header yields the
    // old index instead, so its keys join the earlier section.
    auto [slot, added] = sectionIndex_.try_emplace(DbcsUpper(name), sections_.size());
    current = slot->second;
    if (added) sections_.push_back(Section{std::move(name), {}, {}});
    return;
  }
  if (current == npos) return;
  Section& section = sections_[current];
  std::size_t eq = DbcsFind(line, "=");
  if (eq == npos) {
    section.Keys.push_back(Key{line, {}, false});
  } else {
    std::string_view text(line);
    section.Keys.push_back(Key{Trim(text.substr(0, eq)), Unquote(Trim(text.substr(eq + 1))), true});
  }
  // A repeated name stays in Keys for the listings, but try_emplace leaves the map at its first
  // index.
  section.KeyIndex.try_emplace(DbcsUpper(section.Keys.back().Name), section.Keys.size() - 1);
}

std::size_t TIniFile::SectionIndex(std::string_view name) const {
  auto it = sectionIndex_.find(DbcsUpper(name));
  return it == sectionIndex_.end() ? npos : it->second;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  std::size_t i = SectionIndex(name);
  return i == npos ? nullptr : &sections_[i];
}

const TIniFile::Key* TIniFile::FindKey(std::string_view section, std::string_view ident) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it = s->KeyIndex.find(DbcsUpper(ident));
  return it == s->KeyIndex.end() ? nullptr : &s->Keys[it->second];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  // "Name=" gives '' here, while "Name" without "=" gives `def`.
  const Key* k = FindKey(section, ident);
  return k && k->HasValue ? k->Value : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  // A missing key and an empty value both arrive as '', which StrToIntDef turns into `def`.
  std::string text = ReadString(section, ident, "");
  std::string_view view(text);
  int value = def;
  // A bare "0x" is too short for this branch and falls through to StrToIntDef.
  if (view.size() > 2 && view[0] == '0' && (view[1] == 'x' || view[1] == 'X'))
    return ParseHex(view.substr(2), value) ? value : def;
  if (view.size() > 1 && view[0] == '$') return ParseHex(view.substr(1), value) ? value : def;
  return StrToIntDef(view, def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return FindKey(section, ident) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->Keys) names.push_back(k.Name);
  return names;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.Name);
  return names;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> lines;
  // Looks the value up by name, so "A=x" and a later "A=y" both come out as "A=x".
  for (const std::string& name : ReadSection(section)) lines.push_back(name + "=" + ReadString(section, name, ""));
  return lines;
}

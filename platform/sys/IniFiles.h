#pragma once
// INI files read the way the Windows private-profile functions read them:
//  - "[Section]" lines open a section; "Name=Value" lines below it are its keys
//    (split at the first "="); a line without "=" is a key without a value;
//  - section and key names compare without regard to the case of letters; names and
//    values are trimmed of blanks, and a value written between two equal quotes
//    (' or ") loses them;
//  - lines whose first non-blank character is ";" are comments; lines before the
//    first section are ignored; lines end in LF or CR LF;
//  - the first occurrence of a key wins; sections of the same name merge;
//  - bytes are kept as they stand (8-bit text of any code page).
// A missing or unreadable file reads as an empty one. The file is read once, when
// the object is created. Read-only.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TIniFile {
 public:
  // `fileName` may be in Windows form; it goes through ToLocalPath.
  explicit TIniFile(std::string_view fileName);
  // An INI file from its contents (no file is read); FileName is ''.
  static TIniFile FromText(std::string_view contents);

  const std::string& FileName() const { return fileName_; }

  // `def` when the section or key is missing or the key has no value.
  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
  // Decimal, or hexadecimal after "0x" or "$"; `def` when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  // ReadInteger(…, def ? 1 : 0) != 0.
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

  bool SectionExists(std::string_view section) const;  // its header appears in the file
  bool ValueExists(std::string_view section, std::string_view ident) const;  // the key is listed
  // Key names of a section, one per key line in file order (a name written twice is
  // listed twice, as the platform does).
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;  // section names, each once, in file order
  // "Name=Value" for each name of ReadSection, the value as ReadString gives it.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

 private:
  struct Key {
    std::string Name;
    std::string Value;
    bool HasValue;
  };
  // Lookups go through case-folded names so that a file of many names reads in
  // linear time; each map holds the first index of a name.
  using TNameIndex = std::unordered_map<std::string, std::size_t>;
  struct Section {
    std::string Name;
    std::vector<Key> Keys;
    TNameIndex KeyIndex;
  };

  TIniFile() = default;
  void Parse(std::string_view contents);
  void ParseLine(std::string_view line, std::size_t& current);  // current: index of the open section
  std::size_t SectionIndex(std::string_view name) const;  // npos when missing
  const Section* FindSection(std::string_view name) const;
  const Key* FindKey(std::string_view section, std::string_view ident) const;

  std::string fileName_;
  std::vector<Section> sections_;
  TNameIndex sectionIndex_;
};

#pragma once
// The registry as a read-only text file. The file is named by the setting
// QX_REGISTRY (or by SetRegistryFile) and holds one section per key:
//
//   ; comment (also '#')
//   [HKEY_LOCAL_MACHINE\Software\QWL\Halvorant]
//   ClientPath=C:\Halvorant\Client
//   ProfileType="0"
//
// A section header is the root key, "\" and the full key path. Below it come
// Name=Value lines: the name is trimmed; the value is trimmed too, unless it is
// written in double quotes, which are removed and keep the text between them as it
// stands ("" is an empty value). Lines outside a section and lines without "=" are
// ignored. Sections of the same key merge; a name given twice counts the first time.
// The file is UTF-8 (with or without BOM) or bytes of the system code page; UTF-8
// text is converted to the system code page. A key exists when a section names it or
// a key below it. Keys, root keys and value names compare without regard to case.
// A missing or unreadable file is a registry without keys.
#include <map>
#include <string>
#include <string_view>

class TRegistry {
 public:
  TRegistry();  // RootKey HKEY_LOCAL_MACHINE
  void SetRootKey(std::string rootKey);
  const std::string& RootKey() const { return rootKey_; }
  // A key without a leading "\" is relative to the open key, as the platform has it.
  bool OpenKeyReadOnly(std::string_view key);  // false when the key does not exist
  void CloseKey();
  const std::string& CurrentPath() const { return currentPath_; }
  bool KeyExists(std::string_view key) const;
  bool ValueExists(std::string_view name) const;         // a missing value is told apart from an empty one
  std::string ReadString(std::string_view name) const;  // '' when the value is missing

 private:
  std::string KeyPath(std::string_view key) const;   // relative to the open key, no outer "\"
  std::string FullPath(std::string_view key) const;  // root and path, upper case

  std::string rootKey_;
  std::string currentPath_;
  bool open_ = false;
  std::map<std::string, std::string> values_;  // of the open key, by upper-case name
};

void SetRegistryFile(std::string path);  // tests; overrides QX_REGISTRY; '' restores it

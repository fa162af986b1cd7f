// Any bytes read as an INI file; every section, key and value is read back.
#include <cstddef>
#include <cstdint>

#include "platform/sys/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIniFile ini = TIniFile::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& section : ini.ReadSections()) {
    ini.ReadSectionValues(section);
    for (const std::string& key : ini.ReadSection(section)) {
      ini.ReadInteger(section, key, 0);
      ini.ValueExists(section, key);
    }
  }
  return 0;
}

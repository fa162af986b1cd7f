/*
 * Finds the print format a user has set as default for a document. Construction reads one INI
 * section into a name=value list, and each lookup builds its key the way the file writes it.
 */
#include "report/options/UserDefINI.h"

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrs.h"
#include "platform/sys/IniFiles.h"
#include "platform/sys/Paths.h"

namespace {
constexpr const char* kSection = "VoucherFormatDef";
constexpr const char* kNoDefault = "<New>";
}  // namespace

std::string EscapeEqualSign(const std::string& text) { return ReplaceAllStr(text, "=", "$EQUAL$", false); }

TUserDefIni::TUserDefIni() { Load(); }

void TUserDefIni::Load() {
  defaults_.Clear();
  THalvorantIniC settings;
  const std::string file = settings.InstallPath + "UserDef.ini";  // the folder ends in its delimiter
  if (!FileExists(ToLocalPath(file))) return;
  const TIniFile ini(file);
  for (const std::string& line : ini.ReadSectionValues(kSection)) defaults_.Add(line);
}

void TUserDefIni::GetDefaultFormat(const std::string& programId, const std::string& docKey, std::string& name) const {
  // Program "P1" with document key "A=1" searches for "P1_A$EQUAL$1"; the escape keeps the key's
  // own "=" from ending the name early.
  const std::string key = programId + "_" + EscapeEqualSign(docKey);
  name = defaults_.IndexOfName(key) >= 0 ? defaults_.Values(key) : kNoDefault;
}

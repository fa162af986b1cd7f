#pragma once
// Unit UserDefINI: the user's default print formats, section "VoucherFormatDef" of the
// host's "UserDef.ini" in the client folder: one line per default, the key being the
// program identifier, "_" and the document key (each "=" written "$EQUAL$"), the value
// the format name.
#include <string>

#include "platform/classes/Strings.h"

// Every "=" of Text as "$EQUAL$", since an INI key cannot hold one.
std::string EscapeEqualSign(const std::string& text);

class TUserDefIni {
 public:
  // Loads the file.
  TUserDefIni();

  // Reads the section again; a missing file leaves the list empty.
  void Load();
  // The format named for the document; "<New>" when there is none.
  void GetDefaultFormat(const std::string& programId, const std::string& docKey, std::string& name) const;

  const TStringList& Defaults() const { return defaults_; }

 private:
  TStringList defaults_;  // name=value lines, names compared without regard to case
};

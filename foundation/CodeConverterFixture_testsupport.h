#pragma once
// Test support for code converters: a host installation whose client settings name the
// interface and database code pages, on a system of a given code page. The phrase
// tables of the conversion stay loaded for the whole suite (loading them is slow).
#include <memory>
#include <string>
#include <string_view>

#include "foundation/CodeConverter.h"
#include "foundation/HostInstallFixture_testsupport.h"
#include "platform/text/CodePage.h"
#include "platform/text/Translator.h"

// The Big5 bytes of a UTF-8 text.
inline std::string Big5(std::string_view utf8) { return Utf8ToCP(utf8, cp::Big5); }

class CodeConverterFixture : public HostInstallFixture {
 protected:
  static void SetUpTestSuite() { tables_ = GbBig5Translator::Acquire(); }
  static void TearDownTestSuite() { tables_.reset(); }

  // '' leaves the key out of the client settings.
  void InstallCodePages(int systemCodePage, const std::string& ui, const std::string& db) {
    SetSystemCodePage(systemCodePage);
    InstallBoth();
    std::string section = "[CodePage]\n";
    if (!ui.empty()) section += "UICodePage=" + ui + "\n";
    if (!db.empty()) section += "DBCodePage=" + db + "\n";
    WriteClientIni(section);
  }
  std::unique_ptr<TCodeConverter> Converter(int systemCodePage, const std::string& ui, const std::string& db) {
    InstallCodePages(systemCodePage, ui, db);
    return std::make_unique<TCodeConverter>(nullptr);
  }
  std::unique_ptr<TCodeConverter> Big5Interface() { return Converter(936, "950", "936"); }

  static inline std::shared_ptr<GbBig5Translator> tables_;
};

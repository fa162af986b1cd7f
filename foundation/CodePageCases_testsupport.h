#pragma once
// Test support: the code pages and conversion kinds that host settings give, as one
// table. A case is the system's code page and the "CodePage" keys of the settings
// ('' leaves a key out); the readers derive the rest.
#include <string>

#include "foundation/HalvorantINI.h"
#include "platform/text/CodePage.h"

struct TCodePageCase {
  int system;
  const char* uiKey;
  const char* dbKey;
  CodePageId sysCodePage, uiCodePage, dbCodePage;
  TConvertKind uiKind, dbKind;
};

inline constexpr TCodePageCase kCodePageCases[] = {
    {936, "", "", 936, 936, 936, ckNone, ckNone},
    {936, "936", "936", 936, 936, 936, ckNone, ckNone},
    {936, "950", "936", 936, 950, 936, ckGBToBig5, ckGBToBig5},
    {936, "950", "950", 936, 950, 950, ckGBToBig5, ckNone},
    {936, "936", "950", 936, 936, 950, ckNone, ckBig5ToGB},  // a Big5 database under a GB2312 interface
    {950, "", "", 950, 950, 936, ckGBToBig5, ckGBToBig5},
    {950, "950", "950", 950, 950, 950, ckGBToBig5, ckNone},
    {950, "936", "936", 950, 936, 936, ckFontsOnly, ckNone},
    {950, "936", "950", 950, 936, 950, ckFontsOnly, ckBig5ToGB},
    {1252, "", "", 437, 437, 936, ckNone, ckNone},  // any other system is English
    {936, "1252", "", 936, 1252, 936, ckNone, ckNone},
    {936, "0950", "CP950", 936, 0, 0, ckNone, ckNone},  // texts that name no code page
    {950, "\" 936\"", "", 950, 0, 936, ckNone, ckNone},
};

// The "[CodePage]" section of a case.
inline std::string CodePageSection(const TCodePageCase& c) {
  std::string section = "[CodePage]\n";
  if (*c.uiKey) section += std::string("UICodePage=") + c.uiKey + "\n";
  if (*c.dbKey) section += std::string("DBCodePage=") + c.dbKey + "\n";
  return section;
}

#pragma once
// Token, text and Variant routines of unit LibStrs, the code-page conversion into
// wide text, dialog-button captions and the alert log. Texts are 8-bit (GB2312 or
// Big5); lengths and positions count bytes and no search matches a trail byte.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

// The separator of packed lists.
inline constexpr char PackSep = '\x03';

// Token lists: tokens numbered from 1, separated by `delimiter` (an empty delimiter
// never occurs); the text after the last delimiter is the last token.
std::string GetToken(std::string_view text, std::string_view delimiter, int n);  // '' beyond the last
int GetTokenCount(std::string_view text, std::string_view delimiter);  // overlapping occurrences count
// head := text before the first delimiter, text := text after it; without one,
// head := text and text := ''.
void FetchToken(std::string& text, std::string_view delimiter, std::string& head);

// options[0] the minimum length, options[1] the pad character code (blank when absent).
// Empty options raise EConvertError.
std::string PadLeft(std::string_view text, std::initializer_list<int> options);
std::string IntToZeroStr(int width, std::int64_t value);  // "-0042" for width 4, -42
// Replaces every Old by New, also occurrences formed by a replacement (unless New
// contains Old: then each occurrence of Text once); nothing when Old is empty or
// equals New ignoring case. Repeated replacing stops after (length + 1)² passes, so
// pairs that would form occurrences for ever still end. Trims blanks and control
// characters at both ends when doTrim.
std::string ReplaceAllStr(std::string_view text, std::string_view oldText, std::string_view newText, bool doTrim);
double StrToFloatDefault(std::string_view text, double def);
bool IsLoopbackAddress(std::string_view address);  // exactly "127.0.0.1"

Variant IfThenVar(bool condition, const Variant& whenTrue, const Variant& whenFalse);
bool VarIsEmptyOrNull(const Variant& value);
// Row 0 of the 2-D table holds names, row 1 Booleans. True when no name matches,
// False when the table cannot be read.
bool LookupVarBool(const Variant& table, std::string_view name);
// name PackSep count PackSep, then each element PackSep. EConvertError when the count
// is no number; EVariantBadIndexError when an element is missing.
std::u16string PackVarArrayWide(std::string_view name, const Variant& values);

// Decodes 8-bit text of `codePage`; when that gives nothing, the system code page's.
std::u16string StrToWideCP(std::string_view text, int codePage);
// Wide texts (inside 1-D arrays recursively, in 2-D cells) re-decoded from `codePage`.
Variant VarArrayToWideCP(const Variant& value, int codePage);
// Texts and arrays into wide text of `codePage`; a failure is logged, Value returned.
Variant VariantToWideCP(const Variant& value, int codePage);

// The Chinese caption of a standard dialog button ("Yes", "OK", …); else `name`.
std::string DlgButtonCaption(std::string_view name);

// Appends "[YYYY/MM/DD hh:nn:ss:zzz] message" to Log\Alert_<logName>_<stamp>.log under
// the host's install folder (else the executable's). Period "M" monthly, "Y" yearly,
// anything else daily. False when the folder or file cannot be written; never raises.
bool WriteAlertLog(std::string_view logName, std::string_view message, std::string_view period);
// WriteAlertLog with another base folder.
bool WriteAlertLogUnder(std::string_view baseFolder, std::string_view logName, std::string_view message,
                        std::string_view period);
// Appends `line` to baseFolder\Log\fileName, creating the folder when missing.
bool AppendLogLine(std::string_view baseFolder, std::string_view fileName, std::string_view line);
// The host's installation key under HKEY_LOCAL_MACHINE.
inline constexpr std::string_view HostRegistryKey = "Software\\QWL\\Halvorant";
// ClientPath, else ServerPath of the host's installation key; '' when neither.
std::string GetHostInstallPath();

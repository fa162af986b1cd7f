#pragma once
// Unit GRELMGeneratorU: the error report of the password descrambling and its own
// alert log (a fixed daily file, the default date-and-time stamp).
#include <string>
#include <string_view>

#include "platform/rtl/SysUtils.h"

// Appends "[<date and time>] message" to Log\Alert_GRELMGenerator_YYYYMMDD.log
// under GetGeneratorLogFolder. False when the folder or the file cannot be written.
bool WriteGeneratorLog(std::string_view message);
// ClientPath, else ServerPath of the host key, else the temporary folder; never empty.
std::string GetGeneratorLogFolder();
// Writes the report on `failure` (nullptr: none), one log line per call.
void WriteErrorReport(const Exception* failure, std::string_view place, std::string_view programMessage);

// Stored database passwords of the server INI file: each byte scrambled by its
// position (from 1), written as two lower-case hexadecimal digits. An empty text is
// stored as the stored form of a sentinel.
std::string EncodeSQLSa(std::string_view text);
// The password of a stored text ('' for the sentinel and for ''); a last odd
// character is ignored. A pair that is not hexadecimal gives "QW_Say_Password_Error",
// sets *failed and writes an error report that quotes nothing of the stored text.
std::string DecodeSQLSa(std::string_view storedText, bool* failed = nullptr);

#pragma once
// Code pages of the three sides (936 GB2312/GBK, 950 Big5, 437 English) to and from
// UTF-16 wide text, through iconv.
#include <string>
#include <string_view>

namespace cp {
inline constexpr int GB2312 = 936;
inline constexpr int Big5 = 950;
inline constexpr int English = 437;
inline constexpr int Utf8 = 65001;
}  // namespace cp

// The code page a setting's text names ("936"): digits only, no sign, no leading zero,
// no blanks. Any other text names no code page and gives 0.
int CodePageFromText(std::string_view text);

// Decodes 8-bit text of `codePage`. Invalid sequences end the decoding there when
// `ok` is given (set false); without `ok` an invalid byte decodes as U+FFFD.
std::u16string DecodeCP(std::string_view bytes, int codePage, bool* ok = nullptr);
// Encodes wide text into `codePage`; characters the code page lacks become '?'.
std::string EncodeCP(std::u16string_view wide, int codePage);

// UTF-8 helpers for literals, file names and logging.
std::string Utf8ToCP(std::string_view utf8, int codePage);
std::string CPToUtf8(std::string_view bytes, int codePage);
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

// The system (ANSI) code page: the setting QX_CODEPAGE when set ("936", "950", "437"),
// else derived from the locale (zh_CN/GB → 936, zh_TW/HK/Big5 → 950, else 437).
int SystemCodePage();
void SetSystemCodePage(int codePage);  // 0 restores the derived value
std::string WideToAnsi(std::u16string_view wide);   // into the system code page
std::u16string AnsiToWide(std::string_view bytes);  // from the system code page

#pragma once
// The one double-byte-aware scanner of 8-bit texts (GB2312 and Big5). A lead byte
// 0x81..0xFE takes the following byte with it, so a trail byte that equals a
// delimiter ('\\', '|', a letter) never matches. Every byte scan in the system goes
// through these functions.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// Trail bytes of both code pages; a lead byte before anything else (a line break, say)
// stands alone, so a stray lead byte never swallows the next character.
inline constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length in bytes (1 or 2) of the character that starts at `pos`.
std::size_t DbcsCharLen(std::string_view text, std::size_t pos);
// True when `pos` starts a character (is not a trail byte).
bool DbcsIsCharStart(std::string_view text, std::size_t pos);

// First occurrence of `needle` at a character start at or after `from`; npos if none.
std::size_t DbcsFind(std::string_view text, std::string_view needle, std::size_t from = 0);
// Same, comparing single-byte letters without regard to case.
std::size_t DbcsFindText(std::string_view text, std::string_view needle, std::size_t from = 0);
// Last occurrence of `needle` at a character start; npos if none.
std::size_t DbcsFindLast(std::string_view text, std::string_view needle);
// First character among `chars` (single bytes) at or after `from`; npos if none.
std::size_t DbcsFindAny(std::string_view text, std::string_view chars, std::size_t from = 0);

// Case folding of single-byte letters only; double-byte characters stay as they are.
std::string DbcsUpper(std::string_view text);
std::string DbcsLower(std::string_view text);
int DbcsCompareText(std::string_view a, std::string_view b);  // <0, 0, >0
bool DbcsSameText(std::string_view a, std::string_view b);

// Replaces every single-byte character `from` by `to`.
std::string DbcsReplaceChar(std::string_view text, char from, char to);

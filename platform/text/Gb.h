#pragma once
// Chinese literals are written in UTF-8 in the source; "叫修报价单"_gb gives their
// code-page-936 bytes (converted once, then cached).
#include <cstddef>
#include <string>
#include <string_view>

const std::string& Gb(std::string_view utf8);

inline const std::string& operator""_gb(const char* utf8, std::size_t len) {
  return Gb(std::string_view(utf8, len));
}

// The double-byte-aware scanner: every scan walks characters from a point the walk
// from the start of the text also lands on, so a trail byte is never taken for a
// character of its own.
#include "platform/text/Dbcs.h"

#include <cstring>

namespace {

constexpr std::size_t npos = std::string_view::npos;

inline unsigned char Byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

inline std::size_t CharLenAt(std::string_view s, std::size_t i) {
  return (IsLeadByte(Byte(s, i)) && i + 1 < s.size() && IsTrailByte(Byte(s, i + 1))) ? 2 : 1;
}

// The last character start at or before `pos` that is known without walking from the
// start: a byte that cannot lead ends a character whether it stands alone or trails,
// so the byte after it starts one. Scans that resume at `from` stay linear this way.
inline std::size_t SyncPoint(std::string_view s, std::size_t pos) {
  while (pos > 0 && IsLeadByte(Byte(s, pos - 1))) --pos;
  return pos;
}

inline char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The character layout of a needle: single[k] is true when byte k is a single-byte
// character; endsWithLoneLead when its last byte is a lead byte without a trail.
struct NeedleLayout {
  std::string single;  // '1' or '0' per byte
  bool endsWithLoneLead = false;
  explicit NeedleLayout(std::string_view needle) : single(needle.size(), '0') {
    std::size_t i = 0;
    while (i < needle.size()) {
      std::size_t len = CharLenAt(needle, i);
      if (len == 1) {
        if (!IsLeadByte(Byte(needle, i))) single[i] = '1';
        else if (i + 1 == needle.size()) endsWithLoneLead = true;
      }
      i += len;
    }
  }
};

// Whether `needle` matches at character start `pos` of `text`. The match must also
// end on a character boundary of the text.
template <bool IgnoreCase>
bool MatchAt(std::string_view text, std::size_t pos, std::string_view needle, const NeedleLayout& layout) {
  if (pos + needle.size() > text.size()) return false;
  if constexpr (IgnoreCase) {
    for (std::size_t k = 0; k < needle.size(); ++k) {
      char a = text[pos + k], b = needle[k];
      if (layout.single[k] == '1') {
        if (FoldUpper(a) != FoldUpper(b)) return false;
      } else if (a != b) {
        return false;
      }
    }
  } else {
    if (std::memcmp(text.data() + pos, needle.data(), needle.size()) != 0) return false;
  }
  // A needle ending in a lone lead byte would take only half of a text character.
  if (layout.endsWithLoneLead && pos + needle.size() < text.size() &&
      IsTrailByte(Byte(text, pos + needle.size())))
    return false;
  return true;
}

template <bool IgnoreCase>
std::size_t FindImpl(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || needle.size() > text.size()) return npos;
  NeedleLayout layout(needle);
  std::size_t last = text.size() - needle.size();
  if (from > last) return npos;
  std::size_t i = SyncPoint(text, from);
  while (i <= last) {
    if (i >= from && MatchAt<IgnoreCase>(text, i, needle, layout)) return i;
    i += CharLenAt(text, i);
  }
  return npos;
}

}  // namespace

std::size_t DbcsCharLen(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  return CharLenAt(text, pos);
}

bool DbcsIsCharStart(std::string_view text, std::size_t pos) {
  if (pos > text.size()) return false;
  std::size_t i = SyncPoint(text, pos);
  while (i < pos) i += CharLenAt(text, i);
  return i == pos;
}

std::size_t DbcsFind(std::string_view text, std::string_view needle, std::size_t from) {
  return FindImpl<false>(text, needle, from);
}

std::size_t DbcsFindText(std::string_view text, std::string_view needle, std::size_t from) {
  return FindImpl<true>(text, needle, from);
}

std::size_t DbcsFindLast(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return npos;
  NeedleLayout layout(needle);
  std::size_t last = text.size() - needle.size();
  std::size_t found = npos;
  std::size_t i = 0;
  while (i <= last) {
    if (MatchAt<false>(text, i, needle, layout)) found = i;
    i += CharLenAt(text, i);
  }
  return found;
}

std::size_t DbcsFindAny(std::string_view text, std::string_view chars, std::size_t from) {
  if (chars.empty()) return npos;
  bool set[256] = {};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  if (from >= text.size()) return npos;
  std::size_t i = SyncPoint(text, from);
  while (i < text.size()) {
    std::size_t len = CharLenAt(text, i);
    if (len == 1 && i >= from && set[Byte(text, i)]) return i;
    i += len;
  }
  return npos;
}

std::string DbcsUpper(std::string_view text) {
  std::string out(text);
  std::size_t i = 0;
  while (i < out.size()) {
    std::size_t len = CharLenAt(out, i);
    if (len == 1) out[i] = FoldUpper(out[i]);
    i += len;
  }
  return out;
}

std::string DbcsLower(std::string_view text) {
  std::string out(text);
  std::size_t i = 0;
  while (i < out.size()) {
    std::size_t len = CharLenAt(out, i);
    if (len == 1) out[i] = FoldLower(out[i]);
    i += len;
  }
  return out;
}

int DbcsCompareText(std::string_view a, std::string_view b) {
  std::size_t i = 0, n = a.size() < b.size() ? a.size() : b.size();
  // Both texts are walked together; the layouts agree until the first difference.
  while (i < n) {
    std::size_t la = CharLenAt(a, i), lb = CharLenAt(b, i);
    unsigned char ca = Byte(a, i), cb = Byte(b, i);
    if (la == 1) ca = static_cast<unsigned char>(FoldUpper(static_cast<char>(ca)));
    if (lb == 1) cb = static_cast<unsigned char>(FoldUpper(static_cast<char>(cb)));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (la != lb) {
      // Same byte, one a lone lead byte at its end: the shorter text sorts first.
      return la < lb ? -1 : 1;
    }
    if (la == 2) {
      unsigned char ta = Byte(a, i + 1), tb = Byte(b, i + 1);
      if (ta != tb) return ta < tb ? -1 : 1;
    }
    i += la;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool DbcsSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && DbcsCompareText(a, b) == 0;
}

std::string DbcsReplaceChar(std::string_view text, char from, char to) {
  std::string out(text);
  std::size_t i = 0;
  while (i < out.size()) {
    std::size_t len = CharLenAt(out, i);
    if (len == 1 && out[i] == from) out[i] = to;
    i += len;
  }
  return out;
}

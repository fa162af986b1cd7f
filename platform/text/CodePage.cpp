// Code-page conversions through iconv, with the descriptors cached per thread, code
// page and direction; UTF-8 is converted by hand.
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>
#include <unordered_map>

namespace {

// iconv_open reports failure with this same value, so a cache entry can hold either a real
// descriptor or a remembered failure.
const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

// The iconv name of a code page; empty for unknown ones.
std::string IconvName(int codePage) {
  switch (codePage) {
    case 936: return "CP936";
    case 950: return "CP950";
    case 437: return "CP437";
    case 65001: return "UTF-8";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default:
      // Numbers outside this range, such as 99999, get an empty name, and Get then stores kInvalid
      // without asking iconv.
      if (codePage > 0 && codePage < 65536) return "CP" + std::to_string(codePage);
      return {};
  }
}

// One thread's descriptors; closed when the thread ends.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& [key, cd] : map_)
      if (cd != kInvalid) iconv_close(cd);
  }
  // toWide: code page → UTF-16LE, else UTF-16LE → code page. kInvalid when iconv
  // does not know the code page (remembered, so the lookup is not repeated).
  iconv_t Get(int codePage, bool toWide) {
    // The lowest bit holds the direction, so the two descriptors of a code page have separate
    // entries: 936 gives 1873 towards wide text and 1872 back.
    long long key = (static_cast<long long>(codePage) << 1) | (toWide ? 1 : 0);
    auto it = map_.find(key);
    if (it == map_.end()) {
      std::string name = IconvName(codePage);
      iconv_t cd = kInvalid;
      if (!name.empty())
        cd = toWide ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
      it = map_.emplace(key, cd).first;
    }
    // The previous user may have stopped in the middle of a text, as DecodeCP does when it returns
    // early on bad bytes.
    if (it->second != kInvalid) iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset state
    return it->second;
  }

 private:
  std::unordered_map<long long, iconv_t> map_;
};

// An iconv descriptor carries conversion state and must not be used by two threads at once. With a
// cache per thread no lock is needed, but the reference must stay on the calling thread.
IconvCache& Cache() {
  thread_local IconvCache cache;
  return cache;
}

// UTF-16LE bytes → UTF-16 code units (host order: little-endian on every target).
void AppendUnits(std::u16string& out, const char* bytes, std::size_t n) {
  std::size_t units = n / 2;
  std::size_t old = out.size();
  out.resize(old + units);
  std::memcpy(out.data() + old, bytes, units * 2);
}

// Code pages whose bytes 0x00..0x7F are ASCII: pure ASCII texts skip iconv.
bool AsciiCompatible(int codePage) { return codePage == 936 || codePage == 950 || codePage == 437 || codePage == 65001; }

template <class Char>
bool AllAscii(const Char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(p[i])) >= 0x80) return false;
  return true;
}

}  // namespace

// Feeds the text to iconv in rounds, each filling a fixed buffer that is appended to the result.
// An unknown code page gives an empty text and sets ok to false.
std::u16string DecodeCP(std::string_view bytes, int codePage, bool* ok) {
  if (ok) *ok = true;
  std::u16string out;
  if (bytes.empty()) return out;
  // Bytes below 0x80 have the same value in UTF-16, so widening them one by one is enough.
  if (AsciiCompatible(codePage) && AllAscii(bytes.data(), bytes.size()))
    return std::u16string(bytes.begin(), bytes.end());
  iconv_t cd = Cache().Get(codePage, true);
  if (cd == kInvalid) {
    if (ok) *ok = false;
    return out;
  }
  out.reserve(bytes.size());
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // iconv converts what precedes a bad byte before it reports the error, so the output is kept
    // before the result is examined: "AB\xB0" still yields AB.
    AppendUnits(out, buffer, static_cast<std::size_t>(outPtr - buffer));
    if (r != static_cast<std::size_t>(-1)) break;
    // The buffer is full but iconv has already moved in and inLeft forward, so the next round
    // carries on from there.
    if (errno == E2BIG) continue;
    // EILSEQ (invalid) or EINVAL (incomplete at the end, e.g. a lone lead byte).
    if (ok) {
      *ok = false;
      return out;
    }
    // Only one byte is given up, so the next one is decoded on its own: 0x81 0x20 'z' in code page
    // 936 gives U+FFFD, a space and z.
    out.push_back(u'\uFFFD');
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state (none for these code pages, but harmless).
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  AppendUnits(out, buffer, static_cast<std::size_t>(outPtr - buffer));
  return out;
}

std::string EncodeCP(std::u16string_view wide, int codePage) {
  std::string out;
  if (wide.empty()) return out;
  if (AsciiCompatible(codePage) && AllAscii(wide.data(), wide.size()))
    return std::string(wide.begin(), wide.end());
  iconv_t cd = Cache().Get(codePage, false);
  // Without a descriptor there is one '?' per UTF-16 unit, so a surrogate pair gives two here,
  // while the loop below gives one.
  if (cd == kInvalid) return std::string(wide.size(), '?');
  out.reserve(wide.size() * 2);
  char buffer[4096];
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(wide.data()));
  // iconv counts bytes, not units, hence the factor of two here and the skips of 2 or 4 below.
  std::size_t inLeft = wide.size() * 2;
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // A character the code page lacks, or a lone surrogate: one '?' for it.
    out.push_back('?');
    std::size_t skip = 2;
    char16_t unit;
    std::memcpy(&unit, in, 2);
    // A high surrogate followed by a low one is skipped as a whole; otherwise its second half
    // would fail again and add another '?'.
    if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
      char16_t next;
      std::memcpy(&next, in + 2, 2);
      if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
    }
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  return out;
}

// Decodes by hand and checks strictly: a sequence that is cut short, overlong, a surrogate or
// above U+10FFFF is refused, and its first byte becomes U+FFFD.
std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0, n = utf8.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
  while (i < n) {
    unsigned char c = byte(i);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0, min = 0;
    // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upwards only values past U+10FFFF, so
    // they leave len at 0 and count as bad.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2; cp = c & 0x1F; min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3; cp = c & 0x0F; min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4; cp = c & 0x07; min = 0x10000;
    }
    bool good = len > 0 && i + len <= n;
    if (good) {
      for (int k = 1; k < len; ++k) {
        unsigned char t = byte(i + k);
        if ((t & 0xC0) != 0x80) { good = false; break; }
        cp = (cp << 6) | (t & 0x3F);
      }
    }
    // min is the smallest value that needs this length: E0 80 80 decodes to 0, which is below
    // 0x800, and is refused.
    if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    if (!good) {
      out.push_back(u'\uFFFD');
      // Only the first byte is consumed, so the bytes after it are tried again as starts: ED A0 80
      // gives three U+FFFD.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, which gives
      // D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  // A unit needs at most three bytes, and a pair takes four for its two units, so the string does
  // not have to grow.
  out.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      // The reverse of the split in Utf8ToWide: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The low half is then stepped over.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+53EB, for example, splits into 5, 0x0F and 0x2B and is written as E5 8F AB.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string Utf8ToCP(std::string_view utf8, int codePage) { return EncodeCP(Utf8ToWide(utf8), codePage); }

// No ok is passed, so invalid bytes come out as U+FFFD instead of ending the text.
std::string CPToUtf8(std::string_view bytes, int codePage) { return WideToUtf8(DecodeCP(bytes, codePage)); }

namespace {

// 0 means no override; any other value wins over the derived one.
std::atomic<int> g_override{0};
std::atomic<int> g_derived{0};  // 0: not derived yet

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && DbcsSameText(s.substr(0, prefix.size()), prefix);
}

int FromLocale(std::string_view locale) {
  // language_TERRITORY.codeset@modifier
  std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  std::string_view codeset;
  if (auto dot = locale.find('.'); dot != std::string_view::npos) {
    codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
  }
  // GB is looked for in the codeset alone, so en_GB.UTF-8 does not match, while GBK and GB2312 do.
  // This test comes first, so zh_TW.GBK gives 936.
  if (StartsNoCase(name, "zh_CN") || StartsNoCase(name, "zh_SG") || StartsNoCase(codeset, "GB")) return 936;
  if (StartsNoCase(name, "zh_TW") || StartsNoCase(name, "zh_HK") || StartsNoCase(name, "zh_MO") ||
      StartsNoCase(codeset, "BIG5"))
    return 950;
  return 437;
}

int Derive() {
  if (const char* setting = std::getenv("QX_CODEPAGE"); setting && *setting) {
    int named = CodePageFromText(setting);
    // Only the three supported pages are accepted; a setting of 1252 is passed over and the locale
    // decides.
    if (named == cp::GB2312 || named == cp::Big5 || named == cp::English) return named;
  }
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    // The first variable that is not empty decides alone: LC_ALL=C gives 437 even when LANG is
    // zh_CN.
    if (value && *value) return FromLocale(value);
  }
  return 437;
}

}  // namespace

int CodePageFromText(std::string_view text) {
  constexpr std::size_t kMaxDigits = 9;  // every code page number fits, and so does an int
  if (text.empty() || text.size() > kMaxDigits || text[0] == '0') return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // "936" builds up as 9, 93, 936. Whether iconv knows the number is not checked here.
    value = value * 10 + (c - '0');
  }
  return value;
}

// The environment is read on first use and the result kept, so later changes to it are not noticed
// until SetSystemCodePage(0). Derive does not return 0, which leaves 0 free to mean "not derived
// yet"; threads that arrive together may each derive.
int SystemCodePage() {
  if (int o = g_override.load(std::memory_order_relaxed)) return o;
  int d = g_derived.load(std::memory_order_relaxed);
  if (d == 0) {
    d = Derive();
    g_derived.store(d, std::memory_order_relaxed);
  }
  return d;
}

void SetSystemCodePage(int codePage) {
  // A negative number counts as 0 and lifts the override.
  g_override.store(codePage > 0 ? codePage : 0, std::memory_order_relaxed);
  if (codePage <= 0) g_derived.store(0, std::memory_order_relaxed);  // derive again on next use
}

std::string WideToAnsi(std::u16string_view wide) { return EncodeCP(wide, SystemCodePage()); }

std::u16string AnsiToWide(std::string_view bytes) { return DecodeCP(bytes, SystemCodePage()); }

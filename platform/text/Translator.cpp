#include "platform/text/Translator.h"

#include <iconv.h>
#include <opencc/SimpleConverter.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& ConfigFolder() {
  static std::string folder;
  return folder;
}
std::map<std::string, std::weak_ptr<GbBig5Translator>>& Loaded() {
  static std::map<std::string, std::weak_ptr<GbBig5Translator>> loaded;
  return loaded;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == kNoIconv) throw ETranslatorLoad(std::string(from) + " to " + to, std::strerror(errno));
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() { iconv_close(cd_); }

  // Converts from `in` onwards and appends to `out`. Stops at the end or at a
  // sequence that does not convert; returns the bytes consumed.
  std::size_t Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[16384];
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      int error = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r != static_cast<std::size_t>(-1) || error != E2BIG) break;
    }
    return in.size() - srcLeft;
  }

 private:
  iconv_t cd_;
};

// Byte length of the UTF-8 character led by `lead` (1 for a stray byte).
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string ConfigPath(const std::string& folder, const char* file) {
  return folder.empty() ? std::string(file) : folder + "/" + file;
}

}  // namespace

// One direction: decode the source code page to UTF-8, map phrases, encode.
class Direction {
 public:
  Direction(const std::string& folder, const char* config, const char* from, const char* to)
      : phrases_(Load(folder, config)), decode_("UTF-8", from), encode_(to, "UTF-8") {}

  std::string Translate(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::string utf8;
    std::size_t pos = 0;
    while (pos < text.size()) {
      utf8.clear();
      pos += decode_.Convert(text.substr(pos), utf8);
      Emit(utf8, out);
      if (pos < text.size()) out.push_back(text[pos++]);  // undecodable: passes unchanged
    }
    return out;
  }

 private:
  static opencc::SimpleConverter Load(const std::string& folder, const char* config) {
    try {
      return opencc::SimpleConverter(ConfigPath(folder, config));
    } catch (const std::exception& e) {
      throw ETranslatorLoad(config, e.what());
    }
  }

  // OpenCC stops at NUL, so decoded NULs (never part of a UTF-8 sequence) are
  // passed around it.
  void Emit(std::string_view utf8, std::string& out) {
    while (!utf8.empty()) {
      std::size_t nul = utf8.find('\0');
      std::string_view piece = utf8.substr(0, nul);
      if (!piece.empty()) Encode(MapPhrases(piece), out);
      if (nul == std::string_view::npos) break;
      out.push_back('\0');
      utf8.remove_prefix(nul + 1);
    }
  }

  std::string MapPhrases(std::string_view utf8) const {
    try {
      return phrases_.Convert(utf8.data(), utf8.size());
    } catch (const std::exception&) {
      return std::string(utf8);  // unmapped rather than lost
    }
  }

  // iconv redoes its first step over all the input it was given whenever the second
  // step stops, so the text goes in bounded windows: a text full of unmappable
  // characters would otherwise take time in proportion to its length for each.
  static std::string_view Window(std::string_view utf8) {
    constexpr std::size_t kWindow = 1024;
    if (utf8.size() <= kWindow) return utf8;
    std::size_t cut = kWindow;
    // Never through a character: a sequence takes at most three continuation bytes.
    while (cut > kWindow - 3 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    return utf8.substr(0, cut);
  }

  void Encode(std::string_view utf8, std::string& out) {
    while (!utf8.empty()) {
      std::string_view window = Window(utf8);
      std::size_t used = encode_.Convert(window, out);
      if (used == window.size()) {
        utf8.remove_prefix(used);
        continue;
      }
      out.push_back('?');  // the target code page lacks this character
      std::size_t skip = std::min(Utf8Length(static_cast<unsigned char>(utf8[used])), utf8.size() - used);
      utf8.remove_prefix(used + skip);
    }
  }

  opencc::SimpleConverter phrases_;
  Iconv decode_;
  Iconv encode_;
};

struct GbBig5Translator::Impl {
  explicit Impl(const std::string& folder)
      : toBig5(folder, "s2tw.json", "CP936", "CP950"), toGb(folder, "tw2s.json", "CP950", "CP936") {}
  std::mutex mutex;  // iconv descriptors keep state between calls
  Direction toBig5;
  Direction toGb;
};

GbBig5Translator::GbBig5Translator(const std::string& configFolder) : impl_(std::make_unique<Impl>(configFolder)) {}
GbBig5Translator::~GbBig5Translator() = default;

std::shared_ptr<GbBig5Translator> GbBig5Translator::Acquire() {
  std::lock_guard lock(RegistryMutex());
  std::weak_ptr<GbBig5Translator>& slot = Loaded()[ConfigFolder()];
  std::shared_ptr<GbBig5Translator> translator = slot.lock();
  if (!translator) {
    translator.reset(new GbBig5Translator(ConfigFolder()));
    slot = translator;
  }
  return translator;
}

std::string GbBig5Translator::GbToBig5(std::string_view gb) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->toBig5.Translate(gb);
}

std::string GbBig5Translator::Big5ToGb(std::string_view big5) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->toGb.Translate(big5);
}

void SetTranslatorConfigFolder(std::string folder) {
  std::lock_guard lock(RegistryMutex());
  ConfigFolder() = std::move(folder);
}

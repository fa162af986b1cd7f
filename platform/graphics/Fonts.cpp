#include "platform/graphics/Fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"

namespace {

constexpr const char* kSimplified = "AR PL UMing CN";
constexpr const char* kTraditional = "AR PL UMing TW";
constexpr const char* kFontPackage = "fonts-arphic-uming";
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/arphic";

// Faces drawn in a fixed family whatever their character set; any other face is drawn
// in the family of its character set.
struct TFaceEntry {
  const char* Name;  // UTF-8
  const char* Family;
};
constexpr TFaceEntry kFaces[] = {
    {"新細明體", kTraditional}, {"細明體", kTraditional},     {"PMingLiU", kTraditional},
    {"MingLiU", kTraditional},  {"標楷體", kTraditional},     {"DFKai-SB", kTraditional},
    {"微軟正黑體", kTraditional}, {"Microsoft JhengHei", kTraditional},
    {"宋体", kSimplified},      {"新宋体", kSimplified},      {"SimSun", kSimplified},
    {"NSimSun", kSimplified},   {"黑体", kSimplified},        {"SimHei", kSimplified},
    {"楷体_GB2312", kSimplified}, {"仿宋_GB2312", kSimplified}, {"微软雅黑", kSimplified},
    {"Microsoft YaHei", kSimplified},
};

const char* FixedFamily(std::string_view utf8Name) {
  for (const TFaceEntry& entry : kFaces)
    if (DbcsSameText(utf8Name, entry.Name)) return entry.Family;
  return nullptr;
}

int DefaultEmSize() { return 11; }

FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw EFontError("FreeType cannot be initialised");
    return lib;
  }();
  return library;
}

void ReadFaceMetrics(TFontFace& face) {
  FT_Face ft = face.Face;
  face.UnitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  face.Ascent = ft->ascender;
  face.Descent = -ft->descender;
  // Windows measures a line with the OS/2 table's ascent and descent.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->usWinAscent > 0) {
    face.Ascent = os2->usWinAscent;
    face.Descent = os2->usWinDescent;
  }
  face.UnderlinePosition = ft->underline_position;
  face.UnderlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : face.UnitsPerEm / 20;
}

std::vector<std::string> ConfiguredFolders() {
  std::vector<std::string> folders;
  const char* setting = std::getenv("QX_FONT_DIRS");
  std::string_view list = setting && *setting ? setting : kFontFolder;
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view folder = list.substr(0, colon);
    if (!folder.empty()) folders.emplace_back(folder);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return folders;
}

}  // namespace

std::string MappedFontFamily(std::string_view faceName, TFontCharset charset) {
  // A name may be stored in another side's code page than the font's.
  for (int codePage : {FontCodePage(charset), cp::GB2312, cp::Big5})
    if (const char* family = FixedFamily(CPToUtf8(faceName, codePage))) return family;
  return charset == CHINESEBIG5_CHARSET ? kTraditional : kSimplified;
}

int FontCodePage(TFontCharset charset) {
  if (charset == GB2312_CHARSET) return cp::GB2312;
  if (charset == CHINESEBIG5_CHARSET) return cp::Big5;
  return SystemCodePage();
}

struct TFontLibrary::TImpl {
  FcConfig* Config = nullptr;
  std::vector<std::string> Folders;
  mutable std::map<std::string, std::unique_ptr<TFontFace>> Faces;

  TFontFace* Load(const std::string& family) const;
};

TFontFace* TFontLibrary::TImpl::Load(const std::string& family) const {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* found = FcFontList(Config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::string file;
  int index = 0;
  for (int i = 0; found != nullptr && i < found->nfont && file.empty(); ++i) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
    file = reinterpret_cast<const char*>(path);
    FcPatternGetInteger(found->fonts[i], FC_INDEX, 0, &index);
  }
  if (found != nullptr) FcFontSetDestroy(found);
  if (file.empty()) return nullptr;

  auto face = std::make_unique<TFontFace>();
  face->Family = family;
  face->File = file;
  face->Index = index;
  FT_Face ft = nullptr;
  if (FT_New_Face(FreeType(), file.c_str(), index, &ft) != 0)
    throw EFontError("The font file \"" + file + "\" cannot be read");
  face->Face = ft;
  ReadFaceMetrics(*face);
  face->CairoFace = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
  // cairo hands out one face per FreeType face and load flags; NO_AUTOHINT changes
  // nothing without hinting but keeps the emboldened face apart from the plain one.
  face->CairoBoldFace = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT);
  cairo_ft_font_face_set_synthesize(face->CairoBoldFace, CAIRO_FT_SYNTHESIZE_BOLD);
  return Faces.emplace(family, std::move(face)).first->second.get();
}

TFontLibrary::TFontLibrary(std::vector<std::string> folders) : impl_(std::make_unique<TImpl>()) {
  impl_->Folders = std::move(folders);
  impl_->Config = FcConfigCreate();
  if (impl_->Config == nullptr) throw EFontError("The font configuration cannot be made");
  // Only the font caches of the system's configuration are shared, so that a folder is
  // not scanned again in every process.
  const char* caches =
      "<?xml version=\"1.0\"?><fontconfig><cachedir>/var/cache/fontconfig</cachedir>"
      "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
  FcConfigParseAndLoadFromMemory(impl_->Config, reinterpret_cast<const FcChar8*>(caches), FcFalse);
  for (const std::string& folder : impl_->Folders)
    FcConfigAppFontAddDir(impl_->Config, reinterpret_cast<const FcChar8*>(folder.c_str()));
}

TFontLibrary::~TFontLibrary() {
  for (auto& [family, face] : impl_->Faces) {
    cairo_font_face_destroy(face->CairoFace);
    cairo_font_face_destroy(face->CairoBoldFace);
    FT_Done_Face(face->Face);
  }
  FcConfigDestroy(impl_->Config);
}

const TFontFace& TFontLibrary::Face(const std::string& family) const {
  std::lock_guard lock(FontLock());
  if (auto it = impl_->Faces.find(family); it != impl_->Faces.end()) return *it->second;
  if (const TFontFace* face = impl_->Load(family)) return *face;
  std::string folders;
  for (const std::string& folder : impl_->Folders) folders += (folders.empty() ? "" : ", ") + folder;
  throw EFontError("The font \"" + family + "\" is not installed (package " + kFontPackage + ", looked in " +
                   (folders.empty() ? std::string("no folder") : folders) + ")");
}

const TFontLibrary& Fonts() {
  static const TFontLibrary library(ConfiguredFolders());
  return library;
}

std::recursive_mutex& FontLock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

double EmSize(const TFontFace& face, int height) {
  if (height < 0) return -height;
  if (height == 0) return DefaultEmSize();
  // A positive height is the whole cell, ascent and descent together.
  return static_cast<double>(height) * face.UnitsPerEm / std::max(1, face.Ascent + face.Descent);
}

// Characters of the text without the control characters, which take no room.
std::u16string Printable(std::u16string_view wide) {
  std::u16string kept;
  for (char16_t c : wide)
    if (c >= 0x20 && c != 0x7F) kept += c;
  return kept;
}

int Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

namespace {

TGlyphRun LayOut(std::string_view name, TFontCharset charset, int height, std::string_view text) {
  TGlyphRun run;
  run.Face = &Fonts().Face(MappedFontFamily(name, charset));
  FT_Face ft = run.Face->Face;
  run.EmSize = EmSize(*run.Face, height);
  double scale = run.EmSize / run.Face->UnitsPerEm;
  run.Ascent = run.Face->Ascent * scale;
  run.Descent = run.Face->Descent * scale;
  std::u16string wide = Printable(DecodeCP(text, FontCodePage(charset)));
  run.Utf8 = WideToUtf8(wide);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    FT_UInt glyph = FT_Get_Char_Index(ft, c);
    FT_Fixed advance = 0;
    FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance);
    run.Glyphs.push_back(glyph);
    run.X.push_back(run.Width);
    run.ClusterBytes.push_back(Utf8Length(c));
    run.Width += static_cast<double>(advance) * scale;
  }
  return run;
}

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// A report measures a text while laying out its band, again while placing it and once
// more when it draws the page: the runs laid out last are kept. A run depends on the
// face name, character set and height, and for some sets on the system code page. A
// report uses a handful of fonts and measures a great many texts (each character of a
// wrapped one), so the runs are kept by font first and looked up by the text itself.
class TRunCache {
 public:
  const TGlyphRun& Find(std::string_view name, TFontCharset charset, int height, std::string_view text) {
    const std::size_t font = FontIndex(name, charset, height);
    const std::size_t hash = TTextHash()(text);
    TRecent& recent = recent_[(hash + font * 0x9E3779B97F4A7C15ull) & (kRecent - 1)];
    if (recent.Run != nullptr && recent.Font == font && recent.Hash == hash && *recent.Text == text)
      return *recent.Run;
    TRuns& runs = fonts_[font].Runs;
    auto found = runs.find(text);
    if (found == runs.end()) {
      if (count_ >= kMaxRuns) {
        for (TFontRuns& f : fonts_) f.Runs.clear();
        recent_.fill({});
        count_ = 0;
      }
      ++count_;
      found = runs.emplace(std::string(text), LayOut(name, charset, height, text)).first;
    }
    recent = {font, hash, &found->first, &found->second};
    return found->second;
  }

 private:
  using TRuns = std::unordered_map<std::string, TGlyphRun, TTextHash, std::equal_to<>>;
  struct TFontRuns {
    std::string Name;
    TFontCharset Charset;
    int Height;
    int CodePage;
    TRuns Runs;
  };
  // The runs found last, by the text's hash: most texts measured are met again soon
  // (each character of a wrapped text, a line measured and then drawn), and this spares
  // the table's walk for them.
  struct TRecent {
    std::size_t Font = 0;
    std::size_t Hash = 0;
    const std::string* Text = nullptr;
    const TGlyphRun* Run = nullptr;
  };

  std::size_t FontIndex(std::string_view name, TFontCharset charset, int height) {
    const int codePage = SystemCodePage();
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      const TFontRuns& font = fonts_[i];
      if (font.Charset == charset && font.Height == height && font.CodePage == codePage && font.Name == name) return i;
    }
    fonts_.push_back({std::string(name), charset, height, codePage, {}});
    return fonts_.size() - 1;
  }

  static constexpr std::size_t kMaxRuns = 16384;
  static constexpr std::size_t kRecent = 4096;  // a power of two
  std::vector<TFontRuns> fonts_;
  std::array<TRecent, kRecent> recent_{};
  std::size_t count_ = 0;
};

// Under FontLock, like the faces the runs point at.
const TGlyphRun& CachedRun(std::string_view name, TFontCharset charset, int height, std::string_view text) {
  static TRunCache cache;
  return cache.Find(name, charset, height, text);
}

}  // namespace

const TGlyphRun& HeldLayout(const TMetafileFont& font, std::string_view text) {
  return CachedRun(font.Name, font.Charset, font.Height, text);
}

TGlyphRun LayoutText(const TMetafileFont& font, std::string_view text) {
  std::lock_guard lock(FontLock());
  return HeldLayout(font, text);
}

TTextExtent TFontTextMetrics::TextExtent(const TFont& font, std::string_view text) const {
  std::lock_guard lock(FontLock());
  const TGlyphRun& run = CachedRun(font.Name(), font.Charset(), font.Height(), text);
  return {static_cast<int>(std::lround(run.Width)), static_cast<int>(std::lround(run.Height()))};
}

/*
 * Converts strings and variants between GB2312 and Big5 by two kinds taken from the host settings,
 * one for the interface and one for the database. The way to the interface runs through
 * ConvertVariant and lets failures out; the way back runs through ConvertBack, which reverses the
 * kind and falls back on the input. The string overloads wrap their text in a Variant and use the
 * same paths. All of them depend on the translator made in the constructor; without it texts come
 * back unchanged.
 */
#include "foundation/CodeConverter.h"

QX_PUBLISHED(TCodeConverter) {
  p.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType).Default(dtClient);
}

TCodeConverter::TCodeConverter(TComponent* owner) : TComponent(owner) {
  // The kinds must be loaded before the test below, which would otherwise see their initial ckNone
  // and create no translator.
  LoadSettings();
  // A database in the other character set needs the translator even where the
  // interface itself needs none.
  if (uiKind_ != ckNone || dbKind_ != ckNone) translator_ = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::LoadSettings() {
  if (designType_ == dtServer)
    CopySettings(THalvorantIniS());
  else
    CopySettings(THalvorantIniC());
}

// A template, because the server and client settings are separate types that share only the names
// of these fields.
template <class Settings>
void TCodeConverter::CopySettings(const Settings& settings) {
  sysCodePage_ = settings.SysCodePage;
  uiCodePage_ = settings.UICodePage;
  dbCodePage_ = settings.DBCodePage;
  uiKind_ = settings.UIKind;
  dbKind_ = settings.DBKind;
}

std::string TCodeConverter::ConvertText(TConvertKind kind, std::string_view text) const {
  if (kind == ckBig5ToGB) return Big5ToGB(text);
  if (kind == ckGBToBig5) return GBToBig5(text);
  // ckFontsOnly ends here too: it is a kind of its own, so a translator exists, but texts are
  // merely copied.
  return std::string(text);
}

void TCodeConverter::ConvertVariant(TConvertKind kind, const Variant& src, Variant& dest) const {
  if (kind == ckNone || !translator_ || src.IsEmpty() || src.IsNull()) {
    dest = src;
    return;
  }
  if (src.IsArray()) {
    dest = ConvertArray(kind, src);
    return;
  }
  if (kind == ckBig5ToGB || kind == ckGBToBig5)
    dest = Variant(ConvertText(kind, src.AsString()));
  else
    dest = src;
}

Variant TCodeConverter::ConvertArray(TConvertKind kind, const Variant& src) const {
  // Starting from a copy keeps the bounds and whatever is not converted; an array of three or more
  // dimensions comes back as this copy.
  Variant result = src;
  if (src.DimCount() == 1) {
    bool converts = kind == ckBig5ToGB || kind == ckGBToBig5;
    for (int i = src.LowBound(1); i <= src.HighBound(1); ++i) {
      const Variant& element = src[i];
      if (element.IsArray())
        result[i] = ConvertArray(kind, element);
      else if (!element.IsNull() && converts)
        result[i] = Variant(ConvertText(kind, element.AsString()));  // Empty becomes ''
    }
  } else if (src.DimCount() == 2) {
    // Elements go through ConvertVariant here, so Empty stays Empty, unlike in the one-dimensional
    // case above.
    for (int i = src.LowBound(1); i <= src.HighBound(1); ++i)
      for (int j = src.LowBound(2); j <= src.HighBound(2); ++j) ConvertVariant(kind, src.At(i, j), result.At(i, j));
  }
  return result;
}

void TCodeConverter::DBToUI(const Variant& src, Variant& dest) const { ConvertVariant(dbKind_, src, dest); }

void TCodeConverter::SourceToUI(const Variant& src, Variant& dest) const { ConvertVariant(uiKind_, src, dest); }

TConvertKind TCodeConverter::ReverseKind(TConvertKind kind) {
  if (kind == ckBig5ToGB) return ckGBToBig5;
  if (kind == ckGBToBig5) return ckBig5ToGB;
  return ckNone;
}

void TCodeConverter::ConvertBack(TConvertKind kind, const Variant& src, Variant& dest) const {
  try {
    // The conversion goes into a local first. If an element fails halfway through an array, dest
    // receives the whole source, never a mixture.
    Variant result;
    ConvertVariant(ReverseKind(kind), src, result);
    dest = std::move(result);
  } catch (...) {
    dest = src;
  }
}

void TCodeConverter::UIToDB(const Variant& src, Variant& dest) const { ConvertBack(dbKind_, src, dest); }

void TCodeConverter::UIToSource(const Variant& src, Variant& dest) const { ConvertBack(uiKind_, src, dest); }

// The parameter type picks the Variant overload of a name such as DBToUI, which also has a string
// overload.
std::string TCodeConverter::ConvertString(void (TCodeConverter::*convert)(const Variant&, Variant&) const,
                                          std::string_view text) const {
  Variant dest;
  (this->*convert)(Variant(text), dest);
  return dest.AsString();
}

std::string TCodeConverter::DBToUI(std::string_view text) const {
  return ConvertString(&TCodeConverter::DBToUI, text);
}

std::string TCodeConverter::SourceToUI(std::string_view text) const {
  return ConvertString(&TCodeConverter::SourceToUI, text);
}

std::string TCodeConverter::UIToDB(std::string_view text) const {
  return ConvertString(&TCodeConverter::UIToDB, text);
}

std::string TCodeConverter::UIToSource(std::string_view text) const {
  return ConvertString(&TCodeConverter::UIToSource, text);
}

std::string TCodeConverter::Big5ToGB(std::string_view s) const {
  if (s.empty() || !translator_) return std::string(s);
  return translator_->Big5ToGB(s);
}

std::string TCodeConverter::GBToBig5(std::string_view s) const {
  if (s.empty() || !translator_) return std::string(s);
  return translator_->GBToBig5(s);
}

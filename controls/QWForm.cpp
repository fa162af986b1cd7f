/*
 * Prepares a form's components when it is created, and applies its language packages and its code
 * conversion once each. FormCreate walks the form's own components; FormShow and ConvertLanguage
 * both go through ApplyLanguageOnce, whose flag lets whichever comes first load the packages.
 * QwConverter and LangController come from the form resource and must be set before these handlers
 * run. The glyph functions at the end build the embossed disabled image that PrepareComponent adds
 * to a button.
 */
#include "controls/QWForm.h"

#include <algorithm>
#include <vector>

#include "controls/QwlEdit.h"
#include "controls/SelectPnl.h"
#include "foundation/LangCommon.h"
#include "foundation/LibRTTI.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Buttons.h"

QX_PUBLISHED(TQWForm) {
  p.Method<&TQWForm::FormCreate>("FormCreate");
  p.Method<&TQWForm::FormShow>("FormShow");
  p.Field("QwConverter", &TQWForm::QwConverter);
  p.Field("LangController", &TQWForm::LangController);
}

TQWForm::TQWForm(TComponent* owner) : TForm(owner) {}

// ---- creation ---------------------------------------------------------------------

namespace {

// The buttons of a component whose single-image glyph gets a disabled image (a
// select panel's range lookup buttons are left as they are).
std::vector<TComponent*> GlyphButtonsOf(TComponent* component) {
  // FormCreate walks only the form's own component list, so a button inside a compound control is
  // reached through that control.
  if (auto* edit = dynamic_cast<TQwBtnDBEdit*>(component)) return {edit->Button()};
  if (dynamic_cast<TSpeedButton*>(component) != nullptr || dynamic_cast<TBitBtn*>(component) != nullptr)
    return {component};
  if (auto* panel = dynamic_cast<TSelectPanel*>(component))
    return {panel->ListButton(), panel->DeleteButton(), panel->ClearButton()};
  return {};
}

void AddDisabledImageTo(TComponent* button) {
  // A button that already counts two images is skipped, so preparing it twice does not double its
  // glyph again.
  if (auto* speed = dynamic_cast<TSpeedButton*>(button); speed != nullptr && speed->NumGlyphs() == 1) {
    AddDisabledGlyph(speed->Glyph());
    speed->SetNumGlyphs(2);
  } else if (auto* bit = dynamic_cast<TBitBtn*>(button); bit != nullptr && bit->NumGlyphs() == 1) {
    AddDisabledGlyph(bit->Glyph());
    bit->SetNumGlyphs(2);
  }
}

}  // namespace

void TQWForm::PrepareComponent(TComponent* component) const {
  if (HasPropByName(component, "ImeName")) SetStrPropByName(component, "ImeName", "");
  // The properties are set on the components alone; the form is not in its own component list and
  // keeps its font.
  if (QwConverter->UICodePage() == cp::English && HasPropByName(component, "Font")) {
    TrySetPropPath(component, "Font.Charset", Variant(int(GB2312_CHARSET)));
    TrySetPropPath(component, "Font.Name", Variant("Tahoma"));
  }
  for (TComponent* button : GlyphButtonsOf(component)) AddDisabledImageTo(button);
}

void TQWForm::FormCreate(TObject*) {
  // These are set here and not in the constructor, so a descendant with its own FormCreate must
  // call this one, or AutoLanguage stays false and ApplyLanguageOnce does nothing.
  Converted = false;
  AutoLanguage = true;
  for (int i = 0; i < ComponentCount(); ++i) PrepareComponent(Components(i));
}

// ---- showing and languages ----------------------------------------------------------

void TQWForm::FormShow(TObject*) { ApplyLanguageOnce(); }

void TQWForm::ApplyLanguageOnce() {
  if (!AutoLanguage || languageApplied_) return;
  // Set before loading, so a call made from within LoadLanguage returns at once and a load that
  // throws is not repeated.
  languageApplied_ = true;
  LoadLanguage(this, true);
}

void TQWForm::ApplyPackages(TComponent* obj, bool withAncestors, std::initializer_list<std::string_view> stopBefore) {
  if (withAncestors)
    LangController->ApplyClassPackages(obj, stopBefore);
  else
    LangController->ApplyPackage(obj->ClassName(), obj);
}

void TQWForm::LoadLanguage(TComponent* obj, bool withAncestors) { ApplyPackages(obj, withAncestors, {"TForm"}); }

void TQWForm::LoadLanguageBelowBase(TComponent* obj, bool withAncestors) {
  // The stop list matters only for the walk over the ancestors; without ancestors this does the
  // same as LoadLanguage.
  ApplyPackages(obj, withAncestors, {"TForm", "TQWForm"});
}

void TQWForm::GetLangMsg(const std::string& package, const std::string& key, std::string& text, bool convertDefault,
                         const std::string& defaultText) {
  std::string shown = convertDefault ? QwConverter->SourceToUI(defaultText) : defaultText;
  ::GetLangMsg(LangController->DesignType(), package, key, text, shown);
}

// ---- services -----------------------------------------------------------------------

// The packages are GB2312 text: they go in before the conversion, or a Big5 interface
// would show them unconverted.
void TQWForm::ConvertLanguage() {
  if (!Converted) {
    ApplyLanguageOnce();
    QwConverter->ConvertForm(this);
  }
  // Set last: while ConvertForm runs the flag still reads false, and if it throws, a later call
  // converts again.
  Converted = true;
}

int TQWForm::MessageDlg(const std::string& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) {
  return QwConverter->MessageDialog(msg, dlgType, buttons);
}

CodePageId TQWForm::SysCodePage() const { return QwConverter->SysCodePage(); }

CodePageId TQWForm::UICodePage() const { return QwConverter->UICodePage(); }

void TQWForm::GetSysCodePage(std::string& text) const { text = IntToStr(SysCodePage()); }

void TQWForm::GetUICodePage(std::string& text) const { text = IntToStr(UICodePage()); }

TConvertKind TQWForm::GetDBConvertKind() const { return QwConverter->DBKind(); }

TConvertKind TQWForm::GetUIConvertKind() const { return QwConverter->UIKind(); }

TTranslator* TQWForm::GetTranslator() const { return QwConverter->Translator(); }

// ---- disabled glyphs ----------------------------------------------------------------

namespace {

// The sum runs from 0 to 765: grey 128, 128, 128 gives 384 and is bright, 128, 128, 127 gives 383
// and is dark.
bool IsBright(TColor color) { return GetRValue(color) + GetGValue(color) + GetBValue(color) >= 384; }

// Dark strokes, and bright pixels that touch the transparent colour (the outline);
// at the borders a pixel stands in for its missing neighbour.
bool IsInk(const TBitmap& glyph, int x, int y, TColor transparent) {
  TColor color = glyph.Pixel(x, y);
  if (color == transparent) return false;
  if (!IsBright(color)) return true;
  // Clamping makes a border pixel its own neighbour. It is not transparent at this point, so the
  // border alone never makes it ink.
  int right = std::min(x + 1, glyph.Width() - 1), bottom = std::min(y + 1, glyph.Height() - 1);
  return glyph.Pixel(x, std::max(y - 1, 0)) == transparent || glyph.Pixel(x, bottom) == transparent ||
         glyph.Pixel(std::max(x - 1, 0), y) == transparent || glyph.Pixel(right, y) == transparent;
}

void Fill(TBitmap& bitmap, TColor color) {
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

// The brush where the mask is set, the image unchanged elsewhere.
void PaintMask(TBitmap& image, const TBitmap& mask, TColor brush, int offset) {
  constexpr TCopyMode kBrushWhereMaskSet = 0x00E20746;
  TCanvas* canvas = image.Canvas();
  canvas->Brush()->SetColor(brush);
  canvas->SetCopyMode(kBrushWhereMaskSet);
  canvas->CopyRect(Bounds(offset, offset, mask.Width(), mask.Height()), mask.Canvas(),
                   Rect(0, 0, mask.Width(), mask.Height()));
  // Plain copying is put back so that later copies onto this canvas do not go through the mask.
  canvas->SetCopyMode(cmSrcCopy);
}

}  // namespace

std::unique_ptr<TBitmap> CreateDisabledImage(TBitmap* glyph) {
  // Done before the image is assigned from the glyph, so the image takes over this format too.
  glyph->SetPixelFormat(pf24bit);
  const TColor transparent = glyph->Pixel(0, glyph->Height() - 1);
  auto image = std::make_unique<TBitmap>();
  // Only the size and format are wanted from the glyph; the fill below wipes its picture.
  image->Assign(glyph);
  Fill(*image, transparent);
  for (int y = 0; y < glyph->Height(); ++y)
    for (int x = 0; x < glyph->Width(); ++x)
      if (IsInk(*glyph, x, y, transparent)) image->SetPixel(x, y, clBlack);

  TBitmap mask;
  mask.Assign(image.get());
  // The brush is black when the bitmap turns monochrome, so the black ink becomes the set part of
  // the mask.
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.SetMonochrome(true);

  Fill(*image, clBtnFace);
  // The order matters: the shadow is painted second and covers the highlight where they overlap.
  // Ink at (1, 1) and (2, 2) leaves both in shadow, with a highlight only at (3, 3).
  PaintMask(*image, mask, clBtnHighlight, 1);
  PaintMask(*image, mask, clBtnShadow, 0);
  return image;
}

void AddDisabledGlyph(TBitmap* glyph) {
  std::unique_ptr<TBitmap> disabled = CreateDisabledImage(glyph);
  TBitmap copy;
  // Copied before the glyph is widened and refilled. A glyph 16 wide becomes 32 wide, with the
  // original at 0 and the disabled image at 16.
  copy.Assign(glyph);
  const int width = glyph->Width();
  glyph->SetWidth(2 * width);
  Fill(*glyph, copy.Pixel(0, copy.Height() - 1));
  glyph->Canvas()->Draw(0, 0, &copy);
  glyph->Canvas()->Draw(width, 0, disabled.get());
}

/*
 * Turns a glyph number into a button image: setting a new number shows it as the caption, then
 * tries to load the bitmap, and only a successful load clears the caption again.
 */
#include "controls/GSpdBtn.h"

#include "platform/graphics/Glyphs.h"
#include "platform/text/Gb.h"
#include "platform/ui/Dialogs.h"

QX_PUBLISHED(TGSpeedButton) {
  // The glyph comes from its number, so form text keeps the number only.
  p.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph).Stored(false);
  p.Property("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex).Default(0);
  p.Property("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex).Default(0);
}

TGSpeedButton::TGSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

void TGSpeedButton::SetGlyphIndex(int index) {
  if (index == glyphIndex_) return;
  glyphIndex_ = index;
  SetCaption(std::to_string(index));
  try {
    LoadGlyph(index);
  } catch (const std::exception&) {
    MessageDlg("读取 BMP 发生错误"_gb, mtError, {mbOK});
  }
}

void TGSpeedButton::LoadGlyph(int index) {
  if (index == 0 || index > GetMaxBmpID()) {
    Glyph()->Assign(nullptr);
    return;
  }
  if (!LoadBmp(Glyph(), index)) return;
  SetCaption("");
  // The images are square and lie side by side, so a bitmap 32 wide and 16 high gives two.
  SetNumGlyphs(Glyph()->Width() / Glyph()->Height());
}

#pragma once
// Unit GSpdBtn: the speed button whose glyph is not kept with the form but loaded by
// number from the glyph set (platform/graphics/Glyphs.h).
#include "platform/ui/Buttons.h"

class TGSpeedButton : public TSpeedButton {
  QX_CLASS(TGSpeedButton, TSpeedButton)
  explicit TGSpeedButton(TComponent* owner);

  int GlyphIndex() const { return glyphIndex_; }
  // Shows the number as caption until a glyph of that number is loaded; a load that
  // fails is reported in an error box and the number is kept.
  void SetGlyphIndex(int index);
  int HintIndex() const { return hintIndex_; }
  void SetHintIndex(int index) { hintIndex_ = index; }

 private:
  void LoadGlyph(int index);
  int glyphIndex_ = 0;
  int hintIndex_ = 0;
};

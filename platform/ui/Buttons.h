#pragma once
// Glyph buttons: the speed button (no window, no focus) and the bitmap button. The
// glyph holds NumGlyphs images side by side (up, disabled, down, held down); giving a
// glyph whose width is a whole multiple of its height (at most 4 images) sets NumGlyphs.
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"

QX_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);

// The glyph and its image count, shared by both buttons.
class TButtonGlyph : public TObject {
 public:
  TButtonGlyph();
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* glyph) { glyph_->Assign(glyph); }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value) { numGlyphs_ = std::clamp(value, 1, 4); }

 private:
  void GlyphChanged(TObject* sender);
  std::unique_ptr<TBitmap> glyph_;
  int numGlyphs_ = 1;
};

// The glyph, its image count and its placement, added to a button class.
template <class Base>
class TGlyphButton : public Base {
 public:
  using Base::Base;
  TBitmap* Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(TBitmap* glyph) { glyph_.SetGlyph(glyph); }
  int NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(int value) { glyph_.SetNumGlyphs(value); }
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value) { layout_ = value; }
  int Margin() const { return margin_; }
  void SetMargin(int value) { margin_ = value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value) { spacing_ = value; }

 private:
  TButtonGlyph glyph_;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
};

class TSpeedButton : public TGlyphButton<TGraphicControl> {
  QX_CLASS(TSpeedButton, TGlyphButton<TGraphicControl>)
  explicit TSpeedButton(TComponent* owner);

  bool Flat() const { return flat_; }
  void SetFlat(bool value) { flat_ = value; }
  // Buttons of one group index other than 0 stay down one at a time.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  // A group button goes down (or up when all may be up), then OnClick.
  void Click() override;

 private:
  bool flat_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  bool allowAllUp_ = false;
  bool transparent_ = true;
};

QX_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll);

class TBitBtn : public TGlyphButton<TButton> {
  QX_CLASS(TBitBtn, TGlyphButton<TButton>)
  explicit TBitBtn(TComponent* owner);

  // A kind other than bkCustom gives the button its caption, modal result and
  // Default or Cancel flag; bkClose closes the form when clicked.
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);
  void Click() override;

 private:
  TBitBtnKind kind_ = bkCustom;
};

#pragma once
// Unit BtChkBox: a check box that paints itself, one image per state (unchecked,
// checked, grayed) and its caption beside it, with an optional third state.
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"

class TBitCheckBox : public TCustomControl {
  QX_CLASS(TBitCheckBox, TCustomControl)
  explicit TBitCheckBox(TComponent* owner);
  ~TBitCheckBox() override;

  // taRightJustify: image left, caption right of it; taLeftJustify: caption left, image
  // at the right edge.
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value) { alignment_ = value; }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state) { state_ = state; }
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value) { ctl3D_ = value; }
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool value) { parentCtl3D_ = value; }

  // The image of a state: a copy of the given bitmap, or (null) the state's built-in
  // image; a bitmap a whole number of squares wide sets that state's image count.
  TBitmap* CheckedGlyph() const { return glyphs_[cbChecked].Bitmap.get(); }
  void SetCheckedGlyph(TBitmap* bitmap) { SetGlyph(cbChecked, bitmap); }
  TBitmap* GrayedGlyph() const { return glyphs_[cbGrayed].Bitmap.get(); }
  void SetGrayedGlyph(TBitmap* bitmap) { SetGlyph(cbGrayed, bitmap); }
  TBitmap* UncheckedGlyph() const { return glyphs_[cbUnchecked].Bitmap.get(); }
  void SetUncheckedGlyph(TBitmap* bitmap) { SetGlyph(cbUnchecked, bitmap); }
  // Images per bitmap, 1..2: the second one is shown while the box is disabled.
  int CheckedNumGlyphs() const { return glyphs_[cbChecked].Count; }
  void SetCheckedNumGlyphs(int value) { SetNumGlyphs(cbChecked, value); }
  int GrayedNumGlyphs() const { return glyphs_[cbGrayed].Count; }
  void SetGrayedNumGlyphs(int value) { SetNumGlyphs(cbGrayed, value); }
  int UncheckedNumGlyphs() const { return glyphs_[cbUnchecked].Count; }
  void SetUncheckedNumGlyphs(int value) { SetNumGlyphs(cbUnchecked, value); }

  // Unchecked to grayed (AllowGrayed) or checked; checked to unchecked; grayed to checked.
  virtual void Toggle();
  // Toggle, then OnClick (which sees the new state), then the box takes the focus.
  void Click() override;

 protected:
  void KeyPress(char& key) override;
  void WndProc(TMessage& message) override;
  void MouseClicked() override { Click(); }
  virtual void Paint(TCanvas& canvas);

 private:
  struct TStateGlyph {
    std::unique_ptr<TBitmap> Bitmap;
    int Count = 1;
  };
  void SetGlyph(TCheckBoxState state, TBitmap* bitmap);
  void SetNumGlyphs(TCheckBoxState state, int value);
  bool HandleAccelerator(char key);
  TRect CaptionRect(TCanvas& canvas, int imageWidth) const;
  void DrawCaption(TCanvas& canvas, const TRect& rect) const;
  void DrawFocus(TCanvas& canvas, TRect rect) const;
  void DrawImage(TCanvas& canvas, const TStateGlyph& glyph, int imageWidth) const;

  TLeftRight alignment_ = taRightJustify;
  bool allowGrayed_ = false;
  TCheckBoxState state_ = cbUnchecked;
  bool ctl3D_ = true;
  bool parentCtl3D_ = true;
  TStateGlyph glyphs_[3];
};

// The built-in state images "UNCHECKED", "CHECKED" and "GRAYED" (19 by 14 pixels);
// false for another name.
bool LoadCheckBoxImage(TBitmap& bitmap, const std::string& name);

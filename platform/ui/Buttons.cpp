/*
 * Gives the glyph buttons their behaviour and publishes their properties. A change to the glyph
 * bitmap recomputes the image count. A click on a speed button first settles which button of its
 * group is down and then runs the inherited click, while a kind set on a bitmap button fills in
 * its caption, modal result and key flags. The down state lives in each button, and the group is
 * found by going through the parent's controls.
 */
#include "platform/ui/Buttons.h"

#include "platform/ui/Publish.h"

TButtonGlyph::TButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = MakeMethod<&TButtonGlyph::GlyphChanged>(this);
}

// A 64 by 16 bitmap gives 4 images; 80 by 16 would give 5, more than allowed, so it counts as 1. A
// width that is no multiple of the height leaves the count alone, and the height test keeps the
// modulo from dividing by zero.
void TButtonGlyph::GlyphChanged(TObject*) {
  int width = glyph_->Width(), height = glyph_->Height();
  if (height > 0 && width % height == 0) {
    int count = width / height;
    SetNumGlyphs(count > 4 ? 1 : count);
  }
}

namespace {

template <class T>
void PublishGlyph(TPublisher<T>& p) {
  p.Property("Glyph", &T::Glyph, &T::SetGlyph);
  p.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
  p.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
  p.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Type("TNumGlyphs").Default(1);
  p.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
}

}  // namespace

QX_PUBLISHED(TSpeedButton) {
  PublishStd(p, "Caption Enabled Font ParentFont ParentShowHint PopupMenu ShowHint Visible");
  p.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
  // SetDown forces false while the group index is 0, so GroupIndex has to be set before Down.
  p.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
  p.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
  p.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
  PublishGlyph(p);
  p.Property("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent).Default(true);
  PublishStd(p, "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGlyphButton(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetDown(bool value) {
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (!value && !allowAllUp_) return;  // one button of the group stays down
  down_ = value;
  if (!value || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    // The field is cleared directly, because SetDown(false) refuses while AllowAllUp is off.
    if (other != nullptr && other != this && other->groupIndex_ == groupIndex_) other->down_ = false;
  }
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) {
    if (!down_)
      SetDown(true);
    else if (allowAllUp_)
      SetDown(false);
  }
  TGlyphButton::Click();
}

QX_PUBLISHED(TBitBtn) {
  PublishGlyph(p);
  p.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom);
}

TBitBtn::TBitBtn(TComponent* owner) : TGlyphButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  struct KindData {
    const char* Caption;
    TModalResult Result;
  };
  // Indexed by TBitBtnKind, so the rows must keep the order of that enumeration.
  static const KindData kinds[] = {{"", mrNone},           {"OK", mrOk},          {"Cancel", mrCancel},
                                   {"&Help", mrNone},      {"&Yes", mrYes},       {"&No", mrNo},
                                   {"&Close", mrNone},     {"Abort", mrAbort},    {"&Retry", mrRetry},
                                   {"&Ignore", mrIgnore},  {"&All", mrAll}};
  if (kind == bkCustom || HasState(csLoading)) return;  // a loaded button keeps its own caption
  SetCaption(kinds[kind].Caption);
  SetModalResult(kinds[kind].Result);
  if (kind == bkOK || kind == bkYes) SetDefault(true);
  if (kind == bkCancel || kind == bkNo) SetCancel(true);
}

void TBitBtn::Click() {
  TCustomForm* form = GetParentForm(this);
  TGlyphButton::Click();
  if (kind_ == bkClose && form != nullptr) form->Close();
}

/*
 * Places a lookup button beside its edit and turns a click into a lookup request to the window of
 * the edit's owner. Binding refuses an edit that a sibling button serves, then hooks it in a
 * designer and aligns. The hook and the property setters lead back to AlignToControl, which does
 * nothing without an edit or with AutoAlign off.
 */
#include "controls/F2Button.h"

#include "platform/text/Gb.h"

void SendLookupRequest(TComponent* owner, TWinControl* target) {
  if (auto* window = dynamic_cast<TWinControl*>(owner))
    SendMessage(window->Handle(), WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(target));
}

QX_PUBLISHED(TF2Button) {
  p.Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign).Default(true);
  p.Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
  p.Property("Gap", &TF2Button::Gap, &TF2Button::SetGap).Default(2);
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
  SetGlyphIndex(8);
  SetFlat(true);
}

TF2Button::~TF2Button() { hook_.Remove(); }

void TF2Button::SetAutoAlign(bool value) {
  autoAlign_ = value;
  HookControl();
  AlignToControl();
}

void TF2Button::SetF2Control(TWinControl* control) {
  // Refusal keeps the earlier binding and its hook. The edit already bound is turned away here
  // too, so binding it again does not realign the button.
  if (control != nullptr && !CanBindControl(control)) return;
  hook_.Remove();
  f2Control_ = control;
  if (control == nullptr) return;
  HookControl();
  AlignToControl();
}

void TF2Button::SetGap(std::uint8_t gap) {
  if (gap == gap_) return;
  gap_ = gap;
  AlignToControl();
}

// In a designer the button follows the control as it is moved or resized.
void TF2Button::HookControl() {
  hook_.Remove();
  if (f2Control_ == nullptr || !HasState(csDesigning)) return;
  hook_.Install(f2Control_, [this](const TMessage& message) {
    if (message.Msg == WM_MOVE || message.Msg == WM_SIZE) AlignToControl();
  });
}

bool TF2Button::CanBindControl(TWinControl* control) const {
  return CanServe<TF2Button>(this, control, [](const TF2Button& b) { return b.F2Control(); },
                             "不能同时有两个 F2Button 指到同一个 Edit."_gb);
}

void TF2Button::AlignToControl() {
  if (f2Control_ == nullptr || !autoAlign_) return;
  int size = f2Control_->Height();
  SetBounds(f2Control_->Left() + f2Control_->Width() + gap_, f2Control_->Top(), size, size);
}

void TF2Button::Click() {
  // OnClick runs first, so a handler can still disable or rebind the edit before it is looked at.
  // The request is sent only if the focus really arrived.
  TGSpeedButton::Click();
  if (f2Control_ == nullptr || !f2Control_->Enabled()) return;
  if (f2Control_->CanFocus()) f2Control_->SetFocus();
  if (f2Control_->Focused()) SendLookupRequest(f2Control_->Owner(), f2Control_);
}


/*
 * Wraps a control's window procedure so that each message reaches the kept procedure first and the
 * follower afterwards, until removal restores the kept one.
 */
#include "controls/DesignHook.h"

void TWindowProcHook::Install(TControl* control, std::function<void(const TMessage&)> after) {
  Remove();
  if (control == nullptr) return;
  control_ = control;
  kept_ = control->WindowProc();
  control->SetWindowProc([kept = kept_, after = std::move(after)](TMessage& message) {
    kept(message);
    after(message);
  });
}

void TWindowProcHook::Remove() {
  if (control_ == nullptr) return;
  control_->SetWindowProc(kept_);
  control_ = nullptr;
  kept_ = nullptr;
}

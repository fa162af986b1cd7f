#pragma once
// What the lookup button and the bound label share: a control they serve, the check
// that no other one of their kind on the same parent serves it, and the design-mode
// window-procedure hook through which they follow its moves.
#include <functional>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

// False when a `T` among the components that `self`'s parent owns serves `target`
// (`served` tells which control a T serves); each such T other than `self` is reported
// with `message` in a modal error box.
template <class T, class Served>
bool CanServe(const TControl* self, const TWinControl* target, Served served, const std::string& message) {
  bool free = true;
  const TWinControl* parent = self->Parent();
  if (parent == nullptr) return true;
  for (int i = 0; i < parent->ComponentCount(); ++i) {
    auto* other = dynamic_cast<T*>(parent->Components(i));
    if (other == nullptr || served(*other) != target) continue;
    free = false;
    if (other != self) MessageDlg(message, mtError, {mbOK});
  }
  return free;
}

// Replaces a control's window procedure with one that passes every message on and
// then calls `after`; Remove puts the kept procedure back.
class TWindowProcHook {
 public:
  TWindowProcHook() = default;
  TWindowProcHook(const TWindowProcHook&) = delete;
  TWindowProcHook& operator=(const TWindowProcHook&) = delete;
  ~TWindowProcHook() { Remove(); }

  void Install(TControl* control, std::function<void(const TMessage&)> after);
  void Remove();
  // The control is going: nothing to put back.
  void Forget() { control_ = nullptr; }
  bool Installed() const { return control_ != nullptr; }

 private:
  TControl* control_ = nullptr;
  TWndMethod kept_;
};

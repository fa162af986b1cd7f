#pragma once
// Unit F2Button: the lookup button beside an edit. Clicking it (like F2 in the edit)
// focuses the edit and asks the edit's owner form for the lookup window through
// WM_F2LOOKUP.
#include <cstdint>

#include "controls/DesignHook.h"
#include "controls/GSpdBtn.h"

// The lookup request: LParam is the control the lookup is for; the result is ignored.
inline constexpr unsigned WM_F2LOOKUP = WM_USER + 10;

// Sends WM_F2LOOKUP for `target` at once to the window of `owner` (the form that owns
// the control); nothing when the owner has no window.
void SendLookupRequest(TComponent* owner, TWinControl* target);

class TF2Button : public TGSpeedButton {
  QX_CLASS(TF2Button, TGSpeedButton)
  explicit TF2Button(TComponent* owner);
  ~TF2Button() override;

  bool AutoAlign() const { return autoAlign_; }
  void SetAutoAlign(bool value);
  TWinControl* F2Control() const { return f2Control_; }
  // Refused (and reported) when another lookup button of the same parent serves it.
  void SetF2Control(TWinControl* control);
  std::uint8_t Gap() const { return gap_; }
  void SetGap(std::uint8_t gap);

  void Click() override;
  // Square, as high as the control, `Gap` pixels right of it (with AutoAlign).
  void AlignToControl();
  bool CanBindControl(TWinControl* control) const;

 private:
  void HookControl();
  bool autoAlign_ = true;
  TComponentRef<TWinControl> f2Control_{this, [this] { hook_.Forget(); }};
  std::uint8_t gap_ = 2;
  TWindowProcHook hook_;
};

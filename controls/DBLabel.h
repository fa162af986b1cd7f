#pragma once
// Unit DBLabel: a label bound to a windowed control (FocusControl) that places itself
// beside it and can take its caption from the display label of the field the control
// shows.
#include <cstdint>

#include "controls/DesignHook.h"
#include "platform/ui/StdCtrls.h"

QX_ENUM(TPos, psTop, psLeft, psRight, psBottom);

class TDBLabel : public TLabel {
  QX_CLASS(TDBLabel, TLabel)
  explicit TDBLabel(TComponent* owner);
  ~TDBLabel() override;

  bool AutoAlign() const { return autoAlign_; }
  void SetAutoAlign(bool value);
  bool AutoCaption() const { return autoCaption_; }
  void SetAutoCaption(bool value);
  // Refused (and reported) when another bound label of the same parent serves it.
  void SetFocusControl(TWinControl* control);
  std::uint8_t Gap() const { return gap_; }
  void SetGap(std::uint8_t gap);
  TPos Pos() const { return pos_; }
  void SetPos(TPos pos);

  bool CanBindLabel(TWinControl* control) const;
  // The display label of the control's field (published DataSource and DataField).
  void TakeFieldCaption();
  void AlignToFocusControl();
  void RefreshLabel();
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& message) override;

 private:
  void HookControl();
  bool autoAlign_ = true;
  bool autoCaption_ = true;
  std::uint8_t gap_ = 4;
  TPos pos_ = psLeft;
  TWindowProcHook hook_;
};

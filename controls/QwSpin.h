#pragma once
// Unit QwSpin: the spin edit that drops a sign typed after the first character and
// stays silent while its text is blank.
#include "platform/ui/Spin.h"

class TQwSpinEdit : public TSpinEdit {
  QX_CLASS(TQwSpinEdit, TSpinEdit)
  using TSpinEdit::TSpinEdit;

 protected:
  // A "+" or "-" after the first character takes the last character off (which runs
  // this again for the shorter text); OnChange only for a text that is not blank.
  void Change() override;
};

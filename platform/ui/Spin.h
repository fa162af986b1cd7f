#pragma once
// The spin edit: an edit for a whole number with up and down buttons.
#include <cstdint>

#include "platform/ui/StdCtrls.h"

class TSpinEdit : public TCustomEdit {
  QX_CLASS(TSpinEdit, TCustomEdit)
  explicit TSpinEdit(TComponent* owner);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool value) { editorEnabled_ = value; }
  // The text as a number (MinValue when it is none); within MinValue..MaxValue when
  // MaxValue is above MinValue.
  int Value() const;
  void SetValue(int value);
  // The buttons: Value moves by Increment.
  void UpClick() { SetValue(Value() + increment_); }
  void DownClick() { SetValue(Value() - increment_); }

 private:
  int Bounded(std::int64_t value) const;
  int minValue_ = 0;
  int maxValue_ = 0;
  int increment_ = 1;
  bool editorEnabled_ = true;
};

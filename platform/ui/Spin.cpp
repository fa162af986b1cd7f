/*
 * Keeps the spin edit's number only in its text: Value parses and bounds the text at each call,
 * and SetValue writes a bounded number back.
 */
#include "platform/ui/Spin.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/PublishEdit.h"

QX_PUBLISHED(TSpinEdit) {
  PublishEditHead(p);
  p.Property("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(true);
  p.Property("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement).Default(1);
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue).Default(0);
  p.Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue).Default(0);
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  p.Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
  PublishEditTail(p);
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 121, 22);
  TCustomEdit::SetText("0");
}

// Takes 64 bits so that a number too large for int is clamped and not cut off. With bounds 1 and
// 9, 12 becomes 9; with both at 0 it stays 12.
int TSpinEdit::Bounded(std::int64_t value) const {
  if (maxValue_ > minValue_) value = std::clamp<std::int64_t>(value, minValue_, maxValue_);
  return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

int TSpinEdit::Value() const {
  std::int64_t value = 0;
  return TryStrToInt64(GetText(), value) ? Bounded(value) : minValue_;
}

void TSpinEdit::SetValue(int value) { SetText(IntToStr(Bounded(value))); }

/*
 * Turns key strokes, text and clicks into window messages performed directly on a control. Keys
 * without a given target go to the focused control of the active form, or to the form itself. As a
 * handler may destroy the control it runs in, the key functions keep the window handle and look
 * the control up again before each further message.
 */
#include "platform/ui/Input.h"

#include "platform/ui/Forms.h"

namespace {

LPARAM ShiftBits(TShiftState shift) { return static_cast<LPARAM>(shift.Bits()); }

// The control with the keyboard focus: the active form's focused control, else the form.
TWinControl* FocusedWindow() {
  TCustomForm* form = Screen->ActiveForm();
  if (form == nullptr) return nullptr;
  return form->FocusedControl() != nullptr ? form->FocusedControl() : form;
}

bool TakesInput(const TControl* control) {
  for (const TControl* c = control; c != nullptr; c = c->Parent()) {
    if (!c->Enabled()) return false;
    // A form's own Visible flag is not tested, so controls on a form that is not shown still take
    // clicks; a disabled form blocks them.
    if (!c->Visible() && dynamic_cast<const TCustomForm*>(c) == nullptr) return false;
  }
  return true;
}

}  // namespace

char KeyChar(Word key, TShiftState shift) {
  bool letter = key >= 'A' && key <= 'Z';
  // Ctrl+A gives 1 and Ctrl+Z gives 26; Ctrl with another key gives no character.
  if (shift.Contains(ssCtrl)) return letter ? static_cast<char>(key - 'A' + 1) : 0;
  if (letter) return static_cast<char>(shift.Contains(ssShift) ? key : key - 'A' + 'a');
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    default: return 0;
  }
}

void PressKey(TWinControl* target, Word key, TShiftState shift) {
  HWND window = target->Handle();
  bool consumed = target->Perform(WM_KEYDOWN, key, ShiftBits(shift)) != 0;
  char c = shift.Contains(ssAlt) ? KeyChar(key, shift - TShiftState{ssAlt}) : KeyChar(key, shift);
  if (!consumed && c != 0)
    if (TWinControl* still = FindControl(window))
      still->Perform(shift.Contains(ssAlt) ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(c), ShiftBits(shift));
  // The key-down or character may have moved the focus, so the target is looked up afresh; the
  // original window is the fallback when no form is active.
  TWinControl* up = FocusedWindow();
  if (up == nullptr) up = FindControl(window);
  if (up != nullptr) up->Perform(WM_KEYUP, key, ShiftBits(shift));
}

void PressKey(Word key, TShiftState shift) {
  TWinControl* target = FocusedWindow();
  if (target == nullptr) throw EInvalidOperation("No form is active to take the key");
  PressKey(target, key, shift);
}

void TypeText(TWinControl* target, std::string_view text) {
  HWND window = target->Handle();
  for (char c : text) {
    TWinControl* still = FindControl(window);
    if (still == nullptr) return;
    still->Perform(WM_CHAR, static_cast<unsigned char>(c), 0);
  }
}

bool MouseClick(TControl* target, int x, int y, TShiftState shift) {
  if (!TakesInput(target)) return false;
  // x goes in the low 16 bits and y in the next 16: (10, 20) becomes 20 * 65536 + 10. The masks
  // keep a negative x from overwriting y.
  LPARAM point = (static_cast<LPARAM>(y & 0xFFFF) << 16) | (x & 0xFFFF);
  WPARAM buttons = static_cast<WPARAM>((shift + TShiftState{ssLeft}).Bits());
  target->Perform(WM_LBUTTONDOWN, buttons, point);
  // The left button is no longer held at this point, so ssLeft is not added.
  target->Perform(WM_LBUTTONUP, static_cast<WPARAM>(shift.Bits()), point);
  return true;
}

#pragma once
// Keyboard and mouse input as a user gives it, delivered as window messages to the
// control that would receive them.
#include <string_view>

#include "platform/ui/Controls.h"

// One key stroke: WM_KEYDOWN to `target`; unless the key was consumed (by the form's key
// preview, the control, or as a dialog key: Tab, Enter, Escape) the character it makes
// (WM_CHAR, or WM_SYSCHAR with Alt); then WM_KEYUP to the control focused by then.
void PressKey(TWinControl* target, Word key, TShiftState shift = {});
// The same to the focused control of the active form (EInvalidOperation without one).
void PressKey(Word key, TShiftState shift = {});
// WM_CHAR for every byte of `text`.
void TypeText(TWinControl* target, std::string_view text);
// A left click at (x, y): button down (a windowed control that takes the focus on a
// click gets it first), Click, button up. Ignored, and false, for a control that is
// hidden or disabled, or inside one.
bool MouseClick(TControl* target, int x = 0, int y = 0, TShiftState shift = {});
// The character a key makes (0 for none): letters, digits, space, Enter, Escape,
// backspace and Tab; Ctrl with a letter makes its control character.
char KeyChar(Word key, TShiftState shift);

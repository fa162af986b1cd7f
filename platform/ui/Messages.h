#pragma once
// Numbered messages between windowed controls: window handles, the message record,
// the message numbers the widget set uses, key codes, and synchronous (SendMessage) and
// queued (PostMessage, run by Application->ProcessMessages) delivery.
#include <cstdint>

#include "platform/classes/Classes.h"

using HWND = std::intptr_t;  // 0: no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using Word = std::uint16_t;

struct TMessage {
  unsigned Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

inline constexpr unsigned WM_NULL = 0x0000;
inline constexpr unsigned WM_MOVE = 0x0003;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_NEXTDLGCTL = 0x0028;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;
inline constexpr unsigned WM_SYSCHAR = 0x0106;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_USER = 0x0400;

// The widget set's own notifications.
inline constexpr unsigned CM_BASE = 0xB000;
inline constexpr unsigned CM_ACTIVATE = CM_BASE + 0;
inline constexpr unsigned CM_DEACTIVATE = CM_BASE + 1;
inline constexpr unsigned CM_DIALOGKEY = CM_BASE + 5;   // WParam key, LParam shift state
inline constexpr unsigned CM_DIALOGCHAR = CM_BASE + 6;  // WParam character (an accelerator)
inline constexpr unsigned CM_FOCUSCHANGED = CM_BASE + 7;  // LParam the newly focused control
inline constexpr unsigned CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr unsigned CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr unsigned CM_VISIBLECHANGED = CM_BASE + 11;
inline constexpr unsigned CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr unsigned CM_COLORCHANGED = CM_BASE + 13;
inline constexpr unsigned CM_FONTCHANGED = CM_BASE + 14;
inline constexpr unsigned CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr unsigned CM_ENTER = CM_BASE + 26;
inline constexpr unsigned CM_EXIT = CM_BASE + 27;
inline constexpr unsigned CM_RELEASE = CM_BASE + 33;
inline constexpr unsigned CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr unsigned CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
// To the form before a key goes to its control: WParam key, LParam shift state; a
// non-zero result consumes the key (a designer's start and stop key, say).
inline constexpr unsigned CM_SHORTCUT = CM_BASE + 40;

// Virtual key codes.
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F12 = 0x7B;

QX_ENUM(TShiftStateElement, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble);
QX_SET(TShiftState, TShiftStateElement);

class TWinControl;

// Window handles of windowed controls (given when the control is made, never reused).
HWND AllocateWindowHandle(TWinControl* control);
void ReleaseWindowHandle(HWND handle);
TWinControl* FindControl(HWND handle);  // null for an unknown or destroyed window

// Mouse messages carry the shift state bits in WParam and x | y << 16 in LParam; key
// messages the key (or character) in WParam and the shift state bits in LParam.
//
// Delivers at once; 0 for an unknown window. A failure in the window's handling goes
// to Application->HandleException (as from a window procedure); Perform passes it on.
LRESULT SendMessage(HWND handle, unsigned msg, WPARAM wParam, LPARAM lParam);
// Queues for Application->ProcessMessages; false for an unknown window. A message whose
// window is destroyed before it is delivered is dropped.
bool PostMessage(HWND handle, unsigned msg, WPARAM wParam, LPARAM lParam);
// Delivers the queued messages in order, also those posted meanwhile, until the queue
// is empty; the number delivered.
int DispatchPostedMessages();
int PostedMessageCount();

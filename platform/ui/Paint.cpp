/*
 * Hands a control its canvas as a pointer inside a WM_PAINT message.
 */
#include "platform/ui/Paint.h"

#include <algorithm>

void PaintControl(TControl& control, TCanvas& canvas) {
  control.Perform(WM_PAINT, 0, reinterpret_cast<LPARAM>(&canvas));
}

TCanvas* PaintCanvas(const TMessage& message) {
  return message.Msg == WM_PAINT ? reinterpret_cast<TCanvas*>(message.LParam) : nullptr;
}

void UpdateWindow(HWND handle) {
  TWinControl* control = handle != 0 ? FindControl(handle) : nullptr;
  if (control == nullptr) return;
  TBitmap scratch;
  // A control of no width or height still gets a 1 by 1 bitmap to draw on.
  scratch.SetSize(std::max(control->Width(), 1), std::max(control->Height(), 1));
  PaintControl(*control, *scratch.Canvas());
}

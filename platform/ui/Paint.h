#pragma once
// Painting of controls that draw themselves: the paint message carries the canvas to
// draw on (standing for a device context) in LParam.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Controls.h"

inline constexpr unsigned WM_PAINT = 0x000F;

// Sends WM_PAINT with `canvas` to `control`.
void PaintControl(TControl& control, TCanvas& canvas);
// The canvas of a paint message; null for another message.
TCanvas* PaintCanvas(const TMessage& message);
// Repaints at once a window of this process (onto a scratch canvas of its size, as
// nothing is shown on a screen); nothing for 0 or a handle of no window here.
void UpdateWindow(HWND handle);

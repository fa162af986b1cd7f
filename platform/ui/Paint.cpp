#include "platform/ui/Paint.h"

void PaintControl(TControl& control, TCanvas& canvas) {
  control.Perform(WM_PAINT, 0, reinterpret_cast<LPARAM>(&canvas));
}

TCanvas* PaintCanvas(const TMessage& message) {
  return message.Msg == WM_PAINT ? reinterpret_cast<TCanvas*>(message.LParam) : nullptr;
}

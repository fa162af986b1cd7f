#pragma once
// The published properties that the edit classes share: the head (standard properties,
// the edit's colour and tab stop, AutoSelect and AutoSize) and the tail (the events).
#include "platform/ui/Publish.h"
#include "platform/ui/StdCtrls.h"

template <class T>
void PublishEditHead(TPublisher<T>& p) {
  PublishStd(p, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWindow);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(true);
}

template <class T>
void PublishEditTail(TPublisher<T>& p) {
  p.Property("OnChange", &TCustomEdit::OnChange);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

#include "platform/ui/Mask.h"

#include "platform/ui/Publish.h"

QX_PUBLISHED(TCustomMaskEdit) {}

QX_PUBLISHED(TMaskEdit) {
  PublishStd(p, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWindow);
  p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(true);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  // Before Text, so that a text read from form text is fitted into its mask.
  p.Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask).Type("TEditMask");
  p.Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName).Type("TImeName");
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  PublishStd(p, "Text");
  p.Property("OnChange", &TCustomEdit::OnChange);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const std::string& editMask) {
  std::string text = GetText();
  mask_ = TEditMask(editMask);
  SetText(text);
}

void TCustomMaskEdit::SetText(const std::string& text) { TCustomEdit::SetText(mask_.Apply(text)); }

/*
 * Keeps an edit's text in the form its mask prescribes. Text that is set passes through the mask's
 * Apply, while typed characters are worked into the displayed text, which is then converted back
 * to the stored form. Without a mask, typing is left to the plain edit.
 */
#include "platform/ui/Mask.h"

#include "platform/ui/PublishEdit.h"

QX_PUBLISHED(TCustomMaskEdit) {}

QX_PUBLISHED(TMaskEdit) {
  PublishEditHead(p);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  // Before Text, so that a text read from form text is fitted into its mask.
  p.Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask).Type("TEditMask");
  p.Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName).Type("TImeName");
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  PublishStd(p, "Text");
  PublishEditTail(p);
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const std::string& editMask) {
  std::string text = GetText();
  // The old text must be read before this line and set again after it, so that the new mask gets
  // to fit it.
  mask_ = TEditMask(editMask);
  SetText(text);
}

void TCustomMaskEdit::SetText(const std::string& text) { TCustomEdit::SetText(mask_.Apply(text)); }

void TCustomMaskEdit::Type(char key) {
  if (!mask_.IsMasked()) return TCustomEdit::Type(key);
  std::string shown = mask_.Type(EditText(), key);
  // A key that changes nothing must not mark the edit as modified.
  if (shown == EditText()) return;
  // Calls the base setter because the text already has the mask's form and needs no second
  // fitting.
  TCustomEdit::SetText(mask_.TextOf(shown));
  SetModified(true);
}

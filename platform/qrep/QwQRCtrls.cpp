/*
 * Publishes the text type and dictionary and fires OnTextTypeChange, which waits for Loaded while
 * the control is being read, when other properties may still be unset.
 */
#include "platform/qrep/QwQRCtrls.h"

QX_PUBLISHED(TQWQRDBText) {
  p.Property("TextType", &TQWQRDBText::TextType, &TQWQRDBText::SetTextType);
  p.Property("Dictionary", &TQWQRDBText::Dictionary, &TQWQRDBText::SetDictionary);
  p.Property("OnTextTypeChange", &TQWQRDBText::OnTextTypeChange);
}

TQWQRDBText::TQWQRDBText(TComponent* owner) : TQRDBText(owner) {}

void TQWQRDBText::SetTextType(int value) {
  textType_ = value;
  if (!HasState(csLoading)) OnTextTypeChange(this);
}

void TQWQRDBText::Loaded() {
  TQRDBText::Loaded();
  OnTextTypeChange(this);
}

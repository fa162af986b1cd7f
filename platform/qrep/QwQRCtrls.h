#pragma once
// The extension data text of the report package: a data text with a text type that
// chooses how its value prints (the layout binds the matching print event when the type
// changes) and a dictionary of code texts for the dictionary type.
#include <string>

#include "platform/qrep/QRCtrls.h"

class TQWQRDBText : public TQRDBText {
  QX_CLASS(TQWQRDBText, TQRDBText)
  explicit TQWQRDBText(TComponent* owner);

  // 0 plain, 1 date, 2 percent, 3 capital amount, 4 masked total, 5 dictionary.
  int TextType() const { return textType_; }
  // Fires OnTextTypeChange, except while the control is being read (Loaded fires it then).
  void SetTextType(int value);
  // Entries of a key, #3 and the text, separated by "||".
  const std::string& Dictionary() const { return dictionary_; }
  void SetDictionary(const std::string& value) { dictionary_ = value; }

  TNotifyEvent OnTextTypeChange;

  void Loaded() override;

 private:
  int textType_ = 0;
  std::string dictionary_;
};

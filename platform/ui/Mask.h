#pragma once
// The mask edit: an edit whose text is held in the slots of an edit mask (EditMask.h).
#include <string>

#include "platform/ui/EditMask.h"
#include "platform/ui/StdCtrls.h"

class TCustomMaskEdit : public TCustomEdit {
  QX_CLASS(TCustomMaskEdit, TCustomEdit)
  explicit TCustomMaskEdit(TComponent* owner);

  const std::string& EditMask() const { return mask_.Source(); }
  // The current text is fitted into the new mask.
  void SetEditMask(const std::string& editMask);
  bool IsMasked() const { return mask_.IsMasked(); }
  // What the edit shows: empty slots as the mask's blank character.
  std::string EditText() const { return mask_.IsMasked() ? mask_.EditText(GetText()) : GetText(); }
  // Under a mask the text is fitted into the slots; an empty text becomes the mask's
  // empty text.
  void SetText(const std::string& text) override;

 protected:
  // Under a mask a typed character goes into the first empty slot that it fits.
  void Type(char key) override;

 private:
  TEditMask mask_;
};

class TMaskEdit : public TCustomMaskEdit {
  QX_CLASS(TMaskEdit, TCustomMaskEdit)
  using TCustomMaskEdit::TCustomMaskEdit;
};

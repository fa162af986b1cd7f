#pragma once
// Unit VREmailSubjectF: TfrmEmailSubject, the dialog that asks for an e-mail's subject.
// The one form that is no TQWForm: it is shown as it is designed.
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TfrmEmailSubject : public TForm {
  QX_CLASS(TfrmEmailSubject, TForm)
  explicit TfrmEmailSubject(TComponent* owner);

  // The proposed subject into the edit.
  void SetSubject(const std::string& text);
  void BitBtn1Click(TObject* sender);

  // The subject confirmed with OK.
  std::string Subject;

  TLabel* Label1 = nullptr;
  TEdit* edtSubject = nullptr;
  TBitBtn* BitBtn1 = nullptr;
};

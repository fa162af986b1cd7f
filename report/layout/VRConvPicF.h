#pragma once
// Unit VRConvPicF: TfrmVRConvPic, the progress of writing page pictures; its Cancel
// stops its owner's loop.
#include "controls/QWForm.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

class TfrmVRConvPic : public TQWForm {
  QX_CLASS(TfrmVRConvPic, TQWForm)
  explicit TfrmVRConvPic(TComponent* owner);

  void btnCancelClick(TObject* sender);

  TProgressBar* ProgressBar = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* lblState = nullptr;
  TButton* btnCancel = nullptr;
};

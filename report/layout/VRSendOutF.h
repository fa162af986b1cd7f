#pragma once
// Unit VRSendOutF: TfrmVRSendOut, the progress of faxing; its Cancel stops its owner's
// loop.
#include "controls/QWForm.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

class TfrmVRSendOut : public TQWForm {
  QX_CLASS(TfrmVRSendOut, TQWForm)
  explicit TfrmVRSendOut(TComponent* owner);

  void btnCancelClick(TObject* sender);

  TProgressBar* ProgressBar1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* txtReceiver = nullptr;
  TLabel* txtReceiveCnt = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* txtPageCnt = nullptr;
  TButton* btnCancel = nullptr;
};

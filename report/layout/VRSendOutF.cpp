/*
 * Registers the progress window's controls and its Cancel handler under their names, and hands a
 * press of Cancel on to the owner.
 */
#include "report/layout/VRSendOutF.h"

#include "report/layout/VRBaseFmtF.h"

QX_PUBLISHED(TfrmVRSendOut) {
  p.Method<&TfrmVRSendOut::btnCancelClick>("btnCancelClick");
  p.Field("ProgressBar1", &TfrmVRSendOut::ProgressBar1);
  p.Field("Label2", &TfrmVRSendOut::Label2);
  p.Field("txtReceiver", &TfrmVRSendOut::txtReceiver);
  p.Field("txtReceiveCnt", &TfrmVRSendOut::txtReceiveCnt);
  p.Field("Label1", &TfrmVRSendOut::Label1);
  p.Field("txtPageCnt", &TfrmVRSendOut::txtPageCnt);
  p.Field("btnCancel", &TfrmVRSendOut::btnCancel);
}

TfrmVRSendOut::TfrmVRSendOut(TComponent* owner) : TQWForm(owner) {}

// Nothing is stopped or closed here; the window only passes its owner to the print-format class.
void TfrmVRSendOut::btnCancelClick(TObject*) { TfrmVRBaseFmt::CancelConversionOf(Owner()); }

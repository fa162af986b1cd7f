/*
 * Passes a Cancel click on to the form's owner through TfrmVRBaseFmt::CancelConversionOf; the
 * dialog itself stops nothing and keeps no record of the cancel.
 */
#include "report/layout/VRConvPicF.h"

#include "report/layout/VRBaseFmtF.h"

QX_PUBLISHED(TfrmVRConvPic) {
  p.Method<&TfrmVRConvPic::btnCancelClick>("btnCancelClick");
  p.Field("ProgressBar", &TfrmVRConvPic::ProgressBar);
  p.Field("Label1", &TfrmVRConvPic::Label1);
  p.Field("lblState", &TfrmVRConvPic::lblState);
  p.Field("btnCancel", &TfrmVRConvPic::btnCancel);
}

TfrmVRConvPic::TfrmVRConvPic(TComponent* owner) : TQWForm(owner) {}

void TfrmVRConvPic::btnCancelClick(TObject*) { TfrmVRBaseFmt::CancelConversionOf(Owner()); }

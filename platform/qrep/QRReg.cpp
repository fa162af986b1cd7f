/*
 * Hands the class objects of the report, its bands, its printed controls and the preview to the
 * class registry in a single call.
 */
#include "platform/qrep/QRReg.h"

#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRPreview.h"

void RegisterQrepClasses() {
  RegisterClasses({TQuickRep::StaticClass(), TQRBand::StaticClass(), TQRChildBand::StaticClass(),
                   TQRGroup::StaticClass(), TQRLabel::StaticClass(), TQRDBText::StaticClass(),
                   TQRDBIDText::StaticClass(), TQRExpr::StaticClass(), TQRMemo::StaticClass(),
                   TQRSysData::StaticClass(), TQRImage::StaticClass(), TQRShape::StaticClass(),
                   TQRPreview::StaticClass()});
}

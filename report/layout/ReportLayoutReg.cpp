/*
 * Registers the option framework's classes, then the layout forms and dialogs, and last gives the
 * base form the print-handler names of the voucher layout.
 */
#include "report/layout/ReportLayoutReg.h"

#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRConvPicF.h"
#include "report/layout/VREmailSubjectF.h"
#include "report/layout/VRFormatF.h"
#include "report/layout/VRPreviewF.h"
#include "report/layout/VRSendOutF.h"
#include "report/options/ReportOptionsReg.h"

void RegisterReportLayoutClasses() {
  RegisterReportOptionsClasses();
  RegisterClasses({TfrmVRBaseFmt::StaticClass(), TfrmVRFormat::StaticClass(), TfrmVRPreview::StaticClass(),
                   TfrmEmailSubject::StaticClass(), TfrmVRConvPic::StaticClass(), TfrmVRSendOut::StaticClass()});
  // The names are plain texts that the compiler does not check, so a handler renamed in the layout
  // has to be renamed here too.
  TfrmVRBaseFmt::RegisterPrintHandlers(TfrmVRFormat::StaticClass(),
                                       {"QRGroupBeforePrint", "QRDetailBandBeforePrint", "QRDetailBandAfterPrint",
                                        "QRGroupFooterBeforePrint", "lblCreateDate1Print"});
}

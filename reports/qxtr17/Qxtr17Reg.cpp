/*
 * Registers the framework classes first, then the option form and its two layouts, and finally
 * names the print handlers that stored formats may bind, for the common layout class and for each
 * layout.
 */
#include "reports/qxtr17/Qxtr17Reg.h"

#include "report/layout/ReportLayoutReg.h"
#include "report/options/ReportOptionsReg.h"
#include "reports/qxtr17/Qxtr17FmtF_1.h"
#include "reports/qxtr17/Qxtr17FmtF_2.h"
#include "reports/qxtr17/Qxtr17OptF.h"

void RegisterQxtr17Classes() {
  RegisterReportOptionsClasses();
  RegisterReportLayoutClasses();
  RegisterClasses({TfrmQxtr17::StaticClass(), TfrmQxtr17Fmt_1::StaticClass(), TfrmQxtr17Fmt_2::StaticClass()});
  // Stored formats of the layouts may bind their report and band handlers.
  TfrmVRBaseFmt::RegisterPrintHandlers(TfrmQxtr17Fmt::StaticClass(),
                                       {"QRGroupBeforePrint", "QRDetailBandBeforePrint", "lblTA010APrint",
                                        "lblTA010BPrint", "lblTA010CPrint", "txtTA003Print", "txtTA015Print",
                                        "txtTA011Print"});
  // The item layout prints TB007 itself, the category layout the sum TB007S, so each names its own
  // handler.
  TfrmVRBaseFmt::RegisterPrintHandlers(TfrmQxtr17Fmt_1::StaticClass(), {"txtTB007Print"});
  TfrmVRBaseFmt::RegisterPrintHandlers(TfrmQxtr17Fmt_2::StaticClass(), {"txtTB007SPrint", "QRGroupFooterBeforePrint"});
}

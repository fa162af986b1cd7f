#include "reports/qxtr17/Qxtr17Reg.h"

#include "report/layout/ReportLayoutReg.h"
#include "reports/qxtr17/Qxtr17FmtF_1.h"
#include "reports/qxtr17/Qxtr17FmtF_2.h"

void RegisterQxtr17Classes() {
  RegisterReportLayoutClasses();
  RegisterClasses({TfrmQxtr17Fmt_1::StaticClass(), TfrmQxtr17Fmt_2::StaticClass()});
}

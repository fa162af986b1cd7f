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
}

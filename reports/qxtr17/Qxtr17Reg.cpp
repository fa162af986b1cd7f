#include "reports/qxtr17/Qxtr17Reg.h"

#include "report/options/ReportOptionsReg.h"
#include "reports/qxtr17/Qxtr17OptF.h"

void RegisterQxtr17Classes() {
  RegisterReportOptionsClasses();
  RegisterClasses({TfrmQxtr17::StaticClass()});
}

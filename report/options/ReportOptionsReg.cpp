#include "report/options/ReportOptionsReg.h"

#include "controls/ControlsReg.h"
#include "report/options/BaseGene.h"

void RegisterReportOptionsClasses() {
  RegisterControlClasses();
  RegisterClass(TfrmBaseGene::StaticClass());
}

#include "report/options/ReportOptionsReg.h"

#include "controls/ControlsReg.h"
#include "report/options/BaseGene.h"
#include "report/options/VRBaseOptF.h"

void RegisterReportOptionsClasses() {
  RegisterControlClasses();
  RegisterClasses({TfrmBaseGene::StaticClass(), TfrmVRBaseOpt::StaticClass()});
}

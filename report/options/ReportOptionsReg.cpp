/*
 * Registers the option form classes on top of the control classes.
 */
#include "report/options/ReportOptionsReg.h"

#include "controls/ControlsReg.h"
#include "report/options/BaseGene.h"
#include "report/options/GeneConditionCF.h"
#include "report/options/VRBaseOptF.h"
#include "report/options/VROptF.h"

void RegisterReportOptionsClasses() {
  RegisterControlClasses();
  // Naming the classes here links them in even where only form text mentions them.
  RegisterClasses({TfrmBaseGene::StaticClass(), TfrmGeneCondition::StaticClass(), TfrmVRBaseOpt::StaticClass(),
                   TfrmVROpt::StaticClass()});
}

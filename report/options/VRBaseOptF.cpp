#include "report/options/VRBaseOptF.h"

TfrmVRBaseOpt::TfrmVRBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

bool TfrmVRBaseOpt::RunReport(bool) { return false; }
bool TfrmVRBaseOpt::PrintDocuments(const Variant&, bool) { return false; }
bool TfrmVRBaseOpt::ExportPictures(const Variant&, int, int, const std::string&, const std::string&) { return false; }
void TfrmVRBaseOpt::CloseDesigner() {}

QX_PUBLISHED(TfrmVRBaseOpt) {}

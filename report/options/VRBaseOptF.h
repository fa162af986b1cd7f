#pragma once
// Unit VRBaseOptF: TfrmVRBaseOpt, the base of the voucher option forms. It runs a report
// from the form's conditions or for given documents: builds the SQL, opens the print
// format and previews, prints or exports it.
#include "report/options/BaseGene.h"

class TfrmVRBaseOpt : public TfrmBaseGene {
  QX_CLASS(TfrmVRBaseOpt, TfrmBaseGene)
  explicit TfrmVRBaseOpt(TComponent* owner);

  // A run with the form's conditions.
  virtual bool RunReport(bool Preview);
  // A run for the documents of Keys.
  virtual bool PrintDocuments(const Variant& Keys, bool Preview);
  // The pages of the documents of Keys as picture files.
  virtual bool ExportPictures(const Variant& Keys, int Kind, int Dpi, const std::string& FilePrefix,
                              const std::string& Text);
  // Closes the format form open for design.
  virtual void CloseDesigner();
};

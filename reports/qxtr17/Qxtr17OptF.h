#pragma once
// Unit Qxtr17OptF: TfrmQxtr17, the option form of the repair-call quotation QXTR17. It
// declares the report's conditions (document type and number, document and approval
// dates, the staff member who took the call, repair status, approval and print state),
// checks and looks up the document type, chooses the layout by item or by category and
// builds the report's SQL over RMATA and RMATB in either SQL dialect.
#include <string>

#include "report/options/VROptF.h"

class TfrmQxtr17 : public TfrmVROpt {
  QX_CLASS(TfrmQxtr17, TfrmVROpt)
  explicit TfrmQxtr17(TComponent* owner);

  void SetupOptions() override;
  bool GetOptionValues(Variant& values, int index) override;
  bool GetOptionTexts(Variant& texts, int index) override;
  void BeforeApplyValue(TComponent* control, const std::string& value) override;
  void AfterApplyValue(TComponent* control, const std::string& value) override;
  // Mode 0 from the option values, 1 from the keys [document type, document number].
  void BuildSQL(int mode, const Variant& values, Variant& sql) override;
  void PrepareFormat(IVRFormat& format) override;
  void ComposeSQL(Variant& sql) override;
  void F2Lookup(Word key, TControl* control) override;

  // The document type of edtTA001 has print settings; else its edit and name are cleared.
  bool CheckDocType();
  // The layout prints by category (TfrmQxtr17Fmt_2) rather than by item number.
  bool ByCategory() const;

  // ---- published handlers
  void edtTA001Enter(TObject* sender);
  void edtTA001Exit(TObject* sender);
  void rgpPrintTypeClick(TObject* sender);

  // ---- components of the form resource
  TLabel* lblTA001 = nullptr;
  TEdit* edtTA001 = nullptr;
  TF2Button* F2Button1 = nullptr;
  TLabel* txtTA001 = nullptr;
  TSelectPanel *splTA002 = nullptr, *splTA003 = nullptr, *splTA015 = nullptr, *splTA009 = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  TComboBox *cboTA031 = nullptr, *cboTA030 = nullptr, *cboTA019 = nullptr;
  TQwRadioGroup* rgpPrintType = nullptr;

  // The document type when edtTA001 got the focus, or as the lookup put it there.
  std::string EnteredDocType;

 private:
  void BuildDialect0();
  void BuildDialect1();
  void AddOptionConditions(std::string& where, const Variant& values) const;
  void AddKeyConditions(std::string& where, const Variant& keys) const;
  void BuildGrouping();
  bool PartOf(const TControl* control, const TSelectPanel* panel) const;
};

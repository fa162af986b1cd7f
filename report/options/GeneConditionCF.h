#pragma once
// Unit GeneConditionCF: the dialog that names a condition scheme before it is saved and
// gives each date field of the option form a relative date rule. The rules go to the
// option form's DateRuleList, one per field, which the save right after reads.
#include <string>

#include "controls/BtChkBox.h"
#include "controls/QWForm.h"
#include "controls/QwSpin.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TfrmBaseGene;

class TfrmGeneCondition : public TQWForm {
  QX_CLASS(TfrmGeneCondition, TQWForm)
  explicit TfrmGeneCondition(TComponent* owner);

  // The dialog of the option form, its texts converted for the interface, the owner's
  // caption taken and the rules built for all but the last SkipCount date fields.
  static TfrmGeneCondition* Create(TfrmBaseGene* Owner, const std::string& DateFieldList, int SkipCount);

  // Rebuilds the owner's DateRuleList and the field choices.
  void SetDateEnv();
  // The selected field's rule from the controls.
  void StoreDateRule();

  bool Replace() const { return replace_; }
  bool Editing() const { return editing_; }
  const std::string& DateFields() const { return dateFieldList_; }

  // ---- published handlers
  void btnOkClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, char& Key);
  void cbodateconditionChange(TObject* Sender);
  void spDate_BClick(TObject* Sender);
  void spDate_EClick(TObject* Sender);
  void edSetDateClick(TObject* Sender);
  void seSetDay_B1Enter(TObject* Sender);
  void seSetDay_B1Change(TObject* Sender);
  void seSetDay_B1Exit(TObject* Sender);
  void cboSetDay_B2Change(TObject* Sender);
  void cboSetDay_E2Change(TObject* Sender);
  void seSetDay1Enter(TObject* Sender);
  void seSetDay1Change(TObject* Sender);
  void seSetDay1Exit(TObject* Sender);
  void cboSetDay1Change(TObject* Sender);
  void cboSetDay2Change(TObject* Sender);

  // ---- components of the form resource
  TLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TGroupBox* gbDateFields = nullptr;
  TLabel* lblPeriod13 = nullptr;
  TComboBox* cbodatecondition = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox *spDate_B = nullptr, *spDate_E = nullptr;
  TQwSpinEdit *seSetDay_B1 = nullptr, *seSetDay_B2 = nullptr, *seSetDay_E1 = nullptr, *seSetDay_E2 = nullptr;
  TComboBox *cboSetDay_B1 = nullptr, *cboSetDay_B2 = nullptr, *cboSetDay_E1 = nullptr, *cboSetDay_E2 = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edSetDate = nullptr;
  TQwSpinEdit *seSetDay1 = nullptr, *seSetDay2 = nullptr;
  TComboBox *cboSetDay1 = nullptr, *cboSetDay2 = nullptr;
  TButton *btnOk = nullptr, *btnCancel = nullptr;

 private:
  // One line of rule controls: the check box, offset, unit, mode and days.
  struct TRuleLine {
    TBitCheckBox* Check;
    TQwSpinEdit* Offset;
    TComboBox* Unit;
    TComboBox* Mode;
    TQwSpinEdit* Days;
  };
  TRuleLine BeginLine() const { return {spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2}; }
  TRuleLine EndLine() const { return {spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2}; }
  TRuleLine SingleLine() const { return {edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2}; }
  TfrmBaseGene* OwnerForm() const;
  void AddField(const std::string& Caption, const std::string& Rule);
  std::string EditCaption(TWinControl* Edit);
  void EnableLine(const TRuleLine& Line);
  void ApplyModeRule(const TRuleLine& Line);
  void ShowLine(const TRuleLine& Line, const std::vector<std::string>& Fields, std::size_t First);
  std::string LineFields(const TRuleLine& Line) const;
  void ShowPanels(bool Range);
  void ZeroUnlessNumber(TObject* Sender);

  std::string dateFieldList_;
  int skipCount_ = 0;
  bool replace_ = false;
  bool editing_ = false;
};

// The dialog, modal: [name as typed, the date-field list, the replace flag] after OK,
// ['', '', ''] after Cancel.
Variant ShowGeneCondition(const std::string& DateFieldList, TfrmBaseGene* Owner, int SkipCount);

#pragma once
// A report option form for the tests, the fuzz target and the benchmark of the base
// option form. It stands in for the voucher level (two base options, the lookup window
// wanted, btnDesign) and for a report (eight options of its own on the first page: a
// range, a list and a user-choice panel, edits, a mask edit, a combo box, a radio group,
// a check box, a lookup edit; a memo and a string grid on a third page).
//
// Its class is defined inline, so that every test file of a program may include it.
#include <string>
#include <vector>

#include "controls/QwRadioGroup.h"
#include "controls/QwlEdit.h"
#include "platform/automation/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grids.h"
#include "report/options/BaseGene.h"
#include "report/options/ReportOptionsReg.h"

class TfrmQxtFixture : public TfrmBaseGene {
  QX_CLASS(TfrmQxtFixture, TfrmBaseGene)
  using TfrmBaseGene::TfrmBaseGene;

  // What SetupOptions declares; tests change them before Initialize.
  std::string RequiredList = "edtCode";
  std::string DateList = "splDate,medDate,edtPlainDate";
  int ForgetText = 0;        // a report text index left unset
  bool WrongValueCount = false;

  // What ran.
  std::vector<std::string> Log;
  std::vector<int> RunPresets;
  std::vector<TControl*> Lookups;

  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmQxtFixture");
    tsOption3 = Add<TTabSheet>(nullptr, "tsOption3");
    tsOption3->SetPageControl(pgOption);
    tsOption3->SetCaption("Notes");
    splDate = Add<TSelectPanel>(tsOption1, "splDate");
    splList = Add<TSelectPanel>(tsOption1, "splList");
    splList->SetStyle(sp_Discrete);
    splChoice = Add<TSelectPanel>(tsOption1, "splChoice");
    splChoice->SetStyle(sp_UserChoice);
    splChoice->SetUserChoice(true);
    edtCode = Add<TEdit>(tsOption1, "edtCode");
    medDate = Add<TMaskEdit>(tsOption1, "medDate");
    edtPlainDate = Add<TEdit>(tsOption1, "edtPlainDate");
    cboKind = Add<TComboBox>(tsOption1, "cboKind");
    cboKind->SetStyle(csDropDownList);
    for (const char* kind : {"Open", "Closed", "All"}) cboKind->Items()->Add(kind);
    rgpLayout = Add<TQwRadioGroup>(tsOption1, "rgpLayout");
    for (const char* layout : {"By item", "By category"}) rgpLayout->Items()->Add(layout);
    chkPrinted = Add<TCheckBox>(tsOption1, "chkPrinted");
    edtStaff = Add<TQwBtnDBEdit>(tsOption1, "edtStaff");
    memNote = Add<TMemo>(tsOption3, "memNote");
    grdLines = Add<TStringGrid>(tsOption3, "grdLines");
    grdLines->SetColCount(3);
    grdLines->SetRowCount(2);
    btnQuery = Add<TButton>(Panel1, "btnQuery");
    btnDesign = Add<TButton>(Panel1, "btnDesign");
    btnDesign->OnClick = MakeMethod<&TfrmQxtFixture::ButtonClick>(this);
    btnQuery->OnClick = MakeMethod<&TfrmQxtFixture::ButtonClick>(this);
    for (TWinControl* field : std::initializer_list<TWinControl*>{splDate, medDate, edtPlainDate, edtCode}) {
      field->OnEnter = MakeMethod<&TfrmQxtFixture::FieldEnter>(this);
      field->OnExit = MakeMethod<&TfrmQxtFixture::FieldExit>(this);
    }
  }

  void SetupOptions() override {
    TfrmBaseGene::SetupOptions();
    BaseOptionCount = 2;
    ServiceFlags = 1 | 2 | 4;
    SetOptionCount(8);
    EnterNavList.push_back(splChoice);
    EnterNavList.push_back(rgpLayout);
    SetRequiredFields(RequiredList);
    SetDateFields(DateList);
  }

  void SetupConnection(TSocketConnection* Connection) override { Connection->SetServerName("SlipHost.Class1"); }

  // Logs in to the application server as the voucher level does, so that the scheme
  // list can be read when the form is shown.
  bool Initialize(const Variant& Params) override {
    const bool result = TfrmBaseGene::Initialize(Params);
    if (VarType(AppServer) == varDispatch)
      OleCall(AppServer, "Connect", {Variant::Of({Variant(ProgramId), Variant(UserId), Variant(CompanyId),
                                                  Variant(Database), Variant("RMATA")})});
    return result;
  }

  bool GetOptionTexts(Variant& Texts, int Index) override {
    if (!TfrmBaseGene::GetOptionTexts(Texts, Index)) return false;
    Texts[Index + BaseOptionCount - 1] = Variant("send status");
    static const char* const columns[] = {"TA001", "TA003", "TA010", "TA002", "kind", "layout", "printed", "note"};
    for (int i = 1; i <= Index && i <= 8; ++i)
      if (i != ForgetText) Texts[i] = Variant(columns[i - 1]);
    return true;
  }

  bool GetOptionValues(Variant& Values, int Index) override {
    if (!TfrmBaseGene::GetOptionValues(Values, Index)) return false;
    Values[Index + BaseOptionCount - 1] = Variant("N");
    PutRangeValue(splDate->BeginEdit()->GetText(), splDate->FinalEdit()->GetText(), Values, 1);
    PutSelectPanelValue(splList, Values, 2);
    PutSelectPanelValue(splChoice, Values, 3);
    Values[4] = Variant(edtCode->GetText());
    Values[5] = Variant(cboKind->ItemIndex());
    Values[6] = Variant(rgpLayout->ItemIndex());
    Values[7] = Variant(chkPrinted->Checked());
    Values[8] = Variant(memNote->GetText());
    if (WrongValueCount) Values.Redim(Values.HighBound() + 1);
    return true;
  }

  bool RunPreset(int Mode) override {
    RunPresets.push_back(Mode);
    return true;
  }

  void F2Lookup(Word Key, TControl* Control) override {
    Lookups.push_back(Control);
    TfrmBaseGene::F2Lookup(Key, Control);
  }

  // Bound by name on this class in place of the base's.
  void btnOkClick(TObject* Sender) { ButtonClick(Sender); }
  void ButtonClick(TObject* Sender) { Log.push_back("click " + static_cast<TComponent*>(Sender)->Name()); }
  void FieldEnter(TObject* Sender) { Log.push_back("enter " + static_cast<TComponent*>(Sender)->Name()); }
  void FieldExit(TObject* Sender) { Log.push_back("exit " + static_cast<TComponent*>(Sender)->Name()); }

  TTabSheet* tsOption3 = nullptr;
  TSelectPanel *splDate = nullptr, *splList = nullptr, *splChoice = nullptr;
  TEdit *edtCode = nullptr, *edtPlainDate = nullptr;
  TMaskEdit* medDate = nullptr;
  TComboBox* cboKind = nullptr;
  TQwRadioGroup* rgpLayout = nullptr;
  TCheckBox* chkPrinted = nullptr;
  TQwBtnDBEdit* edtStaff = nullptr;
  TMemo* memNote = nullptr;
  TStringGrid* grdLines = nullptr;
  TButton *btnQuery = nullptr, *btnDesign = nullptr;

 private:
  template <class T>
  T* Add(TWinControl* parent, const char* name) {
    auto* control = new T(this);
    control->SetName(name);
    if (parent != nullptr) control->SetParent(parent);
    return control;
  }
};

inline TClass TfrmQxtFixture::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmQxtFixture>{}, "TfrmQxtFixture");
  return &info;
}

inline void TfrmQxtFixture::Publish(TPublisher<TfrmQxtFixture>& p) {
  p.Method<&TfrmQxtFixture::btnOkClick>("btnOkClick");
}

// What presets and schemes may change on the fixture, as one text.
inline std::string FixturePanelState(const TSelectPanel& panel) {
  std::string state = panel.BeginEdit()->GetText() + "|" + panel.FinalEdit()->GetText() + "|" + panel.EditMask() +
                      "|" + std::to_string(panel.UserChoice()) + "|";
  for (int i = 0; i < panel.Items()->Count(); ++i) {
    TListItem* item = panel.Items()->Item(i);
    state += item->Caption() + "," + item->SubItems()->Text() + ";";
  }
  return state;
}

inline std::string FixtureState(const TfrmQxtFixture& form) {
  return FixturePanelState(*form.splDate) + FixturePanelState(*form.splList) + FixturePanelState(*form.splChoice) +
         "|" + form.edtCode->GetText() + "|" + form.medDate->GetText() + "|" + form.medDate->EditMask() + "|" +
         form.edtPlainDate->GetText() + "|" + std::to_string(form.cboKind->ItemIndex()) + "|" +
         std::to_string(form.rgpLayout->ItemIndex()) + "|" + std::to_string(form.chkPrinted->Checked()) + "|" +
         form.memNote->GetText() + "|" + form.edtStaff->GetText();
}

// One fuzz input on a new fixture form with its options declared: the classes are
// registered and every dialog answered OK once per run. Only the platform's exceptions
// may come out of Body.
template <class Body>
void FuzzOnFixture(Body&& body) {
  static const bool ready = [] {
    RegisterReportOptionsClasses();
    SetDialogResponder([](TDialogRequest&) { return mbOK; });
    return true;
  }();
  (void)ready;
  auto* form = CreateForm<TfrmQxtFixture>(nullptr);
  try {
    form->SetupOptions();
    body(*form);
  } catch (const Exception&) {
    // A value the form cannot read raises the platform's exception; that is allowed.
  }
  form->Free();
  Application->ProcessMessages();
}

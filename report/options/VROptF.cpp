#include "report/options/VROptF.h"

#include "foundation/LibStrsText.h"
#include "platform/text/Dbcs.h"

QX_PUBLISHED(TfrmVROpt) {
  p.Method<&TfrmVROpt::FormClose>("FormClose");
  p.Method<&TfrmVROpt::edtNoteIDEnter>("edtNoteIDEnter");
  p.Method<&TfrmVROpt::edtNoteIDExit>("edtNoteIDExit");
  p.Method<&TfrmVROpt::edtSignInIDEnter>("edtSignInIDEnter");
  p.Method<&TfrmVROpt::edtSignInIDExit>("edtSignInIDExit");
  p.Method<&TfrmVROpt::tsOption2Show>("tsOption2Show");
  p.Field("chkTotalPrint", &TfrmVROpt::chkTotalPrint);
  p.Field("grpNote", &TfrmVROpt::grpNote);
  p.Field("lblNoteID", &TfrmVROpt::lblNoteID);
  p.Field("edtNoteID", &TfrmVROpt::edtNoteID);
  p.Field("btnNote", &TfrmVROpt::btnNote);
  p.Field("lblNote1", &TfrmVROpt::lblNote1);
  p.Field("lblNote2", &TfrmVROpt::lblNote2);
  p.Field("lblNote3", &TfrmVROpt::lblNote3);
  p.Field("edtNote1", &TfrmVROpt::edtNote1);
  p.Field("edtNote2", &TfrmVROpt::edtNote2);
  p.Field("edtNote3", &TfrmVROpt::edtNote3);
  p.Field("chkNoteEPPrint", &TfrmVROpt::chkNoteEPPrint);
  p.Field("grpSignIn", &TfrmVROpt::grpSignIn);
  p.Field("lblSignInID", &TfrmVROpt::lblSignInID);
  p.Field("edtSignInID", &TfrmVROpt::edtSignInID);
  p.Field("btnSignIn", &TfrmVROpt::btnSignIn);
  p.Field("lblSignIn1", &TfrmVROpt::lblSignIn1);
  p.Field("lblSignIn2", &TfrmVROpt::lblSignIn2);
  p.Field("lblSignIn3", &TfrmVROpt::lblSignIn3);
  p.Field("edtSignIn1", &TfrmVROpt::edtSignIn1);
  p.Field("edtSignIn2", &TfrmVROpt::edtSignIn2);
  p.Field("edtSignIn3", &TfrmVROpt::edtSignIn3);
  p.Field("chkSignInEPPrint", &TfrmVROpt::chkSignInEPPrint);
}

namespace {

constexpr const char* kWorkflowSignOff = "QUORVN";

bool IsYes(const std::string& text) { return DbcsUpper(text) == "Y"; }

}  // namespace

TfrmVROpt::TfrmVROpt(TComponent* owner) : TfrmVRBaseOpt(owner) {}

TfrmVROpt::TScheme TfrmVROpt::NoteScheme() const {
  return {"1", "100235", grpNote, edtNoteID, btnNote, {edtNote1, edtNote2, edtNote3}, chkNoteEPPrint};
}

TfrmVROpt::TScheme TfrmVROpt::SignOffScheme() const {
  return {"2", "100236", grpSignIn, edtSignInID, btnSignIn, {edtSignIn1, edtSignIn2, edtSignIn3}, chkSignInEPPrint};
}

void TfrmVROpt::FormClose(TObject* Sender, TCloseAction& Action) { TfrmVRBaseOpt::FormClose(Sender, Action); }

void TfrmVROpt::SetupOptions() {
  TfrmVRBaseOpt::SetupOptions();
  for (const TScheme& scheme : {NoteScheme(), SignOffScheme()})
    for (TEdit* line : scheme.Lines) line->SetMaxLength(255);
  chkTotalPrint->SetChecked(false);
  chkTotalPrint->SetEnabled(false);
  HostCall = false;
  HostExport = false;
}

void TfrmVROpt::tsOption2Show(TObject* Sender) {
  TfrmVRBaseOpt::tsOption2Show(Sender);
  struct Place {
    TControl* Control;
    int Top, Left;
  } places[] = {{lblToday, 12, 4},         {edPrintDate, 8, 60},      {lblFormStyleName, 12, 180},
                {cboFormStyleName, 8, 260}, {lblDateType, 12, 390},    {cboDateType, 8, 440}};
  for (const Place& p : places) {
    p.Control->SetTop(p.Top);
    p.Control->SetLeft(p.Left);
  }
  edPrintDate->SetWidth(85);
  btnPrintDate->SetF2Control(edPrintDate);
}

// ---- document-type settings -------------------------------------------------------

bool TfrmVROpt::ProgramDefaults(Variant& Row) {
  Row = Variant();
  if (QueryValidator("CMSMT", "01", Variant::Of({Variant(ProgramId)}), Row, false)) return true;
  Row = Variant();
  return false;
}

void TfrmVROpt::LoadDocTypeSettings(const std::string& Type, bool ShowSchemeMessages, Variant& Row) {
  DocType = Type;
  Row = Variant();
  Variant defaults;
  if (!Type.empty()) {
    Variant settings;
    const bool found = HostCall ? QueryValidator("CMSMQ", "08", Variant::Of({Variant(Type), Variant()}), settings, false)
                                : QueryValidator("CMSMQ", "38", Variant::Of({Variant(Type), Variant(DocTypeKind)}),
                                                 settings, false);
    if (!found) {
      AddError("E;100007;");
    } else {
      cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(settings, 9)));
      cboFormStyleName->SetEnabled(IsYes(RowText(settings, 10)));
      chkNoteEPPrint->SetChecked(IsYes(RowText(settings, 7)));
      chkSignInEPPrint->SetChecked(IsYes(RowText(settings, 8)));
      ProgramDefaults(defaults);
      Row = settings;
      VoucherName = RowText(settings, 11);
      if (!defaults.IsEmpty() && cboFormStyleName->GetText().empty())
        cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(defaults, 12)));
      chkTotalPrint->SetEnabled(true);
      chkTotalPrint->SetChecked(RowText(settings, 12) != "N");
      grpNote->SetEnabled(ApplyTypeScheme(NoteScheme(), settings, 1, defaults, 0, ShowSchemeMessages));
      grpSignIn->SetEnabled(ApplyTypeScheme(SignOffScheme(), settings, 3, defaults, 6, ShowSchemeMessages));
    }
  } else {
    grpNote->SetEnabled(true);
    grpSignIn->SetEnabled(true);
    LoadNoteScheme("", false);
    LoadSignOffScheme("", false);
    chkTotalPrint->SetEnabled(true);
    chkTotalPrint->SetChecked(false);
    Row = Variant("");
    if (ProgramDefaults(defaults)) {
      Row = defaults;
      chkNoteEPPrint->SetChecked(false);
      chkSignInEPPrint->SetChecked(false);
      grpNote->SetEnabled(ApplyDefaultScheme(NoteScheme(), defaults, 0, ShowSchemeMessages));
      grpSignIn->SetEnabled(ApplyDefaultScheme(SignOffScheme(), defaults, 6, ShowSchemeMessages));
      cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(defaults, 12)));
    }
  }
  ShowSchemeState(NoteScheme());
  ShowSchemeState(SignOffScheme());
  if (HostCall && !HostExport) return;
  const std::string userFormat = GetUserDefaultFormat(Type);
  if (userFormat != "<New>") cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(userFormat));
}

bool TfrmVROpt::ApplyTypeScheme(const TScheme& Scheme, const Variant& Row, int CodeColumn, const Variant& Defaults,
                                int DefaultColumn, bool ShowMessages) {
  LoadScheme(Scheme, "", false);
  const std::string code = RowText(Row, CodeColumn);
  const std::string on = RowText(Row, CodeColumn + 1);
  if (!code.empty()) {
    LoadScheme(Scheme, code, ShowMessages);
    return IsYes(on);
  }
  if (Defaults.IsEmpty()) return DbcsUpper(on) != "N";
  return ApplyDefaultScheme(Scheme, Defaults, DefaultColumn, ShowMessages);
}

bool TfrmVROpt::ApplyDefaultScheme(const TScheme& Scheme, const Variant& Defaults, int DefaultColumn,
                                   bool ShowMessages) {
  const std::string code = RowText(Defaults, DefaultColumn);
  if (code.empty()) return true;
  LoadScheme(Scheme, code, ShowMessages);
  return IsYes(RowText(Defaults, DefaultColumn + 1));
}

void TfrmVROpt::ShowSchemeState(const TScheme& Scheme) {
  const bool on = Scheme.Group->Enabled();
  Scheme.Code->SetColor(on ? clWindow : clBtnFace);
  Scheme.Button->SetEnabled(on);
  for (TEdit* line : Scheme.Lines) line->SetEnabled(on);
  Scheme.EveryPage->SetEnabled(on);
}

bool TfrmVROpt::LoadNoteScheme(const std::string& Code, bool ShowMessage) {
  return LoadScheme(NoteScheme(), Code, ShowMessage);
}

bool TfrmVROpt::LoadSignOffScheme(const std::string& Code, bool ShowMessage) {
  return LoadScheme(SignOffScheme(), Code, ShowMessage);
}

bool TfrmVROpt::LoadScheme(const TScheme& Scheme, const std::string& Code, bool ShowMessage) {
  Scheme.Code->SetText("");
  for (TEdit* line : Scheme.Lines) line->SetText("");
  if (Code.empty()) return true;
  Variant row;
  if (QueryValidator("CMSMS", "01", Variant::Of({Variant(Scheme.Type), Variant(Code)}), row, false)) {
    Scheme.Code->SetText(Code);
    for (int i = 0; i < 3; ++i) Scheme.Lines[i]->SetText(RowText(row, i + 1));
    return true;
  }
  if (!ShowMessage) return true;
  std::string name;
  GetMessageText("R", Scheme.NameRef, name);
  AddError("W;000004;" + name);
  return false;
}

// ---- scheme edits and lookups ------------------------------------------------------

void TfrmVROpt::edtNoteIDEnter(TObject*) { EnteredSchemeCode = edtNoteID->GetText(); }
void TfrmVROpt::edtSignInIDEnter(TObject*) { EnteredSchemeCode = edtSignInID->GetText(); }
void TfrmVROpt::edtNoteIDExit(TObject*) { SchemeExit(NoteScheme()); }
void TfrmVROpt::edtSignInIDExit(TObject*) { SchemeExit(SignOffScheme()); }

void TfrmVROpt::SchemeExit(const TScheme& Scheme) {
  const std::string code = Scheme.Code->GetText();
  if (code != EnteredSchemeCode && !LoadScheme(Scheme, code, true) && Scheme.Code->CanFocus())
    Scheme.Code->SetFocus();
}

void TfrmVROpt::F2Lookup(Word Key, TControl* Control) {
  if (Control == edtNoteID)
    LookupScheme(NoteScheme());
  else if (Control == edtSignInID)
    LookupScheme(SignOffScheme());
  else
    TfrmVRBaseOpt::F2Lookup(Key, Control);
}

void TfrmVROpt::LookupScheme(const TScheme& Scheme) {
  Variant rows;
  F2GetData("CMSMS", "01", rows, false, "", Variant::Of({Variant(Scheme.Type)}));
  if (rows.IsEmpty() || rows.IsNull() || !rows.IsArray()) return;
  const Variant& row = rows[rows.LowBound()];
  Scheme.Code->SetText(RowText(row, 0));
  EnteredSchemeCode = Scheme.Code->GetText();
  for (int i = 0; i < 3; ++i) Scheme.Lines[i]->SetText(RowText(row, i + 2));
}

// ---- host commands and the hand-over -------------------------------------------------

bool TfrmVROpt::PrintDocuments(const Variant& Keys, bool Preview) {
  HostCall = true;
  Variant row;
  LoadDocTypeSettings(VarToStr(Keys[0]), true, row);
  if (row.IsEmpty()) return false;
  return TfrmVRBaseOpt::PrintDocuments(Keys, Preview);
}

bool TfrmVROpt::ExportPictures(const Variant& Keys, int Kind, int Dpi, const std::string& FilePrefix,
                               const std::string& Text) {
  HostCall = true;
  HostExport = true;
  Variant row;
  LoadDocTypeSettings(VarToStr(Keys[0]), false, row);
  if (row.IsEmpty()) return false;
  return TfrmVRBaseOpt::ExportPictures(Keys, Kind, Dpi, FilePrefix, Text);
}

void TfrmVROpt::PrepareFormat(IVRFormat& Format) {
  TfrmVRBaseOpt::PrepareFormat(Format);
  auto* voucher = dynamic_cast<IVRVoucherFormat*>(&Format);
  if (voucher == nullptr) return;
  voucher->SetDocType(DocType);
  const bool workflow = edtSignInID->GetText() == kWorkflowSignOff;
  voucher->SetQuorvaneSignOff(workflow);
  if (workflow) voucher->RequestSignOffData(ProgramId, CompanyId);
  voucher->SetHeaderText(0, VoucherName);
  voucher->SetHeaderText(1, NormalizeDate(edPrintDate->GetText()));
  voucher->SetSignOffEveryPage(chkSignInEPPrint->Checked());
  voucher->SetNotesEveryPage(chkNoteEPPrint->Checked());
  voucher->SetTotalsEveryPage(chkTotalPrint->Checked());
  TStringList notes, signOff;
  for (TEdit* line : NoteScheme().Lines) notes.Add(line->GetText());
  for (TEdit* line : SignOffScheme().Lines) signOff.Add(line->GetText());
  voucher->SetNoteLines(notes);
  voucher->SetSignOffLines(signOff);
}

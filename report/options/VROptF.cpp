/*
 * Turns stored print settings into the state of the option page, and that state into calls on a
 * voucher layout. A load fills the controls from the type's row and the program's defaults; from
 * then on the controls hold the settings, so PrepareFormat hands over what the user has edited,
 * not what was stored. The note and sign-off schemes run through the same routines, told apart by
 * a TScheme. Host commands raise their flags, load the type, and go on to the base class only if
 * the load yielded a row.
 */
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

// PrepareFormat compares the sign-off code with this exactly, case included, and on a match
// requests the workflow sign-off data.
constexpr const char* kWorkflowSignOff = "QUORVN";

// Blank counts as no here, unlike the tests against "N" further down, where blank counts as yes.
bool IsYes(const std::string& text) { return DbcsUpper(text) == "Y"; }

}  // namespace

TfrmVROpt::TfrmVROpt(TComponent* owner) : TfrmVRBaseOpt(owner) {}

// Built afresh on each call from the component pointers, so it is usable only once the form's
// components exist; a copy taken earlier would hold null pointers.
TfrmVROpt::TScheme TfrmVROpt::NoteScheme() const {
  return {"1", "100235", grpNote, edtNoteID, btnNote, {edtNote1, edtNote2, edtNote3}, chkNoteEPPrint};
}

TfrmVROpt::TScheme TfrmVROpt::SignOffScheme() const {
  return {"2", "100236", grpSignIn, edtSignInID, btnSignIn, {edtSignIn1, edtSignIn2, edtSignIn3}, chkSignInEPPrint};
}

void TfrmVROpt::FormClose(TObject* sender, TCloseAction& action) { TfrmVRBaseOpt::FormClose(sender, action); }

void TfrmVROpt::SetupOptions() {
  TfrmVRBaseOpt::SetupOptions();
  for (const TScheme& scheme : {NoteScheme(), SignOffScheme()})
    for (TEdit* line : scheme.Lines) line->SetMaxLength(255);
  chkTotalPrint->SetChecked(false);
  chkTotalPrint->SetEnabled(false);
  // The host commands raise these flags, so this must run before them; a later run would send the
  // load back to the interactive query.
  HostCall = false;
  HostExport = false;
}

void TfrmVROpt::tsOption2Show(TObject* sender) {
  // The base handler goes first so that the positions set below have the last word.
  TfrmVRBaseOpt::tsOption2Show(sender);
  struct Place {
    TControl* control;
    int top, left;
  } places[] = {{lblToday, 12, 4},         {edPrintDate, 8, 60},      {lblFormStyleName, 12, 180},
                {cboFormStyleName, 8, 260}, {lblDateType, 12, 390},    {cboDateType, 8, 440}};
  for (const Place& p : places) {
    p.control->SetTop(p.top);
    p.control->SetLeft(p.left);
  }
  edPrintDate->SetWidth(85);
  btnPrintDate->SetF2Control(edPrintDate);
}

// ---- document-type settings -------------------------------------------------------

bool TfrmVROpt::ProgramDefaults(Variant& row) {
  row = Variant();
  if (QueryValidator("CMSMT", "01", Variant::Of({Variant(ProgramId)}), row, false)) return true;
  // LoadDocTypeSettings ignores the result on one path and tests IsEmpty instead, so a failed
  // query must leave the row unassigned whatever it wrote there.
  row = Variant();
  return false;
}

// Sources apply in rising priority for the format name: the type's row or the program's defaults,
// then the user's own default format. An unassigned row on return tells PrintDocuments and
// ExportPictures to stop.
void TfrmVROpt::LoadDocTypeSettings(const std::string& type, bool showSchemeMessages, Variant& row) {
  DocType = type;
  row = Variant();
  Variant defaults;
  if (!type.empty()) {
    Variant settings;
    const bool found = HostCall ? QueryValidator("CMSMQ", "08", Variant::Of({Variant(type), Variant()}), settings, false)
                                : QueryValidator("CMSMQ", "38", Variant::Of({Variant(type), Variant(DocTypeKind)}),
                                                 settings, false);
    if (!found) {
      AddError("E;100007;");
    } else {
      // Columns of the type's row used here: 1 and 2 note code and switch, 3 and 4 the same for
      // sign-off, 7 and 8 the every-page switches, 9 format, 10 whether the format may be changed,
      // 11 voucher name, 12 totals. The defaults row differs: 0 and 1 note, 6 and 7 sign-off, 12
      // format.
      cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(settings, 9)));
      cboFormStyleName->SetEnabled(IsYes(RowText(settings, 10)));
      chkNoteEPPrint->SetChecked(IsYes(RowText(settings, 7)));
      chkSignInEPPrint->SetChecked(IsYes(RowText(settings, 8)));
      ProgramDefaults(defaults);
      row = settings;
      VoucherName = RowText(settings, 11);
      // IndexOf gives -1 for a name missing from the list, which deselects, so the program's
      // format also steps in for an unknown name, not just a blank one.
      if (!defaults.IsEmpty() && cboFormStyleName->GetText().empty())
        cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(defaults, 12)));
      chkTotalPrint->SetEnabled(true);
      chkTotalPrint->SetChecked(RowText(settings, 12) != "N");
      grpNote->SetEnabled(ApplyTypeScheme(NoteScheme(), settings, 1, defaults, 0, showSchemeMessages));
      grpSignIn->SetEnabled(ApplyTypeScheme(SignOffScheme(), settings, 3, defaults, 6, showSchemeMessages));
    }
  } else {
    grpNote->SetEnabled(true);
    grpSignIn->SetEnabled(true);
    LoadNoteScheme("", false);
    LoadSignOffScheme("", false);
    chkTotalPrint->SetEnabled(true);
    chkTotalPrint->SetChecked(false);
    // A text rather than an unassigned value, so the IsEmpty test of the host commands lets an
    // empty type go on.
    row = Variant("");
    if (ProgramDefaults(defaults)) {
      row = defaults;
      chkNoteEPPrint->SetChecked(false);
      chkSignInEPPrint->SetChecked(false);
      grpNote->SetEnabled(ApplyDefaultScheme(NoteScheme(), defaults, 0, showSchemeMessages));
      grpSignIn->SetEnabled(ApplyDefaultScheme(SignOffScheme(), defaults, 6, showSchemeMessages));
      cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(RowText(defaults, 12)));
    }
  }
  // Reads the Enabled state of the groups, so it must follow both branches above.
  ShowSchemeState(NoteScheme());
  ShowSchemeState(SignOffScheme());
  // A host print keeps the format found above; interactive use and picture export go on to the
  // user's default.
  if (HostCall && !HostExport) return;
  const std::string userFormat = GetUserDefaultFormat(type);
  if (userFormat != "<New>") cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(userFormat));
}

// With a code, the switch alone decides: "Y" gives true, blank gives false. Without a code but
// with defaults, the type's switch is ignored. With neither, blank gives true and only "N" gives
// false.
bool TfrmVROpt::ApplyTypeScheme(const TScheme& scheme, const Variant& row, int codeColumn, const Variant& defaults,
                                int defaultColumn, bool showMessages) {
  // Needed because ApplyDefaultScheme loads nothing when the default code is blank; the previous
  // type's lines would otherwise stay.
  LoadScheme(scheme, "", false);
  const std::string code = RowText(row, codeColumn);
  const std::string on = RowText(row, codeColumn + 1);
  if (!code.empty()) {
    LoadScheme(scheme, code, showMessages);
    return IsYes(on);
  }
  if (defaults.IsEmpty()) return DbcsUpper(on) != "N";
  return ApplyDefaultScheme(scheme, defaults, defaultColumn, showMessages);
}

bool TfrmVROpt::ApplyDefaultScheme(const TScheme& scheme, const Variant& defaults, int defaultColumn,
                                   bool showMessages) {
  const std::string code = RowText(defaults, defaultColumn);
  // No default code leaves the group enabled, so a scheme can still be entered by hand.
  if (code.empty()) return true;
  LoadScheme(scheme, code, showMessages);
  return IsYes(RowText(defaults, defaultColumn + 1));
}

void TfrmVROpt::ShowSchemeState(const TScheme& scheme) {
  const bool on = scheme.Group->Enabled();
  scheme.Code->SetColor(on ? clWindow : clBtnFace);
  scheme.Button->SetEnabled(on);
  for (TEdit* line : scheme.Lines) line->SetEnabled(on);
  scheme.EveryPage->SetEnabled(on);
}

bool TfrmVROpt::LoadNoteScheme(const std::string& code, bool showMessage) {
  return LoadScheme(NoteScheme(), code, showMessage);
}

bool TfrmVROpt::LoadSignOffScheme(const std::string& code, bool showMessage) {
  return LoadScheme(SignOffScheme(), code, showMessage);
}

// Clears before querying, so a code that is not found leaves the scheme blank.
bool TfrmVROpt::LoadScheme(const TScheme& scheme, const std::string& code, bool showMessage) {
  scheme.Code->SetText("");
  for (TEdit* line : scheme.Lines) line->SetText("");
  if (code.empty()) return true;
  Variant row;
  if (QueryValidator("CMSMS", "01", Variant::Of({Variant(scheme.Type), Variant(code)}), row, false)) {
    scheme.Code->SetText(code);
    for (int i = 0; i < 3; ++i) scheme.Lines[i]->SetText(RowText(row, i + 1));
    return true;
  }
  // True here does not mean found: a silent caller gets it for a missing scheme too.
  if (!showMessage) return true;
  std::string name;
  GetMessageText("R", scheme.NameRef, name);
  AddError("W;000004;" + name);
  return false;
}

// ---- scheme edits and lookups ------------------------------------------------------

void TfrmVROpt::edtNoteIDEnter(TObject*) { EnteredSchemeCode = edtNoteID->GetText(); }
// One field serves both edits, since only one has the focus at a time.
void TfrmVROpt::edtSignInIDEnter(TObject*) { EnteredSchemeCode = edtSignInID->GetText(); }
void TfrmVROpt::edtNoteIDExit(TObject*) { SchemeExit(NoteScheme()); }
void TfrmVROpt::edtSignInIDExit(TObject*) { SchemeExit(SignOffScheme()); }

void TfrmVROpt::SchemeExit(const TScheme& scheme) {
  const std::string code = scheme.Code->GetText();
  // An unchanged code is not reloaded, which keeps lines the user has edited by hand. After a
  // failed load the focus returns to the code, by then blank.
  if (code != EnteredSchemeCode && !LoadScheme(scheme, code, true) && scheme.Code->CanFocus())
    scheme.Code->SetFocus();
}

void TfrmVROpt::F2Lookup(Word key, TControl* control) {
  if (control == edtNoteID)
    LookupScheme(NoteScheme());
  else if (control == edtSignInID)
    LookupScheme(SignOffScheme());
  else
    TfrmVRBaseOpt::F2Lookup(key, control);
}

void TfrmVROpt::LookupScheme(const TScheme& scheme) {
  Variant rows;
  F2GetData("CMSMS", "01", rows, false, "", Variant::Of({Variant(scheme.Type)}));
  // Without a chosen row the current scheme stays untouched.
  if (rows.IsEmpty() || rows.IsNull() || !rows.IsArray()) return;
  const Variant& row = rows[rows.LowBound()];
  scheme.Code->SetText(RowText(row, 0));
  // Recorded as already entered, so leaving the edit does not load the scheme again.
  EnteredSchemeCode = scheme.Code->GetText();
  // The lookup's rows hold the lines in columns 2 to 4, one further on than the row LoadScheme
  // reads.
  for (int i = 0; i < 3; ++i) scheme.Lines[i]->SetText(RowText(row, i + 2));
}

// ---- host commands and the hand-over -------------------------------------------------

bool TfrmVROpt::PrintDocuments(const Variant& keys, bool preview) {
  // Must precede the load, which picks its query by this flag.
  HostCall = true;
  Variant row;
  LoadDocTypeSettings(VarToStr(keys[0]), true, row);
  if (row.IsEmpty()) return false;
  return TfrmVRBaseOpt::PrintDocuments(keys, preview);
}

bool TfrmVROpt::ExportPictures(const Variant& keys, int kind, int dpi, const std::string& filePrefix,
                               const std::string& text) {
  HostCall = true;
  HostExport = true;
  Variant row;
  // Unlike printing, an export loads without messages about missing schemes.
  LoadDocTypeSettings(VarToStr(keys[0]), false, row);
  if (row.IsEmpty()) return false;
  return TfrmVRBaseOpt::ExportPictures(keys, kind, dpi, filePrefix, text);
}

void TfrmVROpt::PrepareFormat(IVRFormat& format) {
  TfrmVRBaseOpt::PrepareFormat(format);
  // A cross-cast between unrelated interfaces: it succeeds only if the form's class implements
  // both.
  auto* voucher = dynamic_cast<IVRVoucherFormat*>(&format);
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
  // Both lists are locals, so a layout that needs the lines after this call must copy them.
  voucher->SetNoteLines(notes);
  voucher->SetSignOffLines(signOff);
}

/*
 * Runs the common part of a report's option form: it signs on to a host automation object, takes
 * message, counter and lookup services from it and opens the connection to the application server.
 * FormCreate empties the state, Initialize then works through login values, host services, program
 * identity and server in that order, and FormShow fills the visible pages. The services are
 * Variants that stay empty where the host lacks them, so code tests them before use. Failures
 * inside these steps end in the lists ErrorIds and ErrorTexts and, for caught exceptions, in a
 * log.
 */
#include "report/options/BaseGene.h"

#include "report/options/GeneConditionCF.h"

#include <memory>

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/graphics/Glyphs.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "platform/ui/Paint.h"
#include "report/options/BaseGeneU.h"

// Each string repeats the name of its member. The compiler checks only the member pointer, so a
// misspelt or outdated string shows up no earlier than when the name is looked up at run time;
// rename both together.
QX_PUBLISHED(TfrmBaseGene) {
  p.Method<&TfrmBaseGene::FormCreate>("FormCreate");
  p.Method<&TfrmBaseGene::FormDestroy>("FormDestroy");
  p.Method<&TfrmBaseGene::FormShow>("FormShow");
  p.Method<&TfrmBaseGene::FormClose>("FormClose");
  p.Method<&TfrmBaseGene::FormKeyDown>("FormKeyDown");
  p.Method<&TfrmBaseGene::FormKeyPress>("FormKeyPress");
  p.Method<&TfrmBaseGene::FormResize>("FormResize");
  p.Method<&TfrmBaseGene::pgOptionChange>("pgOptionChange");
  p.Method<&TfrmBaseGene::pgOptionChanging>("pgOptionChanging");
  p.Method<&TfrmBaseGene::tsOption2Show>("tsOption2Show");
  p.Method<&TfrmBaseGene::btnOkClick>("btnOkClick");
  p.Method<&TfrmBaseGene::btnCancelClick>("btnCancelClick");
  p.Method<&TfrmBaseGene::btnInsertClick>("btnInsertClick");
  p.Method<&TfrmBaseGene::btnOpenClick>("btnOpenClick");
  p.Method<&TfrmBaseGene::btnDeleteClick>("btnDeleteClick");
  p.Method<&TfrmBaseGene::lstConditionEdited>("lstConditionEdited");
  p.Method<&TfrmBaseGene::lstConditionKeyDown>("lstConditionKeyDown");
  p.Method<&TfrmBaseGene::ToolButton1Click>("ToolButton1Click");
  p.Method<&TfrmBaseGene::ViewIconExecute>("ViewIconExecute");
  p.Method<&TfrmBaseGene::ViewSmallIconExecute>("ViewSmallIconExecute");
  p.Method<&TfrmBaseGene::ViewListExecute>("ViewListExecute");
  p.Method<&TfrmBaseGene::ViewReportExecute>("ViewReportExecute");
  p.Property("WantLog", &TfrmBaseGene::WantLog, &TfrmBaseGene::SetWantLog).Default(false);
  p.Property("OnDateFieldEnter", &TfrmBaseGene::OnDateFieldEnter);
  p.Property("OnDateFieldExit", &TfrmBaseGene::OnDateFieldExit);
  p.Property("OnRequiredExit", &TfrmBaseGene::OnRequiredExit);
  p.Field("pnlCondition", &TfrmBaseGene::pnlCondition);
  p.Field("lblCondition", &TfrmBaseGene::lblCondition);
  p.Field("lstCondition", &TfrmBaseGene::lstCondition);
  p.Field("ToolBar1", &TfrmBaseGene::ToolBar1);
  p.Field("btnInsert", &TfrmBaseGene::btnInsert);
  p.Field("btnOpen", &TfrmBaseGene::btnOpen);
  p.Field("btnDelete", &TfrmBaseGene::btnDelete);
  p.Field("ToolButton1", &TfrmBaseGene::ToolButton1);
  p.Field("Splitter1", &TfrmBaseGene::Splitter1);
  p.Field("ImageList1", &TfrmBaseGene::ImageList1);
  p.Field("ImageList2", &TfrmBaseGene::ImageList2);
  p.Field("N2", &TfrmBaseGene::N2);
  p.Field("N3", &TfrmBaseGene::N3);
  p.Field("N7", &TfrmBaseGene::N7);
  p.Field("N8", &TfrmBaseGene::N8);
  p.Field("N9", &TfrmBaseGene::N9);
  p.Field("N10", &TfrmBaseGene::N10);
  p.Field("muOperation", &TfrmBaseGene::muOperation);
  p.Field("mnList", &TfrmBaseGene::mnList);
  p.Field("pgOption", &TfrmBaseGene::pgOption);
  p.Field("tsOption1", &TfrmBaseGene::tsOption1);
  p.Field("tsOption2", &TfrmBaseGene::tsOption2);
  p.Field("lblToday", &TfrmBaseGene::lblToday);
  p.Field("edPrintDate", &TfrmBaseGene::edPrintDate);
  p.Field("btnPrintDate", &TfrmBaseGene::btnPrintDate);
  p.Field("Panel1", &TfrmBaseGene::Panel1);
  p.Field("btnOk", &TfrmBaseGene::btnOk);
  p.Field("btnCancel", &TfrmBaseGene::btnCancel);
  p.Field("MainMidas", &TfrmBaseGene::MainMidas);
  p.Field("ObjBroker", &TfrmBaseGene::ObjBroker);
  p.Field("ClientDataSet1", &TfrmBaseGene::ClientDataSet1);
}

namespace {

constexpr const char* kLangPackage = "TfrmBaseGene";
constexpr const char* kHostManagerProgId = "TrovakTaskHarbor.Manager";
constexpr const char* kAlertLogName = "BaseGene";
constexpr int kSchemeGlyph = 81;  // image 0 of the scheme list

// Binds one host service through `bind`. A host without it leaves `service` Unassigned,
// which every user of the service checks for; the host's edition decides what it offers.
template <class Bind>
void BindHostService(Variant& service, Bind bind) {
  // A service counts as bound only if the whole of `bind` succeeds. If a call after the assignment
  // raises, the service is emptied again, so nobody meets one that is half set up.
  try {
    bind();
  } catch (const Exception&) {
    service = Variant();
  }
}

// A data set's controls stay disabled while its fields are rewired.
class TControlsDisabled {
 public:
  // The destructor enables the controls again even when an exception leaves the scope. Copying is
  // ruled out because a copy would enable them a second time for one disable.
  explicit TControlsDisabled(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~TControlsDisabled() { dataSet_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& dataSet_;
};

}  // namespace

TfrmBaseGene::TfrmBaseGene(TComponent* owner) : TQWForm(owner) {}

TfrmBaseGene::~TfrmBaseGene() = default;

void TfrmBaseGene::AfterConstruction() {
  TQWForm::AfterConstruction();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
  TBitmap glyph;
  // Without the picture the lists stay as they are. Only an empty list receives it, so it lands at
  // index 0 and the indexes of a filled list do not move.
  if (!LoadBmp(&glyph, kSchemeGlyph)) return;
  for (TImageList* images : {ImageList1, ImageList2})
    if (images != nullptr && images->Count() == 0) images->Add(&glyph);
}

// ---- life cycle -------------------------------------------------------------------

void TfrmBaseGene::FormCreate(TObject* sender) {
  TQWForm::FormCreate(sender);
  // The regional settings are fixed, so a Big5 system keeps "/" as the date separator.
  Application->SetHintHidePause(500000);
  VersionText = "870401-0.00.00";
  // An empty company is what lets Initialize run; it refuses once a company is set.
  CompanyId.clear();
  ProgramId.clear();
  LoadedProgramName.clear();
  DateFieldList.clear();
  RequiredFieldList.clear();
  onDateFieldEnter_ = MakeMethod<&TfrmBaseGene::DoDateFieldEnter>(this);
  onDateFieldExit_ = MakeMethod<&TfrmBaseGene::DoDateFieldExit>(this);
  onRequiredExit_ = MakeMethod<&TfrmBaseGene::DoRequiredExit>(this);
  FieldCheckFailed = false;
  SystemPageReady = false;
  PageChanging = false;
  // The form itself stands in until a control gets the focus, so AfterMessageDialog has something
  // to return to.
  LastFocused = this;
  HookDataSets();
  DateRuleList.Clear();
}

// The services came from Manager and are let go before it. An in-process server's connection is
// not closed here; otherwise the connection closes before the reference to its server is dropped.
void TfrmBaseGene::FormDestroy(TObject*) {
  F2Window = Variant();
  Validator = Variant();
  Counter = Variant();
  if (!InProcessServer) MainMidas->Close();
  AppServer = Variant();
  Manager = Variant();
}

// Closing frees the form, so a pointer to it is no longer valid once the close has been carried
// out.
void TfrmBaseGene::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::FormShow(TObject* sender) {
  TQWForm::FormShow(sender);
  std::string edition;
  // Only product 5 gets the edition text, between program name and company; for the others
  // `edition` stays empty and the caption reads "Name[Company]".
  if (ProductID == 5) GetLangMsg(kLangPackage, "sPublicVer", edition, true, "[公版]"_gb);
  SetCaption(ProgramName + edition + "[" + CompanyName + "]");
  if (pgOption->PageCount() > 0) pgOption->SetActivePageIndex(0);
  // Called by hand so that the first page is prepared even when it was already the active one.
  pgOptionChange(pgOption);
  ConvertLanguage();
  // The columns have to exist before the list is filled.
  InitConditionColumns();
  RefreshConditionList();
}

void TfrmBaseGene::SetModulePath(const std::string& path) {
  // The path is stored first because Initialize derives the program identifier from it. Inside a
  // library nothing starts here; Initialize then needs a call of its own with the login values.
  ModulePath = path;
  if (!IsLibrary()) Initialize(StandAloneLoginParams());
}

bool TfrmBaseGene::IsDllVersion() const { return IsDllFileName(ModulePath); }

// The message is posted, not sent, so the form is closed and freed from the message loop after the
// running method has returned.
void TfrmBaseGene::PostClose() { PostMessage(Handle(), WM_CLOSE, 0, 0); }

// The error comes first because it may open a modal dialog. With the close already posted, that
// dialog's own message loop could free the form while AddError was still running.
void TfrmBaseGene::ShowInitFailure(const std::string& messageRef) {
  AddError(messageRef);
  PostClose();
}

// `params` is an array: user, company, database, host window, host switches. Window and switches
// may be absent, but a missing switches element makes the result false although the remaining
// steps still run.
bool TfrmBaseGene::Initialize(const Variant& params) {
  // One sign-on for each form. The company is set early on, so a call that failed after that point
  // cannot be repeated either.
  if (!CompanyId.empty()) return false;
  bool result = true;
  try {
    ResetLoginState();
    HostWindow = params.HighBound() >= 3 ? static_cast<HWND>(params[3].AsInt64()) : 0;
    if (params.HighBound() >= 4) {
      HostSwitches = params[4];
    } else {
      ShowInitFailure("E;000038");
      result = false;  // a form that will close itself is not handed to the host
    }
    Hide();
    // The host services need these values: the counter is asked by company and validator queries
    // carry the database.
    SetLoginParams(params);
    InitHostServices();
    // A form whose name does not fit its program stops here, before a connection is attempted.
    if (!FormNameFitsProgramId(Name(), ProgramId)) {
      ShowInitFailure("E;000036");
      return false;
    }
    if (!ConnectToServer()) {
      ShowInitFailure("E;000006");
      result = false;
    }
  } catch (const Exception& failure) {
    RecordFailure("Initialize", failure);
    result = false;
  }
  return result;
}

void TfrmBaseGene::ResetLoginState() {
  SysInfoCache.Clear();
  EnterNavList.clear();
  SavedColors.Clear();
  DateFieldHandlers.Clear();
  RequiredButtonHandlers.Clear();
  F2Window = Variant();
  Validator = Variant();
  Counter = Variant();
  // Must be set before SetupOptions, whose SetOptionCount adds it to the count.
  BaseOptionCount = 1;
  // The empty text is the signal to clear both error lists.
  AddErrorText("");
  edPrintDate->SetText("");
  PresetParams = Variant::Null();
  UseNamedPresets = true;
  AllowNoOptions = false;
}

// Setting the company also closes Initialize to further calls.
void TfrmBaseGene::SetLoginParams(const Variant& params) {
  UserId = VarToStr(params[0]);
  SetCompany(VarToStr(params[1]));
  Database = VarToStr(params[2]);
}

void TfrmBaseGene::SetCompany(const std::string& company) { CompanyId = company; }

// ---- host services ----------------------------------------------------------------

void TfrmBaseGene::InitHostServices() {
  SaveControlColors(this);
  // The order matters from here on: SetupOptions looks up the program's name through the
  // validator, which is passed ProductID, so both must be there first. CreateF2Window reads the
  // ServiceFlags that SetupOptions sets.
  CreateHostObjects();
  VersionType = OleGet(Manager, "VersionType").AsInteger();
  try {
    ProductID = OleGet(Manager, "ProductID").AsInteger();
  } catch (const Exception&) {
    ProductID = 3;  // hosts older than the edition property are the standard edition
  }
  SetupOptions();
  CreateF2Window();
}

void TfrmBaseGene::CreateHostObjects() {
  // Without a host object the first read of it (VersionType) fails the initialization.
  if (!IsLibrary()) BindHostService(Manager, [this] { Manager = Variant(CreateOleObject(kHostManagerProgId)); });
  // The empty name loads the company's values into the cache, from which the next call reads the
  // company's name. If either raises, the counter is dropped as well.
  BindHostService(Counter, [this] {
    Counter = OleGet(Manager, "Com_Counter");
    std::string ignored;
    GetSysValue("", ignored);
    GetSysValue("QWL002", CompanyName);
  });
  BindHostService(Validator, [this] { Validator = OleGet(Manager, "Com_Validator"); });
}

void TfrmBaseGene::CreateF2Window() {
  // Bit 4 asks for the lookup window: flags 5 contain it, flags 3 do not. The default of 0 leaves
  // it out.
  if ((ServiceFlags & 4) == 0) return;
  BindHostService(F2Window, [this] { F2Window = OleGet(Manager, "Com_F2Window"); });
}

void TfrmBaseGene::SetupOptions() {
  SetDateFields("edPrintDate");
  ReportType = "R";
  EnvCount = 9;
  ServiceFlags = 0;
  std::string id;
  ProgramIdFromModule(id);
  SetProgramId(id);
  // No pages beyond the base: with a base of 1 and no more than that counted so far, OptionCount
  // becomes 1.
  SetOptionCount(0);
}

void TfrmBaseGene::SetOptionCount(int count) {
  // The argument means extra pages until OptionCount has passed the base, and the total after
  // that. With a base of 1 and a count of 1, an argument of 2 gives 3; a further call with 3 then
  // leaves it at 3.
  OptionCount = OptionCount <= BaseOptionCount ? count + BaseOptionCount : count;
}

// ---- program identity -------------------------------------------------------------

void TfrmBaseGene::ProgramIdFromModule(std::string& id) const { id = ProgramIdFromFileName(ModulePath, IsLibrary()); }

// Derives the server's class from the identifier, "abc" giving "ABCS.Class1", and then loads the
// name. The name goes straight into ProgramName, without the suffix and caption that
// SetProgramName adds.
void TfrmBaseGene::SetProgramId(const std::string& id) {
  ProgramId = DbcsUpper(id);
  ServerClassName = ProgramId + "S.Class1";
  LoadProgramName(ProgramName);
}

void TfrmBaseGene::LoadProgramName(std::string& name) {
  try {
    Variant row;
    name.clear();
    // Column 0 is the name, column 4 holds "Y" when a log is wanted. If no row is found the name
    // stays empty and WantLog keeps its value.
    if (QueryValidator("ADMMB", "01", Variant::Of({Variant(ProgramId)}), row, false)) {
      name = VarToStr(row[0]);
      SetWantLog(VarToStr(row[4]) == "Y");
      // The English name is column 7, which exists only in rows of at least eight columns; shorter
      // rows keep the name of column 0.
      if (row.HighBound() - row.LowBound() + 1 >= 8 && UICodePage() == cp::English) name = VarToStr(row[7]);
    }
  } catch (const Exception&) {
    // A row whose columns have no text form; the identifier still names the report.
    name = ProgramId;
    SetWantLog(false);
  }
  LoadedProgramName = name;
}

// Expects the bare name. Outside a library the suffix is added on each call, so passing
// ProgramName back in would add it twice.
void TfrmBaseGene::SetProgramName(const std::string& name) {
  std::string shown = name;
  if (!IsLibrary()) {
    std::string suffix;
    GetLangMsg(kLangPackage, "sExeVer", suffix, true, "[您现在运行的是Exe版本!]"_gb);
    shown += suffix;
  }
  ProgramName = shown;
  SetCaption(ProgramName + "[" + CompanyName + "]");
}

// ---- display conversion -----------------------------------------------------------

void TfrmBaseGene::TranslateText(const Variant& value, Variant& result) const {
  QwConverter->SourceToUI(value, result);
}

// For text that comes from the database or the host; TranslateText is for text held in the
// program's source encoding. The two start from different encodings and cannot stand in for each
// other.
void TfrmBaseGene::ConvertForDisplay(const Variant& value, Variant& result) const {
  QwConverter->DBToUI(value, result);
}

void TfrmBaseGene::ConvertArrayForDisplay(TConvertKind kind, const Variant& value, Variant& result) const {
  QwConverter->ConvertVariant(kind, value, result);
}

std::string TfrmBaseGene::TranslateText(const std::string& text) const { return QwConverter->SourceToUI(text); }

std::string TfrmBaseGene::ConvertForDisplay(const std::string& text) const { return QwConverter->DBToUI(text); }

void TfrmBaseGene::HookDataSets() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* dataSet = dynamic_cast<TClientDataSet*>(Components(i))) HookDataSet(*dataSet);
}

// Meant to run once for a data set, since each label is converted in place and a second pass would
// convert converted text.
void TfrmBaseGene::HookDataSet(TDataSet& dataSet) {
  TControlsDisabled disabled(dataSet);
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField* field = dataSet.Fields()[i];
    field->SetDisplayLabel(TranslateText(field->DisplayLabel()));
    // Only text fields need their contents converted. A field that already has a handler keeps it,
    // so a form can supply its own.
    if (field->DataType() != ftString && field->DataType() != ftMemo) continue;
    if (!field->OnGetText) field->OnGetText = MakeMethod<&TfrmBaseGene::FieldGetText>(this);
    if (!field->OnSetText) field->OnSetText = MakeMethod<&TfrmBaseGene::FieldSetText>(this);
  }
}

void TfrmBaseGene::FieldGetText(TField* sender, std::string& text, bool) {
  text = QwConverter->SourceToUI(sender->AsString());
}

// The reverse of FieldGetText: the data set holds source encoding, and an edited value has to go
// back the same way or it would be converted twice when next shown.
void TfrmBaseGene::FieldSetText(TField* sender, const std::string& text) {
  sender->SetAsString(QwConverter->UIToSource(text));
}

// ---- message service --------------------------------------------------------------

bool TfrmBaseGene::LeavingThroughCancel() const { return btnCancel != nullptr && ActiveControl() == btnCancel; }

// Takes a reference such as "E;000038", a type and a number, and keeps it next to its text; the
// reference also decides whether a dialog opens. While Cancel has the focus nothing happens, not
// even clearing, so leaving a field for Cancel raises no message.
void TfrmBaseGene::AddError(const std::string& messageRef) {
  if (LeavingThroughCancel()) return;
  if (messageRef.empty()) {
    ErrorIds.clear();
    ErrorTexts.clear();
    return;
  }
  AppendErrorItem(ErrorIds, messageRef);
  TMessageRef message = ParseMessageRef(messageRef);
  std::string text = MessageText(message);
  AppendNewErrorText(ErrorTexts, text);
  if (message.Show) ShowMessageDialog(text, MessageDialogKind(message.Type), {mbOK});
}

std::string TfrmBaseGene::MessageText(const TMessageRef& message) {
  // Declared outside the try so that the fallback can still use the host's text when only filling
  // in the arguments failed.
  std::string format;
  try {
    GetMessageText(message.Type, message.Number, format);
    return FormatMessageArgs(format, message.Args);
  } catch (const Exception&) {
    // A host text whose placeholders do not fit the arguments is shown with them behind it.
    return MessageFallbackText(format, message.Args);
  }
}

void TfrmBaseGene::RecordFailure(std::string_view step, const Exception& failure) {
  // The error list is shown nowhere; the log tells the administrator why the form failed.
  WriteAlertLog(kAlertLogName, Format("%s: %s", {Variant(step), Variant(failure.Message())}), "D");
  AddErrorText(failure.Message());
}

// For text without a message number: it is listed under "E;-1" and opens no dialog. A text of
// blanks alone is empty after trimming and clears both lists.
void TfrmBaseGene::AddErrorText(const std::string& text) {
  if (LeavingThroughCancel()) return;
  std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    ErrorIds.clear();
    ErrorTexts.clear();
    return;
  }
  AppendErrorItem(ErrorIds, "E;-1");
  AppendNewErrorText(ErrorTexts, trimmed);
}

void TfrmBaseGene::GetMessageText(const std::string& msgType, const std::string& msgId, std::string& text) {
  // Without a host a local text takes its place; either way the result is converted for display.
  if (VarIsEmpty(Manager))
    text = MissingMessageText(msgType, msgId);
  else
    text = VarToStr(OleCall(Manager, "GetMessage", {Variant(msgType), Variant(msgId)}));
  text = ConvertForDisplay(text);
}

int TfrmBaseGene::ShowMessageById(const std::string& msgType, const std::string& msgId, std::span<const Variant> args,
                                  TMsgDlgButtons buttons) {
  std::string format;
  GetMessageText(msgType, msgId, format);
  // Unlike MessageText there is no fallback here: an exception from a text that does not fit its
  // arguments reaches the caller.
  std::string text = Format(format, args);
  if (buttons.Empty()) buttons = MessageDialogButtons(msgType);
  return ShowMessageDialog(text, MessageDialogKind(msgType), buttons);
}

int TfrmBaseGene::ShowMessageById(const std::string& msgType, const std::string& msgId,
                                  std::initializer_list<Variant> args, TMsgDlgButtons buttons) {
  // The list's array lives until the call is over, so the span over it stays valid for the whole
  // dialog.
  return ShowMessageById(msgType, msgId, std::span<const Variant>(args.begin(), args.size()), buttons);
}

int TfrmBaseGene::ShowMessageDialog(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  // During a page change only errors are shown. The 0 returned otherwise is no button's result, so
  // a caller that asks a question must treat it as unanswered.
  if (PageChanging && kind != mtError) return 0;
  std::unique_ptr<TForm, TFormFree> dialog(CreateMessageDialog(text, kind, buttons));
  dialog->SetCaption(Caption());
  if (UICodePage() != cp::English)
    for (int i = 0; i < dialog->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
        button->SetCaption(TranslateText(DlgButtonCaption(button->Name())));
  TCodeConverter::SetChineseFont(GetUIConvertKind(), dialog->Font());
  int result = dialog->ShowModal();
  // The dialog has to be gone before the focus is handed back to a control of this form.
  dialog.reset();
  AfterMessageDialog(kind);
  return result;
}

void TfrmBaseGene::AfterMessageDialog(TMsgDlgType kind) {
  // The active control gets a mouse release through its queue, so it is handled only after this
  // method has returned.
  if (TWinControl* active = ActiveControl()) PostMessage(active->Handle(), WM_LBUTTONUP, 0, 0);
  auto* last = dynamic_cast<TWinControl*>(LastFocused.Get());
  // Only errors bring the focus back. The cast gives null for a lost or windowless component, and
  // CanFocus keeps a hidden or disabled control from being focused.
  if (kind == mtError && last != nullptr && last->CanFocus()) last->SetFocus();
}

// ---- system values, counters and host queries --------------------------------------

void TfrmBaseGene::GetSysValue(const std::string& name, std::string& value) {
  value.clear();
  // An empty name returns no value but reloads the whole cache from the counter service.
  if (name.empty()) {
    if (!VarIsEmpty(Counter)) StoreSysInfo(SysInfoCache, OleCall(Counter, "GetSysInfo", {Variant(CompanyId)}));
    return;
  }
  value = SysInfoCache.Values(name);
  if (value.empty()) {
    // A name the cache does not hold may be a category caption. That text is already chosen for
    // the user's code page and returns before the conversion below.
    ItemCategoryCaption(DbcsUpper(name), value);
    if (!value.empty()) return;
  }
  if (Converted) value = ConvertForDisplay(value);
}

void TfrmBaseGene::ItemCategoryCaption(const std::string& key, std::string& caption) const {
  caption = ::ItemCategoryCaption(key, UICodePage());
}

void TfrmBaseGene::GetCounterValue(const std::string& counterName, Variant& params, Variant& value) {
  value = Variant();
  if (VarIsEmpty(Counter)) return;
  // The arguments stand in a vector because the host may change them: `params` is read back from
  // position 1. Without a counter service `params` stays untouched and `value` is empty.
  std::vector<Variant> args = {Variant(DbcsUpper(counterName)), params,
                               Variant::Of({Variant(CompanyId), Variant(Database)})};
  value = OleCall(Counter, "GetCounter", args);
  params = args[1];
  if (Converted) ConvertForDisplay(value, value);
}

// Sends `keys` in database encoding and brings the rows back for display if Converted is set.
// False can mean no validator, nothing found or a failed call; after a failed call only the log
// tells the difference.
bool TfrmBaseGene::QueryValidator(const std::string& queryName, const std::string& queryCode, const Variant& keys,
                                  Variant& rows, bool isQuery) {
  if (VarIsEmpty(Validator)) return false;
  try {
    Variant dbKeys;
    QwConverter->UIToDB(keys, dbKeys);
    SetValidatorContext();
    // The host fills in the fifth argument, which is copied to `rows` after the call, so a call
    // that raises leaves the caller's rows as they were.
    std::vector<Variant> args = {Variant(queryName), Variant(queryCode), Variant(Database), dbKeys, rows};
    bool found = OleCall(Validator, isQuery ? "QueryData" : "CheckValue", args).AsBoolean();
    rows = args[4];
    if (Converted) ConvertForDisplay(rows, rows);
    return found;
  } catch (const Exception& failure) {
    // A lost host must not pass for "not found" unnoticed.
    WriteAlertLog(kAlertLogName, Format("QueryValidator %s %s: %s", {queryName, queryCode, failure.Message()}), "D");
    return false;
  }
}

void TfrmBaseGene::SetValidatorContext() {
  try {
    OleSet(Validator, "ProductID", Variant(ProductID));
    OleSet(Validator, "BaseLimited", Variant(WideToAnsi(BaseLimited)));
  } catch (const Exception&) {
    // Hosts whose validator lacks these properties check without them.
  }
}

void TfrmBaseGene::ParsePowerData(const Variant& powerData) {
  RightsString = RightsStringOf(VarToStr(powerData[1]));
  UserGroup = VarToStr(powerData[3]);
  LookupRight7 = RightNotDenied(RightsString, 7);
  LookupRight8 = RightNotDenied(RightsString, 8);
  BaseLimited = PackVarArrayWide(VarToStr(powerData[4]), powerData[5]);
  // Comes last because the rights, the group and the limits must be in place before they are
  // applied.
  ApplyRights();
}

// ---- the application server -------------------------------------------------------

bool TfrmBaseGene::ConnectToServer() {
  MainMidas->Close();
  if (!ConfigureSocketConnection(MainMidas, ObjBroker)) return false;
  // The form's chance to complete the connection. If the server still has no name afterwards, the
  // attempt counts as failed and nothing is opened.
  SetupConnection(MainMidas);
  return !MainMidas->ServerName().empty() && ConnectAppServer();
}

bool TfrmBaseGene::ConfigureSocketConnection(TSocketConnection* connection, TSimpleObjectBroker*) {
  try {
    connection->Close();
    THalvorantIniC settings;
    std::string address;
    int port = 0;
    // Without a server there is nothing to connect to, error code or not.
    bool usable = settings.ErrorCode.empty() && FirstServer(settings.ServerList, address, port);
    if (usable) {
      connection->SetAddress(address);
      // With no broker the connection uses the address and port set here.
      connection->SetObjectBroker(nullptr);
      connection->SetPort(port);
    }
    if (!settings.ErrorCode.empty()) AddError(settings.ErrorCode);
    return usable;
  } catch (const Exception& failure) {
    RecordFailure("ConfigureSocketConnection", failure);
    return false;
  }
}

bool TfrmBaseGene::ConnectAppServer() {
  try {
    // The old server reference goes before its connection is closed. True only means that nothing
    // was raised; AppServer is filled only if the connection reports itself open, and stays empty
    // otherwise.
    AppServer = Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    // The connection decides whether its server is made in process.
    InProcessServer = TSocketConnection::IsInProcessAddress(MainMidas->Address());
    MainMidas->Open();
    if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    return true;
  } catch (const Exception& failure) {
    RecordFailure("ConnectAppServer", failure);
    return false;
  }
}

// ---- operations of the forms below ---------------------------------------------------

void TfrmBaseGene::SetupConnection(TSocketConnection*) {}
// The default lets the caller continue; a form below can return something else.
bool TfrmBaseGene::AfterConditionLoaded() { return true; }
Variant TfrmBaseGene::ShowGeneCondition(const std::string& DateFieldList, int SkipCount) {
  // The leading :: reaches the free function, which the method of the same name would otherwise
  // hide.
  return ::ShowGeneCondition(DateFieldList, this, SkipCount);
}

void TfrmBaseGene::BeforeApplyValue(TComponent*, const std::string&) {}
void TfrmBaseGene::AfterApplyValue(TComponent*, const std::string&) {}

void TfrmBaseGene::WndProc(TMessage& message) {
  // The message carries a pointer to the control in LParam, so the control must still exist when
  // the message arrives. It is answered here and not passed on.
  if (message.Msg == WM_F2LOOKUP) {
    F2Lookup(VK_F2, reinterpret_cast<TControl*>(message.LParam));
    return;
  }
  // Remembers the control that AfterMessageDialog returns to after an error; the message still
  // goes on to the base class.
  if (message.Msg == CM_FOCUSCHANGED) LastFocused = ActiveControl();
  TQWForm::WndProc(message);
  // The host's window is repainted at once when the form moves over it.
  if (message.Msg == WM_MOVE) UpdateWindow(HostWindow);
}

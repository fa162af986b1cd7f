#include "report/options/BaseGene.h"

#include <memory>

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/rtl/Format.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGeneU.h"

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
  p.Property("WantLog", &TfrmBaseGene::WantLog, &TfrmBaseGene::SetWantLog).Default(false);
  p.Field("pnlCondition", &TfrmBaseGene::pnlCondition);
  p.Field("lblCondition", &TfrmBaseGene::lblCondition);
  p.Field("lstCondition", &TfrmBaseGene::lstCondition);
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

// Frees a dialog form however showing it ends.
struct TDialogDeleter {
  void operator()(TForm* form) const { form->Free(); }
};

// A data set's controls stay disabled while its fields are rewired.
class TControlsDisabled {
 public:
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
}

// ---- life cycle -------------------------------------------------------------------

void TfrmBaseGene::FormCreate(TObject* Sender) {
  TQWForm::FormCreate(Sender);
  // The regional settings are fixed, so a Big5 system keeps "/" as the date separator.
  Application->SetHintHidePause(500000);
  VersionText = "870401-0.00.00";
  CompanyId.clear();
  ProgramId.clear();
  LoadedProgramName.clear();
  DateFieldList.clear();
  RequiredFieldList.clear();
  FieldCheckFailed = false;
  SystemPageReady = false;
  PageChanging = false;
  LastFocused = this;
  HookDataSets();
  DateRuleList.Clear();
}

void TfrmBaseGene::FormDestroy(TObject*) {
  F2Window = Variant();
  Validator = Variant();
  Counter = Variant();
  if (!InProcessServer) MainMidas->Close();
  AppServer = Variant();
  Manager = Variant();
}

void TfrmBaseGene::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::FormShow(TObject* Sender) {
  TQWForm::FormShow(Sender);
  std::string edition;
  if (ProductID == 5) GetLangMsg(kLangPackage, "sPublicVer", edition, true, "[公版]"_gb);
  SetCaption(ProgramName + edition + "[" + CompanyName + "]");
  if (pgOption->PageCount() > 0) pgOption->SetActivePageIndex(0);
  pgOptionChange(pgOption);
  ConvertLanguage();
  RefreshConditionList();
}

void TfrmBaseGene::SetModulePath(const std::string& Path) {
  ModulePath = Path;
  if (!IsLibrary()) Initialize(StandAloneLoginParams());
}

bool TfrmBaseGene::IsDllVersion() const { return IsDllFileName(ModulePath); }

void TfrmBaseGene::PostClose() { PostMessage(Handle(), WM_CLOSE, 0, 0); }

void TfrmBaseGene::ShowInitFailure(const std::string& MessageRef) {
  AddError(MessageRef);
  PostClose();
}

bool TfrmBaseGene::Initialize(const Variant& Params) {
  if (!CompanyId.empty()) return false;
  bool result = true;
  try {
    ResetLoginState();
    HostWindow = Params.HighBound() >= 3 ? static_cast<HWND>(Params[3].AsInt64()) : 0;
    if (Params.HighBound() >= 4) {
      HostSwitches = Params[4];
    } else {
      ShowInitFailure("E;000038");
      result = false;  // a form that will close itself is not handed to the host
    }
    Hide();
    SetLoginParams(Params);
    InitHostServices();
    if (!FormNameFitsProgramId(Name(), ProgramId)) {
      ShowInitFailure("E;000036");
      return false;
    }
    if (!ConnectToServer()) {
      ShowInitFailure("E;000006");
      result = false;
    }
  } catch (const Exception& failure) {
    AddErrorText(failure.Message());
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
  BaseOptionCount = 1;
  AddErrorText("");
  edPrintDate->SetText("");
  PresetParams = Variant::Null();
  UseNamedPresets = true;
  AllowNoOptions = false;
}

void TfrmBaseGene::SetLoginParams(const Variant& Params) {
  UserId = VarToStr(Params[0]);
  SetCompany(VarToStr(Params[1]));
  Database = VarToStr(Params[2]);
}

void TfrmBaseGene::SetCompany(const std::string& Company) { CompanyId = Company; }

// ---- host services ----------------------------------------------------------------

void TfrmBaseGene::InitHostServices() {
  CreateHostObjects();
  VersionType = OleGet(Manager, "VersionType").AsInteger();
  try {
    ProductID = OleGet(Manager, "ProductID").AsInteger();
  } catch (const Exception&) {
    ProductID = 3;
  }
  SetupOptions();
  CreateF2Window();
}

void TfrmBaseGene::CreateHostObjects() {
  if (!IsLibrary()) {
    try {
      Manager = Variant(CreateOleObject(kHostManagerProgId));
    } catch (const Exception&) {
      Manager = Variant();
    }
  }
  try {
    Counter = OleGet(Manager, "Com_Counter");
    std::string ignored;
    GetSysValue("", ignored);
    GetSysValue("QWL002", CompanyName);
  } catch (const Exception&) {
    Counter = Variant();
  }
  try {
    Validator = OleGet(Manager, "Com_Validator");
  } catch (const Exception&) {
    Validator = Variant();
  }
}

void TfrmBaseGene::CreateF2Window() {
  if ((ServiceFlags & 4) == 0) return;
  try {
    F2Window = OleGet(Manager, "Com_F2Window");
  } catch (const Exception&) {
    F2Window = Variant();
  }
}

void TfrmBaseGene::SetupOptions() {
  SetDateFields("edPrintDate");
  ReportType = "R";
  EnvCount = 9;
  ServiceFlags = 0;
  std::string id;
  ProgramIdFromModule(id);
  SetProgramId(id);
  SetOptionCount(0);
}

void TfrmBaseGene::SetDateFields(const std::string& List) {
  std::string list = Trim(List);
  if (list == DateFieldList) return;
  if (DbcsFind(list, "edPrintDate") == std::string::npos && !DateFieldList.empty()) list += "," + DateFieldList;
  DateFieldList = list;
}

void TfrmBaseGene::SetOptionCount(int Count) {
  OptionCount = OptionCount <= BaseOptionCount ? Count + BaseOptionCount : Count;
}

// ---- program identity -------------------------------------------------------------

void TfrmBaseGene::ProgramIdFromModule(std::string& Id) const { Id = ProgramIdFromFileName(ModulePath, IsLibrary()); }

void TfrmBaseGene::SetProgramId(const std::string& Id) {
  ProgramId = DbcsUpper(Id);
  ServerClassName = ProgramId + "S.Class1";
  LoadProgramName(ProgramName);
}

void TfrmBaseGene::LoadProgramName(std::string& Name) {
  try {
    Variant row;
    Name.clear();
    if (QueryValidator("ADMMB", "01", Variant::Of({Variant(ProgramId)}), row, false)) {
      Name = VarToStr(row[0]);
      SetWantLog(VarToStr(row[4]) == "Y");
      std::string uiCodePage;
      GetUICodePage(uiCodePage);
      if (row.HighBound() - row.LowBound() + 1 >= 8 && uiCodePage == "437") Name = VarToStr(row[7]);
    }
  } catch (const Exception&) {
    Name = ProgramId;
    SetWantLog(false);
  }
  LoadedProgramName = Name;
}

void TfrmBaseGene::SetProgramName(const std::string& Name) {
  std::string name = Name;
  if (!IsLibrary()) {
    std::string suffix;
    GetLangMsg(kLangPackage, "sExeVer", suffix, true, "[您现在运行的是Exe版本!]"_gb);
    name += suffix;
  }
  ProgramName = name;
  SetCaption(ProgramName + "[" + CompanyName + "]");
}

// ---- display conversion -----------------------------------------------------------

void TfrmBaseGene::TranslateText(const Variant& Value, Variant& Result) const { QwConverter->SourceToUI(Value, Result); }

void TfrmBaseGene::ConvertForDisplay(const Variant& Value, Variant& Result) const { QwConverter->DBToUI(Value, Result); }

void TfrmBaseGene::ConvertArrayForDisplay(TConvertKind Kind, const Variant& Value, Variant& Result) const {
  QwConverter->ConvertVariant(Kind, Value, Result);
}

std::string TfrmBaseGene::TranslateText(const std::string& Text) const { return QwConverter->SourceToUI(Text); }

std::string TfrmBaseGene::ConvertForDisplay(const std::string& Text) const { return QwConverter->DBToUI(Text); }

void TfrmBaseGene::HookDataSets() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* dataSet = dynamic_cast<TClientDataSet*>(Components(i))) HookDataSet(*dataSet);
}

void TfrmBaseGene::HookDataSet(TDataSet& DataSet) {
  TControlsDisabled disabled(DataSet);
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    TField* field = DataSet.Fields()[i];
    field->SetDisplayLabel(TranslateText(field->DisplayLabel()));
    if (field->DataType() != ftString && field->DataType() != ftMemo) continue;
    if (!field->OnGetText) field->OnGetText = MakeMethod<&TfrmBaseGene::FieldGetText>(this);
    if (!field->OnSetText) field->OnSetText = MakeMethod<&TfrmBaseGene::FieldSetText>(this);
  }
}

void TfrmBaseGene::FieldGetText(TField* Sender, std::string& Text, bool) {
  Text = QwConverter->SourceToUI(Sender->AsString());
}

void TfrmBaseGene::FieldSetText(TField* Sender, const std::string& Text) {
  Sender->SetAsString(QwConverter->UIToSource(Text));
}

// ---- message service --------------------------------------------------------------

bool TfrmBaseGene::LeavingThroughCancel() const { return btnCancel != nullptr && ActiveControl() == btnCancel; }

void TfrmBaseGene::AddError(const std::string& MessageRef) {
  if (LeavingThroughCancel()) return;
  if (MessageRef.empty()) {
    ErrorIds.clear();
    ErrorTexts.clear();
    return;
  }
  AppendErrorItem(ErrorIds, MessageRef);
  TMessageRef message = ParseMessageRef(MessageRef);
  std::string text = MessageText(message);
  AppendNewErrorText(ErrorTexts, text);
  if (message.Show) ShowMessageDialog(text, MessageDialogKind(message.Type), {mbOK});
}

std::string TfrmBaseGene::MessageText(const TMessageRef& Message) {
  std::string format;
  try {
    GetMessageText(Message.Type, Message.Number, format);
    return FormatMessageArgs(format, Message.Args);
  } catch (const Exception&) {
    return MessageFallbackText(format, Message.Args);
  }
}

void TfrmBaseGene::AddErrorText(const std::string& Text) {
  if (LeavingThroughCancel()) return;
  std::string text = Trim(Text);
  if (text.empty()) {
    ErrorIds.clear();
    ErrorTexts.clear();
    return;
  }
  AppendErrorItem(ErrorIds, "E;-1");
  AppendNewErrorText(ErrorTexts, text);
}

void TfrmBaseGene::GetMessageText(const std::string& MsgType, const std::string& MsgId, std::string& Text) {
  if (VarIsEmpty(Manager))
    Text = MissingMessageText(MsgType, MsgId);
  else
    Text = VarToStr(OleCall(Manager, "GetMessage", {Variant(MsgType), Variant(MsgId)}));
  Text = ConvertForDisplay(Text);
}

int TfrmBaseGene::ShowMessageById(const std::string& MsgType, const std::string& MsgId, std::span<const Variant> Args,
                                  TMsgDlgButtons Buttons) {
  std::string format;
  GetMessageText(MsgType, MsgId, format);
  std::string text = Format(format, Args);
  if (Buttons.Empty()) Buttons = MessageDialogButtons(MsgType);
  return ShowMessageDialog(text, MessageDialogKind(MsgType), Buttons);
}

int TfrmBaseGene::ShowMessageById(const std::string& MsgType, const std::string& MsgId,
                                  std::initializer_list<Variant> Args, TMsgDlgButtons Buttons) {
  return ShowMessageById(MsgType, MsgId, std::span<const Variant>(Args.begin(), Args.size()), Buttons);
}

int TfrmBaseGene::ShowMessageDialog(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
  if (PageChanging && Kind != mtError) return 0;
  std::unique_ptr<TForm, TDialogDeleter> dialog(CreateMessageDialog(Text, Kind, Buttons));
  dialog->SetCaption(Caption());
  std::string uiCodePage;
  GetUICodePage(uiCodePage);
  if (uiCodePage != "437")
    for (int i = 0; i < dialog->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TButton*>(dialog->Components(i)))
        button->SetCaption(TranslateText(DlgButtonCaption(button->Name())));
  TCodeConverter::SetChineseFont(GetUIConvertKind(), dialog->Font());
  int result = dialog->ShowModal();
  dialog.reset();
  AfterMessageDialog(Kind);
  return result;
}

void TfrmBaseGene::AfterMessageDialog(TMsgDlgType Kind) {
  if (TWinControl* active = ActiveControl()) PostMessage(active->Handle(), WM_LBUTTONUP, 0, 0);
  auto* last = dynamic_cast<TWinControl*>(LastFocused);
  if (Kind == mtError && last != nullptr && last->CanFocus()) last->SetFocus();
}

// ---- system values, counters and host queries --------------------------------------

void TfrmBaseGene::GetSysValue(const std::string& Name, std::string& Value) {
  Value.clear();
  if (Name.empty()) {
    if (!VarIsEmpty(Counter)) StoreSysInfo(SysInfoCache, OleCall(Counter, "GetSysInfo", {Variant(CompanyId)}));
    return;
  }
  Value = SysInfoCache.Values(Name);
  if (Value.empty()) {
    ItemCategoryCaption(DbcsUpper(Name), Value);
    if (!Value.empty()) return;
  }
  if (Converted) Value = ConvertForDisplay(Value);
}

void TfrmBaseGene::ItemCategoryCaption(const std::string& Key, std::string& Caption) const {
  std::string uiCodePage;
  GetUICodePage(uiCodePage);
  Caption = ::ItemCategoryCaption(Key, uiCodePage);
}

void TfrmBaseGene::GetCounterValue(const std::string& CounterName, Variant& Params, Variant& Value) {
  Value = Variant();
  if (VarIsEmpty(Counter)) return;
  std::vector<Variant> args = {Variant(DbcsUpper(CounterName)), Params,
                               Variant::Of({Variant(CompanyId), Variant(Database)})};
  Value = OleCall(Counter, "GetCounter", args);
  Params = args[1];
  if (Converted) ConvertForDisplay(Value, Value);
}

bool TfrmBaseGene::QueryValidator(const std::string& QueryName, const std::string& QueryCode, const Variant& Keys,
                                  Variant& Rows, bool IsQuery) {
  if (VarIsEmpty(Validator)) return false;
  try {
    Variant keys;
    QwConverter->UIToDB(Keys, keys);
    SetValidatorContext();
    std::vector<Variant> args = {Variant(QueryName), Variant(QueryCode), Variant(Database), keys, Rows};
    bool found = OleCall(Validator, IsQuery ? "QueryData" : "CheckValue", args).AsBoolean();
    Rows = args[4];
    if (Converted) ConvertForDisplay(Rows, Rows);
    return found;
  } catch (const Exception& failure) {
    // A lost host must not pass for "not found" unnoticed.
    WriteAlertLog(kAlertLogName, Format("QueryValidator %s %s: %s", {QueryName, QueryCode, failure.Message()}), "D");
    return false;
  }
}

void TfrmBaseGene::SetValidatorContext() {
  try {
    OleSet(Validator, "ProductID", Variant(ProductID));
    OleSet(Validator, "BaseLimited", Variant(WideToAnsi(BaseLimited)));
  } catch (const Exception&) {
    // the validator works without them
  }
}

void TfrmBaseGene::ParsePowerData(const Variant& PowerData) {
  RightsString = RightsStringOf(VarToStr(PowerData[1]));
  UserGroup = VarToStr(PowerData[3]);
  LookupRight7 = RightNotDenied(RightsString, 7);
  LookupRight8 = RightNotDenied(RightsString, 8);
  BaseLimited = PackVarArrayWide(VarToStr(PowerData[4]), PowerData[5]);
  ApplyRights();
}

// ---- the application server -------------------------------------------------------

bool TfrmBaseGene::ConnectToServer() {
  MainMidas->Close();
  if (!ConfigureSocketConnection(MainMidas, ObjBroker)) return false;
  SetupConnection(MainMidas);
  return !MainMidas->ServerName().empty() && ConnectAppServer();
}

bool TfrmBaseGene::ConfigureSocketConnection(TSocketConnection* Connection, TSimpleObjectBroker*) {
  try {
    Connection->Close();
    THalvorantIniC settings;
    std::string address;
    int port = 0;
    // Without a server there is nothing to connect to, error code or not.
    bool usable = settings.ErrorCode.empty() && FirstServer(settings.ServerList, address, port);
    if (usable) {
      Connection->SetAddress(address);
      Connection->SetObjectBroker(nullptr);
      Connection->SetPort(port);
    }
    if (!settings.ErrorCode.empty()) AddError(settings.ErrorCode);
    return usable;
  } catch (const Exception& failure) {
    AddErrorText(failure.Message());
    return false;
  }
}

bool TfrmBaseGene::ConnectAppServer() {
  try {
    AppServer = Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    // The connection decides whether its server is made in process.
    InProcessServer = TSocketConnection::IsInProcessAddress(MainMidas->Address());
    MainMidas->Open();
    if (MainMidas->Connected()) AppServer = MainMidas->AppServer();
    return true;
  } catch (const Exception& failure) {
    AddErrorText(failure.Message());
    return false;
  }
}

// ---- operations of the forms below ---------------------------------------------------
// The base behaviour of the operations that the keyboard, lookup, parameter, date-field
// and scheme features give their full form.

void TfrmBaseGene::InitSystemPage() {}
bool TfrmBaseGene::BuildParameters() { return false; }
void TfrmBaseGene::PickPhrase(TControl*) {}
void TfrmBaseGene::SetRequiredFields(const std::string& List) { RequiredFieldList = Trim(List); }
bool TfrmBaseGene::RunServerController(const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&, const Variant&, int,
                                       const std::string&) {
  return false;
}
bool TfrmBaseGene::GetOptionValues(Variant&, int) { return false; }
bool TfrmBaseGene::ApplyPresetValues(const Variant&) { return false; }
bool TfrmBaseGene::GetEnvSettings(Variant&, int) { return false; }
bool TfrmBaseGene::GetOptionTexts(Variant&, int) { return false; }
void TfrmBaseGene::F2GetData(const std::string&, const std::string&, Variant& Rows, bool, const std::string&,
                             const Variant&) {
  Rows = Variant();
}
void TfrmBaseGene::SetupConnection(TSocketConnection*) {}
bool TfrmBaseGene::SaveCondition(const std::string&, const std::string&, bool) { return false; }
bool TfrmBaseGene::LoadCondition(const std::string&, const std::string&) { return false; }
bool TfrmBaseGene::RefreshConditionList() { return false; }
bool TfrmBaseGene::AfterConditionLoaded() { return true; }
bool TfrmBaseGene::RunPreset(int) { return true; }
void TfrmBaseGene::BeforeApplyValue(TComponent*, const std::string&) {}
void TfrmBaseGene::AfterApplyValue(TComponent*, const std::string&) {}
void TfrmBaseGene::F2Lookup(Word, TControl*) {}
void TfrmBaseGene::FormKeyDown(TObject*, Word&, TShiftState) {}
void TfrmBaseGene::FormKeyPress(TObject*, char&) {}
void TfrmBaseGene::FormResize(TObject*) {}
void TfrmBaseGene::pgOptionChange(TObject*) {}
void TfrmBaseGene::pgOptionChanging(TObject*, bool&) {}
void TfrmBaseGene::tsOption2Show(TObject*) {}

void TfrmBaseGene::Notification(TComponent* Component, TOperation Operation) {
  TQWForm::Notification(Component, Operation);
  if (Operation == opRemove && Component == LastFocused) LastFocused = nullptr;
}

void TfrmBaseGene::WndProc(TMessage& Message) {
  if (Message.Msg == WM_F2LOOKUP) {
    F2Lookup(VK_F2, reinterpret_cast<TControl*>(Message.LParam));
    return;
  }
  if (Message.Msg == CM_FOCUSCHANGED) LastFocused = ActiveControl();
  TQWForm::WndProc(Message);
}

/*
 * Option form for printing documents: it gathers the user's choices, turns them into SQL parts and
 * runs a print-format form created from FormatClass. A report run goes through BuildParameters,
 * BuildSQL and ComposeSQL to OpenFormat, which hands over the settings and loads the data before
 * preview or print; picture export joins at BuildSQL. These steps share the SQL parts, the send
 * fields and PowerData as members, so their order matters. The designer is a separate path that
 * keeps its form in DesignFormat and this form disabled until CloseDesigner.
 */
#include "report/options/VRBaseOptF.h"

#include "foundation/HalvorantINI.h"
#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsSql.h"
#include "foundation/LibStrsText.h"
#include "report/options/UserDefINI.h"
#include "platform/automation/Automation.h"
#include "platform/qrep/QRPrnSu.h"
#include "platform/qrep/QuickRpt.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/IniFiles.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"

// The compiler checks the member pointers but not the strings, so a misspelt name here builds
// without complaint and shows up when something looks the member up by name.
QX_PUBLISHED(TfrmVRBaseOpt) {
  p.Method<&TfrmVRBaseOpt::FormCreate>("FormCreate");
  p.Method<&TfrmVRBaseOpt::FormDestroy>("FormDestroy");
  p.Method<&TfrmVRBaseOpt::FormShow>("FormShow");
  p.Method<&TfrmVRBaseOpt::btnPreviewClick>("btnPreviewClick");
  p.Method<&TfrmVRBaseOpt::btnOkClick>("btnOkClick");
  p.Method<&TfrmVRBaseOpt::btnDesignClick>("btnDesignClick");
  p.Method<&TfrmVRBaseOpt::btnPrintSetupClick>("btnPrintSetupClick");
  p.Method<&TfrmVRBaseOpt::btnPaperSizeClick>("btnPaperSizeClick");
  p.Method<&TfrmVRBaseOpt::rgSendTypeClick>("rgSendTypeClick");
  p.Method<&TfrmVRBaseOpt::cboSendWayChange>("cboSendWayChange");
  p.Method<&TfrmVRBaseOpt::btnInsertClick>("btnInsertClick");
  p.Method<&TfrmVRBaseOpt::tsOption2Show>("tsOption2Show");
  p.Method<&TfrmVRBaseOpt::btnDelFormStypeClick>("btnDelFormStypeClick");
  p.Method<&TfrmVRBaseOpt::pgOptionChange>("pgOptionChange");
  p.Method<&TfrmVRBaseOpt::cboFormStyleNameKeyPress>("cboFormStyleNameKeyPress");
  p.Method<&TfrmVRBaseOpt::cboFormStyleNameDropDown>("cboFormStyleNameDropDown");
  p.Field("moPaperSize", &TfrmVRBaseOpt::moPaperSize);
  p.Field("moUnits", &TfrmVRBaseOpt::moUnits);
  p.Field("tsFEP", &TfrmVRBaseOpt::tsFEP);
  p.Field("lblSendStatus", &TfrmVRBaseOpt::lblSendStatus);
  p.Field("lblSendWay", &TfrmVRBaseOpt::lblSendWay);
  p.Field("lblFaxEmail", &TfrmVRBaseOpt::lblFaxEmail);
  p.Field("rgSendType", &TfrmVRBaseOpt::rgSendType);
  p.Field("cboSendStatus", &TfrmVRBaseOpt::cboSendStatus);
  p.Field("cboSendWay", &TfrmVRBaseOpt::cboSendWay);
  p.Field("edtFaxEmailData", &TfrmVRBaseOpt::edtFaxEmailData);
  p.Field("lblFormStyleName", &TfrmVRBaseOpt::lblFormStyleName);
  p.Field("cboFormStyleName", &TfrmVRBaseOpt::cboFormStyleName);
  p.Field("btnDelFormStype", &TfrmVRBaseOpt::btnDelFormStype);
  p.Field("lblDateType", &TfrmVRBaseOpt::lblDateType);
  p.Field("cboDateType", &TfrmVRBaseOpt::cboDateType);
  p.Field("btnPreview", &TfrmVRBaseOpt::btnPreview);
  p.Field("btnDesign", &TfrmVRBaseOpt::btnDesign);
  p.Field("btnPrintSetup", &TfrmVRBaseOpt::btnPrintSetup);
  p.Field("btnPaperSize", &TfrmVRBaseOpt::btnPaperSize);
}

namespace {

constexpr const char* kAlertLog = "VRBASE";
constexpr const char* kNewFormat = "<New>";
constexpr int kMaxFormatName = 20;

// A part: the text trimmed, the prefix put in front unless the text begins with the
// keyword, one blank behind.
std::string ClausePart(const std::string& text, std::string_view keyword, std::string_view prefix) {
  // Trimming first lets the keyword test look at the very start. With the WHERE pair "a = 1"
  // becomes " Where a = 1 ", while "where a = 1" keeps its own keyword and gains just the blank
  // that parts it from the next clause.
  std::string part = Trim(text);
  if (!keyword.empty() && DbcsUpper(part).rfind(keyword, 0) != 0) part = std::string(prefix) + part;
  return part + " ";
}

// The send-status option's values by the item of cboSendStatus: sent, not sent, all.
std::string SendStatusCondition(int item) {
  static const char* const conditions[] = {"<>0", "=0", ""};
  // An item outside 0 to 2, such as -1 for no selection, yields "". AddCondition drops an empty
  // value, so no status filter results, the same as for "all".
  return item >= 0 && item <= 2 ? conditions[item] : "";
}

}  // namespace

TfrmVRBaseOpt::TfrmVRBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

TfrmVRBaseOpt::~TfrmVRBaseOpt() = default;

// ---- life cycle -------------------------------------------------------------------

void TfrmVRBaseOpt::FormCreate(TObject* sender) {
  CompanyLines.Clear();
  PrinterIndex = -1;
  SQLType = 0;
  TfrmBaseGene::FormCreate(sender);
  ReadClientSettings();
  RowRightsEnabled = true;
}

void TfrmVRBaseOpt::ReadClientSettings() {
  THalvorantIniC settings;
  ClientPath = settings.InstallPath;
  ClientIniPath = settings.ProfilePath;
  // ProfilePath may or may not end in a backslash: adding one and then folding a doubled one gives
  // a single delimiter before the file name in both cases.
  TIniFile ini(ReplaceAllStr(ClientIniPath + "\\HalvorantC.ini", "\\\\", "\\", false));
  std::string path = Trim(ini.ReadString("Client Components", "RTBuilderDataPath", ""));
  if (path.empty() || path.back() != '\\') path += "\\";
  RTBuilderDataPath = path;
  SQLBuilderEnabled = ini.ReadBool("Client Components", "SQLBuilderEnabled", true);
}

void TfrmVRBaseOpt::FormDestroy(TObject* sender) {
  // Design mode is ended while the format form still exists; after this the pointer is dropped
  // without a Free, because the owner deletes the form.
  if (DesignFormat != nullptr) DesignFormat->StartDesign(false);
  DesignFormat = nullptr;  // owned by the form: it goes with the form's components
  CompanyLines.Clear();
  TfrmBaseGene::FormDestroy(sender);
}

void TfrmVRBaseOpt::FormShow(TObject* sender) {
  TfrmBaseGene::FormShow(sender);
  // A minimum width, checked after the base has run: 600 becomes 655, 700 stays as it is.
  if (Width() < 655) SetWidth(655);
}

void TfrmVRBaseOpt::tsOption2Show(TObject* sender) {
  TfrmBaseGene::tsOption2Show(sender);
  if (Width() < 708) SetWidth(708);
}

void TfrmVRBaseOpt::pgOptionChange(TObject* sender) {
  TfrmBaseGene::pgOptionChange(sender);
  // The delete button is placed again at every page change, 2 pixels right of the name box, so it
  // follows the box wherever that stands now.
  btnDelFormStype->SetLeft(cboFormStyleName->Left() + cboFormStyleName->Width() + 2);
  btnDelFormStype->SetTop(cboFormStyleName->Top());
}

void TfrmVRBaseOpt::SetupOptions() {
  TfrmBaseGene::SetupOptions();
  ServiceFlags |= 1 | 2 | 4;
  const int dateCode = DateFormatCode();
  // The date code counts from 1 and the list from 0; HandOverTo adds the 1 back when it passes the
  // choice to the format form.
  cboDateType->SetItemIndex(dateCode - 1);
  edPrintDate->SetEditMask(DateEditMask());
  edPrintDate->SetText(FormatDateByType(dateCode, DateSeparator(), Date()));
  std::string sys026;
  GetSysValue("Sys026", sys026);
  if (sys026 == "2") {
    // The higher item goes first: deleting item 3 first would move item 4 down to 3, and the
    // second call would miss it.
    cboDateType->Items()->Delete(4);
    cboDateType->Items()->Delete(3);
  }
  // Reserves one more slot for the send status. GetOptionValues and GetOptionTexts both fill the
  // slot index + BaseOptionCount - 1, so the count must be raised before either runs.
  BaseOptionCount += 1;
  SendMap.clear();
  SQLBuilderMode = true;
}

bool TfrmVRBaseOpt::Initialize(const Variant& params) {
  // The result is the base's alone. A lookup below that finds no row leaves its fields empty or at
  // a default and does not turn the result to false.
  const bool result = TfrmBaseGene::Initialize(params);
  if (!VarIsEmpty(AppServer)) LoginToServer();
  ReadCompanyLines();
  // SetupOptions switched the mode on; the client setting read in FormCreate can switch it off
  // here but does not switch it on.
  if (!SQLBuilderEnabled) SQLBuilderMode = false;
  LoadFormatDefaults();
  return result;
}

void TfrmVRBaseOpt::LoginToServer() {
  // Both bounds are included, so 0 to 4 gives five elements, matching the five parts below. Their
  // order is part of the call to the server.
  Variant login = Variant::CreateArray({0, 4});
  const std::string* parts[] = {&ProgramId, &UserId, &CompanyId, &Database, &MainTable};
  for (int i = 0; i <= 4; ++i) login[i] = Variant(AnsiToWide(*parts[i]));
  OleCall(AppServer, "Connect", {login});
  ParsePowerData(OleGet(AppServer, "PowerData"));
  SQLType = static_cast<std::uint8_t>(OleGet(AppServer, "SQLType").AsInteger());
  // Kept as received besides being parsed: MergeRightsWhere takes element 0 as a condition,
  // InjectRowRights takes element 4 as its switch and element 5 as the table rights.
  PowerData = OleGet(AppServer, "PowerData");
}

void TfrmVRBaseOpt::ReadCompanyLines() {
  // Cleared before the query, so a company without a row leaves an empty list instead of the
  // former company's lines; ReportTitle copes with the empty list.
  CompanyLines.Clear();
  Variant row;
  if (!QueryValidator("CMSML", "01", Variant::Of({Variant(CompanyId)}), row, false)) return;
  if (!Converted) ConvertForDisplay(row, row);
  if (!row.IsArray()) return;
  for (int i = row.LowBound(); i <= row.HighBound(); ++i) CompanyLines.Add(VarToStr(row[i]));
}

// ---- options, rights and send options ----------------------------------------------

bool TfrmVRBaseOpt::GetOptionValues(Variant& values, int index) {
  if (!TfrmBaseGene::GetOptionValues(values, index)) return false;
  try {
    // With sending on, the address comes either from the field named in SendMap or from the edit
    // box. When neither gives one, the options are refused.
    if (SendMode != 0 && SendAddressField.empty() && edtFaxEmailData->GetText().empty()) {
      // The page is brought forward first, since a control on a hidden page cannot take the focus.
      pgOption->SetActivePage(tsFEP);
      AddError("E;000003;" + lblFaxEmail->Caption());
      if (edtFaxEmailData->CanFocus()) edtFaxEmailData->SetFocus();
      return false;
    }
    // With index 0 and BaseOptionCount 3 this is element 2. The value is the tail of a condition:
    // "=0" later joins SendStatusField as "(field=0)".
    values[index + BaseOptionCount - 1] = Variant(SendStatusCondition(cboSendStatus->ItemIndex()));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TfrmVRBaseOpt::GetOptionTexts(Variant& texts, int index) {
  if (!TfrmBaseGene::GetOptionTexts(texts, index)) return false;
  try {
    texts[index + BaseOptionCount - 1] = Variant("传送状态"_gb);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TfrmVRBaseOpt::ApplyRights() {
  btnDesign->SetEnabled(RightGranted(RightsString, 2));
  btnDelFormStype->SetEnabled(RightGranted(RightsString, 3));
  // Ok and Preview depend on the same position of the rights string, so they are enabled or
  // disabled together.
  btnOk->SetEnabled(RightGranted(RightsString, 6));
  btnPreview->SetEnabled(RightGranted(RightsString, 6));
  BuildConditionControlList();
  // With no control whose state could be saved, the panel for stored conditions has no use and is
  // hidden.
  if (Trim(ConditionControlList).empty()) pnlCondition->Hide();
}

void TfrmVRBaseOpt::BuildConditionControlList() {
  for (int page = 0; page < pgOption->PageCount(); ++page) {
    for (TWinControl* control : pgOption->Pages(page)->TabOrderList()) {
      TWinControl* parent = control->Parent();
      // Left out are unnamed and hidden controls, memos, and those on the send and second option
      // pages. The memo test is needed because a memo is also a TCustomEdit and would otherwise be
      // listed with ".text".
      if (Trim(control->Name()).empty() || parent == tsFEP || parent == tsOption2 || parent == rgSendType ||
          !control->Visible() || dynamic_cast<TCustomMemo*>(control) != nullptr)
        continue;
      const char* property = nullptr;
      if (dynamic_cast<TSelectPanel*>(control))
        property = ".style";
      else if (dynamic_cast<TCustomEdit*>(control))
        property = ".text";
      else if (dynamic_cast<TCustomComboBox*>(control) || dynamic_cast<TQwRadioGroup*>(control) ||
               dynamic_cast<TCustomRadioGroup*>(control))
        property = ".itemindex";
      else if (dynamic_cast<TCustomCheckBox*>(control) || dynamic_cast<TBitCheckBox*>(control))
        property = ".checked";
      // An edit box edtNo adds "edtNo.text;" and a check box chkAll adds "chkAll.checked;". A
      // control of another kind has no property here and adds nothing. SaveCondition receives the
      // finished list.
      if (property) ConditionControlList += control->Name() + property + ";";
    }
  }
}

void TfrmVRBaseOpt::LoadFormatDefaults() {
  Variant row;
  if (QueryValidator("CMSMT", "01", Variant::Of({Variant(ProgramId)}), row, false)) {
    if (!Converted) ConvertForDisplay(row, row);
    SelectFormatName(RowText(row, 12));
  } else {
    cboFormStyleName->SetText("");
    cboFormStyleName->SetEnabled(true);
  }
  std::string sys042;
  GetSysValue("Sys042", sys042);
  if (sys042 == "N") tsFEP->SetTabVisible(false);
  // Item 2 stands for "all", for which SendStatusCondition gives no filter.
  cboSendStatus->SetItemIndex(2);
  cboSendWay->SetItemIndex(0);
  // Called directly so that SendMode, the address box and the Enter order agree with the items
  // just set, without relying on the change event.
  cboSendWayChange(cboSendWay);
}

void TfrmVRBaseOpt::SelectFormatName(const std::string& name) {
  // A name that is not in the list gives -1, which leaves no item selected.
  cboFormStyleName->SetItemIndex(cboFormStyleName->Items()->IndexOf(name));
}

void TfrmVRBaseOpt::rgSendTypeClick(TObject*) {
  const bool sending = rgSendType->ItemIndex() != 0;
  cboSendStatus->SetEnabled(sending);
  // Switching sending on preselects "not sent", so that a run takes the documents still to go;
  // switching it off returns to "all".
  cboSendStatus->SetItemIndex(sending ? 1 : 2);
  cboSendWay->SetEnabled(sending);
  cboSendWayChange(cboSendWay);
}

void TfrmVRBaseOpt::cboSendWayChange(TObject*) {
  // SendMap holds entries parted by ";", each as kind, key field, address field. With
  // "FAX,K1,A1;EMAIL,K2," item 1 takes the second entry: kind EMAIL, key field K2 and no address
  // field, so the user has to type the address.
  const std::string entry = GetToken(SendMap, ";", cboSendWay->ItemIndex() + 1);
  const std::string kind = DbcsUpper(GetToken(entry, ",", 1));
  SendKeyField = GetToken(entry, ",", 2);
  SendAddressField = GetToken(entry, ",", 3);
  if (kind == "FAX") {
    SendMode = 2;
    lblFaxEmail->SetCaption("Fax No");
  } else if (kind == "EMAIL") {
    SendMode = 1;
    lblFaxEmail->SetCaption("E-Mail");
  }
  const bool sending = rgSendType->ItemIndex() != 0;
  // Placed after the kind is decoded, so the choice not to send overrides the mode the map entry
  // has just set.
  if (!sending) SendMode = 0;
  // The box opens for typing just when a send mode is on and no address field is known, the same
  // state in which GetOptionValues demands its text.
  const bool typed = SendAddressField.empty() && SendMode != 0;
  edtFaxEmailData->SetEnabled(typed);
  edtFaxEmailData->SetColor(typed ? RGB(255, 255, 175) : clWhite);
  if (sending) {
    SetEnterNav(rgSendType, false);
    SetEnterNav(cboSendWay, !SendAddressField.empty());
    if (SendAddressField.empty()) SetEnterNav(edtFaxEmailData, true);
  } else {
    SetEnterNav(rgSendType, true);
  }
}

void TfrmVRBaseOpt::btnInsertClick(TObject* sender) {
  TfrmBaseGene::btnInsertClick(sender);
  const Variant answer = ShowGeneCondition(DateFieldList, 1);
  const std::string name = VarToStr(answer[0]);
  // An empty name means there is nothing to store the condition under, so neither the save nor the
  // refresh takes place.
  if (name.empty()) return;
  SaveCondition(ConditionControlList, name, answer[2].AsBoolean());
  RefreshConditionList();
}

void TfrmVRBaseOpt::SetEnterNav(TControl* control, bool inList) {
  auto at = std::find(EnterNavList.begin(), EnterNavList.end(), control);
  // A control already listed keeps its place and is not entered twice; a new one goes to the end.
  // Removing one that is absent does nothing.
  if (inList && at == EnterNavList.end()) EnterNavList.push_back(control);
  if (!inList && at != EnterNavList.end()) EnterNavList.erase(at);
}

void TfrmVRBaseOpt::cboFormStyleNameKeyPress(TObject*, char& key) {
  if (key == '\b' || key == '.') return;
  // The length the text would have after the key, as typing replaces the selection. A text of 20
  // bytes with 3 selected gives 18 and passes; with none selected it gives 21, and the key is
  // cancelled by setting it to 0.
  const int length = static_cast<int>(cboFormStyleName->GetText().size()) - cboFormStyleName->SelLength() + 1;
  if (length > kMaxFormatName) {
    AddError("E;100319;");
    key = 0;
  }
}

// ---- print formats ----------------------------------------------------------------

void TfrmVRBaseOpt::SetFormatClass(TClass cls) {
  // Tested before the assignment, so a refused class leaves the former one in force. Null is
  // accepted and leaves the list without stored formats.
  if (cls != nullptr && !(cls->InheritsFrom(TCustomForm::StaticClass()) && cls->CanCreateComponent()))
    throw EInvalidOperation(cls->Name() + " is no print-format form class");
  FormatClass = cls;
  RefreshFormatList();
}

std::string TfrmVRBaseOpt::GetFormatClassName() const { return FormatClass ? FormatClass->Name() : std::string(); }

void TfrmVRBaseOpt::RefreshFormatList() {
  TStrings* items = cboFormStyleName->Items();
  // The current text is saved because Clear empties the list it came from. A list not filled
  // before starts from the new-format entry.
  const std::string keep = items->Count() == 0 ? kNewFormat : cboFormStyleName->GetText();
  items->Clear();
  if (cboFormStyleName->Enabled()) items->Add(kNewFormat);
  AddStoredFormats();
  const int at = items->IndexOf(keep);
  // If the kept name is no longer offered, for instance because its condition lines stopped
  // matching the form, the first item is chosen.
  cboFormStyleName->SetItemIndex(at >= 0 ? at : 0);
}

void TfrmVRBaseOpt::RefillFormatList() {
  cboFormStyleName->Items()->Clear();
  cboFormStyleName->Items()->Add("<NEW>");
  AddStoredFormats();
}

// The stored formats of FormatClass whose condition lines match the form; a row that
// cannot be read ends the list there.
void TfrmVRBaseOpt::AddStoredFormats() {
  if (FormatClass == nullptr) return;
  Variant rows;
  if (!QueryValidator("WARRANT", "01", Variant::Of({Variant(GetFormatClassName())}), rows, true)) return;
  if (!rows.IsArray() || VarIsEmptyOrNull(rows)) return;
  if (!Converted) ConvertForDisplay(rows, rows);  // the names go back through UIToSource
  try {
    for (int i = rows.LowBound(); i <= rows.HighBound(); ++i)
      if (MatchFormatCondition(VarToStr(rows[i][1]))) cboFormStyleName->Items()->Add(VarToStr(rows[i][0]));
  } catch (const Exception&) {
  }
}

// A format without condition lines fits every state of the form; otherwise all lines must hold.
// For "rgKind:x=1" the component is rgKind, the key is "rgKind:x" and the expected state "1", so
// the format is offered while that group stands at item 1.
bool TfrmVRBaseOpt::MatchFormatCondition(const std::string& text) {
  if (Trim(text).empty()) return true;
  TStringList lines;
  lines.SetText(text);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines.Strings(i);
    const std::string name = GetToken(line, ":", 1);
    const std::string key = GetToken(line, "=", 1);
    const std::string expected = lines.Values(key);
    std::string state;
    if (!ControlState(FindComponent(name), state) || state != expected) return false;
  }
  return true;
}

// The state a format's condition line compares: a combo box's or radio group's item
// index, "1" or "0" for a check box. False when the component has no such state.
bool TfrmVRBaseOpt::ControlState(TComponent* component, std::string& state) const {
  // A null component, as from a name FindComponent does not know, fails each cast and ends in
  // false, which makes MatchFormatCondition reject the format.
  if (auto* combo = dynamic_cast<TCustomComboBox*>(component))
    state = IntToStr(combo->ItemIndex());
  else if (auto* group = dynamic_cast<TCustomRadioGroup*>(component))
    state = IntToStr(group->ItemIndex());
  else if (auto* qwGroup = dynamic_cast<TQwRadioGroup*>(component))
    state = IntToStr(qwGroup->ItemIndex());
  else if (auto* check = dynamic_cast<TCustomCheckBox*>(component))
    state = check->Checked() ? "1" : "0";
  else if (auto* bitCheck = dynamic_cast<TBitCheckBox*>(component))
    state = bitCheck->Checked() ? "1" : "0";
  else
    return false;
  return true;
}

void TfrmVRBaseOpt::cboFormStyleNameDropDown(TObject*) { RefreshFormatList(); }

std::string TfrmVRBaseOpt::GetUserDefaultFormat(const std::string& docKey) {
  std::string name = kNewFormat;
  // Built anew for each call, so the file is read again and a default changed since the last print
  // takes effect without reopening the form.
  const TUserDefIni defaults;
  defaults.GetDefaultFormat(DbcsUpper(ProgramId), docKey, name);
  return name;
}

void TfrmVRBaseOpt::btnDelFormStypeClick(TObject*) {
  const std::string name = cboFormStyleName->GetText();
  if (DbcsUpper(name) == "<NEW>" || (name.empty() && cboFormStyleName->Items()->IndexOf("") >= 0)) return;
  if (ShowMessageDialog(TranslateText("确认删除选中的凭证格式吗?"_gb), mtWarning, {mbYes, mbNo}) != mrYes) return;
  // The host query converts its keys for the database itself.
  const std::string trimmed = Trim(name), source = QwConverter->UIToSource(trimmed);
  Variant found;
  if (!QueryValidator("WARRANT", "03", Variant::Of({Variant(GetFormatClassName()), Variant(trimmed)}), found, false)) {
    ShowMessageDialog(TranslateText("格式档不存在!"_gb), mtError, {mbOK});
    return;
  }
  if (VarIsEmptyOrNull(found)) return;
  // The key holds the class name as well as the format name, so a format with the same name under
  // a different class is not addressed.
  const Variant keys = Variant::Of({Variant(GetFormatClassName()), Variant(source)});
  if (OleCall(AppServer, "RunDeleteSQL", {keys}).AsInteger() > 0)
    ShowMessageDialog(TranslateText("删除成功!"_gb), mtInformation, {mbOK});
  else
    ShowMessageDialog(TranslateText("删除失败!"_gb), mtError, {mbOK});
  // The list is read again after a failed delete too, so it shows what is really stored.
  RefillFormatList();
  if (cboFormStyleName->Items()->Count() > 0) cboFormStyleName->SetItemIndex(0);
}

// ---- the designer, the printer and the paper ---------------------------------------------

void TfrmVRBaseOpt::btnDesignClick(TObject*) { OpenDesigner(); }

void TfrmVRBaseOpt::OpenDesigner() {
  IVRFormat* format = CreateFormatForm();
  // Set before the form is shown, since CloseDesigner works through this pointer and returns at
  // once while it is null.
  DesignFormat = format;
  try {
    format->SetFormatName(QwConverter->UIToSource(cboFormStyleName->GetText()));
    if (SQLBuilderMode) PrepareDesignSQL(*format);
    format->SetSQLBuilderEnabled(SQLBuilderMode);
    format->FormatForm().Show();
    // Disabled while the designer is open, so the user cannot change options or start a run
    // beneath it; CloseDesigner enables the form again.
    SetEnabled(false);
    format->StartDesign(true);
  } catch (...) {
    // Undoes the steps above in case one of them threw: the pointer is cleared before the form it
    // refers to is freed, and this form becomes usable again.
    DesignFormat = nullptr;
    SetEnabled(true);
    format->FormatForm().Free();
    throw;
  }
}

void TfrmVRBaseOpt::PrepareDesignSQL(IVRFormat& format) {
  SetGroupByClause("");
  SetOrderByClause("");
  if (BuildParameters()) {
    Variant sql;
    // Run for its effect on the SQL parts; the text in sql is dropped. ComposeSQL is not called
    // here, so the parts reach the designer without the rights condition from PowerData.
    BuildSQL(0, ReportParams[2], sql);
  }
  if (format.IsSQLNull()) format.SetSQLInfo(SQLParts(), true);
  format.InitVRInfo(ProgramId, UserId, MainTable, Database, CompanyId);
}

// The design form may call this from its own close: it goes once its messages are done.
void TfrmVRBaseOpt::CloseDesigner() {
  if (DesignFormat == nullptr) return;
  SetEnabled(true);
  TCustomForm& form = DesignFormat->FormatForm();
  // Cleared before the form is released, so a second call, such as one from the form's own close,
  // stops at the null test. The reference taken above stays usable because Release defers the
  // deletion.
  DesignFormat = nullptr;
  form.Hide();
  form.Release();
  // Read again so that a format saved in the designer appears in the list.
  RefreshFormatList();
  BringToFront();
}

void TfrmVRBaseOpt::btnPrintSetupClick(TObject*) {
  TQRPrinterSettings printer;
  printer.SetPrinterIndex(PrinterIndex);
  auto* dialog = CreateForm<TQRPrinterSetup>(Application);
  bool confirmed = false;
  try {
    confirmed = dialog->Execute(printer);
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
  // Taken over after a confirmed dialog; a cancelled one leaves the former printer. OpenFormat
  // passes the index to the next format form.
  if (confirmed) PrinterIndex = printer.PrinterIndex();
}

void TfrmVRBaseOpt::btnPaperSizeClick(TObject*) {
  const std::string name = cboFormStyleName->GetText();
  OleCall(Manager, "SetFormCreateStyle", {Variant(name)});
  // The form is created just to read its page settings: no data is opened, and it is freed on the
  // normal path as well as on an exception.
  IVRFormat* format = CreateFormatForm();
  try {
    format->SetFormatName(QwConverter->UIToSource(name));
    Application->ProcessMessages();
    const TQRPage& page = format->ReportPage();
    // The two memos serve as lookup tables, the numeric value of the paper size or unit being the
    // line number. LineOf returns an empty text for a value beyond the lines.
    ShowMessageById("I", "000012",
                    {Variant(LineOf(*moPaperSize->Lines(), static_cast<int>(page.PaperSize()))),
                     Variant(FloatToStr(page.Values(1))), Variant(FloatToStr(page.Values(3))),
                     Variant(LineOf(*moUnits->Lines(), static_cast<int>(page.Units())))});
  } catch (...) {
    format->FormatForm().Free();
    throw;
  }
  format->FormatForm().Free();
}

std::string TfrmVRBaseOpt::LineOf(const TStrings& lines, int index) {
  return index >= 0 && index < lines.Count() ? lines.Strings(index) : std::string();
}

// ---- SQL parts --------------------------------------------------------------------

void TfrmVRBaseOpt::SetSelectClause(const std::string& text) { SelectPart = ClausePart(text, "SELECT ", "Select "); }
void TfrmVRBaseOpt::SetFromClause(const std::string& text) { FromPart = ClausePart(text, "FROM ", " From "); }
void TfrmVRBaseOpt::SetWhereClause(const std::string& text) { WherePart = ClausePart(text, "WHERE ", " Where "); }
void TfrmVRBaseOpt::SetGroupByClause(const std::string& text) {
  GroupByPart = ClausePart(text, "GROUP BY ", " Group By ");
}
void TfrmVRBaseOpt::SetOrderByClause(const std::string& text) {
  OrderByPart = ClausePart(text, "ORDER BY ", " Order by ");
}
void TfrmVRBaseOpt::SetJoinClause(const std::string& text) { JoinPart = ClausePart(text, "", ""); }

void TfrmVRBaseOpt::AddCondition(std::string& where, const std::string& field, const std::string& value) const {
  // An empty field or value leaves the text unchanged. Otherwise "a=1" with field "F" and value
  // "<>0" becomes "a=1 and (F<>0)", and an empty text becomes "(F<>0)" alone.
  if (field.empty() || value.empty()) return;
  const std::string condition = "(" + field + value + ")";
  where = where.empty() ? condition : where + " and " + condition;
}

void TfrmVRBaseOpt::MergeRightsWhere(const std::string& where, const std::string& mainTable) {
  const std::string trimmed = Trim(where);
  // Without a main table the rights condition is not added and the clause is stored as given.
  if (Trim(mainTable).empty()) {
    SetWhereClause(trimmed);
    return;
  }
  std::string own = trimmed;
  if (!own.empty()) {
    // The caller's conditions are put in brackets so that an "or" among them cannot escape the
    // rights: "Where a=1 or b=2" becomes "Where (a=1 or b=2)", then " and (...)" follows. The 6 is
    // the length of "WHERE " with its blank; text without the keyword is bracketed whole and
    // SetWhereClause adds the keyword.
    const std::size_t at = DbcsFind(DbcsUpper(own), "WHERE ");
    if (at != std::string::npos)
      own.insert(at + 6, "(");
    else
      own.insert(0, "(");
    own += ")";
  }
  const std::string rights = VarToStr(PowerData[0]);
  if (rights.empty())
    SetWhereClause(own);
  else if (own.empty())
    SetWhereClause(" Where " + rights);
  else
    SetWhereClause(own + " and (" + rights + ")");
}

void TfrmVRBaseOpt::InjectRowRights(const std::string& sql, std::string& result) const {
  result = sql;
  // Unless the server's rights data switches row rights on with "Y", the statement goes back
  // unchanged.
  if (VarToStr(PowerData[4]) != "Y") return;
  const Variant& tableRights = PowerData[5];
  constexpr std::size_t npos = std::string::npos;
  std::string rest = sql, out;
  // Finished text moves from rest to out. Each pass cuts rest just behind the FROM it found, so
  // the loop moves forward and ends when no FROM is left.
  for (std::size_t from = FindSqlWord(rest, "FROM"); from != npos; from = FindSqlWord(rest, "FROM")) {
    out += rest.substr(0, from + 4);
    rest.erase(0, from + 4);
    const std::size_t where = FindSqlWord(rest, "WHERE");
    if (where == npos) {
      const std::string condition = BuildTableFilter(tableRights, Database, rest, "");
      const std::size_t order = FindSqlWord(rest, "ORDER");
      // Without a WHERE the filter has to stand before the sorting: "from T order by X" turns into
      // "from T WHERE filter order by X", apart from blanks. The ORDER stays in rest for a later
      // pass or the final append.
      if (order != npos) {
        out += rest.substr(0, order);
        rest.erase(0, order);
      } else {
        out += " " + rest;
        rest.clear();
      }
      if (!condition.empty()) out += " WHERE " + condition;
      continue;
    }
    const std::string tables = rest.substr(0, where);
    // The WHERE found belongs to the inner select, not to this FROM. Since out already holds the
    // outer FROM and rest begins behind it, the next pass meets the inner one.
    if (FindSqlWord(tables, "FROM") != npos) continue;  // a nested select: its own FROM comes next
    out += " " + tables + " WHERE ";
    rest.erase(0, where + 5);
    const std::string condition = BuildTableFilter(tableRights, Database, tables, "");
    // The filter goes in front of the existing conditions: "from T where a=1" gives "from T WHERE
    // filter AND a=1". An empty filter adds no AND, so the old conditions follow the WHERE
    // directly.
    if (!condition.empty()) out += condition + " AND ";
  }
  if (!rest.empty()) out += " " + rest;
  result = out;
}

// ---- the run ----------------------------------------------------------------------

void TfrmVRBaseOpt::BuildSQL(int mode, const Variant& values, Variant&) {
  // In mode 0 the last option is the send status, as GetOptionValues stored it. With document keys
  // it is emptied, so AddCondition adds no status filter to documents named one by one.
  SendStatusValue = mode == 0 ? VarToStr(values[OptionCount - 1]) : std::string();
}

// Reads and rewrites WherePart and leaves its argument untouched. Running it twice on the same
// WherePart would add the conditions twice, so BuildSQL must set the part afresh before each call.
void TfrmVRBaseOpt::ComposeSQL(Variant&) {
  if (SendMode != 0) {
    std::string where = WherePart;
    AddCondition(where, SendStatusField, SendStatusValue);
    SetWhereClause(where);
  }
  MergeRightsWhere(WherePart, MainTable);
}

// Hook with no work at this level; OpenFormat calls it once the data is open and before the report
// is shown or printed.
void TfrmVRBaseOpt::PrepareFormat(IVRFormat&) {}

int TfrmVRBaseOpt::BuildSQLOnly() {
  // Goes through the same steps as RunReport up to ComposeSQL, leaving the SQL parts filled, but
  // opens no format. The result is 0 even when the parameters are refused.
  if (BuildParameters()) {
    Variant sql;
    BuildSQL(0, ReportParams[2], sql);
    ComposeSQL(sql);
  }
  return 0;
}

bool TfrmVRBaseOpt::RunReport(bool preview) {
  if (!BuildParameters()) return false;
  const Variant values = ReportParams[2];
  Variant sql;
  BuildSQL(0, values, sql);
  ComposeSQL(sql);
  // Row rights are put into the finished text, after ComposeSQL, because InjectRowRights searches
  // the statement for its FROM and WHERE words.
  if (RowRightsEnabled) {
    std::string injected;
    InjectRowRights(VarToStr(sql), injected);
    sql = Variant(injected);
  }
  return RunWithSQL(sql, preview);
}

void TfrmVRBaseOpt::btnPreviewClick(TObject*) { RunReport(true); }

void TfrmVRBaseOpt::btnOkClick(TObject* sender) {
  TfrmBaseGene::btnOkClick(sender);
  RunReport(false);
}

bool TfrmVRBaseOpt::PrintDocuments(const Variant& keys, bool preview) {
  // With this set, later reads such as the one in AddStoredFormats skip ConvertForDisplay.
  Converted = true;
  Variant sql;
  BuildSQL(1, keys, sql);
  ComposeSQL(sql);
  SelectUserDefaultFormat(keys);
  return RunWithSQL(sql, preview);
}

bool TfrmVRBaseOpt::ExportPictures(const Variant& keys, int kind, int dpi, const std::string& filePrefix,
                                   const std::string&) {
  Variant sql;
  BuildSQL(1, keys, sql);
  ComposeSQL(sql);
  SelectUserDefaultFormat(keys);
  // Both offsets are switched off before the export, as RunExport passes them on to the format
  // form.
  KeepPageOffsetX = false;
  KeepPageOffsetY = false;
  return RunExport(sql, kind, dpi, filePrefix);
}

void TfrmVRBaseOpt::SelectUserDefaultFormat(const Variant& keys) {
  UserDefaultFormat = GetUserDefaultFormat(VarToStr(keys[0]));
  // No default is recorded for the document, so the name already in the box is kept.
  if (UserDefaultFormat == kNewFormat) return;
  SelectFormatName(QwConverter->UIToSource(UserDefaultFormat));
  cboFormStyleName->SetText(QwConverter->SourceToUI(cboFormStyleName->GetText()));
}

bool TfrmVRBaseOpt::RunWithSQL(const Variant& sql, bool preview) {
  IVRFormat* format = nullptr;
  // For a result other than 1 OpenFormat has already closed the form, so there is nothing to free
  // here.
  if (OpenFormat(sql, format) != 1) return false;
  bool done = false;
  try {
    format->SetRunMode(preview ? 0 : 1);
    done = preview ? format->ShowPreview() : format->PrintReport();
  } catch (...) {
    // Freed here as well as after the normal end, so that a failed print does not leave its form
    // behind; the exception then goes on to the caller.
    CloseRunFormat(format, true);
    throw;
  }
  CloseRunFormat(format, true);
  return done;
}

bool TfrmVRBaseOpt::RunExport(const Variant& sql, int kind, int dpi, const std::string& filePrefix) {
  IVRFormat* format = nullptr;
  if (OpenFormat(sql, format) != 1) return false;
  bool done = false;
  try {
    // The resolution is set before the report is prepared. If preparing fails, no picture is saved
    // and the result is false.
    format->SetDpi(dpi);
    if (format->PrepareReport()) {
      format->SetKeepPageOffset(KeepPageOffsetX, KeepPageOffsetY);
      done = format->SaveAllPagesAsPictures(filePrefix, kind);
    }
  } catch (...) {
    CloseRunFormat(format, false);
    throw;
  }
  CloseRunFormat(format, false);
  return done;
}

void TfrmVRBaseOpt::CloseRunFormat(IVRFormat*& format, bool keepPrinter) {
  if (format == nullptr) return;
  IVRFormat* closing = format;
  // The caller's pointer is cleared before the form is freed, so a second call returns at once and
  // OpenFormat can tell from null that the form is gone.
  format = nullptr;
  // Keeps the printer index the form ends with for the next run. RunExport and the failure paths
  // pass false and leave PrinterIndex alone.
  if (keepPrinter) PrinterIndex = closing->ReportPrinterIndex();
  closing->FormatForm().Free();
}

IVRFormat* TfrmVRBaseOpt::CreateFormatForm() {
  if (FormatClass == nullptr) throw EInvalidOperation("No print-format class is set");
  TCustomForm* form = CreateForm(FormatClass, this);
  auto* format = dynamic_cast<IVRFormat*>(form);
  // SetFormatClass checks that the class is a form but not that it implements IVRFormat. That
  // shows here, and the unusable form is freed before the exception.
  if (format == nullptr) {
    form->Free();
    throw EInvalidOperation(FormatClass->Name() + " is no print-format form");
  }
  return format;
}

int TfrmVRBaseOpt::OpenFormat(const Variant& sql, IVRFormat*& format) {
  // Stands outside the try, so a missing or unsuitable FormatClass reaches the caller as an
  // exception, while a failure in the steps below is logged and becomes -1.
  format = CreateFormatForm();
  try {
    const std::string formatName = QwConverter->UIToSource(cboFormStyleName->GetText());
    format->SetFormatName(formatName);
    WriteAlertLog(kAlertLog, formatName, "D");
    Application->ProcessMessages();
    // The settings go in before ConnectData, so the format form has its user, company and printer
    // when it connects and loads.
    HandOverTo(*format);
    format->ConnectData();
    const int result = OpenFormatData(format, sql);
    if (result == 1) {
      PrepareFormat(*format);
      return 1;
    }
    if (format == nullptr) return -1;  // the extended columns failed and said so
    // 0 gives a warning and anything else an error naming the server's address and port. The form
    // is closed in both cases, so a caller holds an open form just for the result 1.
    if (result == 0)
      AddError("W;000006;");
    else
      AddError("E;000025;" + MainMidas->Address() + ";" + std::to_string(MainMidas->Port()) + ";;;;");
    CloseRunFormat(format, false);
    return result == 0 ? 0 : -1;
  } catch (const Exception& failure) {
    WriteAlertLog(kAlertLog, "OpenFormat: " + failure.Message(), "D");
    CloseRunFormat(format, false);
    return -1;
  }
}

void TfrmVRBaseOpt::HandOverTo(IVRFormat& format) {
  TFormatHandOver values;
  values.SendMode = SendMode;
  values.ProgramId = ProgramId;
  values.CompanyId = CompanyId;
  values.Database = Database;
  values.UserId = UserId;
  values.DateType = cboDateType->ItemIndex() + 1;
  values.DateSeparator = DateSeparator();
  // Pointers to this form's own members, not copies: the format form may use them only while this
  // form exists.
  values.SysValues = &SysInfoCache;
  values.CompanyLines = &CompanyLines;
  values.Validator = OleGet(Manager, "Com_Validator");
  values.Counter = OleGet(Manager, "Com_Counter");
  format.HandOver(values);
  format.SetReportTitle(ReportTitle());
  format.SetReportPrinterIndex(PrinterIndex);
}

std::string TfrmVRBaseOpt::ReportTitle() const {
  const std::string company = CompanyLines.Count() >= 2 ? CompanyLines.Strings(1) + " - " : " - ";
  return company + (ProgramName.empty() ? ProgramId : ProgramName);
}

TSQLParts TfrmVRBaseOpt::SQLParts() const {
  return {SelectPart, FromPart, JoinPart, WherePart, GroupByPart, OrderByPart};
}

int TfrmVRBaseOpt::OpenFormatData(IVRFormat*& format, const Variant& sql) {
  if (SQLBuilderMode) return OpenExtendedData(format, sql);
  if (!SQLBuilderEnabled) format->HideBuilderColumns();
  return format->OpenData(sql);
}

int TfrmVRBaseOpt::OpenExtendedData(IVRFormat*& format, const Variant& sql) {
  Variant extended("");
  if (format->SQLBuilderInUse()) {
    // The parts are handed over before the join designer runs, and both come before
    // ApplyExtendedSQL builds the extended statement.
    if (format->CheckSQLInfo(SQLParts())) {
      format->SetSQLInfo(SQLParts(), false);
      format->RunJoinDesigner();
    }
    format->ApplyExtendedSQL(sql, extended);
  }
  try {
    // No extended statement was built, so the plain SQL is opened.
    if (Trim(VarToStr(extended)).empty()) return format->OpenData(sql);
    const int result = format->OpenData(extended);
    if (result == -1) {
      ShowMessageDialog(TranslateText("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位!"_gb), mtError, {mbOK});
      // Closing sets format to null, the sign for OpenFormat that the user has already seen a
      // message and no second one is due.
      CloseRunFormat(format, false);
    }
    return result;
  } catch (const Exception&) {
    const int answer = ShowMessageDialog(
        TranslateText("此格式在做扩展栏位时，出现错误，你可以重新设计此扩展栏位，是否以不做扩展栏位方式运行？"_gb),
        mtWarning, {mbYes, mbNo});
    // On yes the report runs without the extended columns. On no the form stays open and -1 lets
    // OpenFormat report the error and close it.
    return answer == mrYes ? format->OpenData(sql) : -1;
  }
}

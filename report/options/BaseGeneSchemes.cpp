// TfrmBaseGene: condition schemes, the named snapshots of the condition controls kept
// per user and program on the application server, and the list that offers them.
#include <memory>

#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Format.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene.h"

namespace {

// Stores the values of a form's condition controls as a named scheme, lists the schemes of the
// current user and program, and loads one back into the controls. Saving turns each entry of the
// field list into one line of text and sends the lines to AppServer. Loading first plans a step
// per entry without touching the form, then applies the steps in order and puts the old values
// back if one fails. The list and ClientDataSet1 are filled together, and each list item keeps the
// database spelling of its name, by which the dataset row is found again. Save, rename and delete
// calls report failure through a non-empty reply text.
constexpr const char* kLangPackage = "TfrmBaseGene";
constexpr const char* kAlertLogName = "BaseGene";
// Counted in bytes, not characters: ten double-byte characters already fill it.
constexpr std::size_t kSchemeNameBytes = 20;
// The order gives the tag positions 0 to 3 of ToolButton1. With "Execute" added, these must match
// the handler names, because a name that is not found makes the click do nothing.
constexpr const char* kViewStems[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};
// FillConditionList insists on these before it reads a row, which is why btnOpenClick can use its
// columns without asking.
constexpr const char* kSchemeColumns[] = {"NCONDITION", "CREATE_DATE", "SCONDITION", "VCONDITION"};

// The list's update lock, the hourglass and the view style, restored however filling ends.
class TListFilling {
 public:
  // The style is read in the initialiser list, before the body switches to vsList; later it could
  // no longer be restored.
  explicit TListFilling(TListView* list) : list_(list), style_(list->ViewStyle()) {
    list_->Items()->BeginUpdate();
    list_->SetViewStyle(vsList);
  }
  // Undoes the constructor in reverse, so the style changes while the list is still locked against
  // repainting.
  ~TListFilling() {
    list_->SetViewStyle(style_);
    list_->Items()->EndUpdate();
  }
  // A copy would end the update lock twice.
  TListFilling(const TListFilling&) = delete;
  TListFilling& operator=(const TListFilling&) = delete;

 private:
  TListView* list_;
  TViewStyle style_;
  THourGlass hourGlass_;
};

// A number field of a date rule; an empty one counts as 0.
std::string RuleNumber(const std::vector<std::string>& fields, std::size_t number) {
  // Field numbers count from 1 as in the rule text, while PanelPart counts from 0.
  std::string text = Trim(PanelPart(fields, number - 1));
  return text.empty() ? "0" : text;
}

// True if the rule shifts nothing. For offset 4 it looks at fields 4, 6 and 7; field 5 has no say.
bool RuleKeepsDate(const std::vector<std::string>& fields, std::size_t offset) {
  return RuleNumber(fields, offset) == "0" && RuleNumber(fields, offset + 2) == "0" &&
         RuleNumber(fields, offset + 3) == "0";
}

// The flag is the number of a "Y" field, and the four fields after it are the rule's numbers: flag
// 3 uses 4 to 7, flag 8 uses 9 to 12. Without "Y", with a blank date or with nothing to shift, the
// date comes back unchanged.
std::string ApplyRule(const std::string& date, const std::vector<std::string>& fields, std::size_t flag) {
  if (PanelPart(fields, flag - 1) != "Y" || Trim(date).empty() || RuleKeepsDate(fields, flag + 1)) return date;
  return CalcPeriodDate(date, RuleNumber(fields, flag + 1), RuleNumber(fields, flag + 2), RuleNumber(fields, flag + 3),
                        RuleNumber(fields, flag + 4));
}

// The caption becomes the first cell and the sub-items the following ones, the same layout AddRow
// takes in SetPanelRows, so rows survive a round trip.
std::vector<TSchemeRow> PanelRows(TSelectPanel* panel) {
  std::vector<TSchemeRow> rows;
  TListItems* items = panel->ListView()->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TSchemeRow row{items->Item(i)->Caption()};
    TStrings* sub = items->Item(i)->SubItems();
    for (int j = 0; j < sub->Count(); ++j) row.push_back(sub->Strings(j));
    rows.push_back(std::move(row));
  }
  return rows;
}

void SetPanelRows(TSelectPanel* panel, const std::vector<TSchemeRow>& rows) {
  // Without this the new rows would be added to the ones already shown.
  panel->ListView()->ClearRows();
  for (const TSchemeRow& row : rows) panel->ListView()->AddRow(row);
}

// What a panel holds that loading a scheme may change.
struct TPanelState {
  std::string Begin, Final, Mask;
  bool UserChoice = false;
  std::vector<TSchemeRow> Rows;
  static TPanelState Of(TSelectPanel* panel) {
    // The values follow the order in which the fields are declared. Begin, Final and Mask are all
    // strings, so the compiler would not notice if two of them changed places.
    return {panel->BeginEdit()->GetText(), panel->FinalEdit()->GetText(), panel->EditMask(), panel->UserChoice(),
            PanelRows(panel)};
  }
  void PutBack(TSelectPanel* panel) const {
    // The mask goes back first, so the old texts are set under the mask they were read with.
    panel->SetEditMask(Mask);
    panel->SetUserChoice(UserChoice);
    panel->BeginEdit()->SetText(Begin);
    panel->FinalEdit()->SetText(Final);
    SetPanelRows(panel, Rows);
  }
};

// Hands the part back unchanged or throws with the control's name in front. SaveCondition catches
// this, so one unusable text stops the save before anything is sent.
std::string CheckedPart(const std::string& part, const std::string& owner) {
  std::string fault = SchemePartFault(part);
  if (!fault.empty()) throw EConvertError(owner + ": " + fault);
  return part;
}

}  // namespace

// One entry of a stored scheme, checked and ready to apply.
struct TfrmBaseGene::TSchemeStep {
  // Left null, or set back to null, when the entry is to be passed over; LoadCondition then drops
  // the step.
  TComponent* Component = nullptr;
  // The text as stored, which is also what the hooks before and after applying receive.
  std::string Value;
  // Panels get the hook before their value but not the one after it.
  bool IsPanel = false;
  std::function<void()> Apply;    // empty: the hooks run, nothing is set
  std::function<void()> PutBack;  // the value taken before
};

// ---- the list ---------------------------------------------------------------------

void TfrmBaseGene::InitConditionColumns() {
  // The column order must match AddConditionItem: the item's caption is the name and its first
  // sub-item the date.
  TListColumns* columns = lstCondition->Columns();
  columns->Clear();
  std::string caption;
  GetLangMsg(kLangPackage, "sProjectName", caption, true, "方案名称"_gb);
  TListColumn* name = columns->Add();
  name->SetCaption(caption);
  name->SetWidth(-2);  // sized to its header
  name->SetAlignment(taRightJustify);
  GetLangMsg(kLangPackage, "sCreateTime", caption, true, "创建时间"_gb);
  TListColumn* date = columns->Add();
  date->SetCaption(caption);
  date->SetWidth(-2);
  date->SetAlignment(taLeftJustify);
}

std::string TfrmBaseGene::SchemeKeyOf(const TListItem* Item) const {
  if (Item == nullptr) return {};
  // The stored key is preferred because the caption has been converted for display, and converting
  // it back need not give the same bytes.
  if (const auto* key = static_cast<const std::string*>(Item->Data())) return *key;
  return QwConverter->UIToDB(Item->Caption());
}

bool TfrmBaseGene::RefreshConditionList() {
  // Without a server connection the list keeps what it shows.
  if (VarType(AppServer) != varDispatch) return false;
  TListFilling filling(lstCondition);
  // The items go before the keys, because their data pointers point into conditionKeys_.
  lstCondition->Items()->Clear();
  conditionKeys_.clear();
  OleCall(AppServer, "LoadTable", {Variant::Of({Variant(UserId), Variant(ProgramId)})});
  // Closing and opening makes the dataset fetch its rows again after the server call.
  ClientDataSet1->Close();
  ClientDataSet1->Open();
  return FillConditionList();
}

bool TfrmBaseGene::FillConditionList() {
  // Checked before the loop, so a missing column is reported by name and not met halfway through
  // the rows.
  for (const char* column : kSchemeColumns)
    if (ClientDataSet1->FindField(column) == nullptr) {
      ReportSchemeFault("RefreshConditionList", Format("the scheme rows have no column %s", {Variant(column)}));
      ShowMessageDialog(LastSchemeFault, mtError, {mbOK});
      return false;
    }
  // A field object gives the value of the current row, so one lookup serves the whole loop.
  TField* name = ClientDataSet1->FindField("NCONDITION");
  TField* date = ClientDataSet1->FindField("CREATE_DATE");
  for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
    // The name is part of the key, and an item with an empty one could not be told apart later.
    if (name->AsString().empty()) {
      WriteAlertLog(kAlertLogName, "RefreshConditionList: a scheme row without a name is skipped", "D");
      continue;
    }
    AddConditionItem(name->AsString(), date->AsString());
  }
  return true;
}

void TfrmBaseGene::AddConditionItem(const std::string& Name, const std::string& CreateDate) {
  // Each key has its own allocation because the item holds a bare pointer to it. Strings kept
  // directly in the vector would move when it grows.
  conditionKeys_.push_back(std::make_unique<std::string>(Name));
  TListItem* item = lstCondition->Items()->Add();
  item->SetData(conditionKeys_.back().get());
  item->SetImageIndex(0);
  // A date that is not in the stored form is shown as blank, but the sub-item is added anyway so
  // the column has its cell.
  item->SubItems()->Add(IsYMDText(CreateDate) ? DateToStr(YMDStrToDate(CreateDate)) : std::string());
  item->SetCaption(QwConverter->DBToUI(Name));
}

// ---- view styles --------------------------------------------------------------------

bool TfrmBaseGene::CallMethodByName(const std::string& MethodName, TObject* Sender) {
  const TMethodCode* code = MethodAddress(MethodName);
  // The call below goes through a notify event, so a method with other parameters must be turned
  // down here.
  if (code == nullptr || *code->Signature != typeid(TNotifyEvent::Signature)) return false;
  TNotifyEvent(TMethod{code, this})(Sender);
  return true;
}

void TfrmBaseGene::ToolButton1Click(TObject*) {
  // Wraps around after the last view: from 3 the next position is (3 + 1) % 4 = 0.
  int position = (ToolButton1->Tag() + 1) % 4;
  ToolButton1->SetTag(position);
  CallMethodByName(std::string(kViewStems[position]) + "Execute", ToolButton1);
}

void TfrmBaseGene::SetConditionView(TViewStyle Style, TMenuItem* Item) {
  lstCondition->Items()->BeginUpdate();
  lstCondition->SetViewStyle(Style);
  lstCondition->Items()->EndUpdate();
  if (Item != nullptr) Item->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject*) { SetConditionView(vsIcon, N7); }
void TfrmBaseGene::ViewSmallIconExecute(TObject*) { SetConditionView(vsSmallIcon, N8); }
void TfrmBaseGene::ViewListExecute(TObject*) { SetConditionView(vsList, N9); }
void TfrmBaseGene::ViewReportExecute(TObject*) { SetConditionView(vsReport, N10); }

void TfrmBaseGene::lstConditionKeyDown(TObject*, Word&, TShiftState) {}

// ---- open, delete, rename ---------------------------------------------------------------

void TfrmBaseGene::btnOpenClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (item == nullptr) return;
  // The key parts come in the order name, user, program, and a rename looks rows up the same way.
  // If the row is gone, nothing happens.
  if (!ClientDataSet1->FindKey({Variant(SchemeKeyOf(item)), Variant(UserId), Variant(ProgramId)})) return;
  std::string fields = ClientDataSet1->FieldByName("SCONDITION")->AsString();
  std::string values = ClientDataSet1->FieldByName("VCONDITION")->AsString();
  THourGlass hourGlass;
  // The values are converted to the display code page while the field list is passed on as stored,
  // mirroring SaveCondition, which converts just the name and the values.
  if (!LoadCondition(fields, QwConverter->DBToUI(values))) {
    std::string text = MessageText(ParseMessageRef("R;200235"));
    // LoadCondition clears this at its start, so the reason belongs to this attempt.
    if (!LastSchemeFault.empty()) text += "\r\n" + LastSchemeFault;
    ShowMessageDialog(text, MessageDialogKind("R"), MessageDialogButtons("R"));
  }
  // Also reached after a failed load, so an override must not assume that new values are in place.
  AfterConditionLoaded();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
  TListItem* item = lstCondition->Selected();
  if (item == nullptr) return;
  std::string question;
  GetLangMsg(kLangPackage, "sDeleteProj", question, true, "确实要删除此方案吗？"_gb);
  if (MessageDlg(question + item->Caption(), mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  Variant keys = Variant::Of({Variant(SchemeKeyOf(item)), Variant(UserId), Variant(ProgramId)});
  std::string reply = VarToStr(OleCall(AppServer, "DeleteConTable", {keys}));
  // The list is left as it was when the server refuses.
  if (!reply.empty()) throw Exception(reply);
  RefreshConditionList();
}

void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* Item, std::string& S) {
  // S is what the list will show after the edit, so setting it to the old caption cancels the new
  // name.
  auto refuse = [&](const char* key, const std::string& defaultText) {
    std::string text;
    GetLangMsg(kLangPackage, key, text, true, defaultText);
    MessageDlg(text, mtError, {mbOK});
    S = Item->Caption();
  };
  if (Trim(S).empty()) return refuse("sProjNameEmpty", "方案名不可空白!"_gb);
  if (S.size() > kSchemeNameBytes) return refuse("sProjNameError", "方案名长度不可大于20!"_gb);
  TListItems* items = lstCondition->Items();
  // The edited item is skipped, or a name confirmed without change would count as its own
  // duplicate.
  for (int i = 0; i < items->Count(); ++i)
    if (items->Item(i) != Item && items->Item(i)->Caption() == S)
      return refuse("sProjNameExist", "此方案名称已经存在！"_gb);
  // An unchanged name needs no server call.
  if (S == Item->Caption()) return;
  // The old name comes from the stored key and the new one from the typed text, both in the
  // database's code page as the server expects.
  const std::string oldKey = SchemeKeyOf(Item), newKey = QwConverter->UIToDB(S);
  Variant oldKeys = Variant::Of({Variant(oldKey), Variant(UserId), Variant(ProgramId)});
  Variant newKeys = Variant::Of({Variant(newKey), Variant(UserId), Variant(ProgramId)});
  std::string reply = VarToStr(OleCall(AppServer, "ChangeConName", {oldKeys, newKeys}));
  // The old caption is back before the exception leaves, so the list still agrees with the server.
  if (!reply.empty()) {
    refuse("sFailedRename", "更改方案名失败!"_gb);
    throw Exception(reply);
  }
  // The local row is renamed too; otherwise btnOpenClick would not find it under the new key until
  // the next refresh.
  if (ClientDataSet1->FindKey({Variant(oldKey), Variant(UserId), Variant(ProgramId)})) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION")->SetAsString(newKey);
    ClientDataSet1->Post();
  }
  // Changed last, because the lookups above still need the old name. Later open and delete calls
  // read the new key from here.
  if (auto* key = static_cast<std::string*>(Item->Data())) *key = newKey;
}

// ---- saving -------------------------------------------------------------------------

void TfrmBaseGene::btnInsertClick(TObject*) {
  // A flag left from an earlier check must not stop this save; the focused control's
  // own exit check may.
  FieldCheckFailed = false;
  // Moving the focus makes the control that had it run its exit check, which may set
  // FieldCheckFailed.
  if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
  // Abort raises a silent exception, so code that a derived form runs after this handler is
  // skipped as well.
  if (FieldCheckFailed) Abort();
}

// Failures raised as Exception, local or from the server, end in the handler below: the user is
// told and the caller gets false. The server is not called until the value of each entry has been
// read and checked.
bool TfrmBaseGene::SaveCondition(const std::string& fieldList, const std::string& schemeName, bool replace) {
  try {
    std::vector<std::string> lines;
    for (const std::string& entry : SchemeFieldEntries(fieldList)) {
      std::string value = SchemeEntryValue(entry);
      std::string fault = SchemeLineFault(value);
      if (!fault.empty()) throw EConvertError(entry + ": " + fault);
      // An entry without a value still adds its empty line, since lines and entries are matched by
      // position.
      lines.push_back(std::move(value));
    }
    std::string values;
    int badLine = -1;
    JoinValueLines(lines, values, badLine);
    Variant scheme = Variant::Of({Variant(QwConverter->UIToDB(schemeName)), Variant(UserId),
                                  Variant(FormatDateByType(1, "", Date())), Variant(ProgramId),
                                  Variant(ConditionControlList), Variant(QwConverter->UIToDB(values)), Variant(replace)});
    std::string reply = VarToStr(OleCall(AppServer, "InsertConTable", {scheme}));
    // Thrown so that a refusal by the server takes the same way out as a local fault.
    if (!reply.empty()) throw Exception(reply);
    return true;
  } catch (const Exception& failure) {
    RecordFailedSave(failure.Message());
    return false;
  }
}

void TfrmBaseGene::RecordFailedSave(const std::string& reason) {
  ReportSchemeFault("SaveCondition", reason);
  std::string text;
  GetLangMsg(kLangPackage, "sFailedSave", text, true, "保存方案失败!"_gb);
  if (!reason.empty()) text += "\r\n" + reason;
  ShowMessageDialog(text, mtError, {mbOK});
}

// Keeps the reason for a later message, writes it to the log and adds it to the error text, but
// shows no dialog itself; that is left to the callers.
void TfrmBaseGene::ReportSchemeFault(std::string_view step, const std::string& reason) {
  LastSchemeFault = reason;
  WriteAlertLog(kAlertLogName, Format("%s: %s", {Variant(step), Variant(reason)}), "D");
  AddErrorText(reason);
}

// Unknown controls and unreadable entries give an empty text instead of an error, so a form that
// lost a control can still save its scheme.
std::string TfrmBaseGene::SchemeEntryValue(const std::string& Entry) {
  std::string name, property;
  if (!SplitComponentProperty(Entry, name, property)) return {};
  TComponent* component = FindComponent(name);
  if (component == nullptr) return {};
  const TPropInfo* prop = GetPropInfo(component, property);
  // A combo box entry without such a property stands for the selected item, stored as its index:
  // the third item gives "2", no selection "-1".
  if (prop == nullptr) {
    auto* combo = dynamic_cast<TCustomComboBox*>(component);
    return combo != nullptr ? std::to_string(combo->ItemIndex()) : std::string();
  }
  std::string value = SchemePropertyValue(component, *prop);
  // For a panel, the property read above is its style name, which decides what else is stored.
  if (auto* panel = dynamic_cast<TSelectPanel*>(component)) return SchemePanelValue(panel, value);
  return value;
}

std::string TfrmBaseGene::SchemePropertyValue(TComponent* Component, const TPropInfo& Prop) {
  switch (Prop.Kind) {
    case tkInteger:
    case tkChar:
    case tkSet:
    case tkInt64:
      return std::to_string(GetOrdProp(Component, Prop));
    case tkEnumeration:
      // Stored by name, so the scheme stays valid if the enumeration's values are reordered.
      return GetEnumName(*Prop.EnumType, GetOrdProp(Component, Prop));
    case tkFloat:
      return FloatToStr(GetFloatProp(Component, Prop));
    case tkString:
      // Date fields do not store their text as it stands but the date their rule makes of it at
      // the moment of saving.
      if (NameInList(Component->Name(), DateFieldList)) return RelativeDateValue(DateRuleList, Component);
      return GetStrProp(Component, Prop);
    default:
      return {};
  }
}

// The style name comes first and tells PlanPanelStep how to read the rest. A range adds begin and
// end, a discrete list its rows, and user choice a True or False followed by either of these. The
// two methods must be changed together.
std::string TfrmBaseGene::SchemePanelValue(TSelectPanel* Panel, const std::string& StyleName) {
  const std::string owner = Panel->Name();
  if (StyleName == "sp_Range") {
    if (NameInList(owner, DateFieldList))
      return PackPanelValue({StyleName, RelativeDateValue(DateRuleList, Panel)});
    return PackPanelValue({StyleName, CheckedPart(Panel->BeginEdit()->GetText(), owner),
                           CheckedPart(Panel->FinalEdit()->GetText(), owner)});
  }
  std::string rows;
  if (StyleName == "sp_Discrete") {
    ListViewToText(Panel, rows);
    return PackPanelValue({StyleName, rows});
  }
  // For other styles the name alone is stored, and loading leaves such a panel as it is.
  if (StyleName != "sp_UserChoice") return StyleName;
  if (Panel->UserChoice())
    return PackPanelValue({StyleName, "True", CheckedPart(Panel->BeginEdit()->GetText(), owner),
                           CheckedPart(Panel->FinalEdit()->GetText(), owner)});
  ListViewToText(Panel, rows);
  return PackPanelValue({StyleName, "False", rows});
}

void TfrmBaseGene::ListViewToText(TSelectPanel* Panel, std::string& Text) {
  std::vector<TSchemeRow> rows = PanelRows(Panel);
  for (TSchemeRow& row : rows) {
    for (const std::string& cell : row) CheckedPart(cell, Panel->Name());
    // The list pads short rows to its columns; a row is stored with the cells it has.
    while (row.size() > 1 && row.back().empty()) row.pop_back();
  }
  // After trimming, a row of "E101", "quote" and an empty cell is stored with two cells; the first
  // cell is kept even when empty.
  Text = RowsToText(rows);
}

// TokenIndex counts from 1. The list is cleared before the text is parsed, so a false result
// leaves it empty, unlike PlanPanelStep, which parses first.
bool TfrmBaseGene::TextToListView(const std::string& Value, TSelectPanel* Panel, int TokenIndex) {
  try {
    Panel->ListView()->ClearRows();
    std::vector<TSchemeRow> rows;
    if (!TextToRows(PanelPart(SplitPanelValue(Value), static_cast<std::size_t>(TokenIndex - 1)), rows)) return false;
    SetPanelRows(Panel, rows);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string TfrmBaseGene::RelativeDateValue(const TStrings& Rules, TComponent* Field) {
  std::vector<std::string> fields;
  // Stops at the first rule whose second part is the field's name; later rules for the same field
  // have no effect.
  for (int i = 0; i < Rules.Count() && fields.empty(); ++i) {
    std::vector<std::string> rule = SplitPanelValue(Rules.Strings(i));
    if (PanelPart(rule, 1) == Field->Name()) fields = std::move(rule);
  }
  // A date field without a rule is stored as an empty value.
  if (fields.empty()) return {};
  // A first part of "0" marks a rule for a panel with two dates; anything else is applied to the
  // single text of a control.
  if (PanelPart(fields, 0) != "0") {
    auto* control = dynamic_cast<TControl*>(Field);
    return control != nullptr ? ApplyRule(NormalizeDate(control->GetText()), fields, 3) : std::string();
  }
  auto* panel = dynamic_cast<TSelectPanel*>(Field);
  if (panel == nullptr) return {};
  std::string begin = ApplyRule(NormalizeDate(panel->BeginEdit()->GetText()), fields, 3);
  // The end date has its own flag and numbers from field 8 on, so a rule can move one side and
  // leave the other.
  std::string end = ApplyRule(NormalizeDate(panel->FinalEdit()->GetText()), fields, 8);
  return PackPanelValue({begin, end});
}

// ---- loading ------------------------------------------------------------------------

std::string TfrmBaseGene::StoredDateShown(const std::string& YMDText) {
  // With a year-first format and slashes, "20240501" is shown as "2024/05/01". Text that is not a
  // stored date gives a blank field.
  return IsYMDText(YMDText) ? FormatDateByType(DateFormatCode(), DateSeparator(), YMDStrToDate(YMDText)) : "";
}

bool TfrmBaseGene::LoadCondition(const std::string& fieldList, const std::string& values) {
  LastSchemeFault.clear();
  std::vector<TSchemeEntry> entries;
  std::string reason;
  // The field list and the value lines are paired here; if that fails, no control has been looked
  // at yet.
  if (!ReadSchemeText(fieldList, values, entries, reason)) {
    ReportSchemeFault("LoadCondition", reason);
    return false;
  }
  std::vector<TSchemeStep> steps;
  for (const TSchemeEntry& entry : entries) {
    TSchemeStep step;
    // Planning checks the stored values and records the old ones without changing a control, so a
    // bad entry far down the list still leaves the form untouched.
    if (!PlanSchemeStep(entry, step, reason)) {
      ReportSchemeFault("LoadCondition", entry.Entry + ": " + reason);
      return false;
    }
    // Entries passed over have no component, and ApplySchemeSteps relies on finding one in each
    // step.
    if (step.Component != nullptr) steps.push_back(std::move(step));
  }
  return ApplySchemeSteps(steps);
}

bool TfrmBaseGene::ApplySchemeSteps(std::vector<TSchemeStep>& Steps) {
  // Declared outside the try block so the handler knows which step failed.
  std::size_t at = 0;
  try {
    for (; at < Steps.size(); ++at) {
      TSchemeStep& step = Steps[at];
      // Runs for steps without an Apply too; a hook may act on a control that has nothing to set.
      BeforeApplyValue(step.Component, step.Value);
      if (step.Apply) step.Apply();
      if (!step.IsPanel) AfterApplyValue(step.Component, step.Value);
    }
    return true;
  } catch (const Exception& failure) {
    // Starts with the failing step itself, which may be half done, and goes backwards: a failure
    // at index 2 puts back 2, 1 and 0.
    for (std::size_t i = std::min(at + 1, Steps.size()); i-- > 0;) {
      try {
        if (Steps[i].PutBack) Steps[i].PutBack();
      } catch (const Exception&) {
        // The other controls are still put back.
      }
    }
    ReportSchemeFault("LoadCondition", Steps[at].Component->Name() + ": " + failure.Message());
    return false;
  }
}

// False means the stored value cannot be used and Reason says why. True with a null component
// means the entry is passed over.
bool TfrmBaseGene::PlanSchemeStep(const TSchemeEntry& Entry, TSchemeStep& Step, std::string& Reason) {
  TComponent* component = Entry.Component.empty() ? nullptr : FindComponent(Entry.Component);
  if (component == nullptr) return true;  // a control that is gone: its line is passed over
  Step.Component = component;
  Step.Value = Entry.Value;
  if (auto* panel = dynamic_cast<TSelectPanel*>(component)) return PlanPanelStep(panel, Step, Reason);
  const TPropInfo* prop = GetPropInfo(component, Entry.Property);
  if (prop == nullptr) {
    auto* combo = dynamic_cast<TCustomComboBox*>(component);
    // Other controls keep their component but get no Apply, so just the hooks run for them.
    if (combo == nullptr) return true;
    // An empty line holds no selection to restore, so the step is dropped together with its hooks.
    if (Entry.Value.empty()) return Step.Component = nullptr, true;
    int index = 0;
    std::int64_t number = 0;
    // -1 means no selection and is allowed, "-2" is refused. The upper bound is the largest 32-bit
    // int, so the cast below loses nothing.
    if (!TryStrToInt64(Entry.Value, number) || number < -1 || number > 0x7FFFFFFF)
      return Reason = "not an item number: \"" + Entry.Value + "\"", false;
    index = static_cast<int>(number);
    Step.Apply = [combo, index] { combo->SetItemIndex(index); };
    // The old index is captured now, while planning, and so dates from before the first step of
    // the load.
    Step.PutBack = [combo, old = combo->ItemIndex()] { combo->SetItemIndex(old); };
    return true;
  }
  return PlanPropertyStep(component, *prop, Step, Reason);
}

bool TfrmBaseGene::PlanPropertyStep(TComponent* Component, const TPropInfo& Prop, TSchemeStep& Step,
                                    std::string& Reason) {
  const std::string& value = Step.Value;
  const bool ordinal = IsOrdinalKind(Prop.Kind) || Prop.Kind == tkInt64;
  // An empty text cannot be read as a number or enumeration name, so the control keeps its value.
  // A string property does take an empty text.
  if ((ordinal || Prop.Kind == tkFloat) && value.empty()) return Step.Component = nullptr, true;
  // Tested before the general ordinal case because enumerations are stored by name, not as a
  // number.
  if (Prop.Kind == tkEnumeration) {
    int ord = GetEnumValue(*Prop.EnumType, value);
    if (ord < 0) return Reason = "\"" + value + "\" is no value of " + Prop.TypeName(), false;
    // Prop is captured by reference, so the property information must stay valid until the steps
    // have been applied or put back.
    Step.Apply = [Component, &Prop, ord] { SetOrdProp(Component, Prop, ord); };
  } else if (ordinal) {
    std::int64_t number = 0;
    if (!TryStrToInt64(value, number)) return Reason = "not a whole number: \"" + value + "\"", false;
    Step.Apply = [Component, &Prop, number] { SetOrdProp(Component, Prop, number); };
  } else if (Prop.Kind == tkFloat) {
    double number = 0;
    if (!TryStrToFloat(value, number)) return Reason = "not a number: \"" + value + "\"", false;
    Step.Apply = [Component, &Prop, number] { SetFloatProp(Component, Prop, number); };
  } else if (Prop.Kind == tkString) {
    // Returns here because PlanTextStep sets its own PutBack; the lines below serve numbers.
    return PlanTextStep(Component, Prop, Step), true;
  } else {
    return Step.Component = nullptr, true;  // a kind no scheme holds
  }
  // IsOrdinalKind has to cover enumerations as well, or their old value would be read and put back
  // as a float.
  if (ordinal) Step.PutBack = [Component, &Prop, old = GetOrdProp(Component, Prop)] { SetOrdProp(Component, Prop, old); };
  else Step.PutBack = [Component, &Prop, old = GetFloatProp(Component, Prop)] { SetFloatProp(Component, Prop, old); };
  return true;
}

void TfrmBaseGene::PlanTextStep(TComponent* Component, const TPropInfo& Prop, TSchemeStep& Step) {
  const bool date = NameInList(Component->Name(), DateFieldList);
  std::string text = date ? StoredDateShown(Step.Value) : Step.Value;
  // Stays null for fields that are not dates, whose mask is then left alone.
  auto* maskEdit = date ? dynamic_cast<TCustomMaskEdit*>(Component) : nullptr;
  std::string mask = maskEdit != nullptr ? DateEditMask() : std::string();
  Step.Apply = [Component, &Prop, maskEdit, mask, text] {
    // The mask must come before the text, which is already in the current date layout and might
    // not fit the old mask.
    if (maskEdit != nullptr) maskEdit->SetEditMask(mask);
    SetStrProp(Component, Prop, text);
  };
  std::string oldMask = maskEdit != nullptr ? maskEdit->EditMask() : std::string();
  Step.PutBack = [Component, &Prop, maskEdit, oldMask, old = GetStrProp(Component, Prop)] {
    if (maskEdit != nullptr) maskEdit->SetEditMask(oldMask);
    SetStrProp(Component, Prop, old);
  };
}

bool TfrmBaseGene::PlanPanelStep(TSelectPanel* Panel, TSchemeStep& Step, std::string& Reason) {
  Step.IsPanel = true;
  const std::vector<std::string> parts = SplitPanelValue(Step.Value);
  // Relies on SplitPanelValue giving at least one part, even for an empty value.
  const std::string& style = parts[0];
  // Takes the whole panel whatever the style, so undoing does not depend on which parts Apply
  // changed.
  Step.PutBack = [Panel, old = TPanelState::Of(Panel)] { old.PutBack(Panel); };
  if (style == "sp_Range") {
    const bool date = NameInList(Panel->Name(), DateFieldList);
    std::string mask = date ? DateEditMask() : Panel->EditMask();
    // Dates are stored without a layout and formatted on loading, so a scheme follows the date
    // format in force now.
    std::string begin = date ? StoredDateShown(PanelPart(parts, 1)) : PanelPart(parts, 1);
    std::string end = date ? StoredDateShown(PanelPart(parts, 2)) : PanelPart(parts, 2);
    Step.Apply = [Panel, date, mask, begin, end] {
      if (date) Panel->SetEditMask(mask);
      Panel->BeginEdit()->SetText(begin);
      Panel->FinalEdit()->SetText(end);
    };
    return true;
  }
  std::vector<TSchemeRow> rows;
  if (style == "sp_Discrete") {
    // Parsed while planning, so damaged rows refuse the scheme before the panel loses its present
    // ones.
    if (!TextToRows(PanelPart(parts, 1), rows)) return Reason = "parse spSaveValue error", false;
    Step.Apply = [Panel, rows] { SetPanelRows(Panel, rows); };
    return true;
  }
  if (style != "sp_UserChoice") return true;  // the panel stays as it is
  bool choice = false;
  if (!ParseSchemeFlag(PanelPart(parts, 1), choice))
    return Reason = "the user-choice flag is \"" + PanelPart(parts, 1) + "\", not True or False", false;
  if (choice) {
    // The texts are copied into the step because parts ends with this method, while the step runs
    // later.
    Step.Apply = [Panel, begin = PanelPart(parts, 2), end = PanelPart(parts, 3)] {
      Panel->SetUserChoice(true);
      Panel->BeginEdit()->SetText(begin);
      Panel->FinalEdit()->SetText(end);
    };
    return true;
  }
  if (!TextToRows(PanelPart(parts, 2), rows)) return Reason = "parse spSaveValue error", false;
  Step.Apply = [Panel, rows] {
    // The mode is switched before the rows are filled, the same order TPanelState::PutBack uses.
    Panel->SetUserChoice(false);
    SetPanelRows(Panel, rows);
  };
  return true;
}

// The designer glue of the print-format form: drops of the report's own fields and of
// extension fields onto bands, the naming and deletion of extension components, the
// popup menu, and the SQL builder's operations the option form calls.
#include "report/layout/VRBaseFmtDesign.h"

#include <algorithm>
#include <vector>

#include "controls/BtChkBox.h"
#include "foundation/LibStrs.h"
#include "foundation/LibStrsText.h"
#include "platform/classes/TypInfo.h"
#include "platform/qrep/QwQRBarcode.h"
#include "platform/qrep/QwQRCtrls.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"
#include "platform/sys/DynLibs.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Shell.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "platform/designer/DesignerDialogs.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBar.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/options/BaseGene.h"
#include "report/options/VRBaseOptF.h"

// The name keeps its backslash and .dll ending; RunJoinDesigner puts it through LibraryFilePath
// before loading.
std::string JoinDesignerLibraryName(const std::string& rootDir) {
  return IncludeTrailingPathDelimiter(rootDir) + "c_qwbin\\JoinDesigner.dll";
}

namespace {

// Stored formats hold these; the layout unit makes them readable while it is loaded.
struct TExtClassRegistrar {
  TExtClassRegistrar() { RegisterClasses({TQwQRDBBarcode::StaticClass(), TQWQRDBText::StaticClass()}); }
  ~TExtClassRegistrar() {
    UnRegisterClass(TQwQRDBBarcode::StaticClass());
    UnRegisterClass(TQWQRDBText::StaticClass());
  }
};
const TExtClassRegistrar extClassRegistrar;

// The list view a drag carries: the source itself, or the control of a drag object.
TListView* DraggedListView(TObject* source) {
  if (auto* list = dynamic_cast<TListView*>(source)) return list;
  // A tool button carries no list. The null sends the callers down the extension path, where the
  // button tbLabel makes a label.
  if (dynamic_cast<TToolButton*>(source) != nullptr) return nullptr;
  if (auto* drag = dynamic_cast<TDragObject*>(source)) return dynamic_cast<TListView*>(drag->Control());
  return nullptr;
}

// A null item or an index past the last column gives empty text, so callers need no test of their
// own for a drag without a selection. The index must not be negative.
std::string SubItem(const TListItem* item, int index) {
  if (item == nullptr || index >= item->SubItems()->Count()) return "";
  return item->SubItems()->Strings(index);
}

// Blanks around the number are dropped, and missing or non-numeric text counts as 0: " 12 " gives
// 12, "x" gives 0.
int SubItemNumber(const TListItem* item, int index) { return StrToIntDef(Trim(SubItem(item, index)), 0); }

bool IsBand(const TComponent* target) { return dynamic_cast<const TQRCustomBand*>(target) != nullptr; }

// The controls of the report's own field list that may be brought onto a band.
bool IsPlaceableReportControl(const TComponent* component) {
  // Descendants of these five classes count as well.
  return dynamic_cast<const TQRLabel*>(component) != nullptr || dynamic_cast<const TQRDBText*>(component) != nullptr ||
         dynamic_cast<const TQRMemo*>(component) != nullptr || dynamic_cast<const TQRImage*>(component) != nullptr ||
         dynamic_cast<const TQRExpr*>(component) != nullptr;
}

// A published property as upper-case text: a referenced component by its name.
std::string UpperPropText(TComponent* component, const char* name) {
  // A component without the property gives empty text instead of an error, so any band can be
  // asked for DataSet or Expression. An unset reference reads as empty too.
  const TPropInfo* prop = GetPropInfo(component, name);
  if (prop == nullptr) return "";
  if (prop->Kind == tkClass) {
    auto* referenced = dynamic_cast<TComponent*>(GetObjectProp(component, *prop));
    return referenced ? DbcsUpper(referenced->Name()) : "";
  }
  return prop->Kind == tkString ? DbcsUpper(GetStrProp(component, *prop)) : "";
}

// Cuts the list at semicolons: "a:1;b:0" and "a:1;b:0;" both give "a:1" and "b:0". An empty entry
// in the middle is kept, so "a;;b" gives three.
std::vector<std::string> SplitEntries(const std::string& list) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1)
    entries.push_back(list.substr(start, end - start));
  if (start < list.size()) entries.push_back(list.substr(start));
  return entries;
}

bool Listed(const TStringList* names, const std::string& name) { return names != nullptr && names->IndexOf(name) >= 0; }

// Only extension components may be deleted in the designer.
void AllowDeleting(TDreamDesigner& designer, bool allowed) {
  // The set is changed in a copy and written back whole, so the other allowed actions stay as they
  // were.
  TAllowedActions actions = designer.AllowedActions();
  if (allowed) actions.Include(atDelete);
  else actions.Exclude(atDelete);
  designer.SetAllowedActions(actions);
}

void ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }

}  // namespace

// ---- design on and off ---------------------------------------------------------------

void TfrmVRBaseFmt::StartDesign(bool active) {
  // Only switching on needs preparation, and it has to be done before the designer goes active.
  if (active) {
    BeforeDesign();
    SetWindowState(wsMaximized);
    NameMaxLength = GetFormatNameMaxLength();
  }
  DreamDesigner1->SetActive(active);
}

void TfrmVRBaseFmt::DreamDesigner1ActiveChanged(TObject*) {
  if (DreamDesigner1->Active()) return;
  // An option form being freed ends design itself; it has nothing left to close.
  TfrmVRBaseOpt* options = VoucherOptionForm();
  if (options != nullptr && !options->HasState(csDestroying)) options->CloseDesigner();
}

// ---- drag and drop -------------------------------------------------------------------

void TfrmVRBaseFmt::DreamDesigner1DragOver(TObject* sender, TObject* source, TComponent* target, int x, int y,
                                           TDragState state, bool& accept) {
  // Set first, because each early return below means that the drop is refused.
  accept = false;
  if (!IsBand(target)) return;
  // A null list stands for a tool button or another source and goes the extension way together
  // with lvExtending. The other lists hold the report's own fields.
  TListView* list = DraggedListView(source);
  if (list == nullptr || list->Name() == "lvExtending") {
    CanDropExtField(sender, source, accept, state, x, y, target);
    return;
  }
  // The selected row names a control that is already on the form, so this path moves an existing
  // control and creates none.
  auto* control = dynamic_cast<TControl*>(FindComponent(SubItem(list->Selected(), kBuilderSubName)));
  if (control == nullptr || !IsPlaceableReportControl(control)) return;
  const TWinControl* parent = control->Parent();
  // A field may move only within the band that already holds it, and y must lie strictly inside:
  // on a band 40 high, 1 to 39 is accepted, 0 and 40 are not.
  accept = parent != nullptr && IsBand(parent) && parent->Name() == target->Name() && y > 0 &&
           y < static_cast<TControl*>(target)->Height();
}

void TfrmVRBaseFmt::DreamDesigner1DragDrop(TObject* sender, TObject* source, TComponent* target, int x, int y) {
  // Takes the same split as DragOver but does not repeat its test of band and height, so it relies
  // on drops coming only where DragOver accepted.
  TListView* list = DraggedListView(source);
  if (list == nullptr || list->Name() == "lvExtending") {
    CreateExtComponent(sender, source, target, x, y);
    return;
  }
  auto* control = dynamic_cast<TControl*>(FindComponent(SubItem(list->Selected(), kBuilderSubName)));
  if (control == nullptr || !IsPlaceableReportControl(control)) return;
  // Dropping a disabled field also switches it on. It keeps its parent and size; only the position
  // changes.
  if (!control->Enabled()) control->SetEnabled(true);
  control->SetBounds(x, y, control->Width(), control->Height());
  try {
    DreamDesigner1->Select(control->Parent());
    DreamDesigner1->Select(control);
  } catch (const Exception&) {
    // the selection is a convenience; the field is placed either way
  }
}

void TfrmVRBaseFmt::CanDropExtField(TObject*, TObject* source, bool& accept, TDragState, int, int,
                                    TComponent* target) {
  accept = false;
  if (!IsBand(target)) return;
  if (TListView* list = DraggedListView(source)) {  // also through a drag object: never placed twice
    const TListItem* item = list->Selected();
    // A field with a ComName already has its component in the format and may not be dropped again
    // until that one is deleted.
    const TVRFieldProp* field =
        GetFieldProp(SubItemNumber(item, kBuilderSubTable), SubItemNumber(item, kBuilderSubField));
    if (field != nullptr && !field->ComName().empty()) return;
  }
  const std::string dataSet = UpperPropText(target, "DataSet");
  const std::string expression = UpperPropText(target, "Expression");
  const std::string own = QuickRep1->DataSet() ? DbcsUpper(QuickRep1->DataSet()->Name()) : "";
  // A band tied to no data takes any extension field. A band tied to data must name the report's
  // own data set: with own "QRYMAIN", the expression "QRYMAIN.F1" is accepted and the data set
  // "QRYSUB" alone is refused.
  if (dataSet.empty() && expression.empty()) {
    accept = true;
    return;
  }
  // Searching for an empty name succeeds at position 0, so without the first test a report that
  // has no data set would accept every band.
  accept = !own.empty() && (dataSet.find(own) != std::string::npos || expression.find(own) != std::string::npos);
}

// ---- extension components ------------------------------------------------------------

void TfrmVRBaseFmt::CreateExtComponent(TObject*, TObject* source, TComponent* target, int x, int y) {
  // A list row gives a barcode or a data text, the tbLabel button gives a label, and other sources
  // do nothing. Each new component's name goes into ExtNames, which later decides what may be
  // deleted or disabled.
  auto* parent = dynamic_cast<TWinControl*>(target);
  // Looks the name up in ExtNames, so it grants deletion only when called after the name was
  // added.
  auto allowDelete = [this](const std::string& name) { AllowDeleting(*DreamDesigner1, Listed(ExtNames, name)); };
  try {
    if (TListView* list = DraggedListView(source)) {
      const TListItem* item = list->Selected();
      const std::string hint = SubItem(item, kBuilderSubCaption);
      const int t = SubItemNumber(item, kBuilderSubTable), f = SubItemNumber(item, kBuilderSubField);
      std::string fieldName;
      bool barcode = false;
      if (const TVRFieldProp* field = GetFieldProp(t, f)) {
        // the column alias the extended select gives the field, so that it prints
        const TVRRelationTable* table = GetRelationTable(t);
        // Without a relation table at t, the alias is made from the index counted from one: t = 2
        // gives RT3.
        fieldName = field->GetAsField(table ? table->Alias() : "RT" + std::to_string(t + 1));
        barcode = field->Kind() == 1;
      }
      std::string compName;
      bool created = false;
      // Stays null until CreateComponent returns, so the delete in the handler does nothing when
      // creation itself failed.
      TComponent* component = nullptr;
      try {
        TClass cls = barcode ? TQwQRDBBarcode::StaticClass() : TQWQRDBText::StaticClass();
        RegisterClass(cls);
        component = DreamDesigner1->CreateComponent(cls, parent, x, y, kExtWidth,
                                                    barcode ? kExtBarcodeHeight : kExtTextHeight);
        if (barcode) SetupExtBarcode(fieldName, hint, compName, component);
        else SetupExtDBText(fieldName, hint, compName, component);
        ExtNames->Add(component->Name());
        // Set last, so a failure in any step above leaves it false.
        created = true;
      } catch (const Exception&) {
        delete component;  // a half set-up component would be saved with the format
      }
      if (!created) return;
      // The field is marked only after the component is complete, so a failed drop leaves it free
      // to be dropped again.
      if (TVRFieldProp* field = GetFieldProp(t, f)) {
        field->SetPlaced(1);
        field->SetComName(compName);
      }
      allowDelete(compName);
    } else if (auto* button = dynamic_cast<TToolButton*>(source); button != nullptr && button->Name() == "tbLabel") {
      // A label belongs to no field, so nothing is marked as placed and its entry in ExtNames is
      // all that is kept about it.
      RegisterClass(TQRLabel::StaticClass());
      TComponent* label = DreamDesigner1->CreateComponent(TQRLabel::StaticClass(), parent, x, y, kExtWidth,
                                                          kExtTextHeight);
      std::string compName;
      SetupExtLabel("", "", compName, label);
      ExtNames->Add(label->Name());
      allowDelete(compName);
    }
  } catch (const Exception& failure) {
    ShowError("Create Error " + failure.Message());
  }
}

void TfrmVRBaseFmt::SetupExtBarcode(const std::string& fieldName, const std::string& hint, std::string& compName,
                                    TComponent*& component) {
  // The cast is not checked: the caller must pass the component it created from the barcode class.
  auto* barcode = static_cast<TQwQRDBBarcode*>(component);
  // The builder's counter keeps names apart: field "F01" at counter 5 asks for "ExBcF015", and the
  // next component gets 6. The same counter serves data texts and labels.
  const int n = SQLReBuilder->MaxComponentNum();
  barcode->SetName(ConvertText("ExBc" + fieldName + std::to_string(n)));
  barcode->SetDataSource(dsBarCode);
  barcode->SetDataField(fieldName);
  barcode->SetHint(hint);
  barcode->SetText("1234");
  barcode->SetShowText(bstCode);
  barcode->SetTextPosition(btpBottomCenter);
  barcode->SetAutoSize(true);
  barcode->SetAutoWidth(true);
  // The bounds come after the automatic sizing is switched on, so this is the last size asked for;
  // Left and Top stay as dropped.
  barcode->SetBounds(barcode->Left(), barcode->Top(), kExtWidth, kExtBarcodeHeight);
  barcode->OnInvalidChar = MakeMethod<&TfrmVRBaseFmt::OnBarCodeInvalidChar>(this);
  // The counter moves on only when the steps above went through, so a failure leaves the number
  // for the next component.
  SQLReBuilder->SetMaxComponentNum(n + 1);
  // Read back from the component, because ConvertText may have changed the name that was asked
  // for.
  compName = barcode->Name();
}

void TfrmVRBaseFmt::SetupExtDBText(const std::string& fieldName, const std::string& hint, std::string& compName,
                                   TComponent*& component) {
  auto* text = static_cast<TQWQRDBText*>(component);
  const int n = SQLReBuilder->MaxComponentNum();
  text->SetName(ConvertText("ExTxt" + fieldName + std::to_string(n)));
  text->SetDataSet(QuickRep1->DataSet());
  text->SetDataField(fieldName);
  text->SetHint(hint);
  // Off before the bounds are set, so that the text's content does not decide the size.
  text->SetAutoSize(false);
  text->SetBounds(text->Left(), text->Top(), kExtWidth, kExtTextHeight);
  // Bound before SetTextType, so that a change raised by setting the type already reaches
  // BindOnPrint.
  text->OnTextTypeChange = MakeMethod<&TfrmVRBaseFmt::BindOnPrint>(this);
  text->SetTextType(0);
  SQLReBuilder->SetMaxComponentNum(n + 1);
  compName = text->Name();
}

void TfrmVRBaseFmt::SetupExtLabel(const std::string&, const std::string&, std::string& compName,
                                  TComponent*& component) {
  auto* label = static_cast<TQRLabel*>(component);
  const int n = SQLReBuilder->MaxComponentNum();
  label->SetName(ConvertText("ExLbl" + std::to_string(n)));
  std::string caption;
  GetLangMsg("TfrmVRBaseFmt", "NewLabel", caption, true, "新建标签"_gb);
  label->SetCaption(caption);
  // A label has no field caption to use as its hint, so its own caption serves; the two text
  // arguments are not read.
  label->SetHint(label->Caption());
  label->SetAutoSize(false);
  label->SetBounds(label->Left(), label->Top(), kExtWidth, kExtTextHeight);
  SQLReBuilder->SetMaxComponentNum(n + 1);
  compName = label->Name();
}

void TfrmVRBaseFmt::DreamDesigner1DeleteComponent(TObject*, TComponent* component) {
  // A component that is not in ExtNames, or a missing list, gives -1 and nothing is changed.
  const int index = ExtNames != nullptr ? ExtNames->IndexOf(component->Name()) : -1;
  if (index < 0) return;
  ExtNames->Delete(index);
  if (TVRFieldProp* field = SQLReBuilder->FindFieldByComName(component->Name())) {
    // Undoes the marks CreateExtComponent set, so CanDropExtField accepts the field again.
    field->SetPlaced(0);
    field->SetComName("");
  }
}

void TfrmVRBaseFmt::DreamDesigner1ShowProperty(TObject*, TComponent* component) {
  // The permission follows the component being shown: one listed in ExtNames allows deletion,
  // while a built-in one or null takes it away.
  AllowDeleting(*DreamDesigner1, component != nullptr && Listed(ExtNames, component->Name()));
}

TVRRelationTable* TfrmVRBaseFmt::GetRelationTable(int index) const { return SQLReBuilder->GetRelationTable(index); }

TVRFieldProp* TfrmVRBaseFmt::GetFieldProp(int tableIndex, int fieldIndex) const {
  return SQLReBuilder->GetFieldProp(tableIndex, fieldIndex);
}

void TfrmVRBaseFmt::DisableExtComponents(TComponent* form) {
  if (form == nullptr || ExtNames == nullptr) return;
  // The components are looked up by name in the form passed in, which need not be this one. Names
  // that find nothing, or a component of another class, are passed over.
  for (int i = 0; i < ExtNames->Count(); ++i) {
    TComponent* component = form->FindComponent(ExtNames->Strings(i));
    if (auto* barcode = dynamic_cast<TQwQRDBBarcode*>(component)) {
      // A barcode is also cut off from its data source; texts and labels are only disabled.
      barcode->SetDataSource(nullptr);
      barcode->SetEnabled(false);
    } else if (dynamic_cast<TQWQRDBText*>(component) != nullptr || dynamic_cast<TQRLabel*>(component) != nullptr) {
      static_cast<TControl*>(component)->SetEnabled(false);
    }
  }
}

// ---- the popup menu --------------------------------------------------------------------

void TfrmVRBaseFmt::PopupMenu1Popup(TObject*) {
  const std::vector<TControl*>& selection = DreamDesigner1->Selection();
  // Deletion needs each selected control to be a data text or barcode listed in ExtNames; one
  // other control among them switches it off. The test for an empty selection is needed because
  // all_of is true for an empty range.
  miDel->SetEnabled(!selection.empty() && std::all_of(selection.begin(), selection.end(), [&](TControl* c) {
                      return (dynamic_cast<TQWQRDBText*>(c) != nullptr || dynamic_cast<TQwQRDBBarcode*>(c) != nullptr) &&
                             Listed(ExtNames, c->Name());
                    }));
}

void TfrmVRBaseFmt::miDelClick(TObject*) {
  PopupMenu1Popup(PopupMenu1);  // a stored format cannot keep the deletion of a built-in control
  if (miDel->Enabled()) DreamDesigner1->DeleteSelectedComponents();
}

void TfrmVRBaseFmt::ShowObjectInsp1Click(TObject*) { DreamDesigner1->ShowInspector(); }

void TfrmVRBaseFmt::mnuDOCtoEMFClick(TObject*) {
  const std::string folder = IncludeTrailingPathDelimiter(RootDir) + "C_QWBIN\\";
  StartProgramIn(folder + "wordpic.exe", {}, folder);
}

void TfrmVRBaseFmt::nuAlignToGridClick(TObject*) { DreamDesigner1->AlignToGrid(); }
void TfrmVRBaseFmt::nuBringToFrontClick(TObject*) { DreamDesigner1->BringToFront(); }
void TfrmVRBaseFmt::nuSendToBackClick(TObject*) { DreamDesigner1->SendToBack(); }

void TfrmVRBaseFmt::nuAlignSelectedClick(TObject*) {
  THorzAlignment horizontal = haNone;
  TVertAlignment vertical = vaNone;
  // AlignWasChanged fills both values; when it answers false, the selection is left as it is.
  if (AlignWasChanged(horizontal, vertical)) DreamDesigner1->AlignSelected(horizontal, vertical);
}

void TfrmVRBaseFmt::nuSizeClick(TObject*) {
  TSizeMode widthMode = smNone, heightMode = smNone;
  int width = 0, height = 0;
  // Width and height each have their own mode, so one can be changed while the other stays at
  // smNone.
  if (SizeWasChanged(widthMode, width, heightMode, height))
    DreamDesigner1->SizeSelection(widthMode, width, heightMode, height);
}

void TfrmVRBaseFmt::sss1Click(TObject*) {
  // 100 percent leaves sizes unchanged, which makes it the neutral starting value.
  int percent = 100;
  if (ReadScaleFactor(percent)) DreamDesigner1->ScaleSelection(percent);
}

// ---- the SQL builder -------------------------------------------------------------------

void TfrmVRBaseFmt::GetDBTextFieldList(TComponent*& owner, std::string& text) {
  // Writes each data text's field and hint, both followed by PackSep: fields A and B with hints X
  // and Y give A, X, B, Y. Only components owned directly by owner are visited, and a null owner
  // gives empty text.
  text.clear();
  if (owner == nullptr) return;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* dbText = dynamic_cast<TQRDBText*>(owner->Components(i)))
      text += dbText->DataField() + PackSep + dbText->Hint() + PackSep;
}

void TfrmVRBaseFmt::InitVRInfo(const std::string& programId, const std::string& userId, const std::string& mainTable,
                               const std::string& database, const std::string& companyId) {
  SQLReBuilder->InitVRInfo(programId, userId, mainTable, database, companyId);
  // GetDBTextFieldList takes a reference to a TComponent pointer, to which this cannot be bound,
  // hence the variable.
  TComponent* self = this;
  std::string fields;
  // The list is taken from the data texts the form owns at this moment; ones added later are not
  // in it.
  GetDBTextFieldList(self, fields);
  SQLReBuilder->SetFieldListText(fields);
}

bool TfrmVRBaseFmt::CheckSQLInfo(const TSQLParts& parts) {
  return SQLReBuilder->CheckSQLInfo(parts.Select, parts.From, parts.Join, parts.Where, parts.GroupBy, parts.OrderBy);
}

void TfrmVRBaseFmt::SetSQLInfo(const TSQLParts& parts, bool mode) {
  SQLReBuilder->SetSQLInfo(parts.Select, parts.From, parts.Join, parts.Where, parts.GroupBy, parts.OrderBy, mode);
}

bool TfrmVRBaseFmt::IsSQLNull() { return SQLReBuilder->IsSQLNull(); }

bool TfrmVRBaseFmt::SQLBuilderInUse() { return SQLReBuilder->InUse(); }

void TfrmVRBaseFmt::ApplyExtendedSQL(const Variant& sql, Variant& result) {
  // The statement becomes text only when the builder is in use. Otherwise the variant is passed on
  // as it came, null included.
  result = SQLReBuilder->InUse() ? Variant(SQLReBuilder->ApplyExtendedSQL(VarToStr(sql))) : sql;
}

// The state of each option control the format's conditions name, "name:tag=value" lines.
void TfrmVRBaseFmt::GetExtConditionValues(std::string& text) {
  text.clear();
  TfrmVRBaseOpt* options = VoucherOptionForm();
  const std::string list = options != nullptr ? Trim(options->FormatConditionList) : "";
  // A missing option form gave an empty list above, so options is not null past this line.
  if (!SQLReBuilder->InUse() || list.empty()) return;
  std::vector<std::string> lines;
  for (const std::string& entry : SplitEntries(list)) {
    // The part before the colon names the control: "rgKind:3" looks up rgKind. Without a colon the
    // whole entry is the name.
    TComponent* component = options->FindComponent(entry.substr(0, entry.find(':')));
    std::string value;
    // Combo boxes and radio groups give their item index, check boxes 1 or 0. A radio group at
    // index 1 turns the entry "rgKind:3" into "rgKind:3=1".
    if (auto* combo = dynamic_cast<TCustomComboBox*>(component)) value = std::to_string(combo->ItemIndex());
    else if (auto* radio = dynamic_cast<TCustomRadioGroup*>(component)) value = std::to_string(radio->ItemIndex());
    else if (auto* bit = dynamic_cast<TBitCheckBox*>(component)) value = bit->Checked() ? "1" : "0";
    else if (auto* check = dynamic_cast<TCustomCheckBox*>(component)) value = check->Checked() ? "1" : "0";
    // An unknown control or one of another class leaves value empty and gives no line. Index 0 and
    // an unchecked box are kept, since their text is "0".
    if (!value.empty()) lines.push_back(entry + "=" + value);
  }
  // The line break goes between lines, so the text does not end with one.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
}

void TfrmVRBaseFmt::RunJoinDesigner() {
  // Declared outside the try because it must outlive the call below: the function pointer is good
  // only while the library is loaded.
  TDynamicLibrary library;
  try {
    library = TDynamicLibrary::Load(LibraryFilePath(JoinDesignerLibraryName(RootDir)));
  } catch (const EDynLibError&) {
    ShowError("DLL Call Error");
    return;
  }
  // A library that loads but lacks this export gives null, which gets a message of its own.
  auto getSQLFixed = library.Function<TGetSQLFixedProc>("GetSQLFixed");
  if (getSQLFixed == nullptr) {
    ShowError("Create JoinDesigner Internal Error");
    return;
  }
  // Tested after loading, so a missing library is reported even when the builder is not in use.
  if (!SQLReBuilder->InUse()) return;
  try {
    TfrmBaseGene* options = OptionForm();
    // Thrown to the handler below, so a missing option form ends in the same message as a failure
    // inside the join designer.
    if (options == nullptr) throw EInvalidOperation("The print-format form has no option form");
    // Lives on this function's stack, so the called library must not keep its address after
    // returning.
    TClientDataSet data(nullptr);
    data.SetRemoteServer(options->MainMidas);
    data.SetProviderName("pvdTemp");
    getSQLFixed(this, SQLReBuilder, &data);
  } catch (const Exception&) {
    ShowError("Create JoinDesigner Error");
  }
}

// TfrmBaseGene: the date fields and required fields a report declares. Both re-wire
// events: a field's OnEnter and OnExit and the buttons' OnClick get the form's own
// handlers, which run the check and then the handler that was there before.
#include <algorithm>
#include <functional>
#include <typeinfo>

#include "controls/QwSpin.h"
#include "foundation/LibRTTI.h"
#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsText.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene.h"

namespace {

constexpr const char* kLangPackage = "TfrmBaseGene";
constexpr TColor kRequiredColor = 11534335;  // a light yellow

// Each ","-separated entry of a list, trimmed.
void ForEachEntry(const std::string& list, const std::function<void(const std::string&)>& proc) {
  std::string rest = list, entry;
  while (!rest.empty()) {
    FetchToken(rest, ",", entry);
    proc(Trim(entry));
  }
}

// The colours the form records: a condition panel's three parts, windowed controls
// without children (a spin edit counts as one), nested ones through their parents.
void ForEachColourSlot(TWinControl* parent, const std::function<void(const std::string&, TControl*)>& proc) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (control == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(control)) {
      if (panel->Name().empty()) continue;
      proc(panel->Name() + ".edBegin", panel->BeginEdit());
      proc(panel->Name() + ".edFinal", panel->FinalEdit());
      proc(panel->Name() + ".ListBox", panel->ListView());
    } else if (control->ControlCount() > 0 && dynamic_cast<TQwSpinEdit*>(control) == nullptr) {
      ForEachColourSlot(control, proc);
    } else if (!control->Name().empty() && HasPropByName(control, "Color")) {
      proc(control->Name(), control);
    }
  }
}

bool IsNotifyEvent(const TPropInfo* prop) {
  return prop != nullptr && prop->Kind == tkMethod && prop->Writable() && prop->MethodSignature != nullptr &&
         *prop->MethodSignature == typeid(TNotifyEvent::Signature);
}

}  // namespace

// ---- the company's date layout -------------------------------------------------------

int TfrmBaseGene::DateFormatCode() {
  std::string value;
  GetSysValue("Sys001", value);
  CachedDateFormat = StrToIntDef(Trim(value), 1);
  return CachedDateFormat;
}

std::string TfrmBaseGene::DateSeparator() {
  std::string value;
  GetSysValue("Sys002", value);
  CachedDateSeparator = value.empty() ? "/" : value;
  return CachedDateSeparator;
}

std::string TfrmBaseGene::DateEditMask() { return DateEditMaskOf(DateFormatCode(), DateSeparator()); }

std::string TfrmBaseGene::BlankDateText() { return BlankDateTextOf(DateFormatCode(), DateSeparator()); }

std::string TfrmBaseGene::NormalizeDate(const std::string& Text) {
  return NormalizeDateText(Text, DateFormatCode(), DateSeparator());
}

// A YMDText in the company's layout; any other text as it stands.
std::string TfrmBaseGene::DateShown(const std::string& YMDText) {
  return IsYMDText(YMDText) ? FormatDateByType(DateFormatCode(), DateSeparator(), YMDStrToDate(YMDText)) : YMDText;
}

// ---- date fields ----------------------------------------------------------------------

// Entering reports nothing, so that a message raised just before (a required field
// that takes the focus) stays recorded.
bool TfrmBaseGene::CheckDateField(TControl* Control, bool Entering) {
  if (auto* panel = dynamic_cast<TSelectPanel*>(Control)) {
    if (!Entering) return ValidateDateEdits({panel->BeginEdit(), panel->FinalEdit()});
    panel->SetEditMask(DateEditMask());
  } else if (auto* maskEdit = dynamic_cast<TCustomMaskEdit*>(Control)) {
    if (!Entering) return ValidateDateEdits({maskEdit});
    maskEdit->SetEditMask(DateEditMask());
  } else if (auto* edit = dynamic_cast<TEdit*>(Control)) {
    // A plain edit keeps its text as typed; it is checked when it is left.
    if (!Entering) return ValidateDateEdits({edit});
  } else {
    std::string text;
    GetLangMsg(kLangPackage, "sDatePramError", text, true, "判断日期的函数第一个参数错误, 只能传下列三种物件:"_gb);
    ShowMessage(text + "\r" + "TSelectPanel, TMaskedit, TEdit");
    return false;
  }
  return true;
}

// "E;000005" and the focus on the first edit whose date is not valid.
bool TfrmBaseGene::ValidateDateEdits(std::initializer_list<TCustomEdit*> Edits) {
  TCustomEdit* invalid = nullptr;
  for (TCustomEdit* edit : Edits) {
    std::string date = NormalizeDate(edit->GetText());
    if (invalid == nullptr && !date.empty() && !IsValidYMDStr(date)) invalid = edit;
  }
  if (invalid == nullptr) {
    AddError("");
    return true;
  }
  if (invalid->CanFocus()) invalid->SetFocus();
  AddError("E;000005");
  return false;
}

void TfrmBaseGene::SetDateFields(const std::string& List) {
  std::string list = Trim(List);
  if (list == DateFieldList) return;
  if (!DateFieldList.empty()) UnhookDateFields(DateFieldList);
  // The earlier declaration, with the print date, stays behind the new names.
  if (!NameInList("edPrintDate", list) && !DateFieldList.empty()) list += "," + DateFieldList;
  DateFieldList = list;
  HookDateFields(list);
}

void TfrmBaseGene::HookDateFields(const std::string& List) {
  ForEachEntry(List, [this](const std::string& name) {
    TComponent* component = FindComponent(name);
    if (component == nullptr) return;
    RewireEvent(DateFieldHandlers, component, "OnEnter", "OnDateFieldEnter");
    RewireEvent(DateFieldHandlers, component, "OnExit", "OnDateFieldExit");
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      int code = DateFormatCode();
      panel->ValueType = vt_Date;
      panel->DateSign = DateSeparator();
      panel->DateType = code >= 1 && code <= 5 ? static_cast<TDateType>(code) : dt_NoneCare;
    }
  });
}

void TfrmBaseGene::UnhookDateFields(const std::string& List) {
  ForEachEntry(List, [this](const std::string& name) {
    TComponent* component = FindComponent(name);
    if (component == nullptr) return;
    RestoreEvent(DateFieldHandlers, component, "OnEnter", onDateFieldEnter_);
    RestoreEvent(DateFieldHandlers, component, "OnExit", onDateFieldExit_);
  });
}

// The component's event takes the form's handler published as `FormEvent`, the one it
// had is recorded first.
void TfrmBaseGene::RewireEvent(THandlerList& List, TComponent* Component, const char* EventName,
                               const char* FormEvent) {
  const TPropInfo* prop = GetPropInfo(Component, EventName);
  if (!IsNotifyEvent(prop)) return;
  List.Record(Component->Name(), EventName, GetMethodProp(Component, *prop));
  SetMethodProp(Component, *prop, GetMethodPropByName(this, FormEvent));
}

// Only an event that still holds the form's handler gets the recorded one back, so a
// component that was never re-wired keeps its own.
void TfrmBaseGene::RestoreEvent(const THandlerList& List, TComponent* Component, const char* EventName,
                                const TNotifyEvent& Installed) {
  const TPropInfo* prop = GetPropInfo(Component, EventName);
  if (!IsNotifyEvent(prop) || GetMethodProp(Component, *prop) != Installed.Method()) return;
  SetMethodProp(Component, *prop, List.Find(Component->Name(), EventName));
}

void TfrmBaseGene::DoDateFieldEnter(TObject* Sender) {
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(Sender)) HandleDateFieldEvent(control, "OnEnter");
}

void TfrmBaseGene::DoDateFieldExit(TObject* Sender) {
  if (LeavingThroughCancel()) return;  // no check, no own handler
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TWinControl*>(Sender)) HandleDateFieldEvent(control, "OnExit");
}

void TfrmBaseGene::HandleDateFieldEvent(TWinControl* Control, const std::string& EventName) {
  if (NameInList(Control->Name(), DateFieldList)) FieldCheckFailed = !CheckDateField(Control, EventName == "OnEnter");
  if (FieldCheckFailed) return;
  CallSavedHandler(DateFieldHandlers, Control, EventName, EventName == "OnEnter" ? onDateFieldEnter_ : onDateFieldExit_);
}

// The recorded handler with the component as sender; never the form's own again.
void TfrmBaseGene::CallSavedHandler(const THandlerList& List, TComponent* Component, const std::string& EventName,
                                    const TNotifyEvent& Installed) {
  TMethod saved = FindSavedHandler(List, Component, EventName);
  if (!saved.Assigned() || saved == Installed.Method()) return;
  TNotifyEvent event(saved);
  event(Component);
}

TMethod TfrmBaseGene::FindSavedHandler(const THandlerList& List, TComponent* Component,
                                       const std::string& EventName) const {
  return List.Find(Component->Name(), EventName);
}

TMethod TfrmBaseGene::GetEventHandler(TComponent* Component, const std::string& EventName) const {
  return GetMethodPropByName(Component, EventName);
}

// ---- required fields ------------------------------------------------------------------

void TfrmBaseGene::SetRequiredFields(const std::string& List) {
  std::string list = Trim(List);
  if (!RequiredFieldList.empty()) {
    RestoreControlColors(this);
    UnhookRequiredButtons();
  }
  RequiredFieldList = list;
  bool declared = false;
  ForEachEntry(list, [this, &declared](const std::string& entry) {
    TRequiredEntry required = ParseRequiredEntry(entry);
    TComponent* component = FindComponent(required.Name);
    if (component == nullptr) return;
    ColourRequired(component, required.Part);
    declared = true;
  });
  if (declared) HookRequiredButtons();
}

void TfrmBaseGene::ColourRequired(TComponent* Component, int Part) {
  if (auto* panel = dynamic_cast<TSelectPanel*>(Component)) {
    if (Part == 0 || Part == 1) panel->BeginEdit()->SetColor(kRequiredColor);
    if (Part == 0 || Part == 2) panel->FinalEdit()->SetColor(kRequiredColor);
    if (Part == 0 || Part == 3) panel->ListView()->SetColor(kRequiredColor);
  } else if (HasPropByName(Component, "Color")) {
    SetOrdPropByName(Component, "Color", kRequiredColor);
  }
}

std::vector<TComponent*> TfrmBaseGene::RequiredButtons() const {
  std::vector<TComponent*> buttons;
  for (TComponent* button : {static_cast<TComponent*>(btnOk), FindComponent("btnQuery"), FindComponent("btnDesign")})
    if (button != nullptr) buttons.push_back(button);
  return buttons;
}

void TfrmBaseGene::HookRequiredButtons() {
  for (TComponent* button : RequiredButtons()) RewireEvent(RequiredButtonHandlers, button, "OnClick", "OnRequiredExit");
}

void TfrmBaseGene::UnhookRequiredButtons() {
  for (TComponent* button : RequiredButtons()) RestoreEvent(RequiredButtonHandlers, button, "OnClick", onRequiredExit_);
}

void TfrmBaseGene::DoRequiredExit(TObject* Sender) {
  FieldCheckFailed = false;
  if (auto* control = dynamic_cast<TControl*>(Sender)) CheckRequiredOnExit(control);
}

void TfrmBaseGene::CheckRequiredOnExit(TControl* Button) {
  std::vector<TComponent*> buttons = RequiredButtons();
  if (std::find(buttons.begin(), buttons.end(), Button) != buttons.end())
    FieldCheckFailed = CheckRequiredFields(RequiredFieldList);
  if (!FieldCheckFailed) CallSavedHandler(RequiredButtonHandlers, Button, "OnClick", onRequiredExit_);
}

bool TfrmBaseGene::CheckRequiredFields(const std::string& List) {
  bool found = false;
  ForEachEntry(List, [this, &found](const std::string& entry) {
    if (found) return;
    TRequiredEntry required = ParseRequiredEntry(entry);
    TComponent* component = RequiredEntryTested(required.Check) ? FindComponent(required.Name) : nullptr;
    if (component == nullptr) return;
    auto* panel = dynamic_cast<TSelectPanel*>(component);
    bool empty = panel == nullptr         ? IsFieldEmpty(component)
                 : IsRangeStyle(panel) ? IsFieldEmpty(panel->BeginEdit()) || IsFieldEmpty(panel->FinalEdit())
                                       : panel->Items()->Count() == 0;
    if (!empty) return;
    AddError("E;000037");
    ShowRequiredField(component);
    found = true;
  });
  return found;
}

// The field's page becomes active and the field gets the focus when it can take it (a
// range panel's begin edit, a list panel's list).
void TfrmBaseGene::ShowRequiredField(TComponent* Component) {
  auto* control = dynamic_cast<TControl*>(Component);
  if (control == nullptr) return;
  for (TWinControl* parent = control->Parent(); parent != nullptr && parent != this; parent = parent->Parent())
    if (auto* sheet = dynamic_cast<TTabSheet*>(parent)) {
      if (sheet->PageControl() != nullptr) sheet->PageControl()->SetActivePage(sheet);
      break;
    }
  TWinControl* target = dynamic_cast<TWinControl*>(control);
  if (auto* panel = dynamic_cast<TSelectPanel*>(control))
    target = IsRangeStyle(panel) ? static_cast<TWinControl*>(panel->BeginEdit()) : panel->ListView();
  if (control->Enabled() && target != nullptr && target->CanFocus()) target->SetFocus();
}

bool TfrmBaseGene::IsFieldEmpty(TComponent* Component) {
  if (!HasPropByName(Component, "Text")) return false;
  std::string emptyText;
  std::string mask = GetStrPropByName(Component, "EditMask");
  // Literals kept in the text: the empty edit shows them.
  if (GetToken(mask, ";", 2) == "1") emptyText = TEditMask(mask).EmptyText();
  return Trim(GetStrPropByName(Component, "Text")) == Trim(emptyText);
}

void TfrmBaseGene::SaveControlColors(TWinControl* Parent) {
  ForEachColourSlot(Parent, [this](const std::string& key, TControl* control) {
    SavedColors.Add(key + "=" + IntToStr(control->Color()));
  });
}

void TfrmBaseGene::RestoreControlColors(TWinControl* Parent) {
  ForEachColourSlot(Parent, [this](const std::string& key, TControl* control) {
    std::string colour = SavedColors.Values(key);
    if (!colour.empty()) control->SetColor(StrToIntDef(colour, control->Color()));
  });
}

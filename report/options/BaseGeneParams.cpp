// TfrmBaseGene: the parameter arrays of a run and the host's preset conditions.
#include <functional>
#include <limits>
#include <vector>

#include "foundation/LibRTTI.h"
#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsText.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene.h"

namespace {

// Collects the form's settings and chosen conditions into ReportParams for a run, and fills the
// controls from conditions the host presets. BuildParameters creates three arrays counted from 1,
// has them filled with environment, condition texts and condition values, checks them for gaps and
// converts the last two for the database. In the other direction ApplyPresetConditions reads the
// preset, and SetPresetValues plans a change per named component and carries the plan out only if
// each value fits; the form may then run by itself. Ranges and lists are arrays tagged with
// kRangeMark and kListMark in both directions.
constexpr const char* kLangPackage = "TfrmBaseGene";
const std::string kRangeMark = "\x04";
const std::string kListMark = "\x05";

// Element `index` of a one-dimensional array; false when there is none.
bool ElementAt(const Variant& array, int index, Variant& element) {
  if (!array.IsArray() || array.DimCount() != 1 || index < array.LowBound() || index > array.HighBound()) return false;
  element = array[index];
  return true;
}

bool IsPlainArray(const Variant& v) { return v.IsArray() && v.DimCount() == 1; }

bool IsMark(const Variant& v, const std::string& mark) { return v.IsStr() && v.AsString() == mark; }

// A value that stands as one text: not an array, an object, Empty or Null.
bool IsPlainValue(const Variant& v) {
  return !v.IsArray() && !v.IsEmpty() && !v.IsNull() && v.VarType() != varDispatch;
}

std::vector<Variant> Elements(const Variant& array) {
  std::vector<Variant> elements;
  for (int i = array.LowBound(); i <= array.HighBound(); ++i) elements.push_back(array[i]);
  return elements;
}

// The bounds of a range value [#4, from, to] or [from, to]; false for anything else.
bool RangeBounds(const Variant& value, std::string& from, std::string& to) {
  if (!IsPlainArray(value)) return false;
  std::vector<Variant> e = Elements(value);
  // Dropping the mark brings both forms to two elements: [#4, a, b] becomes [a, b].
  if (e.size() == 3 && IsMark(e[0], kRangeMark)) e.erase(e.begin());
  // The mark test keeps [#5, x], a list of one row, from being read as a range from #5 to x.
  if (e.size() != 2 || IsMark(e[0], kRangeMark) || IsMark(e[0], kListMark) || !IsPlainValue(e[0]) ||
      !IsPlainValue(e[1]))
    return false;
  from = CellText(e[0]);
  to = CellText(e[1]);
  return true;
}

// The rows of a list value [#5, row, ...], each row a text or [caption, sub-item, ...].
bool ListRows(const Variant& value, std::vector<std::vector<std::string>>& rows) {
  if (!IsPlainArray(value)) return false;
  std::vector<Variant> e = Elements(value);
  // Only the mark is required: [#5] alone is a valid list without rows, and applying it empties
  // the panel.
  if (e.empty() || !IsMark(e[0], kListMark)) return false;
  for (std::size_t i = 1; i < e.size(); ++i) {
    std::vector<std::string> row;
    if (IsPlainValue(e[i])) {
      row.push_back(CellText(e[i]));
    } else if (IsPlainArray(e[i]) && e[i].HighBound() >= e[i].LowBound()) {
      for (const Variant& cell : Elements(e[i])) {
        if (!IsPlainValue(cell)) return false;
        row.push_back(CellText(cell));
      }
    } else {
      return false;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// The item count behind a published ItemIndex: its Items list (-1 when it has none).
int PublishedItemCount(TComponent* component) {
  const TPropInfo* items = GetPropInfo(component, "Items");
  // The answer -1 makes PlanPreset refuse even the index -1, whereas an empty Items list gives 0
  // and still allows -1 for no selection.
  if (items == nullptr || items->Kind != tkClass) return -1;
  auto* strings = dynamic_cast<TStrings*>(GetObjectProp(component, *items));
  return strings != nullptr ? strings->Count() : -1;
}

bool IsWholeNumber(const Variant& v) { return v.IsOrdinal() && v.VarType() != varBoolean; }

// An index given as a whole number; -2 (no index) for anything else.
int IndexValue(const Variant& v) {
  if (!IsWholeNumber(v)) return -2;
  std::int64_t index = v.AsInt64();
  // The limits are checked on the 64-bit value before the cast, since a narrowed number could look
  // like a valid index; -1 passes as no selection.
  return index >= -1 && index <= std::numeric_limits<int>::max() ? static_cast<int>(index) : -2;
}

}  // namespace

// ---- the parameter arrays -------------------------------------------------------------

bool TfrmBaseGene::BuildParameters() {
  if (EnvCount <= 0 || (OptionCount <= 0 && !AllowNoOptions)) {
    ShowMessageById("I", "000003", {Variant("")});
    return false;
  }
  Variant env = Variant::CreateArray({1, EnvCount});
  Variant texts = Variant::CreateArray({1, OptionCount});
  Variant values = Variant::CreateArray({1, OptionCount});
  // Null marks an element as not filled yet, which is how CheckParamArray later finds one that was
  // left out.
  for (Variant* array : {&env, &texts, &values})
    for (int i = array->LowBound(); i <= array->HighBound(); ++i) (*array)[i] = Variant::Null();
  // The base class's own options come last. With 5 options and 1 of them in the base, index is 4
  // and the print date goes to element 5.
  int index = OptionCount - BaseOptionCount;
  if (!GetOptionTexts(texts, index) || !CheckParamArray(texts, OptionCount, "sOption", "选择条件文字")) return false;
  if (!GetOptionValues(values, index) || !CheckParamArray(values, OptionCount, "sOptionInf", "选择条件信息"))
    return false;
  if (!GetEnvSettings(env, EnvCount) || !CheckParamArray(env, EnvCount, "sEnvSetting", "环境设置")) return false;
  Variant dbTexts, dbValues;
  QwConverter->UIToDB(texts, dbTexts);
  QwConverter->UIToDB(values, dbValues);
  ReportParams = Variant::Of({env, dbTexts, dbValues});
  return true;
}

// The array has the elements 1 to Count, each set; else W;000002 or W;000003.
bool TfrmBaseGene::CheckParamArray(const Variant& Params, int Count, const char* CaptionKey,
                                   const char* DefaultCaption) {
  std::string caption;
  auto warn = [&](const char* number, int value) {
    GetLangMsg(kLangPackage, CaptionKey, caption, true, Gb(DefaultCaption));
    ShowMessageById("W", number, {Variant(caption), Variant(IntToStr(Count)), Variant(IntToStr(value))});
    return false;
  };
  if (!IsPlainArray(Params) || Params.HighBound() != Count)
    return warn("000002", IsPlainArray(Params) ? Params.HighBound() : -1);
  // The lower bound is tested before the element is read, so an array that starts at 2 is reported
  // as missing element 1 and is not read outside its range.
  for (int i = 1; i <= Count; ++i)
    if (i < Params.LowBound() || VarIsEmptyOrNull(Params[i])) return warn("000003", i);
  return true;
}

// Fills nine settings by position. With EnvCount 6 the last three are dropped; with 10 the tenth
// stays Null, and CheckParamArray warns about it unless a form fills it.
bool TfrmBaseGene::GetEnvSettings(Variant& Env, int) {
  const Variant settings[] = {Variant(DbcsUpper(ProgramId)), Variant(EnvCount),  Variant(OptionCount),
                              Variant(CompanyId),            Variant(UserId),    Variant(Database),
                              Variant(Now()),                Variant(ServerClassName), Variant(DbcsUpper(ReportType))};
  // A form that declares fewer settings gets as many as it has room for.
  for (int i = 1; i <= 9; ++i)
    if (IsPlainArray(Env) && i >= Env.LowBound() && i <= Env.HighBound()) Env[i] = settings[i - 1];
  return true;
}

bool TfrmBaseGene::GetOptionTexts(Variant& Texts, int Index) {
  try {
    TextsBuilt = true;
    Texts[Index + BaseOptionCount] = Variant::Of({Variant(lblToday->Caption()), Variant("edPrintDate")});
  } catch (const Exception&) {
    std::string text;
    GetMessageText("I", "000011", text);
    AddError("E;000030;" + text);
    return false;
  }
  AddError("");
  return true;
}

bool TfrmBaseGene::GetOptionValues(Variant& Values, int Index) {
  try {
    std::string text = Trim(edPrintDate->GetText());
    std::string separator = DateSeparator();
    // With / as the separator, 2024/06/ counts as unfinished and is stored as an empty text
    // instead of going to NormalizeDate; 2024/06/30 is passed on.
    bool unfinished = text.empty() || text.starts_with(separator) || text.ends_with(separator);
    Values[Index + BaseOptionCount] = Variant(unfinished ? std::string() : NormalizeDate(text));
  } catch (const Exception&) {
    AddError("E;000030");
    return false;
  }
  AddError("");
  return true;
}

void TfrmBaseGene::PutRangeValue(const std::string& BeginText, const std::string& EndText, Variant& Values,
                                 int Index) {
  std::string from = NormalizeDate(BeginText), to = NormalizeDate(EndText);
  // The bounds are compared as text, so they are normalised first. A range from 20240630 to
  // 20240101 is turned round, but one with an empty end keeps that end on its side.
  if (!from.empty() && !to.empty() && DbcsCompareText(from, to) > 0) std::swap(from, to);
  Values[Index] = Variant::Of({Variant(kRangeMark), Variant(from), Variant(to)});
}

void TfrmBaseGene::PutSelectPanelValue(TSelectPanel* Panel, Variant& Values, int Index) {
  if (IsRangeStyle(Panel))
    Values[Index] = Variant::Of(
        {Variant(kRangeMark), Variant(Panel->BeginEdit()->GetText()), Variant(Panel->FinalEdit()->GetText())});
  else
    ListItemsToVariant(Panel->Items(), Values, Index, kListMark);
}

// The user-choice style counts as a range only while its UserChoice is on. FocusFirstOfPage and
// PutSelectPanelValue both go by this answer, so the part that gets the focus is the part whose
// value is sent.
bool TfrmBaseGene::IsRangeStyle(const TSelectPanel* Panel) const {
  return Panel->Style() == sp_Range || (Panel->Style() == sp_UserChoice && Panel->UserChoice());
}

void TfrmBaseGene::ListItemsToVariant(TListItems* Items, Variant& Dest, int Index, const std::string& Tag) {
  // One element more than there are items, for the tag at 0. Two items with three sub-items each
  // give bounds 0 to 2, and rows with bounds 0 to 3.
  Variant result = Variant::CreateArray({0, Items->Count()});
  result[0] = Variant(Tag);
  for (int i = 0; i < Items->Count(); ++i) {
    TListItem* item = Items->Item(i);
    TStrings* subItems = item->SubItems();
    Variant row = Variant::CreateArray({0, subItems->Count()});
    row[0] = Variant(item->Caption());
    for (int j = 0; j < subItems->Count(); ++j) row[j + 1] = Variant(subItems->Strings(j));
    result[i + 1] = row;
  }
  if (Index < 0)
    Dest = result;
  else
    Dest[Index] = result;
}

// ---- preset conditions ----------------------------------------------------------------

void TfrmBaseGene::ApplyPresetConditions(const Variant& Params) {
  Variant preset, mode, named, byName, values;
  PresetParams = ElementAt(Params, 1, preset) ? preset : Variant::Null();
  // The expected shape is [mode, [byName, values]]. Without a mode nothing but PresetParams has
  // changed, and the language conversion below is not reached.
  if (!IsPlainArray(PresetParams) || !ElementAt(PresetParams, 0, mode)) return;
  // Mode 0 only fills the controls, 1 and 2 then click btnOk, and 3 or more goes to RunPreset. If
  // the values were not applied, nothing runs.
  int presetMode = mode.AsInteger();
  AllowNoOptions = false;
  bool applied = false;
  if (ElementAt(PresetParams, 1, named) && IsPlainArray(named) && ElementAt(named, 0, byName)) {
    UseNamedPresets = byName.AsBoolean();
    if (ElementAt(named, 1, values) && values.IsArray())
      applied = UseNamedPresets ? SetPresetValues(values) : ApplyPresetValues(values);
    AllowNoOptions = applied && presetMode != 0;
  }
  if (!Converted) {
    ConvertLanguage();
    std::string sysCodePage;
    GetSysCodePage(sysCodePage);
    if (sysCodePage == "950") SetProgramName(QwConverter->GBToBig5(ProgramName));
  }
  if (presetMode > 2 && applied)
    RunPreset(presetMode);
  else if (AllowNoOptions)
    btnOk->Click();
}

bool TfrmBaseGene::SetPresetValues(const Variant& Values) {
  Variant items, values;
  std::vector<std::function<void()>> steps;
  // An empty item list is a misfit as well, so a preset must name at least one component.
  bool fits = ElementAt(Values, 0, items) && ElementAt(Values, 1, values) && IsPlainArray(items) &&
              items.HighBound() >= items.LowBound();
  // Item and value share one index, so the two arrays have to start at the same bound: items 0 to
  // 2 take values 0 to 2.
  for (int i = fits ? items.LowBound() : 0; fits && i <= items.HighBound(); ++i) {
    TComponent* component = nullptr;
    Variant value;
    fits = FindPresetComponent(items[i], component) && ElementAt(values, i, value) && PlanPreset(component, value, steps);
  }
  if (!fits) {
    AddError("W;000014");
    return false;
  }
  // Reached only when each value fits, so a preset with one misfit changes no control. The steps
  // run in the order of the items; for a component named twice the later value stands.
  for (const auto& step : steps) step();
  AddError("");
  return true;
}

bool TfrmBaseGene::FindPresetComponent(const Variant& Item, TComponent*& Component) const {
  Variant name;
  if (!ElementAt(Item, 1, name) || !IsPlainValue(name) || CellText(name).empty()) return false;
  Component = FindComponent(CellText(name));
  return Component != nullptr;
}

// How a preset value goes into its component; false when it does not fit there.
bool TfrmBaseGene::PlanPreset(TComponent* Component, const Variant& Value, std::vector<std::function<void()>>& Steps) {
  // The order of the tests decides for a component that fits more than one of them: a combo box is
  // matched by its class before a Text property is looked for.
  if (auto* panel = dynamic_cast<TSelectPanel*>(Component)) return PlanPanelPreset(panel, Value, Steps);
  if (auto* combo = dynamic_cast<TCustomComboBox*>(Component)) {
    int index = IndexValue(Value);
    if (Value.IsStr()) index = combo->Items()->IndexOf(Value.AsString());
    // IndexOf gives -1 for an unknown text, so a text needs an index from 0 up, while a number may
    // be -1 to clear the selection. With three entries 2 fits and 3 is refused.
    if (index < (Value.IsStr() ? 0 : -1) || index >= combo->Items()->Count()) return false;
    Steps.push_back([combo, index] { combo->SetItemIndex(index); });
    return true;
  }
  if (const TPropInfo* prop = GetPropInfo(Component, "ItemIndex"); prop != nullptr && IsOrdinalKind(prop->Kind)) {
    int index = IndexValue(Value);
    if (index < -1 || index >= PublishedItemCount(Component)) return false;
    Steps.push_back([Component, index] { SetOrdPropByName(Component, "ItemIndex", index); });
    return true;
  }
  if (HasPropByName(Component, "Checked")) {
    // Nothing is converted here: the number 1 is refused, and only a Boolean fits.
    if (Value.VarType() != varBoolean) return false;
    bool checked = Value.AsBoolean();
    Steps.push_back([Component, checked] { SetOrdPropByName(Component, "Checked", checked ? 1 : 0); });
    return true;
  }
  if (HasPropByName(Component, "Text")) {
    if (!Value.IsStr()) return false;
    std::string text = Value.AsString();
    if (NameInList(Component->Name(), DateFieldList)) text = DateShown(text);
    Steps.push_back([Component, text] { SetStrPropByName(Component, "Text", text); });
    return true;
  }
  if (const TPropInfo* prop = GetPropInfo(Component, "Lines"); prop != nullptr && prop->Kind == tkClass) {
    auto* lines = dynamic_cast<TStrings*>(GetObjectProp(Component, *prop));
    if (lines == nullptr) return false;
    std::vector<std::string> texts;
    if (Value.IsStr()) {
      Steps.push_back([lines, text = Value.AsString()] { lines->SetText(text); });
      return true;
    }
    if (!IsPlainArray(Value)) return false;
    // Each line is tested while planning, so the step itself cannot meet a value that is no text
    // after other controls have changed.
    for (const Variant& line : Elements(Value)) {
      if (!line.IsStr()) return false;
      texts.push_back(line.AsString());
    }
    Steps.push_back([lines, texts] {
      lines->BeginUpdate();
      lines->Clear();
      for (const std::string& text : texts) lines->Add(text);
      lines->EndUpdate();
    });
    return true;
  }
  return false;
}

// A range into a panel that can show its range part, a list into one that can show
// its list; the user-choice style switches to the part the value needs.
bool TfrmBaseGene::PlanPanelPreset(TSelectPanel* Panel, const Variant& Value,
                                   std::vector<std::function<void()>>& Steps) {
  std::string from, to;
  std::vector<std::vector<std::string>> rows;
  bool choice = Panel->Style() == sp_UserChoice;
  if (RangeBounds(Value, from, to)) {
    if (Panel->Style() == sp_Discrete) return false;
    if (NameInList(Panel->Name(), DateFieldList)) from = DateShown(from), to = DateShown(to);
    Steps.push_back([Panel, from, to, choice] {
      if (choice) Panel->SetUserChoice(true);
      Panel->BeginEdit()->SetText(from);
      Panel->FinalEdit()->SetText(to);
    });
    return true;
  }
  if (!ListRows(Value, rows) || Panel->Style() == sp_Range) return false;
  Steps.push_back([Panel, rows, choice] {
    if (choice) Panel->SetUserChoice(false);
    Panel->ListView()->ClearRows();
    for (const auto& row : rows) Panel->ListView()->AddRow(row);
  });
  return true;
}

// Takes no values itself: with byName false, applied stays false and no run starts.
bool TfrmBaseGene::ApplyPresetValues(const Variant&) { return false; }

// Does nothing for the modes above 2, and ApplyPresetConditions does not click btnOk for them
// either.
bool TfrmBaseGene::RunPreset(int) { return true; }

/*
 * Lets the user name a condition scheme and set a date rule for each date field of the option form
 * that owns the dialog. The rules live as packed strings in the owner's DateRuleList, index for
 * index with the entries of cbodatecondition. Choosing an entry unpacks its rule into the panel
 * for a range or for a single date, and each change by the user packs the controls back at once.
 * OK checks the name and asks before an existing scheme is replaced; ShowGeneCondition then hands
 * name, rules and that decision to the caller.
 */
#include "report/options/GeneConditionCF.h"

#include <memory>

#include "controls/DBLabel.h"
#include "controls/QwlEdit.h"
#include "controls/SelectPnl.h"
#include "foundation/LibRTTI.h"
#include "foundation/LibStrsText.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene.h"

QX_PUBLISHED(TfrmGeneCondition) {
  p.Method<&TfrmGeneCondition::btnOkClick>("btnOkClick");
  p.Method<&TfrmGeneCondition::FormKeyPress>("FormKeyPress");
  p.Method<&TfrmGeneCondition::cbodateconditionChange>("cbodateconditionChange");
  p.Method<&TfrmGeneCondition::spDate_BClick>("spDate_BClick");
  p.Method<&TfrmGeneCondition::spDate_EClick>("spDate_EClick");
  p.Method<&TfrmGeneCondition::edSetDateClick>("edSetDateClick");
  p.Method<&TfrmGeneCondition::seSetDay_B1Enter>("seSetDay_B1Enter");
  p.Method<&TfrmGeneCondition::seSetDay_B1Change>("seSetDay_B1Change");
  p.Method<&TfrmGeneCondition::seSetDay_B1Exit>("seSetDay_B1Exit");
  p.Method<&TfrmGeneCondition::cboSetDay_B2Change>("cboSetDay_B2Change");
  p.Method<&TfrmGeneCondition::cboSetDay_E2Change>("cboSetDay_E2Change");
  p.Method<&TfrmGeneCondition::seSetDay1Enter>("seSetDay1Enter");
  p.Method<&TfrmGeneCondition::seSetDay1Change>("seSetDay1Change");
  p.Method<&TfrmGeneCondition::seSetDay1Exit>("seSetDay1Exit");
  p.Method<&TfrmGeneCondition::cboSetDay1Change>("cboSetDay1Change");
  p.Method<&TfrmGeneCondition::cboSetDay2Change>("cboSetDay2Change");
  p.Field("lblCondition", &TfrmGeneCondition::lblCondition);
  p.Field("edConName", &TfrmGeneCondition::edConName);
  p.Field("gbDateFields", &TfrmGeneCondition::gbDateFields);
  p.Field("lblPeriod13", &TfrmGeneCondition::lblPeriod13);
  p.Field("cbodatecondition", &TfrmGeneCondition::cbodatecondition);
  p.Field("pnSp", &TfrmGeneCondition::pnSp);
  p.Field("spDate_B", &TfrmGeneCondition::spDate_B);
  p.Field("spDate_E", &TfrmGeneCondition::spDate_E);
  p.Field("seSetDay_B1", &TfrmGeneCondition::seSetDay_B1);
  p.Field("seSetDay_B2", &TfrmGeneCondition::seSetDay_B2);
  p.Field("seSetDay_E1", &TfrmGeneCondition::seSetDay_E1);
  p.Field("seSetDay_E2", &TfrmGeneCondition::seSetDay_E2);
  p.Field("cboSetDay_B1", &TfrmGeneCondition::cboSetDay_B1);
  p.Field("cboSetDay_B2", &TfrmGeneCondition::cboSetDay_B2);
  p.Field("cboSetDay_E1", &TfrmGeneCondition::cboSetDay_E1);
  p.Field("cboSetDay_E2", &TfrmGeneCondition::cboSetDay_E2);
  p.Field("pnEdit", &TfrmGeneCondition::pnEdit);
  p.Field("edSetDate", &TfrmGeneCondition::edSetDate);
  p.Field("seSetDay1", &TfrmGeneCondition::seSetDay1);
  p.Field("seSetDay2", &TfrmGeneCondition::seSetDay2);
  p.Field("cboSetDay1", &TfrmGeneCondition::cboSetDay1);
  p.Field("cboSetDay2", &TfrmGeneCondition::cboSetDay2);
  p.Field("btnOk", &TfrmGeneCondition::btnOk);
  p.Field("btnCancel", &TfrmGeneCondition::btnCancel);
}

namespace {

constexpr const char* kLangPackage = "TfrmGeneCondition";

// Thirteen fields counted from 0: kind "0", the control's name, the begin line in 2 to 6, the end
// line in 7 to 11, and a closing field 12. A line is check mark, offset, unit index, mode index
// and days. StoreDateRule and ShowLine rely on these positions.
std::string NewRangeRule(const std::string& name) {
  return PackPanelValue({"0", name, "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"});
}

// Eight fields: kind "1", the control's name, one line in 2 to 6 and the closing field 7.
std::string NewSingleRule(const std::string& name) { return PackPanelValue({"1", name, "N", "0", "0", "0", "0", "D"}); }

// The caption of an option-text pair [caption, control name] for that control.
bool OptionCaption(const Variant& texts, int last, const std::string& name, std::string& caption) {
  // The array starts at 1. Both limits are needed, since last may lie beyond the array's end. When
  // nothing matches, the caller's caption stays as it was.
  for (int i = 1; i <= last && i <= texts.HighBound(); ++i) {
    const Variant& pair = texts[i];
    // Elements that were not filled, or do not hold exactly two values, are passed over.
    if (!pair.IsArray() || pair.HighBound() - pair.LowBound() != 1) continue;
    if (VarToStr(pair[pair.LowBound() + 1]) != name) continue;
    caption = VarToStr(pair[pair.LowBound()]);
    return true;
  }
  return false;
}

}  // namespace

TfrmGeneCondition::TfrmGeneCondition(TComponent* owner) : TQWForm(owner) {}

// Null if the owner is no option form. The other methods use the result unchecked, so the dialog
// must be created with such an owner.
TfrmBaseGene* TfrmGeneCondition::OwnerForm() const { return dynamic_cast<TfrmBaseGene*>(Owner()); }

TfrmGeneCondition* TfrmGeneCondition::Create(TfrmBaseGene* Owner, const std::string& DateFieldList, int SkipCount) {
  // Frees the dialog if one of the following steps throws; release hands it to the caller at the
  // end.
  std::unique_ptr<TfrmGeneCondition, TFormFree> dialog(CreateForm<TfrmGeneCondition>(Owner));
  dialog->QwConverter->ConvertForm(dialog.get());
  // Follows ConvertForm, so the owner's caption is taken as it is and not converted here.
  dialog->SetCaption(Owner->Caption());
  dialog->dateFieldList_ = DateFieldList;
  dialog->skipCount_ = SkipCount;
  // Reads the field list and the skip count, so both must be set by now.
  dialog->SetDateEnv();
  dialog->replace_ = false;
  return dialog.release();
}

// ---- the rules ----------------------------------------------------------------------

void TfrmGeneCondition::SetDateEnv() {
  for (TComboBox* combo : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    combo->SetItemIndex(0);
  editing_ = false;
  TfrmBaseGene* owner = OwnerForm();
  // Both lists are emptied together because they are matched by index. Rules from an earlier use
  // of the dialog are lost here.
  owner->DateRuleList.Clear();
  cbodatecondition->Items()->Clear();
  try {
    Variant texts = Variant::CreateArray({1, owner->OptionCount});
    const int reportOptions = owner->OptionCount - owner->BaseOptionCount;
    owner->GetOptionTexts(texts, reportOptions);
    // The last SkipCount names get no rule: with four names and a skip of 1, k runs from 1 to 3.
    const int count = GetTokenCount(dateFieldList_, ",") - skipCount_;
    for (int k = 1; k <= count; ++k) {
      const std::string name = Trim(GetToken(owner->DateFieldList, ",", k));
      TComponent* field = name.empty() ? nullptr : owner->FindComponent(name);
      // A select panel holds two dates and gets a range rule, a plain edit a single rule. A name
      // that is blank, unknown or of another kind adds nothing to either list.
      if (auto* panel = dynamic_cast<TSelectPanel*>(field)) {
        AddField(panel->Caption(), NewRangeRule(name));
      } else if (auto* edit = dynamic_cast<TCustomEdit*>(field)) {
        std::string caption;
        if (!OptionCaption(texts, reportOptions, name, caption)) caption = EditCaption(edit);
        AddField(caption, NewSingleRule(name));
      }
    }
  } catch (const Exception&) {
    // The fields found so far keep their rules.
  }
  gbDateFields->SetEnabled(cbodatecondition->Items()->Count() > 0);
  // Without an entry there is no rule to show, and selecting entry 0 would point at nothing.
  if (cbodatecondition->Items()->Count() == 0) return;
  cbodatecondition->SetItemIndex(0);
  // Called directly, so that the first rule is shown even if setting the index raises no change
  // event.
  cbodateconditionChange(cbodatecondition);
}

// Caption and rule are added as a pair; adding one alone would shift the rules against the
// entries.
void TfrmGeneCondition::AddField(const std::string& Caption, const std::string& Rule) {
  cbodatecondition->Items()->Add(Caption);
  OwnerForm()->DateRuleList.Add(Rule);
}

// A labelled edit's label, else the first bound label of the option form, else the name.
std::string TfrmGeneCondition::EditCaption(TWinControl* Edit) {
  if (HasPropByName(Edit, "Caption")) {
    std::string caption = GetEditLabelCaption(Edit);
    if (!caption.empty()) return caption;
  }
  TfrmBaseGene* owner = OwnerForm();
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* label = dynamic_cast<TDBLabel*>(owner->Components(i)); label && label->FocusControl() == Edit)
      return label->Caption();
  return Edit->Name();
}

void TfrmGeneCondition::StoreDateRule() {
  TStrings& rules = OwnerForm()->DateRuleList;
  const int index = cbodatecondition->ItemIndex();
  // Covers the case of no selection, where the index is -1.
  if (index < 0 || index >= rules.Count()) return;
  // Kind, control name and closing field are carried over from the stored rule, because no control
  // shows them. Only the lines are taken from the screen.
  std::vector<std::string> fields = SplitPanelValue(rules.Strings(index));
  const bool range = PanelPart(fields, 0) == "0";
  ShowPanels(range);
  if (range)
    rules.SetStrings(index, PackPanelValue({"0", PanelPart(fields, 1), LineFields(BeginLine()), LineFields(EndLine()),
                                            PanelPart(fields, 12)}));
  else
    rules.SetStrings(index,
                     PackPanelValue({"1", PanelPart(fields, 1), LineFields(SingleLine()), PanelPart(fields, 7)}));
}

// The order must match ShowLine. An unselected list stores -1, which ShowLine reads as "0-1", no
// number, and shows as item 0.
std::string TfrmGeneCondition::LineFields(const TRuleLine& Line) const {
  return PackPanelValue({Line.Check->Checked() ? "Y" : "N", Line.Offset->GetText(),
                         std::to_string(Line.Unit->ItemIndex()), std::to_string(Line.Mode->ItemIndex()),
                         Line.Days->GetText()});
}

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
  // Filling the controls raises change events. With the flag off they do not store a rule that is
  // only half shown.
  editing_ = false;
  try {
    TStrings& rules = OwnerForm()->DateRuleList;
    // A copy, so a store set off by a check box while the lines are filled does not alter the
    // values still to be shown.
    const std::vector<std::string> fields = SplitPanelValue(rules.Strings(cbodatecondition->ItemIndex()));
    const bool range = PanelPart(fields, 0) == "0";
    ShowPanels(range);
    if (range) {
      ShowLine(BeginLine(), fields, 2);
      ShowLine(EndLine(), fields, 7);
    } else {
      ShowLine(SingleLine(), fields, 2);
    }
    // Writes the rule back as the controls now show it, for instance with an unreadable index
    // replaced by 0.
    StoreDateRule();
  } catch (const Exception&) {
    // A rule that does not read shows as far as it got.
  }
}

void TfrmGeneCondition::ShowPanels(bool Range) {
  pnSp->SetVisible(Range);
  pnEdit->SetVisible(!Range);
}

// Fields First to First+4 (from 0) of a rule into a line of controls.
void TfrmGeneCondition::ShowLine(const TRuleLine& Line, const std::vector<std::string>& Fields, std::size_t First) {
  Line.Check->SetChecked(PanelPart(Fields, First) == "Y");
  EnableLine(Line);
  Line.Offset->SetText(PanelPart(Fields, First + 1));
  // A stored number that does not read (or does not fit) shows as item 0.
  Line.Unit->SetItemIndex(StrToIntDef("0" + PanelPart(Fields, First + 2), 0));
  // The leading zero lets an empty field read as 0 and changes nothing else: "2" becomes "02",
  // still 2.
  Line.Mode->SetItemIndex(StrToIntDef("0" + PanelPart(Fields, First + 3), 0));
  Line.Days->SetText(PanelPart(Fields, First + 4));
  // Comes last because it depends on the mode just set: days can be entered only with mode index
  // 0.
  ApplyModeRule(Line);
}

void TfrmGeneCondition::EnableLine(const TRuleLine& Line) {
  const bool enabled = Line.Check->Checked();
  // The list type is spelled out because the controls have different classes and their pointers
  // share no type to deduce.
  for (TControl* control : std::initializer_list<TControl*>{Line.Offset, Line.Unit, Line.Mode, Line.Days})
    control->SetEnabled(enabled);
}

void TfrmGeneCondition::ApplyModeRule(const TRuleLine& Line) { Line.Days->SetEnabled(Line.Mode->ItemIndex() == 0); }

// ---- handlers -----------------------------------------------------------------------

void TfrmGeneCondition::spDate_BClick(TObject* Sender) {
  EnableLine(BeginLine());
  // Only a click on the check box itself stores the rule; a call with another sender just updates
  // the controls.
  if (Sender == spDate_B) StoreDateRule();
}

void TfrmGeneCondition::spDate_EClick(TObject* Sender) {
  EnableLine(EndLine());
  if (Sender == spDate_E) StoreDateRule();
}

void TfrmGeneCondition::edSetDateClick(TObject* Sender) {
  EnableLine(SingleLine());
  if (Sender == edSetDate) StoreDateRule();
}

// From here on changes count as the user's and are stored. Choosing another date field switches
// the flag off until an edit is entered again.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { editing_ = true; }
void TfrmGeneCondition::seSetDay1Enter(TObject*) { editing_ = true; }

void TfrmGeneCondition::seSetDay_B1Change(TObject*) {
  if (editing_) StoreDateRule();
}
void TfrmGeneCondition::seSetDay1Change(TObject*) {
  if (editing_) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay1Change(TObject*) {
  if (editing_) StoreDateRule();
}

void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {
  // Needed even while a rule is being shown, so it stands outside the check for editing.
  ApplyModeRule(BeginLine());
  if (editing_) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {
  ApplyModeRule(EndLine());
  if (editing_) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay2Change(TObject*) {
  ApplyModeRule(SingleLine());
  if (editing_) StoreDateRule();
}

void TfrmGeneCondition::seSetDay_B1Exit(TObject* Sender) { ZeroUnlessNumber(Sender); }
void TfrmGeneCondition::seSetDay1Exit(TObject* Sender) { ZeroUnlessNumber(Sender); }

void TfrmGeneCondition::ZeroUnlessNumber(TObject* Sender) {
  auto* edit = dynamic_cast<TCustomEdit*>(Sender);
  if (edit == nullptr) return;
  std::int64_t number = 0;
  // Blank text, letters and numbers beyond 64 bits become "0", and so does "000". Other numbers
  // stay as typed: "-3" is kept.
  if (!TryStrToInt64(Trim(edit->GetText()), number) || number == 0) edit->SetText("0");
}

void TfrmGeneCondition::FormKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  // Clearing the key keeps the focused control from handling Enter as well, which here only moves
  // to the next control.
  Key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TfrmGeneCondition::btnOkClick(TObject*) {
  std::string text;
  const std::string name = edConName->GetText();
  if (Trim(name).empty()) {
    GetLangMsg(kLangPackage, "sEmptyProjName", text, true, "方案名不可空白!"_gb);
    QwConverter->MessageDialog(text, mtError, {mbOK});
    edConName->SetFocus();
    // No modal result has been set, so the dialog stays open for another try.
    return;
  }
  TfrmBaseGene* owner = OwnerForm();
  Variant rows;
  // Looks for the name together with user and program, so the same name under another user or
  // program is no conflict.
  if (owner->QueryValidator("GENES", "01", Variant::Of({Variant(name), Variant(owner->UserId), Variant(owner->ProgramId)}),
                            rows, false)) {
    GetLangMsg(kLangPackage, "sReplaceProj", text, true, "此方案名已存在！是否将原来的方案替换为此方案?"_gb);
    // Any answer but OK leads back to the name and leaves the stored scheme alone.
    if (QwConverter->MessageDialog(text, mtConfirmation, {mbOK, mbCancel}) != mrOk) {
      edConName->SetFocus();
      return;
    }
    replace_ = true;
  }
  SetModalResult(mrOk);
}

// ---- the entry point ------------------------------------------------------------------

Variant ShowGeneCondition(const std::string& DateFieldList, TfrmBaseGene* Owner, int SkipCount) {
  // Owns the dialog until the function returns; the values are put into the result before it is
  // freed.
  std::unique_ptr<TfrmGeneCondition, TFormFree> dialog(TfrmGeneCondition::Create(Owner, DateFieldList, SkipCount));
  // Cancel gives the same three-element shape, filled with empty strings. The caller can tell it
  // by the empty name, which OK never lets through.
  if (dialog->ShowModal() == mrCancel) return Variant::Of({Variant(""), Variant(""), Variant("")});
  return Variant::Of({Variant(dialog->edConName->GetText()), Variant(dialog->DateFields()), Variant(dialog->Replace())});
}

/*
 * Collects the options of the quotation report and turns them into its SQL. GetOptionTexts and
 * GetOptionValues fill slots 1 to 8 in one shared order, and BuildSQL turns those values, or a
 * document's type and number, into the WHERE clause; ComposeSQL then joins the clause parts that
 * BuildSQL left in the form. The print type decides both the layout class and, through ByCategory,
 * the select list, grouping and order, so the two have to change together. A changed document type
 * is checked on leaving its field, after a lookup and when code applies a value to it.
 */
#include "reports/qxtr17/Qxtr17OptF.h"

#include "foundation/LibStrsSql.h"
#include "foundation/LibStrsText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

QX_PUBLISHED(TfrmQxtr17) {
  p.Method<&TfrmQxtr17::edtTA001Enter>("edtTA001Enter");
  p.Method<&TfrmQxtr17::edtTA001Exit>("edtTA001Exit");
  p.Method<&TfrmQxtr17::rgpPrintTypeClick>("rgpPrintTypeClick");
  p.Field("lblTA001", &TfrmQxtr17::lblTA001);
  p.Field("edtTA001", &TfrmQxtr17::edtTA001);
  p.Field("F2Button1", &TfrmQxtr17::F2Button1);
  p.Field("txtTA001", &TfrmQxtr17::txtTA001);
  p.Field("splTA002", &TfrmQxtr17::splTA002);
  p.Field("splTA003", &TfrmQxtr17::splTA003);
  p.Field("splTA015", &TfrmQxtr17::splTA015);
  p.Field("splTA009", &TfrmQxtr17::splTA009);
  p.Field("TabSheet1", &TfrmQxtr17::TabSheet1);
  p.Field("Label2", &TfrmQxtr17::Label2);
  p.Field("Label3", &TfrmQxtr17::Label3);
  p.Field("Label4", &TfrmQxtr17::Label4);
  p.Field("cboTA031", &TfrmQxtr17::cboTA031);
  p.Field("cboTA030", &TfrmQxtr17::cboTA030);
  p.Field("cboTA019", &TfrmQxtr17::cboTA019);
  p.Field("rgpPrintType", &TfrmQxtr17::rgpPrintType);
}

namespace {

constexpr int kOptionCount = 8;
// The position gives the option's slot, counted from 1: TA001 is slot 1 and TA019 slot 8.
// GetOptionValues writes and AddOptionConditions reads by the same numbers, so a new column has to
// be added in all three places.
const char* const kOptionColumns[kOptionCount] = {"TA001", "TA002", "TA003", "TA015",
                                                  "TA009", "TA031", "TA030", "TA019"};

// The condition of a combo's item, "" (all) beyond the list.
std::string ItemCondition(const TComboBox* combo, std::initializer_list<const char*> conditions) {
  // For TA019 item 1 gives ='0' and item 2, past the two conditions, gives an empty condition; -1,
  // no selection, does so as well.
  const int item = combo->ItemIndex();
  return item >= 0 && item < static_cast<int>(conditions.size()) ? conditions.begin()[item] : "";
}

// The operator belongs to the result: AB'1 becomes ='AB''1', the inner quote doubled so that it
// doesn't end the literal early.
std::string QuotedKey(const std::string& key) { return "='" + ReplaceAllStr(key, "'", "''", false) + "'"; }

std::string ColumnName(int n) { return "TA" + IntToZeroStr(3, n); }

// The columns every by-category grouping holds; dialect 1 leaves out the user table's
// two, which its FROM list does not join.
constexpr const char* kCategoryGrouping =
    "Group by TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,"
    "TA008,TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024,MH002,MH003,"
    "MH004 , COPMA.MA009,RMATA.CREATOR,COPMA.MA003";
constexpr const char* kUserColumnsGrouping = ",ADMMF.MF002,A.MF002";

constexpr const char* kCategoryColumns = "MH002,MH003,MH004,SUM(TB007) TB007S,SUM(TB010) TB010S ";

}  // namespace

TfrmQxtr17::TfrmQxtr17(TComponent* owner) : TfrmVROpt(owner) {}

// ---- options --------------------------------------------------------------------------

void TfrmQxtr17::SetupOptions() {
  TfrmVROpt::SetupOptions();
  MainTable = "RMATA";
  DocTypeKind = "E1";
  SetOptionCount(kOptionCount);
  SetRequiredFields("edtTA001");
  edtTA001->SetMaxLength(4);
  splTA002->BeginEdit()->SetMaxLength(11);
  splTA002->FinalEdit()->SetMaxLength(11);
  // Item 0 and the first format class belong together; rgpPrintTypeClick keeps them in step
  // afterwards. The combos start on ='0' for TA031, ='Y' for TA030 and ='0' for TA019.
  rgpPrintType->SetItemIndex(0);
  cboTA031->SetItemIndex(0);
  cboTA030->SetItemIndex(0);
  cboTA019->SetItemIndex(1);
  SetFormatClass(GetClass("TfrmQxtr17Fmt_1"));
  EnterNavList.push_back(splTA009);
  EnterNavList.push_back(cboTA019);
  SetDateFields("splTA003,splTA015");
  SendMap = "fax,TA004,TA034;email,TA004,COPMA009;FAX,,;EMAIL,,;";
  SendStatusField = "TA040";
  SetSQLBuilderMode(false);
}

bool TfrmQxtr17::GetOptionTexts(Variant& texts, int index) {
  if (!TfrmVROpt::GetOptionTexts(texts, index)) return false;
  try {
    for (int i = 1; i <= kOptionCount; ++i) texts[i] = Variant(kOptionColumns[i - 1]);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TfrmQxtr17::GetOptionValues(Variant& values, int index) {
  if (!TfrmVROpt::GetOptionValues(values, index)) return false;
  try {
    if (edtTA001->GetText().empty()) {
      AddError("E;000003;" + lblTA001->Caption());
      // The page is brought to the front first, since a control on a hidden page can't take the
      // focus; CanFocus guards the SetFocus call, which is not allowed on such a control.
      pgOption->SetActivePage(tsOption1);
      if (edtTA001->CanFocus()) edtTA001->SetFocus();
      return false;
    }
    values[1] = Variant(QuotedKey(edtTA001->GetText()));
    PutSelectPanelValue(splTA002, values, 2);
    PutRangeValue(splTA003->BeginEdit()->GetText(), splTA003->FinalEdit()->GetText(), values, 3);
    PutRangeValue(splTA015->BeginEdit()->GetText(), splTA015->FinalEdit()->GetText(), values, 4);
    PutSelectPanelValue(splTA009, values, 5);
    values[6] = Variant(ItemCondition(cboTA031, {"='0'", "='1'", "='2'", "='3'", "='4'", "='5'"}));
    values[7] = Variant(ItemCondition(cboTA030, {"='Y'", "='N'", "='V'"}));
    values[8] = Variant(ItemCondition(cboTA019, {"<>'0'", "='0'"}));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// ---- document type --------------------------------------------------------------------

bool TfrmQxtr17::CheckDocType() {
  Variant row;
  LoadDocTypeSettings(edtTA001->GetText(), false, row);
  // An empty row means the type wasn't accepted, and both field and caption are cleared so that no
  // unaccepted type stays behind for the SQL.
  if (row.IsEmpty()) {
    edtTA001->SetText("");
    txtTA001->SetCaption("");
    return false;
  }
  txtTA001->SetCaption(row.IsArray() ? RowText(row, 0) : std::string());
  return true;
}

void TfrmQxtr17::edtTA001Enter(TObject*) { EnteredDocType = edtTA001->GetText(); }

void TfrmQxtr17::edtTA001Exit(TObject*) {
  FieldCheckFailed = false;
  if (edtTA001->GetText().empty()) {
    txtTA001->SetCaption("");
    return;
  }
  if (edtTA001->GetText() != EnteredDocType && !CheckDocType()) {
    FieldCheckFailed = true;
    if (edtTA001->CanFocus()) edtTA001->SetFocus();
    // CheckDocType has emptied the field, and the remembered text is emptied too. Otherwise typing
    // the earlier type again would look unchanged, skip the check and leave its caption blank.
    EnteredDocType.clear();
  }
}

// The old type is remembered before the value is applied and compared afterwards in
// AfterApplyValue, so a value set by code gets the same check as one typed in.
void TfrmQxtr17::BeforeApplyValue(TComponent* control, const std::string& value) {
  TfrmVROpt::BeforeApplyValue(control, value);
  if (control == edtTA001) edtTA001Enter(edtTA001);
}

void TfrmQxtr17::AfterApplyValue(TComponent* control, const std::string& value) {
  TfrmVROpt::AfterApplyValue(control, value);
  if (control == edtTA001) edtTA001Exit(edtTA001);
  if (control == rgpPrintType) rgpPrintTypeClick(rgpPrintType);
}

void TfrmQxtr17::rgpPrintTypeClick(TObject*) {
  SetFormatClass(GetClass(rgpPrintType->ItemIndex() != 0 ? "TfrmQxtr17Fmt_2" : "TfrmQxtr17Fmt_1"));
}

bool TfrmQxtr17::ByCategory() const { return rgpPrintType->ItemIndex() == 1; }

bool TfrmQxtr17::PartOf(const TControl* control, const TSelectPanel* panel) const {
  return control != nullptr && (control == panel || control->Owner() == panel);
}

void TfrmQxtr17::F2Lookup(Word key, TControl* control) {
  TfrmVROpt::F2Lookup(key, control);
  if (PartOf(control, splTA002)) {
    F2LookupSelectPanel(control, "RMATA", false, "", Variant::Of({Variant(edtTA001->GetText())}), "60");
  } else if (control == edtTA001) {
    Variant rows;
    F2GetData("CMSMQ", "06", rows, false, edtTA001->GetText(), Variant::Of({Variant(DocTypeKind)}));
    if (!rows.IsArray() || rows.HighBound() < rows.LowBound() || !rows[rows.LowBound()].IsArray()) return;
    const Variant& row = rows[rows.LowBound()];
    edtTA001->SetText(RowText(row, 0));
    // Remembering the picked type keeps the exit handler from checking it a second time;
    // CheckDocType below does the check and sets the caption again from the loaded settings.
    EnteredDocType = edtTA001->GetText();
    txtTA001->SetCaption(RowText(row, 1));
    CheckDocType();
  } else if (PartOf(control, splTA003) || PartOf(control, splTA015)) {
    std::string picked;
    PickDate(control->GetText(), picked);
    control->SetText(picked);
  } else if (PartOf(control, splTA009)) {
    F2LookupSelectPanel(control, "CMSMK", false, control->GetText(), Variant::Of({Variant("C"), Variant("C")}), "01");
  }
}

// ---- SQL --------------------------------------------------------------------------------

void TfrmQxtr17::BuildSQL(int mode, const Variant& values, Variant& sql) {
  TfrmVROpt::BuildSQL(mode, values, sql);
  std::string where;
  // Dialect 1 lists its tables in FROM and puts the outer joins into the WHERE with (+); dialect 0
  // joins in the JOIN part and starts from 1=1. Either way the WHERE already holds a condition,
  // and the later ones are added to it.
  if (SQLType == 1) {
    BuildDialect1();
    where = "Where TA001=TB001(+) AND TA002=TB002(+) AND TB004=MH001(+) AND TA001=MQ001(+) AND TA004=MA001(+) AND "
            "TA009=MV001(+)  ";
  } else {
    BuildDialect0();
    where = "Where 1=1 ";
  }
  if (mode == 0)
    AddOptionConditions(where, values);
  else
    AddKeyConditions(where, values);
  SetWhereClause(where);
  BuildGrouping();
  // Both orders begin with TA001,TA002 so that a document's rows arrive together. By category
  // TB003 is neither grouped nor summed, so the rows within a document have to be ordered by MH002
  // there.
  SetOrderByClause(ByCategory() ? "ORDER BY TA001,TA002,MH002 " : "ORDER BY TA001,TA002,TB003 ");
}

void TfrmQxtr17::BuildDialect0() {
  SetSelectClause(" ");
  for (int n = 1; n <= 40; ++n) SetSelectClause(SelectPart + ColumnName(n) + ",");
  SetSelectClause(SelectPart + "MQ002,MA002,MV002,");
  SetSelectClause(SelectPart + " COPMA.MA003 AS COPMA003,RMATA.CREATOR AS CREATOR,ADMMF.MF002, " + " A.MF002 AS AMF002,");
  SetSelectClause(SelectPart +
                  (ByCategory() ? kCategoryColumns : "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012,TB011 "));
  SetSelectClause(SelectPart + ", COPMA.MA009 COPMA009 ");
  SetFromClause("FROM $$RMATA RMATA");
  // ADMMF is joined twice, for the creator and as A for TA016. The unqualified MF001 in the first
  // join is unambiguous because A comes later, so the two can't change places.
  SetJoinClause(
      "LEFT JOIN $$RMATB RMATB ON TA001=TB001 AND TA002=TB002 LEFT JOIN $$RMAMH RMAMH ON TB004=MH001 LEFT JOIN "
      "$$CMSMQ CMSMQ ON TA001=MQ001 LEFT JOIN $$COPMA COPMA ON TA004=MA001 LEFT JOIN $$ADMMF ADMMF ON "
      "RMATA.CREATOR=MF001 LEFT JOIN $$ADMMF A ON RMATA.TA016 = A.MF001 LEFT JOIN $$CMSMV CMSMV ON TA009=MV001 ");
}

void TfrmQxtr17::BuildDialect1() {
  SetSelectClause(
      "SELECT TA001,MQ002,TA002,TA003,TA004,MA002,TA025,TA034,TA010,TA017,TA009,MV002,TA005,TA006,TA007,TA013,TA008,"
      "TA014,TA031,TA030,TA015,TA016,TA011,TA029,TA020,TA028,TA026,TA027,TA021,TA022,TA023,TA024,");
  SetSelectClause(SelectPart + (ByCategory() ? kCategoryColumns : "TB003,TB004,TB005,TB006,TB007,TB008,TB009,TB010,TB012 "));
  SetFromClause("FROM $$RMATA RMATA,$$RMATB RMATB,$$RMAMH RMAMH,$$CMSMQ CMSMQ,$$COPMA COPMA,$$CMSMV CMSMV ");
}

void TfrmQxtr17::AddOptionConditions(std::string& where, const Variant& values) const {
  std::string condition;
  AddCondition(where, "TA001", VarToStr(values[1]));
  AddFieldCondition(where, "TA002", values[2], condition, DataKindText);
  AddFieldCondition(where, "TA003", values[3], condition, DataKindText);
  AddFieldCondition(where, "TA015", values[4], condition, DataKindText);
  AddFieldCondition(where, "TA009", values[5], condition, DataKindText);
  AddCondition(where, "TA031", VarToStr(values[6]));
  AddCondition(where, "TA030", VarToStr(values[7]));
  AddCondition(where, "TA019", VarToStr(values[8]));
}

void TfrmQxtr17::AddKeyConditions(std::string& where, const Variant& keys) const {
  const std::string type = VarToStr(keys[0]), number = VarToStr(keys[1]);
  if (!type.empty()) AddCondition(where, "TA001", QuotedKey(type));
  if (!number.empty()) AddCondition(where, "TA002", QuotedKey(number));
}

void TfrmQxtr17::BuildGrouping() {
  if (!ByCategory()) {
    SetGroupByClause("");
    return;
  }
  SetGroupByClause(std::string(kCategoryGrouping) + (SQLType == 1 ? "" : kUserColumnsGrouping));
  // By category a selected column that isn't summed must be grouped, and dialect 0 selects TA001
  // to TA040. The loop adds those the fixed list lacks: TA011 is found and passed over, TA012 is
  // appended.
  for (int n = 1; n <= 40; ++n)
    if (DbcsFind(GroupByPart, ColumnName(n)) == std::string::npos) SetGroupByClause(GroupByPart + "," + ColumnName(n));
}

void TfrmQxtr17::ComposeSQL(Variant& sql) {
  TfrmVROpt::ComposeSQL(sql);
  // What the inherited method composed is replaced. By item GROUP BY is left out, as those rows
  // aren't summed.
  sql = Variant(SelectPart + FromPart + JoinPart + WherePart + (ByCategory() ? GroupByPart : std::string()) +
                OrderByPart);
}

void TfrmQxtr17::PrepareFormat(IVRFormat& format) { TfrmVROpt::PrepareFormat(format); }

// TfrmBaseGene: lookups, the date picker and the phrase picker of the host.
#include "foundation/LibStrsDate.h"
#include "foundation/LibStrsText.h"
#include "platform/automation/Automation.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGene.h"

namespace {

// Sends lookup, date and phrase requests to the host's F2Window object and writes the answers into
// the form's controls. F2GetData packs a lookup into one array, with keys and condition in the
// database's character set, and converts the returned rows for display. F2LookupSelectPanel
// decides by the part of the panel that asked whether many rows go into the list or one row into
// an edit. Without a window or with an empty answer the controls keep their text; a panel or date
// reply of the wrong shape goes to the alert log.
constexpr const char* kLangPackage = "TfrmBaseGene";
constexpr const char* kAlertLogName = "BaseGene";

bool IsRowList(const Variant& rows) { return rows.IsArray() && rows.DimCount() == 1; }

// What a reply is, for the alert log.
std::string ReplyKind(const Variant& reply) {
  return reply.IsArray() ? "an array of " + std::to_string(reply.DimCount()) + " dimensions"
                         : "a value of type " + std::to_string(reply.VarType());
}

}  // namespace

void TfrmBaseGene::F2Lookup(Word, TControl* Control) {
  if (Control == nullptr) return;
  if (auto* windowed = dynamic_cast<TWinControl*>(Control); windowed != nullptr && windowed->CanFocus())
    windowed->SetFocus();
  if (Control == edPrintDate) {
    std::string picked;
    // PickDate copies the old text into its result before it asks, so a cancelled picker writes
    // the same text back.
    PickDate(edPrintDate->GetText(), picked);
    edPrintDate->SetText(picked);
  }
}

void TfrmBaseGene::F2GetData(const std::string& Table, const std::string& QueryId, Variant& Rows, bool MultiSelect,
                             const std::string& Condition, const Variant& Keys) {
  Rows = Variant();
  if (VarIsEmptyOrNull(F2Window)) return;
  Variant keys;
  QwConverter->UIToDB(Keys, keys);
  // Bounds 0 to 18 give 19 elements. A field's position is its only label, so 11 to 13 are filled
  // with empty texts rather than left out.
  Variant request = Variant::CreateArray({0, 18});
  request[0] = Variant(Table);
  request[1] = Variant(QueryId);
  request[2] = keys;
  request[3] = Variant(MultiSelect);
  request[4] = Variant(QwConverter->UIToDB(Condition));
  request[5] = Variant(CompanyId);
  request[6] = Variant(Database);
  request[7] = Variant(static_cast<std::int64_t>(Handle()));
  request[8] = Variant(1);
  request[9] = Variant(false);
  request[10] = Variant(ProductID);
  for (int i = 11; i <= 13; ++i) request[i] = Variant("");
  request[14] = Variant(WideToAnsi(BaseLimited));
  request[15] = Variant(LookupRight8);
  request[16] = Variant(LookupRight7);
  request[17] = Manager;
  request[18] = Variant(UserId);
  Rows = OleCall(F2Window, "F2GetData", {request});
  if (Converted) ConvertForDisplay(Rows, Rows);
}

void TfrmBaseGene::F2LookupSelectPanel(TControl* Control, const std::string& Table, bool AllColumns,
                                       const std::string& Condition, const Variant& Keys,
                                       const std::string& QueryCode) {
  // An edit or list inside a panel is owned by the panel, so the owner tells whether Control
  // belongs to one. For other controls the message appears and no request is sent.
  auto* panel = Control != nullptr ? dynamic_cast<TSelectPanel*>(Control->Owner()) : nullptr;
  if (panel == nullptr) {
    std::string text;
    GetLangMsg(kLangPackage, "sBBM", text, true, "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"_gb);
    ShowMessageDialog(text, mtError, {mbOK});
    return;
  }
  Variant rows;
  if (Control == panel->ListView()) {
    F2GetData(Table, QueryCode, rows, true, Condition, Keys);
    LookupPanelList(panel, rows, AllColumns);
  } else if (Control == panel->BeginEdit() || Control == panel->FinalEdit()) {
    F2GetData(Table, QueryCode, rows, false, Condition, Keys);
    LookupPanelEdit(panel, static_cast<TCustomEdit*>(Control), rows, AllColumns);
  }
}

void TfrmBaseGene::LookupPanelList(TSelectPanel* Panel, const Variant& Rows, bool AllColumns) {
  if (VarIsEmptyOrNull(Rows)) return;
  if (!IsRowList(Rows)) {
    WriteAlertLog(kAlertLogName, "F2LookupSelectPanel " + Panel->Name() + ": a reply of " + ReplyKind(Rows), "D");
    return;
  }
  for (int i = Rows.LowBound(); i <= Rows.HighBound(); ++i) {
    const Variant& row = Rows[i];
    // A row that is not a one-dimensional array is skipped alone; the rows after it are still
    // added.
    if (!row.IsArray() || row.DimCount() != 1) continue;
    if (Panel->UseDiscard)
      Panel->ListView()->AddRow({JoinRowColumns(row, AllColumns, Panel->Discard)});
    else
      Panel->ListView()->AddRow(RowCells(row, AllColumns));
  }
}

void TfrmBaseGene::LookupPanelEdit(TSelectPanel* Panel, TCustomEdit* Edit, const Variant& Rows, bool AllColumns) {
  if (VarIsEmptyOrNull(Rows)) return;
  if (!IsRowList(Rows)) {
    WriteAlertLog(kAlertLogName, "F2LookupSelectPanel " + Panel->Name() + ": a reply of " + ReplyKind(Rows), "D");
    return;
  }
  // An array without elements must stop here, since its first row is read next.
  if (Rows.HighBound() < Rows.LowBound()) return;
  const Variant& first = Rows[Rows.LowBound()];
  if (Panel->UseDiscard) return Edit->SetText(JoinRowColumns(first, AllColumns, Panel->Discard));
  std::vector<std::string> cells = RowCells(first, false);
  Edit->SetText(cells.empty() ? std::string() : cells.front());
}

void TfrmBaseGene::PickDate(const std::string& Text, std::string& Result) {
  Result = Text;
  if (VarIsEmptyOrNull(F2Window)) return;
  // The picker opens on the field's own date when the text is eight digits such as 20230707;
  // 2024/06/30 makes it open on today.
  std::string start = IsYMDText(Text) ? Text : DateToYMDStr(Date());
  Variant request = Variant::Of({Variant(DateFormatCode() > 3), Variant(start), Variant(Database)});
  std::string reply = Trim(VarToStr(OleCall(F2Window, "ShowInputDay", {request})));
  if (reply.empty()) return;
  if (!IsYMDText(reply)) {
    WriteAlertLog(kAlertLogName, "PickDate: the date picker answered " + QuotedStr(reply), "D");
    return;
  }
  // With / as the separator the reply 20240101 becomes 2024/01/01, or 113/01/01 when the date
  // format code is 4.
  Result = FormatDateByType(DateFormatCode(), DateSeparator(), YMDStrToDate(reply));
}

void TfrmBaseGene::PickPhrase(TControl* Control) {
  if (VarIsEmptyOrNull(F2Window) || Control == nullptr) return;
  Variant phrase = OleCall(F2Window, "GetPhrase",
                           {Variant(UserId), Variant(Database), Variant(static_cast<std::int64_t>(Handle()))});
  if (Converted) ConvertForDisplay(phrase, phrase);
  std::string text = CellText(phrase);
  // An empty phrase keeps the text that is already in the control.
  if (!text.empty()) Control->SetText(text);
}

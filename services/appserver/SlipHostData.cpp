// The providers of the server: rows of a statement as a data packet.
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/text/Dbcs.h"
#include "services/appserver/SlipHost.h"
#include "services/sqlite/SqliteDb.h"

namespace {

bool IsReportProvider(std::string_view provider) {
  for (const char* name : {"Provider1", "Provider2", "pvdTemp"})
    if (DbcsSameText(provider, name)) return true;
  return false;
}

bool IsSchemeProvider(std::string_view provider) { return DbcsSameText(provider, "pvdConSave"); }

// The declared type decides; an expression takes the kind of its values (Float
// when any is a Double).
TFieldType FieldTypeOf(const std::string& declType, const std::vector<std::vector<Variant>>& rows, int column) {
  std::string decl = DbcsUpper(declType);
  if (decl.find("INT") != std::string::npos) return ftInteger;
  if (decl.find("NUM") != std::string::npos || decl.find("REAL") != std::string::npos ||
      decl.find("DEC") != std::string::npos || decl.find("FLOA") != std::string::npos)
    return ftFloat;
  if (decl == "TEXT") return ftMemo;
  if (!decl.empty()) return ftString;
  TFieldType type = ftUnknown;
  for (const auto& row : rows) {
    const Variant& v = row[static_cast<std::size_t>(column)];
    if (v.IsNull()) continue;
    if (!v.IsNumeric()) return ftString;
    if (v.VarType() == varDouble) type = ftFloat;
    else if (type == ftUnknown) type = ftInteger;
  }
  return type == ftUnknown ? ftString : type;
}

// Values follow their field's type: numbers of a float field are Doubles, an
// integer of a text field is its text.
Variant AsFieldValue(const Variant& v, TFieldType type) {
  if (v.IsNull()) return v;
  if (type == ftFloat && v.IsNumeric()) return Variant(v.AsDouble());
  if ((type == ftString || type == ftMemo) && v.IsNumeric()) return Variant(VarToStr(v));
  return v;
}

void BindParams(TSqliteStmt& stmt, const Variant& params) {
  if (params.IsEmpty() || params.IsNull()) return;
  if (!params.IsArray()) throw EDatabaseError("Provider parameters must be an array of [name, value] pairs");
  for (int i = params.LowBound(); i <= params.HighBound(); ++i) {
    const Variant& pair = params[i];
    if (!pair.IsArray() || pair.HighBound() - pair.LowBound() < 1)
      throw EDatabaseError("Provider parameters must be an array of [name, value] pairs");
    std::string name = VarToStr(pair[pair.LowBound()]);
    if (!stmt.BindByName(name, pair[pair.LowBound() + 1])) throw EDatabaseError("Unknown parameter " + name);
  }
}

Variant Packet(TSqliteStmt& stmt) {
  std::vector<std::vector<Variant>> rows;
  while (stmt.Step()) rows.push_back(stmt.Row());
  TDataPacketBuilder packet;
  std::vector<TFieldType> types;
  for (int c = 0; c < stmt.ColumnCount(); ++c) {
    types.push_back(FieldTypeOf(stmt.ColumnDeclType(c), rows, c));
    packet.AddField(stmt.ColumnName(c), types.back());
  }
  for (auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = AsFieldValue(row[c], types[c]);
    packet.AddRow(std::move(row));
  }
  return packet.Build();
}

}  // namespace

std::string& TSlipHost::ProviderSql(std::string_view provider) {
  return providerSql_[DbcsUpper(provider)];
}

Variant TSlipHost::SchemeRecords() {
  TSqliteStmt stmt = db_->Prepare(
      "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM GENES "
      "WHERE CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION");
  std::vector<Variant> keys = {schemeUser_, schemeProgram_};
  stmt.BindAll(keys);
  return Packet(stmt);
}

Variant TSlipHost::GetRecords(std::string_view provider, std::string_view commandText, const Variant& params) {
  RequireLogin();
  if (!commandText.empty()) Trace("GetRecords", provider, commandText);
  if (IsSchemeProvider(provider)) {
    if (!commandText.empty()) throw EDatabaseError("pvdConSave takes no command text");
    return SchemeRecords();
  }
  if (!IsReportProvider(provider)) throw EDatabaseError("Unknown provider " + std::string(provider));
  std::string sql = commandText.empty() ? ProviderSql(provider) : std::string(commandText);
  if (sql.empty()) throw EDatabaseError(std::string(provider) + ": no SQL to run");
  TSqliteStmt stmt = PrepareClientSql(sql);
  if (!stmt.ReturnsRows() || !stmt.ReadOnly())
    throw EDatabaseError(std::string(provider) + ": the SQL text is not a query");
  BindParams(stmt, params);
  return Packet(stmt);
}

Variant TSlipHost::DataRequest(std::string_view provider, const Variant& data) {
  RequireLogin();
  std::string sql = DbText(data);
  Trace("DataRequest", provider, sql);
  if (!IsReportProvider(provider)) throw EDatabaseError(std::string(provider) + " takes no data request");
  ProviderSql(provider) = sql;
  return Variant();
}

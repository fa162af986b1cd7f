#include "services/joindesigner/JoinDesigner.h"

#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sqlbuilder/VRSQLBuilder.h"

namespace {

std::string Identifier(const std::string& text, bool qualified) {
  const std::string trimmed = Trim(text);
  if (!IsSqlIdentifier(trimmed, qualified)) throw EConvertError("'" + text + "' is not a plain name");
  return trimmed;
}

}  // namespace

std::string RelationProbeSQL(const TVRSQLBuilder& builder, const TVRRelationTable& table) {
  const std::string alias = table.Alias();
  std::string mainAlias, on;
  for (int i = 0; i < table.Links()->Count(); ++i) {
    const std::string link = table.Links()->Strings(i);
    const std::size_t eq = link.find('=');
    if (eq == std::string::npos) throw EConvertError("The column pair '" + link + "' has no '='");
    const std::string main = Identifier(link.substr(0, eq), true);
    if (const std::size_t dot = main.find('.'); dot != std::string::npos && mainAlias.empty())
      mainAlias = main.substr(0, dot);
    on += (on.empty() ? "" : " AND ") + alias + "." + Identifier(link.substr(eq + 1), false) + "=" + main;
  }
  if (on.empty()) throw EConvertError("The table " + table.TableName() + " has no column pair");
  std::string columns;
  for (int f = 0; const TVRFieldProp* field = builder.GetFieldProp(table.Index(), f); ++f)
    columns += (columns.empty() ? "" : ",") + field->GetAsField(alias, false);
  if (columns.empty()) columns = alias + ".*";
  const std::string from = Identifier(builder.MainTable(), false) + (mainAlias.empty() ? "" : " " + mainAlias);
  return "SELECT " + columns + " FROM " + from + " LEFT JOIN " + Identifier(table.TableName(), false) + " " +
         alias + " ON " + on + " WHERE 1=0";
}

extern "C" __attribute__((visibility("default"))) void GetSQLFixed(TComponent*, TVRSQLBuilder* builder,
                                                                     TClientDataSet* data) {
  if (builder == nullptr || data == nullptr) return;
  for (int t = 0; TVRRelationTable* table = builder->GetRelationTable(t); ++t) {
    bool runs = true;
    try {
      data->Close();
      data->SetCommandText(RelationProbeSQL(*builder, *table));
      data->Open();
    } catch (const Exception&) {
      runs = false;
    }
    data->Close();
    table->SetActive(runs);
  }
}

/*
 * Holds the fixed catalogue of SQL the host can run and turns the rows into Variants. RunHostQuery
 * finds an entry by kind, table and code, builds a parameter list that matches its placeholders,
 * and runs it; the two converters then shape the result for automation callers. The same table and
 * code may stand under both kinds with different SQL, so the kind is part of the identity.
 */
#include "services/host/HostQueries.h"

#include "platform/automation/Automation.h"
#include "platform/text/Dbcs.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// The SQL must contain exactly Keys placeholders, plus two when Condition is set, in the order key
// parameters first, then condition.
struct TQueryDef {
  TQueryKind Kind;
  const char* Table;
  const char* Code;
  int Keys;        // parameters bound from the keys, in order
  bool Condition;  // two more parameters: the start of the code column
  const char* Sql;
};

// "PREFIX(col)" below is substr(col, 1, length(?)) = ?, an exact prefix test.
const TQueryDef kQueries[] = {
    {TQueryKind::Validator, "ADMMB", "01", 1, false,
     "SELECT MB002, MB001, MB003, MB004, MB005, MB006, MB007, MB008 FROM ADMMB WHERE MB001 = ?"},
    {TQueryKind::Validator, "CMSML", "01", 1, false,
     "SELECT ML001, ML002, ML003, ML004, ML005, ML006, ML007, ML008 FROM CMSML WHERE ML001 = ?"},
    {TQueryKind::Validator, "CMSMT", "01", 1, false,
     "SELECT MT002, MT003, MT004, MT005, MT006, MT007, MT008, MT009, MT010, MT011, MT012, MT013, MT014 FROM CMSMT "
     "WHERE MT001 = ?"},
    {TQueryKind::Validator, "CMSMS", "01", 2, false,
     "SELECT MS002, MS004, MS005, MS006, MS003 FROM CMSMS WHERE MS001 = ? AND MS002 = ?"},
    {TQueryKind::Validator, "CMSMQ", "38", 2, false,
     "SELECT MQ002, MQ004, MQ005, MQ006, MQ007, MQ008, MQ009, MQ010, MQ011, MQ012, MQ013, MQ014, MQ015 FROM CMSMQ "
     "WHERE MQ001 = ? AND MQ003 = ?"},
    {TQueryKind::Validator, "CMSMQ", "08", 1, false,
     "SELECT MQ002, MQ004, MQ005, MQ006, MQ007, MQ008, MQ009, MQ010, MQ011, MQ012, MQ013, MQ014, MQ015 FROM CMSMQ "
     "WHERE MQ001 = ?"},
    {TQueryKind::Validator, "GENES", "01", 3, false,
     "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE FROM GENES WHERE NCONDITION = ? AND CREATOR = ? AND "
     "PROGRAMME = ?"},
    {TQueryKind::Validator, "WARRANT", "01", 1, false,
     "SELECT NT002, NT006, NT003 FROM WARRANT WHERE NT001 = ? ORDER BY NT002"},
    {TQueryKind::Validator, "WARRANT", "03", 2, false,
     "SELECT NT002, NT003 FROM WARRANT WHERE NT001 = ? AND NT002 = ?"},
    {TQueryKind::Lookup, "CMSMQ", "06", 1, true,
     "SELECT MQ001, MQ002, MQ003 FROM CMSMQ WHERE MQ003 = ? AND substr(MQ001, 1, length(?)) = ? ORDER BY MQ001"},
    {TQueryKind::Lookup, "CMSMS", "01", 1, true,
     "SELECT MS002, MS003, MS004, MS005, MS006 FROM CMSMS WHERE MS001 = ? AND substr(MS002, 1, length(?)) = ? "
     "ORDER BY MS002"},
    {TQueryKind::Lookup, "RMATA", "60", 1, true,
     "SELECT TA002, TA003, TA004, MA002, TA010 FROM RMATA LEFT JOIN COPMA ON TA004 = MA001 WHERE TA001 = ? AND "
     "substr(TA002, 1, length(?)) = ? ORDER BY TA002"},
    {TQueryKind::Lookup, "CMSMK", "01", 2, true,
     "SELECT MK003, MV002, MV003, MV004 FROM CMSMK JOIN CMSMV ON MK003 = MV001 WHERE MK001 = ? AND MK002 = ? AND "
     "substr(MK003, 1, length(?)) = ? ORDER BY MK003"},
};

// The table name goes through DbcsSameText, the code must match exactly. The pointer leads into
// the static catalogue and stays valid.
const TQueryDef* Find(TQueryKind kind, std::string_view table, std::string_view code) {
  for (const TQueryDef& q : kQueries)
    if (q.Kind == kind && DbcsSameText(table, q.Table) && code == q.Code) return &q;
  return nullptr;
}

std::string Key(const Variant& keys, int i) {
  // A single value in place of an array serves as the first key; the keys after it are ''.
  if (!keys.IsArray()) return i == 0 ? DbText(keys) : std::string();
  int at = keys.LowBound() + i;
  // Positions past the end and nested arrays also give ''.
  return at <= keys.HighBound() && !keys[at].IsArray() ? DbText(keys[at]) : std::string();
}

}  // namespace

bool HostQueryExists(TQueryKind kind, std::string_view table, std::string_view code) {
  return Find(kind, table, code) != nullptr;
}

THostRows RunHostQuery(TSqliteDb& db, TQueryKind kind, std::string_view table, std::string_view code,
                       const Variant& keys, std::string_view condition) {
  const TQueryDef* q = Find(kind, table, code);
  if (!q) throw EOleError("Unknown query " + std::string(table) + " " + std::string(code));
  std::vector<Variant> params;
  // One parameter per expected key, whatever the caller sent: surplus keys are ignored and absent
  // ones are bound as ''.
  for (int i = 0; i < q->Keys; ++i) params.emplace_back(Key(keys, i));
  // Bound twice, once for length(?) and once for the comparison. "E1" tests substr(MQ001, 1, 2) =
  // 'E1' and finds E101; an empty condition compares '' with '' and so accepts every code that is
  // not null.
  if (q->Condition) params.insert(params.end(), 2, Variant(std::string(condition)));
  return db.Query(q->Sql, params);
}

Variant RowToVariant(const std::vector<Variant>& row) {
  Variant v = Variant::CreateArray({0, static_cast<int>(row.size()) - 1});
  // Database nulls become '', so callers can read any column as text.
  for (std::size_t c = 0; c < row.size(); ++c) v[static_cast<int>(c)] = row[c].IsNull() ? Variant("") : row[c];
  return v;
}

Variant RowsToVariant(const THostRows& rows) {
  // No rows give the bounds 0 to -1, an empty array over which a loop from low to high does
  // nothing.
  Variant v = Variant::CreateArray({0, static_cast<int>(rows.size()) - 1});
  for (std::size_t r = 0; r < rows.size(); ++r) v[static_cast<int>(r)] = RowToVariant(rows[r]);
  return v;
}

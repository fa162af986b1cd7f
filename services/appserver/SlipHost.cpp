/*
 * Answers one client's calls with SQL on a single connection. The constructor checks the
 * configuration, opens the file and sets up the guard; Connect then fills login_, and the calls
 * that serve data raise through RequireLogin until it has. SQL that the server words itself goes
 * straight to db_ with bound values, while SQL from the client, whole in RunFreeSQL or as a
 * condition in UpdatePrintCount, goes through PrepareClientSql inside guard_->Run. Expected
 * refusals come back as a text or a negative number; malformed calls raise an Exception.
 */
#include "services/appserver/SlipHost.h"

#include <algorithm>
#include <cstdlib>

#include "platform/automation/Transport.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "services/appserver/Args.h"
#include "services/appserver/SqlTrace.h"
#include "services/sqlite/JoinScope.h"
#include "services/sqlite/OuterJoinMarks.h"
#include "services/sqlite/SqlGuard.h"
#include "services/sqlite/SqlText.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// Both limits count bytes, not characters: ten characters of two bytes each already fill a name.
constexpr std::size_t kSchemeNameBytes = 20;  // GENES.NCONDITION
constexpr std::size_t kFormatNameBytes = 20;  // WARRANT.NT002
constexpr const char* kNoRights = "NNNNNNNN";

// Makes every value a text Variant. A statement that has to bind a number, such as the size in
// RunInsUpdSQL, builds its vector of Variants itself.
std::vector<Variant> Params(std::initializer_list<std::string> values) {
  return std::vector<Variant>(values.begin(), values.end());
}

// Compares the whole text, so "01" or " 1" raises instead of being read as a number.
int ParseSqlType(std::string_view text) {
  if (text == "0") return 0;
  if (text == "1") return 1;
  throw Exception("the SQL dialect must be 0 or 1, not \"" + std::string(text) + "\"");
}

// The result points into `list` and is good only while that vector stays unchanged; null means the
// column is not listed.
const TPrintCountColumn* FindPrintCount(const std::vector<TPrintCountColumn>& list, std::string_view table,
                                        std::string_view column) {
  for (const TPrintCountColumn& c : list)
    if (DbcsSameText(c.Table, table) && DbcsSameText(c.Column, column)) return &c;
  return nullptr;
}

}  // namespace

std::vector<TPrintCountColumn> ParsePrintCountColumns(std::string_view text) {
  std::vector<TPrintCountColumn> list;
  // For "A.B,C.D" the first round takes bytes 0 to 2 and moves `at` to 4, the second ends at 7 and
  // moves it to 8, past the size of 7. The `<=` gives an empty text, or the end of "A.B,", one
  // more round with an empty item, so a stray comma reaches the check below instead of being
  // dropped.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find(',', at), text.size());
    std::string_view item = text.substr(at, end - at);
    std::size_t dot = item.find('.');
    // Without a dot both names stay empty and the check below has to refuse them. Only the first
    // dot splits: "A.B.C" gives the column "B.C".
    TPrintCountColumn c;
    if (dot != std::string_view::npos) c = {std::string(item.substr(0, dot)), std::string(item.substr(dot + 1))};
    if (!IsPlainIdentifier(c.Table) || !IsPlainIdentifier(c.Column))
      throw Exception("a print-count column is written TABLE.COLUMN, not \"" + std::string(item) + "\"");
    list.push_back(std::move(c));
    at = end + 1;
  }
  return list;
}

// The dialect, trace and print-count variables count as unset when they are empty. The database
// and prefix are taken even when empty; a missing file name is left for the TSlipHost constructor
// to refuse.
TSlipHostConfig SlipHostConfigFromEnvironment() {
  TSlipHostConfig config;
  if (const char* db = std::getenv("QX_APPSERVER_DB")) config.DatabaseFile = db;
  if (const char* prefix = std::getenv("QX_APPSERVER_PREFIX")) config.TablePrefix = prefix;
  if (const char* type = std::getenv("QX_APPSERVER_SQLTYPE"); type && *type) {
    try {
      config.SqlType = ParseSqlType(type);
    } catch (const Exception& e) {
      // Raised again with the variable's name in front, since the parser's own message does not
      // tell where the bad text was set.
      throw Exception("QX_APPSERVER_SQLTYPE: " + e.Message());
    }
  }
  if (const char* trace = std::getenv("QX_APPSERVER_TRACE"); trace && *trace)
    config.Trace = std::make_shared<TSqlTrace>(trace);
  if (const char* counts = std::getenv("QX_APPSERVER_PRINTCOUNTS"); counts && *counts) {
    try {
      // The parsed list replaces the default columns and does not add to them, so a default that
      // is still wanted must be listed too.
      config.PrintCounts = ParsePrintCountColumns(counts);
    } catch (const Exception& e) {
      throw Exception("QX_APPSERVER_PRINTCOUNTS: " + e.Message());
    }
  }
  return config;
}

TSlipHost::TSlipHost(TSlipHostConfig config) : config_(std::move(config)) {
  // `config` has been moved from by now; read config_ from here on.
  if (config_.DatabaseFile.empty()) throw Exception("SlipHost: no database file is configured (QX_APPSERVER_DB)");
  // Repeats the check of ParseSqlType because a configuration can also be filled in directly,
  // without the environment.
  if (config_.SqlType != 0 && config_.SqlType != 1)
    throw Exception("SlipHost: the SQL dialect must be 0 or 1, not " + std::to_string(config_.SqlType));
  db_ = std::make_unique<TSqliteDb>(config_.DatabaseFile);
  db_->Query("SELECT 1 FROM ADMMF LIMIT 1");  // not a database, or not the company's: fail now
  UseWriteAheadLog();
  guard_ = std::make_unique<TSqlGuard>(*db_, config_.StatementMs, CallAbandoned);
}

// Defaulted here and not in the header, where TSqliteDb and TSqlGuard are only declared:
// unique_ptr needs the complete types to delete them. Members go in reverse order, so guard_ ends
// before the db_ it works on.
TSlipHost::~TSlipHost() = default;

// Every print is followed by one short write per document. With a write-ahead log and
// full syncing a commit costs one sync of the log instead of the several a rollback
// journal takes, and each commit is still on disk when the call returns. The mode stays
// with the file; the last connection to close folds the log back into it.
void TSlipHost::UseWriteAheadLog() {
  try {
    db_->Query("PRAGMA journal_mode = WAL");
  } catch (const EDBEngineError&) {
    // Another connection is mid-write while the mode would change: keep the journal.
  }
  db_->ExecScript("PRAGMA synchronous = FULL");
  // A short log is folded back often and then written over from its start: syncing a
  // write into a file's existing length costs about half of syncing one that grows it.
  db_->Query("PRAGMA wal_autocheckpoint = 100");
}

// ---- login and rights

void TSlipHost::Connect(const Variant& login) {
  // Filled as a local and copied to login_ only after both lookups succeed, so a Connect that
  // raises leaves an earlier login in force.
  TSlipHostLogin l;
  l.ProgramId = DbcsUpper(ArgText(login, 0, "Connect"));
  l.UserId = ArgText(login, 1, "Connect");
  l.CompanyId = ArgText(login, 2, "Connect");
  // Only recorded with the login: the file that is open comes from the configuration, whatever the
  // client names here.
  l.Database = ArgText(login, 3, "Connect");
  l.MainTable = ArgText(login, 4, "Connect");
  std::vector<Variant> user = {l.UserId};
  auto users = db_->Query("SELECT MF004, MF005 FROM ADMMF WHERE MF001 = ?", user);
  if (users.empty()) throw Exception("Connect: unknown user " + l.UserId);
  std::vector<Variant> company = {l.CompanyId};
  if (db_->Query("SELECT 1 FROM CMSML WHERE ML001 = ?", company).empty())
    throw Exception("Connect: unknown company " + l.CompanyId);
  l.UserGroup = VarToStr(users[0][0]);
  // Anything but exactly "Y", an empty value included, means no row rights.
  l.RowRights = VarToStr(users[0][1]) == "Y";
  login_ = l;
  connected_ = true;
  // The scheme key starts as the login's own user and program; LoadTable can change it later.
  schemeUser_ = l.UserId;
  schemeProgram_ = l.ProgramId;
}

const TSlipHostLogin& TSlipHost::Login() const {
  RequireLogin();
  return login_;
}

void TSlipHost::RequireLogin() const {
  if (!connected_) throw Exception("SlipHost: not logged in (call Connect first)");
}

// [0] rights condition, [1] "program,main table,company,rights,group", [2] company,
// [3] user group, [4] row rights "Y"/"N", [5] [count, "TABLE condition", ...].
Variant TSlipHost::PowerData() {
  RequireLogin();
  auto rights = db_->Query("SELECT RT003, RT004 FROM ADMRT WHERE RT001 = ? AND RT002 = ?",
                           Params({login_.UserId, login_.ProgramId}));
  // A user without a row for this program gets the string of eight N and an empty condition, not
  // an error.
  std::string rightsString = rights.empty() ? kNoRights : VarToStr(rights[0][0]);
  std::string condition = rights.empty() ? "" : VarToStr(rights[0][1]);
  auto rows = db_->Query("SELECT RW002 || ' ' || RW003 FROM ADMRW WHERE RW001 = ? ORDER BY RW002",
                         Params({login_.UserId}));
  // Element 0 holds the count and the rows follow from 1, so two rows need bounds 0 to 2, and no
  // rows still give the one-element array [0].
  Variant tables = Variant::CreateArray({0, static_cast<int>(rows.size())});
  tables[0] = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) tables[static_cast<int>(i) + 1] = rows[i][0];
  std::string fields = login_.ProgramId + "," + login_.MainTable + "," + login_.CompanyId + "," + rightsString +
                       "," + login_.UserGroup;
  return Variant::Of({condition, fields, login_.CompanyId, login_.UserGroup, login_.RowRights ? "Y" : "N", tables});
}

// ---- condition schemes

// Every client reads and changes only the schemes of the user it logged in as.
std::string TSlipHost::SchemeUserFault(std::string_view method, std::string_view user) const {
  // A missing login raises even here, while a foreign user is returned as text: the scheme methods
  // hand that text to the client as their result, and LoadTable turns it into an Exception.
  RequireLogin();
  // An exact comparison: an id that differs only in case counts as another user.
  if (user == login_.UserId) return {};
  return std::string(method) + ": the schemes of user \"" + std::string(user) + "\" belong to another login";
}

void TSlipHost::LoadTable(const Variant& keys) {
  std::string user = ArgText(keys, 0, "LoadTable");
  std::string fault = SchemeUserFault("LoadTable", user);
  if (!fault.empty()) throw Exception(fault);
  schemeUser_ = user;
  schemeProgram_ = ArgText(keys, 1, "LoadTable");
}

std::string TSlipHost::InsertConTable(const Variant& scheme) {
  RequireLogin();
  const char* m = "InsertConTable";
  std::string name = ArgText(scheme, 0, m), user = ArgText(scheme, 1, m), date = ArgText(scheme, 2, m),
              program = ArgText(scheme, 3, m), fields = ArgText(scheme, 4, m), values = ArgText(scheme, 5, m);
  bool replace = DbFlag(ArgValue(scheme, 6, m));
  if (std::string fault = SchemeUserFault(m, user); !fault.empty()) return fault;
  if (Trim(name).empty()) return "方案名不可空白!"_gb;
  if (name.size() > kSchemeNameBytes) return "方案名长度不可大于20!"_gb;
  // The lookup and the write share one transaction, so what the lookup found still holds when the
  // row is written.
  TSqliteTransaction transaction(*db_);
  bool exists = !db_->Query("SELECT 1 FROM GENES WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                            Params({name, user, program}))
                     .empty();
  if (exists && !replace) return "此方案名称已经存在！"_gb;
  // OR REPLACE removes an old row only where a uniqueness constraint of GENES is hit, and it
  // writes a whole new row: columns not listed here do not keep their old values.
  db_->Execute("INSERT OR REPLACE INTO GENES (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               Params({name, user, program, fields, values, date}));
  transaction.Commit();
  return "";
}

std::string TSlipHost::DeleteConTable(const Variant& keys) {
  if (std::string fault = SchemeUserFault("DeleteConTable", ArgText(keys, 1, "DeleteConTable")); !fault.empty())
    return fault;
  int n = db_->Execute("DELETE FROM GENES WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
                       Params({ArgText(keys, 0, "DeleteConTable"), ArgText(keys, 1, "DeleteConTable"),
                               ArgText(keys, 2, "DeleteConTable")}));
  return n > 0 ? "" : "此方案不存在!"_gb;
}

std::string TSlipHost::ChangeConName(const Variant& oldKeys, const Variant& newKeys) {
  RequireLogin();
  const char* m = "ChangeConName";
  std::string name = ArgText(newKeys, 0, m);
  // Both keys are checked, so a scheme can neither be taken from another user nor be handed to
  // one.
  for (const Variant* keys : {&oldKeys, &newKeys})
    if (std::string fault = SchemeUserFault(m, ArgText(*keys, 1, m)); !fault.empty()) return fault;
  if (ArgText(oldKeys, 2, m) != ArgText(newKeys, 2, m)) return std::string(m) + ": a scheme keeps its program";
  if (Trim(name).empty()) return "方案名不可空白!"_gb;
  if (name.size() > kSchemeNameBytes) return "方案名长度不可大于20!"_gb;
  TSqliteTransaction transaction(*db_);
  auto newKey = Params({name, ArgText(newKeys, 1, m), ArgText(newKeys, 2, m)});
  // Renaming a scheme to the name it already has ends here too, because the lookup finds the
  // scheme itself.
  if (!db_->Query("SELECT 1 FROM GENES WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?", newKey).empty())
    return "此方案名称已经存在！"_gb;
  int n = db_->Execute(
      "UPDATE GENES SET NCONDITION = ?, CREATOR = ?, PROGRAMME = ? WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?",
      Params({name, ArgText(newKeys, 1, m), ArgText(newKeys, 2, m), ArgText(oldKeys, 0, m), ArgText(oldKeys, 1, m),
              ArgText(oldKeys, 2, m)}));
  if (n == 0) return "此方案不存在!"_gb;
  transaction.Commit();
  return "";
}

// ---- print formats

int TSlipHost::RunDeleteSQL(const Variant& keys) {
  RequireLogin();
  return db_->Execute("DELETE FROM WARRANT WHERE NT001 = ? AND NT002 = ?",
                      Params({ArgText(keys, 0, "RunDeleteSQL"), ArgText(keys, 1, "RunDeleteSQL")}));
}

int TSlipHost::GetBlobField(const Variant& keys, Variant& data) {
  RequireLogin();
  auto rows = db_->Query("SELECT NT003, NT004 FROM WARRANT WHERE NT001 = ? AND NT002 = ?",
                         Params({ArgText(keys, 0, "GetBlobField"), ArgText(keys, 1, "GetBlobField")}));
  // `data` is left as the caller passed it when there is no such format.
  if (rows.empty()) return 0;
  data = Variant::Of({VarToStr(rows[0][0]), VarToStr(rows[0][1])});
  return 1;
}

// False for a format that does not exist as well as for one at another version, so an overwrite
// answers -1 in both cases.
bool TSlipHost::FormatVersionIs(const std::string& classKey, const std::string& name, const std::string& version) {
  return !db_->Query("SELECT 1 FROM WARRANT WHERE NT001 = ? AND NT002 = ? AND NT003 = ?",
                     Params({classKey, name, version}))
              .empty();
}

int TSlipHost::RunInsUpdSQL(bool overwrite, const Variant& lines, const Variant& params, const Variant& sizeKB) {
  RequireLogin();
  const char* m = "RunInsUpdSQL";
  std::string text;
  // Counts from 0 because ArgText adds the low bound itself. If `lines` is not an array the loop
  // never runs and the text is empty.
  for (int i = 0; lines.IsArray() && i <= lines.HighBound() - lines.LowBound(); ++i)
    text += ArgText(lines, i, m) + "\r\n";
  std::string company = ArgText(params, 0, m), user = ArgText(params, 1, m), conditions = ArgText(params, 6, m);
  // Without a numeric size from the client it is worked out in whole KB, rounded down: 1500 bytes
  // give 1 and 1000 give 0.
  int size = sizeKB.IsNumeric() ? sizeKB.AsInteger() : static_cast<int>(text.size() / 1024);
  std::string today = FormatDateTime("yyyymmdd", Date());
  TSqliteTransaction transaction(*db_);
  if (overwrite) {
    // The two modes lay out `params` differently: an overwrite has the version at 3, the class at
    // 4 and the name at 5, an insert the group at 2, the class at 3 and the name at 4. Company,
    // user and conditions stay at 0, 1 and 6.
    std::string version = ArgText(params, 3, m), classKey = ArgText(params, 4, m), name = ArgText(params, 5, m);
    // Checked inside the transaction, so the version cannot move between this test and the UPDATE.
    // The UPDATE leaves NT003 alone; only RunUpdFlagSQL moves it.
    if (!FormatVersionIs(classKey, name, version)) return -1;
    db_->Execute("UPDATE WARRANT SET NT004 = ?, NT005 = ?, NT006 = ?, MODIFIER = ?, MODI_DATE = ? "
                 "WHERE NT001 = ? AND NT002 = ?",
                 std::vector<Variant>{text, size, conditions, user, today, classKey, name});
  } else {
    std::string group = ArgText(params, 2, m), classKey = ArgText(params, 3, m), name = ArgText(params, 4, m);
    // "<New>" is refused as a format name with the same code as a name that is too long.
    if (name.size() > kFormatNameBytes || DbcsSameText(Trim(name), "<New>")) return -2;
    if (!db_->Query("SELECT 1 FROM WARRANT WHERE NT001 = ? AND NT002 = ?", Params({classKey, name})).empty())
      return -1;
    db_->Execute("INSERT INTO WARRANT (NT001, NT002, NT003, NT004, NT005, NT006, COMPANY, CREATOR, USR_GROUP, "
                 "CREATE_DATE) VALUES (?, ?, '1', ?, ?, ?, ?, ?, ?, ?)",
                 std::vector<Variant>{classKey, name, text, size, conditions, company, user, group, today});
  }
  transaction.Commit();
  return 1;
}

int TSlipHost::RunUpdFlagSQL(const Variant& params) {
  RequireLogin();
  const char* m = "RunUpdFlagSQL";
  const Variant& current = ArgValue(params, 0, m);
  // Versions run from 1 to 999 and then start again: empty or null gives 1, 5 gives 6, 998 gives
  // 999 and 999 gives 1.
  int next = (current.IsEmpty() || current.IsNull() ? 0 : current.AsInteger()) % 999 + 1;
  // The version as read is part of the WHERE clause, so test and change are one statement. Of two
  // clients that read the same version, the second matches no row and gets -1.
  int n = db_->Execute("UPDATE WARRANT SET NT003 = ? WHERE NT001 = ? AND NT002 = ? AND NT003 = ?",
                       Params({std::to_string(next), ArgText(params, 2, m), ArgText(params, 3, m),
                               ArgText(params, 1, m)}));
  return n > 0 ? 1 : -1;
}

// ---- documents and free SQL

int TSlipHost::UpdatePrintCount(const Variant& params) {
  RequireLogin();
  const char* m = "UpdatePrintCount";
  std::string table = ArgText(params, 0, m), column = ArgText(params, 1, m), condition = ArgText(params, 2, m);
  // Written before the checks, so refused calls are traced as well.
  Trace(m, table + "." + column, condition);
  // `bare` serves the checks and the scope; the statement keeps `table` with its "$$", which
  // PrepareClientSql resolves.
  std::string bare = StartsText("$$", table) ? table.substr(2) : table;
  // Names cannot be bound as parameters and go into the SQL as text, so they must be plain
  // identifiers.
  if (!IsPlainIdentifier(bare) || !IsPlainIdentifier(column))
    throw Exception("UpdatePrintCount: invalid table or column name");
  if (!FindPrintCount(config_.PrintCounts, bare, column))
    throw Exception("UpdatePrintCount: " + bare + "." + column + " is not a print-count column of this server");
  if (Trim(condition).empty()) throw Exception("UpdatePrintCount: a condition is required");
  // A null count is taken as 0 and becomes 1; a count stored as the text '7' becomes 8.
  std::string sql = "UPDATE " + table + " SET " + column + " = COALESCE(CAST(" + column + " AS INTEGER), 0) + 1 WHERE " +
                    condition;
  // The condition is client text inside the statement, so the scope passed to the guard names the
  // one table and column this call is for.
  const TSqlScope scope{TSqlAccess::OneColumn, bare, column};
  return guard_->Run([&] {
    PrepareClientSql(sql, scope).Run();
    return db_->Changes();
  });
}

int TSlipHost::RunFreeSQL(const Variant& sql) {
  RequireLogin();
  std::string text = DbText(sql);
  Trace("RunFreeSQL", "", text);
  // Preparing happens inside Run as well, so the guard covers the statement from its parsing to
  // its last row.
  return guard_->Run([&] {
    TSqliteStmt stmt = PrepareClientSql(text, TSqlScope{TSqlAccess::ReadWrite, {}, {}});
    if (!stmt.ReturnsRows()) {
      stmt.Run();
      return db_->Changes();
    }
    // SQLite does not know the size of a result beforehand; the query must be stepped to its end
    // to count it, and the rows are dropped.
    int rows = 0;
    while (stmt.Step()) ++rows;
    return rows;
  });
}

void TSlipHost::Trace(std::string_view method, std::string_view provider, std::string_view text) {
  if (config_.Trace) config_.Trace->Write(method, provider, text);
}

TSqliteStmt TSlipHost::PrepareClientSql(std::string_view sql, const TSqlScope& scope) {
  auto hasColumn = [this](std::string_view t, std::string_view c) { return HasColumn(t, c); };
  // The prefix comes first so that the two rewriting steps, which look columns up by table name,
  // no longer meet "$$".
  std::string text = ResolveTablePrefix(sql, config_.TablePrefix);
  if (config_.SqlType == 1) text = RewriteOuterJoinMarks(text, hasColumn);
  text = QualifyJoinColumns(text, hasColumn);
  std::string_view tail;
  TSqliteStmt stmt = guard_->Prepare(text, scope, &tail);
  // Prepare compiles the first statement and leaves the rest in `tail`. For "SELECT 1; SELECT 2"
  // the call raises here, before either has run.
  if (!db_->HoldsNoStatement(tail)) throw Exception("SlipHost: the SQL text must hold one statement only");
  return stmt;
}

// Column names are upper-cased on both sides, but `table` is matched in the cache exactly as
// given.
bool TSlipHost::HasColumn(std::string_view table, std::string_view column) {
  auto it = columns_.find(table);
  if (it == columns_.end()) {
    std::set<std::string> names;
    std::vector<Variant> key = {std::string(table)};
    for (auto& row : db_->Query("SELECT name FROM pragma_table_info(?)", key)) names.insert(DbcsUpper(VarToStr(row[0])));
    it = columns_.emplace(std::string(table), std::move(names)).first;
  }
  return it->second.count(DbcsUpper(column)) > 0;
}

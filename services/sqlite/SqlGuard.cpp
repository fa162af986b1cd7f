/*
 * Puts limits and three callbacks on one SQLite connection and turns their refusals into
 * EDBEngineError. While Prepare compiles a client statement, scope_ is set and SQLite calls
 * Authorize; Check decides from the scope and the table list, Deny keeps the reason and Prepare
 * raises it. While a statement runs, Progress may end it and leave the reason in interrupted_,
 * which Run raises through RaiseInterruptReason. The callbacks hold a plain pointer to the guard,
 * and its destructor needs the connection, so the connection must outlive the guard.
 */
#include "services/sqlite/SqlGuard.h"

#include <sqlite3.h>

#include <thread>

#include "platform/text/Dbcs.h"
#include "services/sqlite/SqlTokens.h"

namespace {

// 64 << 20 is 67,108,864 bytes. SQLite applies the same limit to a whole row.
constexpr int kMaxValueBytes = 64 << 20;  // one text or blob
constexpr int kMaxSqlBytes = 1 << 20;     // one statement's text
constexpr int kMaxExpressionDepth = 500;
constexpr int kMaxCompoundSelects = 100;
constexpr int kMaxFunctionArgs = 100;
constexpr int kMaxLikePattern = 10000;
constexpr int kMaxTriggerDepth = 10;
// A smaller number costs more calls; a larger one lets a statement run longer past its deadline
// before Progress notices.
constexpr int kProgressSteps = 2000;  // engine steps between two looks at the clock
constexpr auto kAskEvery = std::chrono::milliseconds(20);
constexpr auto kBusyWait = std::chrono::milliseconds(10000);  // for another writer
constexpr auto kBusyNap = std::chrono::milliseconds(5);

// The limits belong to the connection, so they bind the server's own statements too, unlike the
// authorizer's rules.
void SetLimits(sqlite3* db) {
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxSqlBytes);
  sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, kMaxExpressionDepth);
  sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, kMaxCompoundSelects);
  sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, kMaxFunctionArgs);
  sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kMaxLikePattern);
  sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, kMaxTriggerDepth);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
}

// PRAGMAs that only describe a table.
bool IsDescribingPragma(std::string_view name) {
  for (const char* p : {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list"})
    if (DbcsSameText(name, p)) return true;
  return false;
}

// Only chooses the wording of a refusal: Check's default branch denies the action either way, so a
// code left out here is still refused, with the general message.
bool IsSchemaChange(int action) {
  switch (action) {
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW: case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE: case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE: case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
      return true;
    default:
      return false;
  }
}

bool IsSchemaTable(std::string_view name) {
  for (const char* t : {"sqlite_master", "sqlite_temp_master", "sqlite_schema", "sqlite_temp_schema"})
    if (DbcsSameText(name, t)) return true;
  return false;
}

// The statements the authorizer is never asked about.
std::string UnseenStatement(std::string_view sql) {
  for (const TSqlToken& token : TokenizeSql(sql)) {
    if (token.Kind == TSqlTokenKind::Space) continue;
    if (IsOneOfWords(token.Upper, {"VACUUM", "REINDEX"})) return token.Upper;
    return {};
  }
  return {};
}

// The code travels in the first error entry, where IsSqlRefusal reads it: SQLITE_AUTH marks a
// refusal, SQLITE_INTERRUPT a statement that was stopped.
[[noreturn]] void Refuse(const std::string& reason, int code = SQLITE_AUTH) {
  const char* what = code == SQLITE_AUTH ? "SQL refused: " : "SQL stopped: ";
  throw EDBEngineError(what + reason, {{static_cast<std::uint16_t>(code), reason}});
}

}  // namespace

bool IsSqlRefusal(const EDBEngineError& e) { return !e.Errors.empty() && e.Errors[0].ErrorCode == SQLITE_AUTH; }

// Entries must be lower case because Check lowers the name before looking it up. The LIKE and GLOB
// operators reach the authorizer as calls of like and glob, so removing those entries would also
// refuse the operators.
const std::set<std::string, std::less<>>& TSqlGuard::AllowedFunctions() {
  static const std::set<std::string, std::less<>> names = {
      "abs",    "avg",      "coalesce", "count",  "date",      "datetime", "glob",   "group_concat", "ifnull",
      "iif",    "instr",    "julianday", "length", "like",     "lower",    "ltrim",  "max",          "min",
      "nullif", "replace",  "round",    "rtrim",  "strftime",  "substr",   "substring", "sum",         "time",
      "total",  "trim",     "typeof",   "upper"};
  return names;
}

TSqlGuard::TSqlGuard(TSqliteDb& db, int statementMs, std::function<bool()> abandoned)
    : db_(db), statementTime_(statementMs), abandoned_(std::move(abandoned)) {
  ReadTables();
  sqlite3* handle = db_.Handle();
  SetLimits(handle);
  sqlite3_set_authorizer(handle, &TSqlGuard::Authorize, this);
  sqlite3_progress_handler(handle, kProgressSteps, &TSqlGuard::Progress, this);
  sqlite3_busy_handler(handle, &TSqlGuard::Busy, this);
}

// Takes the callbacks off the connection, which would otherwise go on calling a destroyed guard.
// The limits stay as set.
TSqlGuard::~TSqlGuard() {
  sqlite3* handle = db_.Handle();
  sqlite3_set_authorizer(handle, nullptr, nullptr);
  sqlite3_progress_handler(handle, 0, nullptr, nullptr);
  sqlite3_busy_handler(handle, nullptr, nullptr);
}

// The company's tables and views, as the schema holds them now.
bool TSqlGuard::ReadTables() {
  std::set<std::string, std::less<>> tables;
  // The escape makes the underscore literal; unescaped, it would match any character and also hide
  // a table named, say, SQLITEX1.
  for (auto& row : db_.Query("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                             "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
    tables.insert(DbcsUpper(VarToStr(row[0])));
  // An unchanged list returns false, which keeps Prepare from compiling again when a second try
  // could not end differently.
  if (tables == tables_) return false;
  tables_ = std::move(tables);
  return true;
}

// Compiles under the caller's scope and clears scope_ on both ways out, so that later statements
// of the server are not checked as a client's.
TSqliteStmt TSqlGuard::Prepare(std::string_view sql, const TSqlScope& scope, std::string_view* tail) {
  if (std::string word = UnseenStatement(sql); !word.empty()) Refuse(word + " is not allowed");
  // At most two passes: the second has again set to false, so a table that is still unknown is
  // refused and cannot loop.
  for (bool again = true;; again = false) {
    scope_ = &scope;
    denied_.clear();
    deniedStatement_ = false;
    unknownTable_ = false;
    try {
      TSqliteStmt stmt = db_.Prepare(sql, tail);
      scope_ = nullptr;
      // This throw lands in the catch below. A statement that compiled left no denial behind, so
      // the exception passes on with its own message.
      if (stmt.IsExplain()) Refuse("EXPLAIN is not allowed");
      return stmt;
    } catch (const EDBEngineError&) {
      scope_ = nullptr;
      // A table made since the list was read: once more with the list of now.
      if (again && unknownTable_ && ReadTables()) continue;
      // Puts the authorizer's reason in place of the engine's general error; errors without a
      // denial, such as bad syntax, go on unchanged.
      if (!denied_.empty()) Refuse(denied_);
      throw;
    }
  }
}

bool TSqlGuard::IsCompanyTable(std::string_view name) const { return tables_.count(DbcsUpper(name)) > 0; }

int TSqlGuard::Deny(std::string reason, bool ofTheStatement) {
  // What the statement is tells more than the tables it touches on the way.
  if (denied_.empty() || (ofTheStatement && !deniedStatement_)) {
    denied_ = std::move(reason);
    deniedStatement_ = ofTheStatement;
  }
  return SQLITE_DENY;
}

int TSqlGuard::Authorize(void* self, int action, const char* a, const char* b, const char* db, const char*) {
  auto& guard = *static_cast<TSqlGuard*>(self);
  if (!guard.scope_) return SQLITE_OK;  // the server's own statements
  // SQLite passes null for arguments an action does not use, and a string_view must not be built
  // from null.
  return guard.Check(action, a ? a : "", b ? b : "", db ? db : "");
}

int TSqlGuard::Check(int action, std::string_view a, std::string_view b, std::string_view db) {
  const TSqlScope& scope = *scope_;
  const bool oneColumn = scope.Access == TSqlAccess::OneColumn;
  const bool writes = scope.Access == TSqlAccess::ReadWrite;
  auto table = [&]() -> int {
    // A table outside main is refused even when its name is on the list, which covers temporary
    // tables.
    if (db != "main" || !IsCompanyTable(a)) {
      unknownTable_ = true;
      return Deny(std::string(a) + " is not one of the company's tables");
    }
    if (oneColumn && !DbcsSameText(a, scope.Table)) return Deny("only " + scope.Table + " may be read here");
    return SQLITE_OK;
  };
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      // A plain UPDATE asks for no SELECT, so under OneColumn this action means a subquery or a
      // further source of rows.
      return oneColumn ? Deny("a subquery or another table is not allowed here", true) : SQLITE_OK;
    case SQLITE_READ:
      // No column: count(*), also of a subquery's rows, which have no table of their own.
      if (b.empty() && !oneColumn) return SQLITE_OK;
      return table();
    case SQLITE_INSERT:
    case SQLITE_DELETE:
      // CREATE asks for its schema row before it asks for itself.
      if (IsSchemaTable(a)) return Deny("changes to the schema are not allowed", true);
      if (table() != SQLITE_OK) return SQLITE_DENY;
      return writes ? SQLITE_OK : Deny("only a query is allowed here", true);
    case SQLITE_UPDATE:
      // SQLite asks once for each column being set, so setting C and N together is refused at N
      // when only C is allowed.
      if (oneColumn && !(DbcsSameText(a, scope.Table) && DbcsSameText(b, scope.Column)))
        return Deny("only " + scope.Table + "." + scope.Column + " may be changed here");
      if (table() != SQLITE_OK) return SQLITE_DENY;
      return writes || oneColumn ? SQLITE_OK : Deny("only a query is allowed here", true);
    case SQLITE_FUNCTION:
      return AllowedFunctions().count(DbcsLower(b)) ? SQLITE_OK
                                                    : Deny("the function " + std::string(b) + " is not allowed");
    case SQLITE_PRAGMA:
      return !oneColumn && IsDescribingPragma(a) ? SQLITE_OK
                                                 : Deny("PRAGMA " + std::string(a) + " is not allowed", true);
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return Deny("transactions are the server's (" + std::string(a) + ")", true);
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return Deny("ATTACH and DETACH are not allowed", true);
    // Denying by default means an action code without a case here is refused until someone allows
    // it.
    default:
      return Deny(IsSchemaChange(action) ? "changes to the schema are not allowed" : "the statement is not allowed",
                  true);
  }
}

// ---- the statement clock

TSqlGuard::TClock::TClock(TSqlGuard& guard) : guard_(guard) {
  // The deadline covers everything inside one Run: with 300 ms, two statements share the 300 ms.
  // Clearing the old reason keeps it from being reported for this call.
  guard_.clockRunning_ = true;
  guard_.deadline_ = std::chrono::steady_clock::now() + guard_.statementTime_;
  guard_.interrupted_.clear();
}

TSqlGuard::TClock::~TClock() { guard_.clockRunning_ = false; }

int TSqlGuard::Progress(void* self) {
  auto& guard = *static_cast<TSqlGuard*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (guard.clockRunning_ && now > guard.deadline_) {
    guard.interrupted_ = "the statement ran past the limit of " + std::to_string(guard.statementTime_.count()) + " ms";
    return 1;
  }
  // The clock is read on each call, but abandoned_ is asked at most once in 20 ms. That question
  // does not depend on clockRunning_, so a client's leaving also ends statements outside Run.
  if (now < guard.nextAsk_) return 0;
  guard.nextAsk_ = now + kAskEvery;
  if (!guard.abandoned_ || !guard.abandoned_()) return 0;
  guard.interrupted_ = "its client has gone or the server is stopping";
  return 1;
}

int TSqlGuard::Busy(void* self, int count) {
  auto& guard = *static_cast<TSqlGuard*>(self);
  const auto now = std::chrono::steady_clock::now();
  // SQLite counts the earlier calls for the same lock, so zero starts a new wait. Returning 0
  // gives up and the engine reports busy; interrupted_ stays untouched.
  if (count == 0) guard.busySince_ = now;
  if (now - guard.busySince_ > kBusyWait || (guard.abandoned_ && guard.abandoned_())) return 0;
  std::this_thread::sleep_for(kBusyNap);
  return 1;
}

void TSqlGuard::RaiseInterruptReason() {
  if (interrupted_.empty()) return;
  std::string reason = std::move(interrupted_);
  // A moved-from string has no guaranteed content, so it is emptied to keep the next call from
  // raising an old reason.
  interrupted_.clear();
  Refuse(reason, SQLITE_INTERRUPT);
}

/*
 * Wraps the SQLite C API so that destructors release connections, statements and open
 * transactions, and failures become EDBEngineError. TSqliteDb opens the connection and Prepare
 * hands out TSqliteStmt objects, which are bound, stepped and then read column by column; Execute
 * and Query run that whole sequence. Statements and transactions use the connection without owning
 * it, so they must be destroyed before their TSqliteDb.
 */
#include "services/sqlite/SqliteDb.h"

#include <sqlite3.h>

#include <climits>

#include "platform/text/CodePage.h"

namespace {
constexpr int kBusyTimeoutMs = 10000;  // concurrent writers wait instead of failing
}  // namespace

std::string DbText(const Variant& value) {
  if (value.VarType() == varOleStr) return EncodeCP(value.AsWide(), kDbCodePage);
  return VarToStr(value);
}

// The Empty and Null tests come first, so AsBoolean is not reached for them.
bool DbFlag(const Variant& value) { return !value.IsEmpty() && !value.IsNull() && value.AsBoolean(); }

void RaiseSqliteError(sqlite3* db, int rc, std::string_view context) {
  // sqlite3_errmsg describes the latest call on the connection, so raise before making another
  // one.
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  std::string text = "SQLite: " + message;
  if (!context.empty()) text += " [" + std::string(context) + "]";
  throw EDBEngineError(text, {{static_cast<std::uint16_t>(rc & 0xFFFF), message}});
}

// ---- TSqliteStmt ----

TSqliteStmt::TSqliteStmt(TSqliteStmt&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  // Leaves one owner of the statement; finalizing the null left in `other` does nothing.
  other.stmt_ = nullptr;
}

TSqliteStmt::~TSqliteStmt() { sqlite3_finalize(stmt_); }

// Suits calls that answer SQLITE_OK. Step has to test its codes itself, because SQLITE_ROW and
// SQLITE_DONE would raise here.
void TSqliteStmt::Check(int rc) const {
  if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, sqlite3_sql(stmt_) ? sqlite3_sql(stmt_) : "");
}

void TSqliteStmt::Bind(int index, const Variant& value) {
  switch (value.VarType()) {
    case varEmpty:
    case varNull:
      Check(sqlite3_bind_null(stmt_, index));
      return;
    case varBoolean:
      Check(sqlite3_bind_int(stmt_, index, value.AsBoolean() ? 1 : 0));
      return;
    case varInteger:
    case varInt64:
      Check(sqlite3_bind_int64(stmt_, index, value.AsInt64()));
      return;
    case varDouble:
    case varCurrency:
    case varDate:
      // Currency and dates are stored as plain numbers, so reading them back does not restore
      // their Variant type.
      Check(sqlite3_bind_double(stmt_, index, value.AsDouble()));
      return;
    case varString:
    case varOleStr: {
      std::string text = DbText(value);
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, as `text` is destroyed at
      // the end of this block.
      Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
      return;
    }
    default:
      throw EDBEngineError("SQLite: a value of type " + VarTypeName(value.VarType()) + " cannot be bound",
                           {{static_cast<std::uint16_t>(SQLITE_MISMATCH), "type"}});
  }
}

void TSqliteStmt::BindAll(std::span<const Variant> values) {
  // values[0] goes to parameter 1. Parameters beyond the given values are left as they were, NULL
  // on a fresh statement; surplus values raise, because SQLite rejects their index.
  for (std::size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i) + 1, values[i]);
}

bool TSqliteStmt::BindByName(std::string_view name, const Variant& value) {
  // SQLite counts the mark as part of the name, so "a" is tried as ":a", "@a" and "$a". The first
  // hit wins: with both :a and @a in a statement, only :a is bound.
  for (const char* mark : {":", "@", "$"}) {
    std::string full = mark + std::string(name);
    int index = sqlite3_bind_parameter_index(stmt_, full.c_str());
    if (index > 0) {
      Bind(index, value);
      return true;
    }
  }
  return false;
}

int TSqliteStmt::ParameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool TSqliteStmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Every other code ends here, including SQLITE_BUSY once the busy timeout has run out.
  RaiseSqliteError(db_, rc, sqlite3_sql(stmt_) ? sqlite3_sql(stmt_) : "");
}

void TSqliteStmt::Run() {
  while (Step()) {
  }
}

void TSqliteStmt::Reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bound values. After this call, a parameter that is not bound again
  // reads as NULL.
  sqlite3_clear_bindings(stmt_);
}

int TSqliteStmt::ColumnCount() const { return sqlite3_column_count(stmt_); }

std::string TSqliteStmt::ColumnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

std::string TSqliteStmt::ColumnDeclType(int column) const {
  const char* type = sqlite3_column_decltype(stmt_, column);
  return type ? type : "";
}

Variant TSqliteStmt::Column(int column) const {
  switch (ColumnKind(column)) {
    case TColumnKind::Integer: {
      sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
      // 2147483647 still comes back as Integer, 2147483648 as Int64.
      if (v >= INT_MIN && v <= INT_MAX) return Variant(static_cast<int>(v));
      return Variant(static_cast<std::int64_t>(v));
    }
    case TColumnKind::Float: return Variant(ColumnDouble(column));
    case TColumnKind::Null: return Variant::Null();
    case TColumnKind::Text: break;
  }
  return Variant(ColumnBytes(column));
}

// Ask for the kind before reading the value, as Column does: sqlite3_column_type is undefined
// after a type conversion.
TSqliteStmt::TColumnKind TSqliteStmt::ColumnKind(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return TColumnKind::Integer;
    case SQLITE_FLOAT: return TColumnKind::Float;
    case SQLITE_NULL: return TColumnKind::Null;
    default: return TColumnKind::Text;  // text and blobs: their bytes
  }
}

double TSqliteStmt::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string_view TSqliteStmt::ColumnBytes(int column) const {
  // The pointer is fetched before the size, the order SQLite recommends. It is null for NULL and
  // for zero-length values, and both become an empty view.
  const void* data = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string_view();
}

std::vector<Variant> TSqliteStmt::Row() const {
  std::vector<Variant> row;
  int count = ColumnCount();
  row.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) row.push_back(Column(i));
  return row;
}

// The result columns are known once the statement is prepared, so this works before Step and is
// true for a query that finds no rows.
bool TSqliteStmt::ReturnsRows() const { return ColumnCount() > 0; }

bool TSqliteStmt::ReadOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

bool TSqliteStmt::IsExplain() const { return sqlite3_stmt_isexplain(stmt_) != 0; }

// ---- TSqliteDb ----

TSqliteDb::TSqliteDb(const std::string& path, TOpenMode mode) {
  // With NOMUTEX SQLite does not serialize calls on this connection, so two threads must not use
  // it at the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == TOpenMode::Create) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle. Its message is copied before the close, and the
    // close happens here because the destructor does not run when a constructor throws.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDBEngineError("SQLite: cannot open database " + path + ": " + message,
                         {{static_cast<std::uint16_t>(rc & 0xFFFF), message}});
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // Later codes are extended ones: a UNIQUE violation gives 2067 instead of 19, and 2067 & 0xFF is
  // 19.
  sqlite3_extended_result_codes(db_, 1);
  // Whatever SQL runs here stays with the rows: no writing the schema by hand, no
  // tokenizer pointers, no extensions.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRIGGER_EQP, 0, nullptr);
}

TSqliteDb::~TSqliteDb() { sqlite3_close(db_); }

TSqliteStmt TSqliteDb::Prepare(std::string_view sql, std::string_view* tail) {
  sqlite3_stmt* stmt = nullptr;
  const char* rest = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &rest);
  if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, sql.substr(0, 200));
  // Blank or comment-only text compiles successfully to a null statement; HoldsNoStatement relies
  // on the same result.
  if (!stmt) throw EDBEngineError("SQLite: no statement in the SQL text", {{SQLITE_MISUSE, "empty"}});
  // The tail is a view into the caller's text: for "SELECT 1; SELECT 2" it is " SELECT 2".
  if (tail) *tail = sql.substr(static_cast<std::size_t>(rest - sql.data()));
  return TSqliteStmt(db_, stmt);
}

bool TSqliteDb::HoldsNoStatement(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  sqlite3_finalize(stmt);
  // Text that fails to compile gives false too.
  return rc == SQLITE_OK && stmt == nullptr;
}

// Stops at the first failing statement; the ones before it stay in effect unless a transaction
// surrounds them.
void TSqliteDb::ExecScript(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw EDBEngineError("SQLite: " + message, {{static_cast<std::uint16_t>(rc & 0xFFFF), message}});
  }
}

int TSqliteDb::Execute(std::string_view sql, std::span<const Variant> params) {
  TSqliteStmt stmt = Prepare(sql);
  stmt.BindAll(params);
  stmt.Run();
  // SQLite counts rows for INSERT, UPDATE and DELETE; after another kind of statement this is
  // still the earlier count.
  return Changes();
}

std::vector<std::vector<Variant>> TSqliteDb::Query(std::string_view sql, std::span<const Variant> params) {
  TSqliteStmt stmt = Prepare(sql);
  stmt.BindAll(params);
  std::vector<std::vector<Variant>> rows;
  while (stmt.Step()) rows.push_back(stmt.Row());
  return rows;
}

int TSqliteDb::Changes() const { return sqlite3_changes(db_); }

std::int64_t TSqliteDb::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

// ---- TSqliteTransaction ----

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db) : db_(db) { db_.ExecScript("BEGIN IMMEDIATE"); }

TSqliteTransaction::~TSqliteTransaction() {
  // Bypasses ExecScript, which could throw out of the destructor, and ignores the result.
  if (!done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::Commit() {
  db_.ExecScript("COMMIT");
  // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

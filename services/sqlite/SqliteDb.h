#pragma once
// A thin owner of one SQLite connection and its prepared statements. Values go in
// and out as Variants; texts are the database's 8-bit bytes (code page 936), wide
// texts are converted to them when bound. Every failure raises EDBEngineError with
// SQLite's code and message.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

// The code page of the texts stored in the database.
inline constexpr int kDbCodePage = 936;

// A text argument as database bytes: wide text converted, 8-bit text as it stands,
// other values by their text ('' for Empty and Null).
std::string DbText(const Variant& value);
// A Boolean argument; Empty and Null count as False.
bool DbFlag(const Variant& value);

class TSqliteStmt {
 public:
  TSqliteStmt(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  TSqliteStmt(TSqliteStmt&& other) noexcept;
  TSqliteStmt& operator=(TSqliteStmt&&) = delete;
  TSqliteStmt(const TSqliteStmt&) = delete;
  ~TSqliteStmt();

  // Parameters are numbered from 1.
  void Bind(int index, const Variant& value);
  void BindAll(std::span<const Variant> values);
  // Binds ":name" (or "@name", "$name"); false when the statement has no such parameter.
  bool BindByName(std::string_view name, const Variant& value);
  int ParameterCount() const;

  bool Step();  // true while a row is ready; false when the statement is done
  void Run();   // steps until done, rows unread
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  std::string ColumnDeclType(int column) const;  // '' for expressions
  Variant Column(int column) const;  // Null, Integer (Int64 beyond 32 bits), Double or text
  // The parts of Column for readers that build their values themselves.
  enum class TColumnKind { Null, Integer, Float, Text };  // Text: also blobs
  TColumnKind ColumnKind(int column) const;
  double ColumnDouble(int column) const;
  std::string_view ColumnBytes(int column) const;  // valid until the next step
  std::vector<Variant> Row() const;
  bool ReturnsRows() const;  // the statement is a query (it has result columns)
  bool ReadOnly() const;     // the statement changes nothing
  bool IsExplain() const;

 private:
  void Check(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class TSqliteDb {
 public:
  enum class TOpenMode { ReadWrite, Create };
  explicit TSqliteDb(const std::string& path, TOpenMode mode = TOpenMode::ReadWrite);
  ~TSqliteDb();
  TSqliteDb(const TSqliteDb&) = delete;
  TSqliteDb& operator=(const TSqliteDb&) = delete;

  // One statement; `tail` receives the text that follows it.
  TSqliteStmt Prepare(std::string_view sql, std::string_view* tail = nullptr);
  // True when the text holds nothing but blanks and comments.
  bool HoldsNoStatement(std::string_view sql);
  // A script of statements without parameters (schema and seed only).
  void ExecScript(std::string_view sql);
  // One statement with positional parameters; the number of rows it changed.
  int Execute(std::string_view sql, std::span<const Variant> params = {});
  // All rows of a query with positional parameters.
  std::vector<std::vector<Variant>> Query(std::string_view sql, std::span<const Variant> params = {});
  int Changes() const;
  std::int64_t LastInsertRowId() const;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless committed.
class TSqliteTransaction {
 public:
  explicit TSqliteTransaction(TSqliteDb& db);
  ~TSqliteTransaction();
  TSqliteTransaction(const TSqliteTransaction&) = delete;
  TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;
  void Commit();

 private:
  TSqliteDb& db_;
  bool done_ = false;
};

[[noreturn]] void RaiseSqliteError(sqlite3* db, int rc, std::string_view context);

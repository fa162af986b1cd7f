#pragma once
// The server's watch over the SQL its clients send, on one SQLite connection: limits
// on the length and depth of statements and values, an authorizer that lets a client
// statement read and change rows of the company's tables and nothing else, and a
// clock that ends a statement past its time or when its client has gone.
//
// What is refused raises EDBEngineError "SQL refused: " and the reason.
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "services/sqlite/SqliteDb.h"

// A statement the guard refused (not one the clock stopped).
bool IsSqlRefusal(const EDBEngineError& e);

// What one client statement may do.
enum class TSqlAccess {
  Read,       // query the company's tables
  ReadWrite,  // also insert, change and delete their rows
  OneColumn,  // change one column of one table, reading no other table (print counts)
};

struct TSqlScope {
  TSqlAccess Access = TSqlAccess::Read;
  std::string Table, Column;  // OneColumn only
};

inline constexpr int kDefaultStatementMs = 60000;

class TSqlGuard {
 public:
  // `abandoned` is asked now and then while a statement runs, and while it waits for
  // another writer: true ends the statement.
  TSqlGuard(TSqliteDb& db, int statementMs, std::function<bool()> abandoned);
  ~TSqlGuard();
  TSqlGuard(const TSqlGuard&) = delete;
  TSqlGuard& operator=(const TSqlGuard&) = delete;

  // One client statement, prepared under `scope`; `tail` as TSqliteDb::Prepare gives it.
  TSqliteStmt Prepare(std::string_view sql, const TSqlScope& scope, std::string_view* tail);

  // Runs `work`, the client statements of one call, with the statement clock going; a
  // statement the clock or the client's leaving interrupted raises the reason.
  template <class TWork>
  decltype(auto) Run(TWork&& work) {
    TClock clock(*this);
    try {
      return work();
    } catch (const EDBEngineError&) {
      RaiseInterruptReason();
      throw;
    }
  }

  // The functions client SQL may call (lower case).
  static const std::set<std::string, std::less<>>& AllowedFunctions();

 private:
  class TClock {
   public:
    explicit TClock(TSqlGuard& guard);
    ~TClock();

   private:
    TSqlGuard& guard_;
  };
  static int Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* view);
  static int Progress(void* self);
  static int Busy(void* self, int count);
  int Check(int action, std::string_view a, std::string_view b, std::string_view db);
  int Deny(std::string reason, bool ofTheStatement = false);
  bool IsCompanyTable(std::string_view name) const;
  bool ReadTables();  // true when the list changed
  void RaiseInterruptReason();

  TSqliteDb& db_;
  std::chrono::milliseconds statementTime_;
  std::function<bool()> abandoned_;
  std::set<std::string, std::less<>> tables_;  // upper case
  const TSqlScope* scope_ = nullptr;           // while a client statement is prepared
  std::string denied_;                         // why the authorizer said no
  bool deniedStatement_ = false;               // for what the statement is, not what it touches
  bool unknownTable_ = false;                  // a table not on the list was named
  bool clockRunning_ = false;
  std::chrono::steady_clock::time_point deadline_, nextAsk_, busySince_;
  std::string interrupted_;  // why the progress handler ended a statement
};

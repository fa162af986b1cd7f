#pragma once
// The application server "SlipHost.Class1" over an SQLite database: the login of one
// client, its rights data, condition schemes, print formats, print counts, free SQL,
// workflow sign-off data and the data providers. One object serves one client and
// owns its own connection to the database file (SQLite arbitrates between them).
//
// Texts arrive as 8-bit or wide text (wide text is taken as code page 936) and leave
// as 8-bit text of the database. SQL text that the client sends is run as given,
// after "$$" became the table-owner prefix; it must hold one statement. Every value
// the server puts into SQL on its own is bound as a parameter.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Variant.h"

class TSqliteDb;
class TSqliteStmt;
class TSqlGuard;
class TSqlTrace;
struct TSqlScope;

// A count column that UpdatePrintCount may raise.
struct TPrintCountColumn {
  std::string Table, Column;  // without "$$"
};

// "TABLE.COLUMN,TABLE.COLUMN"; raises for anything else.
std::vector<TPrintCountColumn> ParsePrintCountColumns(std::string_view text);

struct TSlipHostConfig {
  TSlipHostConfig() = default;
  TSlipHostConfig(std::string databaseFile, std::string tablePrefix)
      : DatabaseFile(std::move(databaseFile)), TablePrefix(std::move(tablePrefix)) {}

  std::string DatabaseFile;
  std::string TablePrefix;  // what "$$" becomes; empty for SQLite
  // The SQL dialect the server answers in SQLType and expects: 0 joins written as
  // LEFT JOIN, 1 comma-separated FROM lists with "(+)" marks, checked and rewritten.
  int SqlType = 0;
  std::shared_ptr<TSqlTrace> Trace;  // the SQL texts received; none when empty
  // Limits on client SQL: the time of one statement, and the rows and bytes of one
  // data packet (a value counts its bytes as it travels, at least kMinValueBytes).
  int StatementMs = 60000;
  std::size_t MaxPacketRows = 1000000;
  std::size_t MaxPacketBytes = std::size_t{64} << 20;
  // The print counts of the report's layouts and of the send-out.
  std::vector<TPrintCountColumn> PrintCounts = {{"RMATA", "TA019"}, {"RMATA", "TA040"}};
};

inline constexpr std::size_t kMinValueBytes = 16;  // for the memory a value takes here

// QX_APPSERVER_DB names the database file, QX_APPSERVER_PREFIX the table-owner prefix,
// QX_APPSERVER_SQLTYPE the dialect (0 when unset), QX_APPSERVER_TRACE the trace file
// (opened here: raises when it cannot be), QX_APPSERVER_PRINTCOUNTS the print-count
// columns (ParsePrintCountColumns; the report's when unset).
TSlipHostConfig SlipHostConfigFromEnvironment();

struct TSlipHostLogin {
  std::string ProgramId, UserId, CompanyId, Database, MainTable;
  std::string UserGroup;
  bool RowRights = false;
};

class TSlipHost {
 public:
  explicit TSlipHost(TSlipHostConfig config);
  ~TSlipHost();

  // [program id, user, company, database, main table]; raises for an unknown user
  // or company.
  void Connect(const Variant& login);
  const TSlipHostLogin& Login() const;
  Variant PowerData();
  int SQLType() const { return config_.SqlType; }

  // Condition schemes (table GENES): '' on success, else the error text.
  void LoadTable(const Variant& keys);  // [user, program id]
  std::string InsertConTable(const Variant& scheme);  // [name, user, date, program, fields, values, replace]
  std::string DeleteConTable(const Variant& keys);     // [name, user, program]
  std::string ChangeConName(const Variant& oldKeys, const Variant& newKeys);

  // Print formats (table WARRANT), keyed by class key and name.
  int RunDeleteSQL(const Variant& keys);                 // rows deleted
  int GetBlobField(const Variant& keys, Variant& data);  // 1 and [version, text], or 0
  // Negative when refused: an insert of an existing name or of a name too long, an
  // overwrite of a format whose version is not the one its lock set.
  int RunInsUpdSQL(bool overwrite, const Variant& lines, const Variant& params, const Variant& sizeKB);
  // [current version, version text as read, class, name]: moves the version from the
  // text as read to current + 1; -1 when another save moved it first.
  int RunUpdFlagSQL(const Variant& params);

  // [table, count column, condition]: raises the count of the rows the condition
  // selects; the number of rows. Only a configured count column, and a condition that
  // reads its table alone.
  int UpdatePrintCount(const Variant& params);
  // A query gives the number of its rows, any other statement the rows it changed.
  int RunFreeSQL(const Variant& sql);

  // Workflow sign-off data for a FormSet request.
  std::string GetWebserviceQVData(const Variant& request, const Variant& programId);
  Variant GetQVData(const Variant& request);

  // The providers "pvdConSave", "Provider1", "Provider2" and "pvdTemp".
  Variant GetRecords(std::string_view provider, std::string_view commandText, const Variant& params);
  Variant DataRequest(std::string_view provider, const Variant& data);

 private:
  void UseWriteAheadLog();
  void RequireLogin() const;
  // Why a scheme key of `user` is refused ('' for the logged-in user's own).
  std::string SchemeUserFault(std::string_view method, std::string_view user) const;
  TSqliteStmt PrepareClientSql(std::string_view sql, const TSqlScope& scope);
  TSqliteStmt PrepareQuery(std::string_view provider, std::string_view sql);
  void Trace(std::string_view method, std::string_view provider, std::string_view text);
  bool HasColumn(std::string_view table, std::string_view column);
  bool FormatVersionIs(const std::string& classKey, const std::string& name, const std::string& version);
  Variant SchemeRecords();
  std::string& ProviderSql(std::string_view provider);

  TSlipHostConfig config_;
  std::unique_ptr<TSqliteDb> db_;
  std::unique_ptr<TSqlGuard> guard_;  // on db_
  TSlipHostLogin login_;
  bool connected_ = false;
  std::string schemeUser_, schemeProgram_;
  std::map<std::string, std::string> providerSql_;              // by upper-case provider name
  std::map<std::string, std::set<std::string>, std::less<>> columns_;  // by upper-case table name
};

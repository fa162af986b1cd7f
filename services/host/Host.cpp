/*
 * Implements the host side of the plug-in's automation interface over one SQLite database. THost
 * builds a single THostState and a Manager over it; the Manager creates the counter, validator and
 * lookup-window objects, and these hold the same state by shared pointer. A call arrives as a
 * method name with a Variant argument list, goes through a lambda to a private method, queries Db
 * and returns a Variant. Lookup-window calls also ask the Responder for a choice and append a
 * record, which the caller reads back through THost.
 */
#include "services/host/Host.h"

#include <cstdlib>

#include "platform/automation/Automation.h"
#include "platform/text/Dbcs.h"
#include "services/sqlite/SqliteDb.h"

// Config must stay declared before Db: members are initialised in declaration order, and Db reads
// Config.DatabaseFile after c has been moved from.
struct THostState {
  explicit THostState(THostConfig c) : Config(std::move(c)), Db(Config.DatabaseFile) {}
  THostConfig Config;
  TSqliteDb Db;
  // Not null at any time, since the window methods call it unchecked; SetLookupResponder keeps
  // this by turning a null into the default responder.
  std::shared_ptr<TLookupResponder> Responder = std::make_shared<TLookupResponder>();
  std::vector<TLookupRecord> Lookups;
  std::vector<Variant> Help;
  std::vector<std::string> FormStyles;
  Variant ValidatorProductID, ValidatorBaseLimited;
};

namespace {

using TState = std::shared_ptr<THostState>;

std::string ArgText(const std::vector<Variant>& args, std::size_t i) { return DbText(Arg(args, i)); }

// Records must not hold the plug-in's objects (the request carries the Manager).
Variant WithoutObjects(Variant v) {
  if (v.VarType() == varDispatch) return Variant();
  // Nested arrays are reached by recursion. An array with more than one dimension is returned as
  // it is, with whatever it holds.
  if (v.IsArray() && v.DimCount() == 1)
    for (int i = v.LowBound(); i <= v.HighBound(); ++i) v[i] = WithoutObjects(v[i]);
  return v;
}

// ---- Counter: system information and document counters

class TCounterObject : public TAutoObject {
 public:
  explicit TCounterObject(TState s) : s_(std::move(s)) {
    DefineMethod("GetSysInfo", [this](std::vector<Variant>& a) { return SysInfo(ArgText(a, 0)); });
    // The name is upper-cased first, so "qxt_e101" and "QXT_E101" advance the same counter and
    // "SimpleSql" is recognised in any case.
    DefineMethod("GetCounter", [this](std::vector<Variant>& a) {
      return Counter(DbcsUpper(ArgText(a, 0)), Arg(a, 1), Arg(a, 2));
    });
  }

 private:
  Variant SysInfo(const std::string& company) {
    std::vector<Variant> key = {company};
    auto rows = s_->Db.Query("SELECT SI002, SI003 FROM ADMSI WHERE SI001 = ? ORDER BY SI002", key);
    if (rows.empty()) throw EOleError("GetSysInfo: no system settings for company " + company);
    // The bounds are pairs, low and high, per dimension: the first holds name and value, the
    // second the settings. Three rows give {0, 1, 0, 2}. The check above keeps a high bound of -1
    // from arising here.
    Variant info = Variant::CreateArray({0, 1, 0, static_cast<int>(rows.size()) - 1});
    for (std::size_t i = 0; i < rows.size(); ++i) {
      info.At(0, static_cast<int>(i)) = rows[i][0];
      info.At(1, static_cast<int>(i)) = Variant(VarToStr(rows[i][1]));
    }
    return info;
  }

  Variant Counter(const std::string& name, const Variant& params, const Variant& login) {
    if (name == "SIMPLESQL") return SimpleSql(params);
    // The company is the first element of the login array, counted from its own low bound. A login
    // that is no array, or an empty one, counts under company ''.
    std::string company = login.IsArray() && login.HighBound() >= login.LowBound() ? DbText(login[login.LowBound()]) : "";
    std::vector<Variant> key = {company, name};
    // Increment and read-back share one transaction, so the number returned is the one this call
    // stored.
    TSqliteTransaction transaction(s_->Db);
    // Zero changed rows means the counter does not exist yet, and it is created at 1. The first
    // call for a name thus returns 1 and the second 2.
    if (s_->Db.Execute("UPDATE ADMCT SET CT003 = CT003 + 1 WHERE CT001 = ? AND CT002 = ?", key) == 0)
      s_->Db.Execute("INSERT INTO ADMCT (CT001, CT002, CT003) VALUES (?, ?, 1)", key);
    Variant next = s_->Db.Query("SELECT CT003 FROM ADMCT WHERE CT001 = ? AND CT002 = ?", key).at(0).at(0);
    transaction.Commit();
    return next;
  }

  // [SQL text, column]: the rows of a query the plug-in wrote.
  Variant SimpleSql(const Variant& params) {
    if (!params.IsArray()) throw EOleError("SimpleSql: the parameters must be [SQL text, column]");
    std::string sql = DbText(params[params.LowBound()]);
    std::string_view tail;
    TSqliteStmt stmt = s_->Db.Prepare(sql, &tail);
    // Both tests come before the first Step, so a refused text is not run. The tail is what
    // follows the first statement: "select 1; delete from t" fails on the tail, a lone "delete
    // from t" on ReadOnly.
    if (!s_->Db.HoldsNoStatement(tail) || !stmt.ReadOnly()) throw EOleError("SimpleSql: one query only");
    THostRows rows;
    while (stmt.Step()) rows.push_back(stmt.Row());
    return RowsToVariant(rows);
  }

  TState s_;
};

// ---- Validator: checks and queries by QueryId

class TValidatorObject : public TAutoObject {
 public:
  explicit TValidatorObject(TState s) : s_(std::move(s)) {
    DefineProperty("ProductID", [this] { return s_->ValidatorProductID; },
                   [this](const Variant& v) { s_->ValidatorProductID = v; });
    DefineProperty("BaseLimited", [this] { return s_->ValidatorBaseLimited; },
                   [this](const Variant& v) { s_->ValidatorBaseLimited = v; });
    DefineMethod("CheckValue", [this](std::vector<Variant>& a) { return Query(a, false); });
    DefineMethod("QueryData", [this](std::vector<Variant>& a) { return Query(a, true); });
  }

 private:
  // (table, code, database, keys, var rows): True with one row or all rows.
  Variant Query(std::vector<Variant>& a, bool all) {
    THostRows rows = RunHostQuery(s_->Db, TQueryKind::Validator, ArgText(a, 0), ArgText(a, 1), Arg(a, 3));
    // Without a row the argument list stays as the caller passed it; only the False result tells.
    if (rows.empty()) return Variant(false);
    // A caller may leave out the fifth argument, so the list is grown before its slot is written.
    if (a.size() < 5) a.resize(5);
    // The shapes differ: QueryData gives rows[r][c] even for one row, while CheckValue gives the
    // first row flat, as row[c].
    a[4] = all ? RowsToVariant(rows) : RowToVariant(rows.front());
    return Variant(true);
  }

  TState s_;
};

// ---- F2Window: the lookup window, the date picker and the phrase picker

class TF2WindowObject : public TAutoObject {
 public:
  explicit TF2WindowObject(TState s) : s_(std::move(s)) {
    DefineMethod("F2GetData", [this](std::vector<Variant>& a) { return GetData(Arg(a, 0)); });
    DefineMethod("ShowInputDay", [this](std::vector<Variant>& a) { return InputDay(Arg(a, 0)); });
    DefineMethod("GetPhrase", [this](std::vector<Variant>& a) { return Phrase(a); });
  }

 private:
  static const Variant& Element(const Variant& request, int i) {
    // Static, because a reference to it is returned and must outlive the call.
    static const Variant kEmpty;
    // Positions count from the array's low bound; a request shorter than expected reads as empty
    // values instead of failing.
    if (!request.IsArray() || request.LowBound() + i > request.HighBound()) return kEmpty;
    return request[request.LowBound() + i];
  }

  Variant GetData(const Variant& request) {
    TLookupRequest r;
    r.Table = DbText(Element(request, 0));
    r.Code = DbText(Element(request, 1));
    r.Keys = Element(request, 2);
    r.MultiSelect = DbFlag(Element(request, 3));
    r.Condition = DbText(Element(request, 4));
    r.Request = WithoutObjects(request);
    THostRows rows = RunHostQuery(s_->Db, TQueryKind::Lookup, r.Table, r.Code, r.Keys, r.Condition);
    THostRows picked;
    // Indexes outside the rows are dropped, and without MultiSelect only the first usable one
    // counts. Picks {0, 3} over five rows give both rows with MultiSelect and row 0 without it;
    // {99} gives none.
    for (int i : s_->Responder->PickRows(r, rows))
      if (i >= 0 && i < static_cast<int>(rows.size()) && (r.MultiSelect || picked.empty()))
        picked.push_back(rows[static_cast<std::size_t>(i)]);
    // Nothing picked gives an empty Variant, not an empty array, so the caller sees a cancelled
    // window and a query without rows alike.
    Variant answer = picked.empty() ? Variant() : RowsToVariant(picked);
    // Recorded last: a query or responder that throws leaves no record, while a cancelled choice
    // does.
    s_->Lookups.push_back({TLookupRecord::Rows, r, answer});
    return answer;
  }

  // [ROC calendar, 'YYYYMMDD', database]
  Variant InputDay(const Variant& request) {
    TLookupRequest r;
    // The start date travels in Condition, so a record shows it in the same field as a lookup's
    // typed text.
    r.Condition = DbText(Element(request, 1));
    r.Request = WithoutObjects(request);
    Variant answer(s_->Responder->PickDate(DbFlag(Element(request, 0)), r.Condition));
    s_->Lookups.push_back({TLookupRecord::Date, r, answer});
    return answer;
  }

  // (user, database, window handle)
  Variant Phrase(const std::vector<Variant>& args) {
    std::string user = ArgText(args, 0);
    std::vector<Variant> key = {user};
    std::vector<std::string> phrases;
    // PH002 sets the order, which matters because the default responder answers with the first
    // phrase.
    for (auto& row : s_->Db.Query("SELECT PH003 FROM ADMPH WHERE PH001 = ? ORDER BY PH002", key))
      phrases.push_back(VarToStr(row[0]));
    TLookupRequest r;
    r.Condition = user;
    r.Request = Variant::Of({Arg(args, 0), Arg(args, 1), Arg(args, 2)});
    Variant answer(s_->Responder->PickPhrase(user, phrases));
    s_->Lookups.push_back({TLookupRecord::Phrase, r, answer});
    return answer;
  }

  TState s_;
};

// ---- Manager

class TManagerObject : public TAutoObject {
 public:
  // s is copied, not moved, into s_, because the three service objects initialised after it need
  // it too.
  explicit TManagerObject(TState s)
      : s_(s),
        counter_(std::make_shared<TCounterObject>(s)),
        validator_(std::make_shared<TValidatorObject>(s)),
        f2Window_(std::make_shared<TF2WindowObject>(s)) {
    DefineProperty("VersionType", [this] { return Variant(s_->Config.VersionType); });
    DefineProperty("ProductID", [this] { return Variant(s_->Config.ProductID); });
    DefineProperty("Com_Counter", [this] { return Variant(counter_); });
    DefineProperty("Com_Validator", [this] { return Variant(validator_); });
    DefineProperty("Com_F2Window", [this] { return Variant(f2Window_); });
    DefineMethod("GetMessage", [this](std::vector<Variant>& a) { return Message(ArgText(a, 0), Arg(a, 1)); });
    DefineMethod("CallHelp", [this](std::vector<Variant>& a) {
      s_->Help.push_back(WithoutObjects(Arg(a, 0)));
      return Variant();
    });
    DefineMethod("GetFileList", [this](std::vector<Variant>& a) { return FileList(Arg(a, 0)); });
    DefineMethod("SetFormCreateStyle", [this](std::vector<Variant>& a) {
      s_->FormStyles.push_back(ArgText(a, 0));
      return Variant();
    });
  }

 private:
  Variant Message(const std::string& type, const Variant& number) {
    std::string digits = number.IsNumeric() ? std::to_string(number.AsInteger()) : DbText(number);
    // Message numbers are stored with six digits, so 36 becomes "000036". Longer texts are not
    // cut.
    if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
    std::vector<Variant> key = {type, digits};
    auto rows = s_->Db.Query("SELECT MG003 FROM ADMMG WHERE MG001 = ? AND MG002 = ?", key);
    // An undefined message is answered with a text naming it, such as "Message E;999999 is not
    // defined", and raises no error.
    if (rows.empty()) return Variant("Message " + type + ";" + digits + " is not defined");
    return Variant(VarToStr(rows[0][0]));
  }

  // [file name]: the file's update descriptor, '' for a file the host does not distribute.
  Variant FileList(const Variant& names) {
    // Takes the name alone or as the first element of an array. The lower-cased form is the key,
    // so FL001 has to hold lower-case names.
    std::string name = DbcsLower(names.IsArray() ? DbText(names[names.LowBound()]) : DbText(names));
    std::vector<Variant> key = {name};
    auto rows = s_->Db.Query("SELECT FL002, FL003 FROM ADMFL WHERE FL001 = ?", key);
    if (rows.empty()) return Variant("");
    return Variant("<Modify>" + VarToStr(rows[0][0]) + "</Modify><Path>" + VarToStr(rows[0][1]) + "</Path>");
  }

  TState s_;
  DispatchPtr counter_, validator_, f2Window_;
};

}  // namespace

THostConfig HostConfigFromEnvironment() {
  THostConfig config;
  const char* db = std::getenv("QX_HOST_DB");
  // A variable that is set but empty counts as unset. If neither names a file, DatabaseFile stays
  // empty and the THost constructor rejects it.
  if (!db || !*db) db = std::getenv("QX_APPSERVER_DB");
  if (db) config.DatabaseFile = db;
  return config;
}

THost::THost(THostConfig config) {
  // Must precede the state, whose constructor already hands the file name to the database.
  if (config.DatabaseFile.empty()) throw EOleError("Host: no database file is configured (QX_HOST_DB)");
  state_ = std::make_shared<THostState>(std::move(config));
  manager_ = std::make_shared<TManagerObject>(state_);
}

THost::~THost() = default;

DispatchPtr THost::Manager() const { return manager_; }

void THost::SetLookupResponder(std::shared_ptr<TLookupResponder> responder) {
  state_->Responder = responder ? std::move(responder) : std::make_shared<TLookupResponder>();
}

// These references are live views: later calls add to the vectors, so a reference to a single
// element may dangle after the next record.
const std::vector<TLookupRecord>& THost::LookupRecords() const { return state_->Lookups; }
const std::vector<Variant>& THost::HelpRequests() const { return state_->Help; }
const std::vector<std::string>& THost::FormStyleRequests() const { return state_->FormStyles; }

// Drops the records only; the responder and the validator's property values stay.
void THost::ClearRecords() {
  state_->Lookups.clear();
  state_->Help.clear();
  state_->FormStyles.clear();
}

void RegisterHostManager() {
  // The environment is read at each creation, not at registration, and each object created gets a
  // state of its own.
  RegisterOleClass(kHostManagerProgId, []() -> DispatchPtr {
    try {
      auto host = std::make_shared<THost>(HostConfigFromEnvironment());
      // The Manager keeps the host's state alive; the THost wrapper is not needed.
      return host->Manager();
    } catch (const Exception& e) {
      // The class name is put in front so that a failed creation says which class could not start.
      throw EOleError(std::string(kHostManagerProgId) + ": " + e.Message());
    }
  });
}

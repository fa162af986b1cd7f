// Generated rows of the demo company: repair calls, their lines and the workflow
// sign-off history of the documents that run through it. Deterministic for a seed.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo/DemoDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "services/sqlite/SqliteDb.h"

namespace {

// The include supplies the bytes as array elements. They are unsigned so that values above 127 fit
// without narrowing.
const unsigned char kSchemaBytes[] = {
#include "demo/DemoSchemaSql.inc"
};
// The length comes from the array, so the text needs no terminating zero.
const std::string_view kSchemaSql(reinterpret_cast<const char*>(kSchemaBytes), sizeof kSchemaBytes);

// A small generator of its own, so the rows do not depend on the library's.
class TDemoRng {
 public:
  explicit TDemoRng(std::uint64_t seed) : state_(seed) {}
  // Returns 0 to n - 1; n must be positive, since it is the divisor. The state wraps at 64 bits by
  // design, and the shift keeps the upper 31 bits, which vary better than the low ones and fit an
  // int.
  int Below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }
  bool Chance(int percent) { return Below(100) < percent; }
  // The list must not be empty. An entry that is listed twice is drawn twice as often.
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  // Each draw advances this state, so adding, removing or reordering a draw anywhere changes all
  // rows generated after it.
  std::uint64_t state_;
};

// The field order must match the columns in the SELECT of LoadCustomers, which fills the struct by
// position. TItem and LoadItems depend on each other in the same way.
struct TCustomer {
  std::string Code, Contact, Phone, Fax, Address;
};
struct TItem {
  std::string Code, Category, Name, Model, Unit;
  double Price;
};
struct TProduct {
  const char* Code;
  const char* Name;  // UTF-8
  const char* Model;
};

const std::vector<TProduct> kProducts = {
    {"CNC-850", "立式加工中心", "VMC-850 三轴"}, {"INJ-120", "注塑机", "120T 伺服节能"},
    {"PKG-30", "自动包装机", "PK-30 高速型"},    {"LSR-500", "激光切割机", "500W 光纤"},
    {"CMP-75", "空压机", "7.5kW 螺杆式"},        {"ROB-6A", "六轴机械手", "6kg 负载"}};
const std::vector<std::string> kContexts = {"客户反映", "现场检查发现", "电话回报", "巡检时发现"};
const std::vector<std::string> kSymptoms = {
    "开机无显示", "运转时有异常噪音", "触摸屏无反应", "伺服报警 AL.16", "电源指示灯闪烁后自动关机",
    "通讯中断，上位机无法连线", "定位精度偏差超过 0.05mm", "按键失灵", "外壳破损需更换", "润滑不良导致卡死"};
const std::vector<std::string> kEndings = {
    "，需派员到场检修。", "，请尽快安排工程师。", "，已告知客户预计费用。",
    "，客户要求先报价再维修，并附上更换零件清单与工时明细以便内部签核，报价单请传真至采购部门。"};
const std::vector<std::string> kRemarks = {"", "", "", "急件", "客户自行送修", "需附旧件", "保固卡遗失"};
const std::vector<std::string> kLineRemarks = {"", "", "", "", "更换", "旧件回收", "客户自备"};
// E101 stands here twice and so gets two draws in five. IsDemoDocumentType accepts exactly the
// types in this list.
const std::vector<std::string> kTypes = {"E101", "E101", "E102", "E103", "E104"};
const std::vector<std::string> kStaff = {"E001", "E002", "E003", "E004", "E005", "E006"};
const std::vector<std::string> kCreators = {"DS", "WANG", "ZHAO", "LI"};

std::string Ymd(TDateTime date) { return FormatDateTime("yyyymmdd", date); }

// Pads with zeros on the left but does not cut: Digits(7, 3) gives "007" and Digits(1234, 3) gives
// "1234".
std::string Digits(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, '0') + text;
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// The ORDER BY is part of the determinism: Pick chooses by position, so another row order would
// give other documents for the same seed.
std::vector<TCustomer> LoadCustomers(TSqliteDb& db) {
  std::vector<TCustomer> out;
  for (auto& r : db.Query("SELECT MA001, MA004, MA006, MA007, MA008 FROM COPMA ORDER BY MA001"))
    out.push_back({r[0].AsString(), r[1].AsString(), r[2].AsString(), r[3].AsString(), r[4].AsString()});
  return out;
}

std::vector<TItem> LoadItems(TSqliteDb& db) {
  std::vector<TItem> out;
  for (auto& r : db.Query("SELECT MH001, MH002, MH005, MH006, MH007, MH008 FROM RMAMH ORDER BY MH001"))
    out.push_back({r[0].AsString(), r[1].AsString(), r[2].AsString(), r[3].AsString(), r[4].AsString(),
                   r[5].AsDouble()});
  return out;
}

struct TUser {
  std::string Name, Group;
};

// Needs no ORDER BY, because the rows are looked up by their key and not drawn by position.
std::map<std::string, TUser> LoadUsers(TSqliteDb& db) {
  std::map<std::string, TUser> out;
  for (auto& r : db.Query("SELECT MF001, MF002, MF004 FROM ADMMF")) out[r[0].AsString()] = {r[1].AsString(), r[2].AsString()};
  return out;
}

// One document while it is generated.
struct TCall {
  std::string Type, Number, Date, Approval, Creator;
  std::vector<Variant> Header;  // RMATA values in column order
};

// Reads the customers, items and users once, prepares the three inserts and then reuses them for
// each document. The schema and its base rows must exist before construction.
class TCallGenerator {
 public:
  // The inserts name no columns, so the counts 47, 12 and 16 must match both the tables and the
  // value lists built below.
  TCallGenerator(TSqliteDb& db, const TDemoOptions& options)
      : options_(options),
        rng_(options.Seed),
        customers_(LoadCustomers(db)),
        items_(LoadItems(db)),
        users_(LoadUsers(db)),
        header_(db.Prepare("INSERT INTO RMATA VALUES (" + Marks(47) + ")")),
        line_(db.Prepare("INSERT INTO RMATB VALUES (" + Marks(12) + ")")),
        sign_(db.Prepare("INSERT INTO QVSLG VALUES (" + Marks(16) + ")")) {}

  void Run() {
    TDateTime first = EncodeDate(2024, 1, 2);
    int span = 540;  // days the documents spread over
    for (int i = 0; i < options_.RepairCalls; ++i) {
      // Spreads the documents evenly and adds 0 to 2 days: of 100 calls, number 50 falls 270 to
      // 272 days after the first date. Because of the added days the dates need not rise from one
      // call to the next.
      TDateTime date(first.Value + (static_cast<double>(i) * span) / std::max(1, options_.RepairCalls) + rng_.Below(3));
      AddCall(date);
    }
  }

 private:
  static std::string Marks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += i ? ",?" : "?";
    return text;
  }

  std::string Description() {
    std::string text = rng_.Pick(kContexts) + rng_.Pick(kSymptoms);
    if (rng_.Chance(40)) text += "，并且" + rng_.Pick(kSymptoms);
    return Gb(text + rng_.Pick(kEndings));
  }

  // Counts separately for each type and day. A new key starts at 0, so the first call of 2 January
  // 2024 gets 20240102001, and another type can carry the same number.
  std::string NextNumber(const std::string& type, const std::string& date) {
    int seq = ++numbers_[type + date];
    return date + Digits(seq, 3);
  }

  void AddCall(TDateTime date) {
    TCall call;
    call.Type = rng_.Pick(kTypes);
    // The type is drawn even when the options fix it. That keeps the number of draws the same, so
    // the following draw does not shift.
    if (!options_.DocumentType.empty()) call.Type = options_.DocumentType;
    call.Date = Ymd(date);
    call.Number = NextNumber(call.Type, call.Date);
    int a = rng_.Below(10);
    // Gives about 60 percent "Y", 30 percent "N" and 10 percent "V".
    call.Approval = a < 6 ? "Y" : a < 9 ? "N" : "V";
    call.Creator = rng_.Pick(kCreators);
    // The lines come first because the header stores their total.
    double amount = AddLines(call);
    AddHeader(call, date, amount);
    if (call.Type == "E103" && call.Approval != "V") AddSignOff(call, date);
  }

  double AddLines(const TCall& call) {
    // One call in ten has no lines; the others have 1 to MaxLines. AddDemoRepairCalls checks that
    // MaxLines is at least 1, which Below needs here.
    int count = rng_.Chance(10) ? 0 : 1 + rng_.Below(options_.MaxLines);
    double total = 0;
    bool warranty = call.Type == "E102";
    for (int n = 1; n <= count; ++n) {
      const TItem& item = rng_.Pick(items_);
      int qty = item.Category == "06" ? 1 + rng_.Below(8) : 1 + rng_.Below(4);
      double price = warranty ? 0.0 : item.Price;
      // Rounded per line, so that the header total is the sum of the amounts actually stored.
      double amount = Round2(qty * price);
      total += amount;
      std::vector<Variant> v = {call.Type, call.Number, Digits(n, 4), item.Code, item.Name, item.Model,
                                qty, item.Unit, price, amount, warranty ? "N" : "Y",
                                Gb(rng_.Pick(kLineRemarks))};
      Insert(line_, v);
    }
    return Round2(total);
  }

  void AddHeader(const TCall& call, TDateTime date, double amount) {
    const TCustomer& c = rng_.Pick(customers_);
    const TProduct& p = rng_.Pick(kProducts);
    bool approved = call.Approval == "Y";
    std::string status = call.Approval == "V" ? "0" : std::to_string(rng_.Below(6));
    // The line amounts include the 13 percent tax. The tax is stored as the remainder, so net and
    // tax add up again: 113.00 splits into 100.00 and 13.00.
    double net = Round2(amount / 1.13);
    auto day = [&](int offset) { return Ymd(TDateTime(date.Value + offset)); };
    // The values stand in column order. A braced list is evaluated from left to right, so moving
    // an entry that draws a number also changes the rows that follow.
    std::vector<Variant> v = {
        call.Type, call.Number, call.Date, c.Code, p.Code, Gb(p.Name), Gb(p.Model),
        rng_.Chance(50) ? "HT" + call.Date.substr(0, 4) + Digits(rng_.Below(10000), 4) : std::string(),
        rng_.Pick(kStaff), Description(), day(3 + rng_.Below(12)), c.Contact,
        "SN" + Digits(rng_.Below(100000000), 8), rng_.Chance(70) ? "Y" : "N",
        approved ? day(rng_.Below(4)) : std::string(), approved ? (rng_.Chance(70) ? "CHEN" : "DS") : "",
        Gb(rng_.Pick(kRemarks)), day(365 * (1 + rng_.Below(2))),
        rng_.Chance(50) ? "0" : std::to_string(1 + rng_.Below(3)), "RMB", 1.0, "1", 0.13, "SVC", c.Phone,
        net, Round2(amount - net), call.Type == "E102" ? "Y" : "N", amount, call.Approval, status, c.Address,
        "", c.Fax, status == "5" ? day(15) : std::string(), Gb(rng_.Chance(60) ? "现场" : "厂内"),
        rng_.Pick(std::vector<std::string>{"1", "2", "A", "B"}), SignOffState(call), "",
        rng_.Chance(20) ? 1 : 0, "DEMO", call.Creator, users_[call.Creator].Group, call.Date, "", "", 1};
    Insert(header_, v);
  }

  // Must agree with AddSignOff: "3" goes with three signed steps, "1" with a document waiting at
  // its second step, and "5" with a "V" document, which gets no steps at all.
  static std::string SignOffState(const TCall& call) {
    if (call.Type != "E103") return "N";
    return call.Approval == "Y" ? "3" : call.Approval == "N" ? "1" : "5";
  }

  // Three steps: the creator, the service manager and the general manager; an
  // unapproved document waits at the second step.
  void AddSignOff(const TCall& call, TDateTime date) {
    struct TStep {
      const char* Role;
      std::string Id;
      const char* Title;
    };
    const TStep steps[] = {{"经办", call.Creator, "客服专员"}, {"主管", "CHEN", "客服主管"}, {"核准", "DS", "总经理"}};
    int signedSteps = call.Approval == "Y" ? 3 : 1;
    // With "Y" all three steps are written as signed. With "N" signedSteps is 1, so step 0 is
    // signed, step 1 is written as waiting without a signing time, and the loop ends.
    for (int s = 0; s < 3 && s <= signedSteps; ++s) {
      bool done = s < signedSteps;
      // Steps lie 0.3 days apart. From midnight the first is received at 09:00 and signed 0.025
      // days later, at 09:36; the second follows at 16:12.
      std::string received = FormatDateTime("yyyy/mm/dd hh:nn:ss", TDateTime(date.Value + s * 0.3 + 0.375));
      std::string signedAt = done ? FormatDateTime("yyyy/mm/dd hh:nn:ss", TDateTime(date.Value + s * 0.3 + 0.4)) : "";
      std::vector<Variant> v = {call.Type, call.Number, s + 1, 1, s + 1, Gb(steps[s].Role), received, signedAt,
                                Gb(done ? "同意" : "签核中"), steps[s].Id, users_[steps[s].Id].Name, steps[s].Id,
                                users_[steps[s].Id].Name, "SVC" + Digits(s + 1, 2), Gb(steps[s].Title),
                                Gb(done ? "同意报价" : "")};
      Insert(sign_, v);
    }
  }

  // The reset after each step makes the shared statement ready for the next row.
  static void Insert(TSqliteStmt& stmt, const std::vector<Variant>& values) {
    stmt.BindAll(values);
    stmt.Step();
    stmt.Reset();
  }

  TDemoOptions options_;
  TDemoRng rng_;
  std::vector<TCustomer> customers_;
  std::vector<TItem> items_;
  std::map<std::string, TUser> users_;
  std::map<std::string, int> numbers_;
  TSqliteStmt header_, line_, sign_;
};

}  // namespace

// Converts the whole script before running it, so its texts are stored in the database's code
// page. It opens no transaction; the caller provides one.
void LoadDemoSchema(TSqliteDb& db) { db.ExecScript(Utf8ToCP(kSchemaSql, kDbCodePage)); }

bool IsDemoDocumentType(std::string_view type) {
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// The options are checked before anything is written. The commit comes only after the last
// document, so a failure on the way does not commit part of the rows.
void AddDemoRepairCalls(TSqliteDb& db, const TDemoOptions& options) {
  if (options.MaxLines < 1) throw EConvertError("a repair call needs room for at least one line");
  if (!options.DocumentType.empty() && !IsDemoDocumentType(options.DocumentType))
    throw EConvertError("not a document type of the demo company: " + options.DocumentType);
  TSqliteTransaction transaction(db);
  TCallGenerator(db, options).Run();
  transaction.Commit();
}

void CreateDemoDatabase(const std::string& path, const TDemoOptions& options) {
  // The side files have to go as well: SQLite could otherwise take a leftover log or journal as
  // belonging to the new database. Removing a file that does not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
  TSqliteDb db(path, TSqliteDb::TOpenMode::Create);
  // Must stay outside the transaction below, as SQLite cannot switch to WAL within one.
  db.ExecScript("PRAGMA journal_mode=WAL");  // readers and one writer of several clients at once
  TSqliteTransaction transaction(db);
  LoadDemoSchema(db);
  // Ends this transaction before AddDemoRepairCalls starts its own, since SQLite does not nest
  // them.
  transaction.Commit();
  AddDemoRepairCalls(db, options);
}

TTempDemoDatabase::TTempDemoDatabase(const TDemoOptions& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qxdemo_XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs the string's own writable
  // buffer, and the folder name is read from there afterwards.
  if (!mkdtemp(pattern.data())) throw EInOutError("Cannot create a temporary folder", errno);
  folder_ = pattern;
  path_ = folder_ + "/demo.db";
  CreateDemoDatabase(path_, options);
}

TTempDemoDatabase::~TTempDemoDatabase() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which matters because an
  // exception leaving a destructor would end the program.
  std::filesystem::remove_all(folder_, ignored);
}

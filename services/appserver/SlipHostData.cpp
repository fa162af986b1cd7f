// The providers of the server: rows of a statement as a data packet.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/text/Dbcs.h"
#include "services/appserver/SlipHost.h"
#include "services/sqlite/SqlGuard.h"
#include "services/sqlite/SqliteDb.h"

namespace {

bool IsReportProvider(std::string_view provider) {
  for (const char* name : {"Provider1", "Provider2", "pvdTemp"})
    if (DbcsSameText(provider, name)) return true;
  return false;
}

bool IsSchemeProvider(std::string_view provider) { return DbcsSameText(provider, "pvdConSave"); }

// The declared type decides; ftUnknown for an expression, whose values decide.
TFieldType DeclaredFieldType(const std::string& declType) {
  std::string decl = DbcsUpper(declType);
  if (decl.find("INT") != std::string::npos) return ftInteger;
  if (decl.find("NUM") != std::string::npos || decl.find("REAL") != std::string::npos ||
      decl.find("DEC") != std::string::npos || decl.find("FLOA") != std::string::npos)
    return ftFloat;
  if (decl == "TEXT") return ftMemo;
  if (!decl.empty()) return ftString;
  return ftUnknown;
}

// An expression takes the kind of its values (Float when any is a Double).
TFieldType ValuesFieldType(const std::vector<std::vector<Variant>>& rows, std::size_t column) {
  TFieldType type = ftUnknown;
  for (const auto& row : rows) {
    const Variant& v = row[column];
    if (v.IsNull()) continue;
    if (!v.IsNumeric()) return ftString;
    if (v.VarType() == varDouble) type = ftFloat;
    else if (type == ftUnknown) type = ftInteger;
  }
  return type == ftUnknown ? ftString : type;
}

// Values follow their field's type: numbers of a float field are Doubles, an
// integer of a text field is its text.
void ToFieldValue(Variant& v, TFieldType type) {
  if (!v.IsNumeric()) return;
  if (type == ftFloat && v.VarType() != varDouble) v = Variant(v.AsDouble());
  else if (type == ftString || type == ftMemo) v = Variant(VarToStr(v));
}

// Values that recur in a column (codes, names, quantities, prices) share one Variant,
// sparing an allocation per cell: a Variant is never changed in place, so sharing
// cannot show. A small table keeps the values last seen under their hash; a column
// whose values seldom recur stops looking.
template <class TKey>
class TRecurringValues {
 public:
  template <class TView, class TMake>
  Variant Get(const TView& key, std::size_t hash, TMake make);

 private:
  static constexpr std::size_t kSlots = 256;  // a power of two
  static constexpr std::size_t kTrial = 512;  // lookups before a column is judged
  struct TSlot {
    bool Filled = false;
    TKey Key{};
    Variant Value;
  };
  std::vector<TSlot> slots_;  // made on the first lookup
  std::size_t lookups_ = 0;
  std::size_t hits_ = 0;
  bool off_ = false;
};

template <class TKey>
template <class TView, class TMake>
Variant TRecurringValues<TKey>::Get(const TView& key, std::size_t hash, TMake make) {
  if (off_) return make(key);
  if (slots_.empty()) slots_.resize(kSlots);
  TSlot& slot = slots_[hash & (kSlots - 1)];
  ++lookups_;
  if (slot.Filled && slot.Key == key) {
    ++hits_;
    return slot.Value;
  }
  if (lookups_ >= kTrial && hits_ * 4 < lookups_) {
    off_ = true;
    slots_ = {};
    return make(key);
  }
  slot.Filled = true;
  slot.Key = key;
  slot.Value = make(key);
  return slot.Value;
}

// Reads one column's values as its field's type wants them: numbers of a float field
// as Doubles straight from SQLite, texts shared where they recur.
class TFieldReader {
 public:
  explicit TFieldReader(TFieldType type) : type_(type) {}
  TFieldType Type() const { return type_; }
  // `bytes` grows by the value's bytes as it travels, at least kMinValueBytes for the
  // memory it takes here.
  Variant Read(const TSqliteStmt& stmt, int column, std::size_t& bytes);

 private:
  TFieldType type_;
  TRecurringValues<std::string> texts_;
  TRecurringValues<std::uint64_t> doubles_;  // by their bits: 0.0 and -0.0 stay apart
};

Variant TFieldReader::Read(const TSqliteStmt& stmt, int column, std::size_t& bytes) {
  using TKind = TSqliteStmt::TColumnKind;
  TKind kind = stmt.ColumnKind(column);
  if (kind == TKind::Text) {
    std::string_view text = stmt.ColumnBytes(column);
    bytes += std::max(kMinValueBytes, 6 + text.size());  // type, count, the bytes
    return texts_.Get(text, std::hash<std::string_view>{}(text), [](std::string_view b) { return Variant(b); });
  }
  bytes += kMinValueBytes;  // a number or Null travels in at most ten bytes
  if (type_ == ftFloat && (kind == TKind::Integer || kind == TKind::Float)) {
    auto bits = std::bit_cast<std::uint64_t>(stmt.ColumnDouble(column));
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;  // spreads the high bits over the low ones
    return doubles_.Get(bits, static_cast<std::size_t>((bits * kMix) >> 56),
                        [](std::uint64_t b) { return Variant(std::bit_cast<double>(b)); });
  }
  Variant v = stmt.Column(column);
  ToFieldValue(v, type_);
  return v;
}

void BindParams(TSqliteStmt& stmt, const Variant& params) {
  if (params.IsEmpty() || params.IsNull()) return;
  if (!params.IsArray()) throw EDatabaseError("Provider parameters must be an array of [name, value] pairs");
  for (std::int64_t i = params.LowBound(); i <= params.HighBound(); ++i) {
    const Variant& pair = params[static_cast<int>(i)];
    if (!pair.IsArray() || std::int64_t{pair.HighBound()} - pair.LowBound() < 1)
      throw EDatabaseError("Provider parameters must be an array of [name, value] pairs");
    std::string name = VarToStr(pair[pair.LowBound()]);
    if (!stmt.BindByName(name, pair[pair.LowBound() + 1])) throw EDatabaseError("Unknown parameter " + name);
  }
}

// Counts a packet's rows and bytes as they are read, and ends the packet with an
// error naming the limit it passes.
class TPacketMeter {
 public:
  TPacketMeter(const TSlipHostConfig& config, std::string_view provider) : config_(config), provider_(provider) {}
  // One more row of `bytes` (TFieldReader::Read).
  void Add(std::size_t bytes) {
    if (++rows_ > config_.MaxPacketRows) Passed(std::to_string(config_.MaxPacketRows) + " rows");
    bytes_ += bytes;
    if (bytes_ > config_.MaxPacketBytes) Passed(std::to_string(config_.MaxPacketBytes) + " bytes");
  }

 private:
  [[noreturn]] void Passed(const std::string& limit) const {
    throw EDatabaseError(provider_ + ": the result passes the limit of " + limit + " per data packet");
  }
  const TSlipHostConfig& config_;
  std::string provider_;
  std::size_t rows_ = 0, bytes_ = 0;
};

Variant Packet(TSqliteStmt& stmt, TPacketMeter meter) {
  const int columns = stmt.ColumnCount();
  std::vector<TFieldReader> readers;
  for (int c = 0; c < columns; ++c) readers.emplace_back(DeclaredFieldType(stmt.ColumnDeclType(c)));
  std::vector<std::vector<Variant>> rows;
  while (stmt.Step()) {
    std::vector<Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    std::size_t bytes = 0;
    for (int c = 0; c < columns; ++c) row.push_back(readers[static_cast<std::size_t>(c)].Read(stmt, c, bytes));
    meter.Add(bytes);
    rows.push_back(std::move(row));
  }
  TDataPacketBuilder packet;
  for (std::size_t c = 0; c < readers.size(); ++c) {
    TFieldType type = readers[c].Type();
    if (type == ftUnknown) {
      type = ValuesFieldType(rows, c);
      for (auto& row : rows) ToFieldValue(row[c], type);
    }
    packet.AddField(stmt.ColumnName(static_cast<int>(c)), type);
  }
  for (auto& row : rows) packet.AddRow(std::move(row));
  return packet.Build();
}

}  // namespace

// A provider's statement: a query of the company's tables, else EDatabaseError.
TSqliteStmt TSlipHost::PrepareQuery(std::string_view provider, std::string_view sql) {
  try {
    TSqliteStmt stmt = PrepareClientSql(sql, TSqlScope{TSqlAccess::Read, {}, {}});
    if (!stmt.ReturnsRows() || !stmt.ReadOnly())
      throw EDatabaseError(std::string(provider) + ": the SQL text is not a query");
    return stmt;
  } catch (const EDBEngineError& e) {
    if (IsSqlRefusal(e)) throw EDatabaseError(std::string(provider) + ": " + e.Message());
    throw;
  }
}

std::string& TSlipHost::ProviderSql(std::string_view provider) {
  return providerSql_[DbcsUpper(provider)];
}

Variant TSlipHost::SchemeRecords() {
  TSqliteStmt stmt = db_->Prepare(
      "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM GENES "
      "WHERE CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION");
  std::vector<Variant> keys = {schemeUser_, schemeProgram_};
  stmt.BindAll(keys);
  return Packet(stmt, TPacketMeter(config_, "pvdConSave"));
}

Variant TSlipHost::GetRecords(std::string_view provider, std::string_view commandText, const Variant& params) {
  RequireLogin();
  if (!commandText.empty()) Trace("GetRecords", provider, commandText);
  if (IsSchemeProvider(provider)) {
    if (!commandText.empty()) throw EDatabaseError("pvdConSave takes no command text");
    return SchemeRecords();
  }
  if (!IsReportProvider(provider)) throw EDatabaseError("Unknown provider " + std::string(provider));
  std::string sql = commandText.empty() ? ProviderSql(provider) : std::string(commandText);
  if (sql.empty()) throw EDatabaseError(std::string(provider) + ": no SQL to run");
  return guard_->Run([&] {
    TSqliteStmt stmt = PrepareQuery(provider, sql);
    BindParams(stmt, params);
    return Packet(stmt, TPacketMeter(config_, provider));
  });
}

Variant TSlipHost::DataRequest(std::string_view provider, const Variant& data) {
  RequireLogin();
  std::string sql = DbText(data);
  Trace("DataRequest", provider, sql);
  if (!IsReportProvider(provider)) throw EDatabaseError(std::string(provider) + " takes no data request");
  ProviderSql(provider) = sql;
  return Variant();
}

// The application server's provider delivering 100,000 report rows from the demo
// database as a data packet, against iterating the same query with SQLite directly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench/RatioReporter.h"
#include "demo/DemoDatabase.h"
#include "platform/db/DataPacket.h"
#include "services/appserver/SlipHost.h"

namespace {

// The LIMIT in kQuery is written out separately, so the two numbers must change together:
// BM_Rows100k_Provider reports an error unless the packet holds exactly this many rows.
constexpr int kRows = 100000;
constexpr const char* kQuery =
    "SELECT TB001, TB002, TB003, TB004, TB005, TB007, TB009, TB010, MH002, MH003 FROM $$RMATB RMATB LEFT JOIN "
    "$$RMAMH RMAMH ON TB004=MH001 ORDER BY TB001, TB002, TB003 LIMIT 100000";

// Enough repair calls for kRows lines (they average about ten).
const TTempDemoDatabase& Demo() {
  // Created on first use, which both benchmarks reach before their timed loop, so laying out the
  // database is not measured.
  static TTempDemoDatabase demo({.RepairCalls = 11000, .Seed = 20240117});
  return demo;
}

TSlipHost& Server() {
  // One connected host serves the whole run. Demo() is called while this static is being set up,
  // so the database finishes construction first and is destroyed after the host that uses it.
  static std::unique_ptr<TSlipHost> host = [] {
    auto h = std::make_unique<TSlipHost>(TSlipHostConfig{Demo().Path(), ""});
    h->Connect(Variant::Of({"QXTR17", "DS", "DEMO", "DEMO", "RMATA"}));
    return h;
  }();
  return *host;
}

// Gives the direct loop a Variant to build for each cell, not just a step over the row. Text and
// blobs share the default branch, where the explicit byte count keeps embedded zero bytes.
Variant Cell(sqlite3_stmt* stmt, int c) {
  switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER: return Variant(static_cast<int>(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, c));
    case SQLITE_NULL: return Variant::Null();
    default:
      return Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
  }
}

void BM_Rows100k_SqliteDirect(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Demo().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string sql = kQuery;
  // SQLite gets plain table names: "$$RMATB RMATB" becomes "RMATB RMATB", a table and its alias.
  for (std::size_t at; (at = sql.find("$$")) != std::string::npos;) sql.erase(at, 2);
  std::int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    // Prepared inside the loop because the provider is also handed the query as text on each
    // iteration.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(Cell(stmt, c));
      ++rows;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(rows);
}

void BM_Rows100k_Provider(benchmark::State& state) {
  TSlipHost& server = Server();
  std::int64_t rows = 0;
  for (auto _ : state) {
    // Only the row count is read back; no cell of the packet is visited here.
    TDataPacketReader packet(server.GetRecords("Provider1", kQuery, Variant()));
    if (packet.RowCount() != kRows) state.SkipWithError("the demo database has too few lines");
    rows += packet.RowCount();
  }
  state.SetItemsProcessed(rows);
}

BENCHMARK(BM_Rows100k_SqliteDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rows100k_Provider)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, {{"Provider1 / SQLite direct", "BM_Rows100k_Provider", "BM_Rows100k_SqliteDirect"}});
}

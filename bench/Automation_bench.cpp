// Costs of an automation call and of a 10,000-row data packet, in process and over
// loopback; the ratios loopback / in process are printed at the end.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Transport.h"
#include "platform/db/DataPacket.h"

namespace {

constexpr int kPacketRows = 10000;

// The field order matters to Consume, which reads columns 1 and 4 by position. Row 3, for example,
// holds "2024100003" in TA002, 3.75 in TB007 and 3 in TB009.
Variant MakePacket(int rows) {
  TDataPacketBuilder b;
  b.AddField("TA001", ftString);
  b.AddField("TA002", ftString);
  b.AddField("TA003", ftString);
  b.AddField("TB007", ftFloat);
  b.AddField("TB009", ftInteger);
  b.AddField("TA010", ftString);
  for (int r = 0; r < rows; ++r)
    b.AddRow({Variant("R001"), Variant("2024" + std::to_string(100000 + r)), Variant("20240105"), Variant(r * 1.25),
              Variant(r), Variant("\xBD\xD0\xD0\xDE\xB1\xA8\xBC\xDB problem description text")});
  return b.Build();
}

class TBenchServer : public TAutoObject {
 public:
  // Both methods take their input with at(0), so a call without arguments throws std::out_of_range
  // instead of reading past the vector.
  TBenchServer() {
    DefineMethod("Echo", [](std::vector<Variant>& args) { return args.at(0); });
    // A provider builds its packet anew for each request.
    DefineMethod("GetRows", [](std::vector<Variant>& args) { return MakePacket(args.at(0).AsInteger()); });
  }
};

// The in-process benchmarks call this directly and TLoopback passes it to its server as the
// factory, so both sides measure the same class.
DispatchPtr NewServer() { return std::make_shared<TBenchServer>(); }

// Reads every value, as a data set opening the packet would.
double Consume(const Variant& packet) {
  TDataPacketReader r(packet);
  double sum = 0;
  // Row r adds r plus the 10 characters of its TA002 text, so 10,000 rows give 49,995,000 +
  // 100,000 = 50,095,000. Returning the sum gives the caller a result that depends on the reads.
  for (int row = 0; row < r.RowCount(); ++row) sum += r.Value(row, 4).AsInteger() + r.Value(row, 1).AsString().size();
  return sum;
}

struct TLoopback {
  // Declared before Proxy, so the proxy is destroyed first, while the server object still exists.
  TAutomationServer Server{NewServer};
  Variant Proxy;
  TLoopback() {
    // The server has to be started before its port is used for the connection on the next line.
    Server.Start();
    Proxy = ConnectAutomation("127.0.0.1", Server.Port());
  }
};

TLoopback& Loopback() {
  // Server and connection are set up once, before the timed loops, and shared by both loopback
  // benchmarks.
  static TLoopback loopback;
  return loopback;
}

void BM_SmallCall_InProcess(benchmark::State& state) {
  Variant obj = NewServer();
  for (auto _ : state) benchmark::DoNotOptimize(OleCall(obj, "Echo", {42}));
}

void BM_SmallCall_Loopback(benchmark::State& state) {
  Variant proxy = Loopback().Proxy;
  for (auto _ : state) benchmark::DoNotOptimize(OleCall(proxy, "Echo", {42}));
}

void BM_Packet10k_InProcess(benchmark::State& state) {
  Variant obj = NewServer();
  // Building the packet and reading it are timed along with the call, here and in the loopback
  // run, so the packet ratio compares whole requests and not transport alone.
  for (auto _ : state) benchmark::DoNotOptimize(Consume(OleCall(obj, "GetRows", {kPacketRows})));
  state.SetItemsProcessed(state.iterations() * kPacketRows);
}

void BM_Packet10k_Loopback(benchmark::State& state) {
  Variant proxy = Loopback().Proxy;
  for (auto _ : state) benchmark::DoNotOptimize(Consume(OleCall(proxy, "GetRows", {kPacketRows})));
  state.SetItemsProcessed(state.iterations() * kPacketRows);
}

BENCHMARK(BM_SmallCall_InProcess);
BENCHMARK(BM_SmallCall_Loopback);
BENCHMARK(BM_Packet10k_InProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Packet10k_Loopback)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"small call, loopback / in process", "BM_SmallCall_Loopback", "BM_SmallCall_InProcess"},
                                  {"10,000-row packet, loopback / in process", "BM_Packet10k_Loopback",
                                   "BM_Packet10k_InProcess"}});
}

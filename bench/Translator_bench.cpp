// GB2312 to Big5 of 1 MB of mixed text: through TCodeConverter (host settings with a
// Big5 interface) against the same iconv and OpenCC calls made directly.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <opencc/SimpleConverter.hpp>

#include <memory>
#include <string>

#include "bench/Big5Installation.h"
#include "bench/RatioReporter.h"
#include "foundation/CodeConverter.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kTextBytes = 1 << 20;

// Built once, on first use. Whole lines are added until the size reaches kTextBytes, so the text
// may run over by less than a line and no two-byte character is cut.
const std::string& MixedText() {
  static const std::string text = [] {
    const std::string line = Utf8ToCP("叫修报价单 RMA-2024-0001 打印预览 客户名称: 华东贸易有限公司 qty=12 单价 35.50\r\n", 936);
    std::string all;
    while (all.size() < kTextBytes) all += line;
    return all;
  }();
  return text;
}

// The installation is set up before the converter and outlives it; neither is part of the timing.
void BM_CodeConverter(benchmark::State& state) {
  Big5Installation installation;
  TCodeConverter converter(nullptr);
  const std::string& text = MixedText();
  for (auto _ : state) benchmark::DoNotOptimize(converter.SourceToUI(text));
  // Counts input bytes, as the direct version does, so the two throughput figures can be compared.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodeConverter)->Unit(benchmark::kMillisecond);

// Twice the input plus 16 leaves room for two-byte characters that grow to three in UTF-8; the
// unused tail, dstLeft bytes, is cut off afterwards.
std::string Iconv(iconv_t cd, const std::string& in) {
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  out.resize(out.size() - dstLeft);
  return out;
}

void BM_DirectIconvOpenCC(benchmark::State& state) {
  iconv_t decode = iconv_open("UTF-8", "CP936");
  iconv_t encode = iconv_open("CP950", "UTF-8");
  opencc::SimpleConverter phrases("s2tw.json");
  const std::string& text = MixedText();
  // Read from the inside out: CP936 to UTF-8, simplified to Taiwan traditional, then UTF-8 to
  // CP950.
  for (auto _ : state) benchmark::DoNotOptimize(Iconv(encode, phrases.Convert(Iconv(decode, text))));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  iconv_close(decode);
  iconv_close(encode);
}
BENCHMARK(BM_DirectIconvOpenCC)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"TCodeConverter / direct iconv+OpenCC", "BM_CodeConverter", "BM_DirectIconvOpenCC"}});
}

// A print format of 1,000 report controls saved (its stored lines) and loaded back
// (checked, rehearsed on a fresh form, read), against the plain WriteComponentText and
// ReadComponentText of the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/RatioReporter.h"
#include "platform/qrep/QRCtrls.h"
#include "report/layout/ReportLayoutReg.h"
#include "report/layout/VRBaseFmtF.h"

namespace {

// Sets how many controls Redesign adds, and is also the least component count LoadRuns accepts
// after a load.
constexpr int kControls = 1000;

TfrmVRBaseFmt* NewLayout() {
  // The comma expression registers the classes the first time a layout is made and skips it
  // afterwards. The returned form belongs to the caller, who must call Free on it.
  static const bool registered = (RegisterReportLayoutClasses(), true);
  (void)registered;
  return CreateForm<TfrmVRBaseFmt>(nullptr);
}

// A band of 1,000 labels and data texts.
void Redesign(TfrmVRBaseFmt& layout) {
  auto* band = new TQRBand(&layout);
  band->SetName("DetailBand1");
  band->SetParent(layout.QuickRep1);
  for (int i = 0; i < kControls; ++i) {
    // Odd numbers become labels and even ones data texts. The cast gives both branches of the
    // conditional one common pointer type.
    TQRCustomLabel* control = i % 2 ? static_cast<TQRCustomLabel*>(new TQRLabel(&layout)) : new TQRDBText(&layout);
    control->SetName("Control" + std::to_string(i));
    control->SetParent(band);
    // Lays the controls out in 50 columns and 20 rows: number 123 gets left 23 * 12 = 276 and top
    // 2 * 16 = 32.
    control->SetLeft(i % 50 * 12);
    control->SetTop(i / 50 * 16);
    if (auto* label = dynamic_cast<TQRLabel*>(control)) label->SetCaption("Caption " + std::to_string(i));
  }
}

// Each line gets its own CR LF, the last one included, which turns the stored lines into the
// single text that LoadFormatText takes.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct TFormat {
  // Only layout is redesigned; fresh stays as NewLayout made it and serves as the second argument
  // of WriteComponentText. Redesign has to run before the two texts are taken, or they would lack
  // the 1,000 controls.
  TFormat() : layout(NewLayout()), fresh(NewLayout()) {
    Redesign(*layout);
    int size = 0;
    text = Joined(layout->StoredFormatLines(size));
    plain = WriteComponentText(layout, fresh);
  }
  ~TFormat() {
    layout->Free();
    fresh->Free();
  }
  TFormat(const TFormat&) = delete;
  TFormat& operator=(const TFormat&) = delete;
  TfrmVRBaseFmt* layout;
  TfrmVRBaseFmt* fresh;
  std::string text, plain;
};

TFormat& Format1000() {
  // Both forms and both texts are prepared once and shared by the four benchmarks, which fetch
  // them before their loops.
  static TFormat format;
  return format;
}

void BM_SaveFormat(benchmark::State& state) {
  TFormat& f = Format1000();
  for (auto _ : state) {
    // StoredFormatLines needs somewhere to put a size; the benchmark does not use it.
    int size = 0;
    benchmark::DoNotOptimize(f.layout->StoredFormatLines(size));
  }
}
BENCHMARK(BM_SaveFormat)->Unit(benchmark::kMillisecond);

void BM_PlainWrite(benchmark::State& state) {
  TFormat& f = Format1000();
  for (auto _ : state) benchmark::DoNotOptimize(WriteComponentText(f.layout, f.fresh));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// Each run loads into a layout of its own, made before the clock runs.
template <class Load>
void LoadRuns(benchmark::State& state, Load load) {
  for (auto _ : state) {
    state.PauseTiming();
    TfrmVRBaseFmt* layout = NewLayout();
    state.ResumeTiming();
    load(layout);
    state.PauseTiming();
    // Checked with the clock stopped. The layout also counts the band and whatever components it
    // started with, so the test is for fewer than 1,000 and not for an exact number.
    if (layout->ComponentCount() < kControls) state.SkipWithError("the format did not load");
    layout->Free();
    state.ResumeTiming();
  }
}

void BM_LoadFormat(benchmark::State& state) {
  const std::string& text = Format1000().text;
  LoadRuns(state, [&](TfrmVRBaseFmt* layout) { layout->LoadFormatText(text); });
}
BENCHMARK(BM_LoadFormat)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  const std::string& text = Format1000().plain;
  // Reads the text that WriteComponentText made, whereas BM_LoadFormat reads the stored format
  // lines; each loader gets the form of text that goes with it.
  LoadRuns(state, [&](TfrmVRBaseFmt* layout) { ReadComponentText(layout, text); });
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"format save / plain WriteComponentText", "BM_SaveFormat", "BM_PlainWrite"},
                                  {"format load / plain ReadComponentText", "BM_LoadFormat", "BM_PlainRead"}});
}

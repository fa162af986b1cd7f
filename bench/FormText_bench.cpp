// Reading and writing the form text of 10,000 components.
#include <benchmark/benchmark.h>

#include <string>

#define QX_DEFINE_TEST_CLASSES
#include "platform/classes/FormTestClasses_testsupport.h"

namespace {

// 100 panels of 99 controls each, every control with a handler: 10,000 components.
const std::string& TenThousandComponents() {
  // The text is built once, and both benchmarks ask for it before their loops, so neither times
  // this work.
  static const std::string text = [] {
    RegisterTestClasses();
    TTestForm form(nullptr);
    form.SetName("Form1");
    for (int p = 0; p < 100; ++p) {
      auto* panel = new TTestPanel(&form);
      panel->SetName("Panel" + std::to_string(p));
      panel->SetParent(&form);
      panel->Caption = "Panel caption " + std::to_string(p);
      panel->Items()->SetText("first\r\nsecond\r\n");
      for (int c = 0; c < 99; ++c) {
        auto* control = new TTestControl(&form);
        // The underscore keeps names distinct within the one owning form: without it, panel 1
        // control 11 and panel 11 control 1 would both be "Control111".
        control->SetName("Control" + std::to_string(p) + "_" + std::to_string(c));
        // The form owns each control but the panel is its parent, so the components nest two
        // levels deep below the form.
        control->SetParent(panel);
        control->Left = c * 8;
        control->Top = p * 4;
        control->Caption = "Caption of control " + std::to_string(c);
        control->OnClick = MakeMethod<&TTestForm::ButtonClick>(&form);
      }
    }
    return WriteComponentText(&form);
  }();
  return text;
}

void BM_ReadFormText(benchmark::State& state) {
  const std::string& text = TenThousandComponents();
  for (auto _ : state) {
    // A new form for each iteration keeps components from piling up across reads; making and
    // destroying it is part of the measured time.
    TTestForm form(nullptr);
    ReadComponentText(&form, text);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadFormText)->Unit(benchmark::kMillisecond);

void BM_WriteFormText(benchmark::State& state) {
  TTestForm form(nullptr);
  // The form is filled once from the text, leaving only the writing inside the loop.
  ReadComponentText(&form, TenThousandComponents());
  for (auto _ : state) benchmark::DoNotOptimize(WriteComponentText(&form));
}
BENCHMARK(BM_WriteFormText)->Unit(benchmark::kMillisecond);

}  // namespace

// BuildParameters of an option form whose list panel holds 10,000 rows, under a Big5
// interface over a GB2312 database, against building the same three arrays directly
// and converting them with TCodeConverter::UIToDB.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Big5Installation.h"
#include "bench/RatioReporter.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGeneFixture_testsupport.h"
#include "report/options/ReportOptionsReg.h"

namespace {

constexpr int kRows = 10000;

// The fixture form with its options declared and a long list of chosen documents.
class TListForm {
 public:
  TListForm() : form_((RegisterReportOptionsClasses(), CreateForm<TfrmQxtFixture>(nullptr))) {
    form_->SetupOptions();
    const std::string customer = form_->QwConverter->GBToBig5("华信精密机械股份有限公司 叫修报价单"_gb);
    for (int i = 0; i < kRows; ++i)
      form_->splList->ListView()->AddRow({"E101-" + std::to_string(i), customer, std::to_string(i * 7)});
  }
  ~TListForm() { form_->Free(); }
  TListForm(const TListForm&) = delete;
  TListForm& operator=(const TListForm&) = delete;
  TfrmQxtFixture& operator*() const { return *form_; }

 private:
  TfrmQxtFixture* form_;
};

void BM_BuildParameters(benchmark::State& state) {
  Big5Installation installation;
  TListForm form;
  for (auto _ : state) {
    if (!(*form).BuildParameters()) state.SkipWithError("BuildParameters failed");
    benchmark::DoNotOptimize((*form).ReportParams);
  }
}
BENCHMARK(BM_BuildParameters)->Unit(benchmark::kMillisecond);

// The same arrays written out by hand: no virtual levels, no checks.
void BM_DirectArrays(benchmark::State& state) {
  Big5Installation installation;
  TListForm form;
  TfrmQxtFixture& f = *form;
  TListItems* items = f.splList->Items();
  for (auto _ : state) {
    Variant env = Variant::CreateArray({1, 9}), texts = Variant::CreateArray({1, 10});
    Variant values = Variant::CreateArray({1, 10});
    for (int i = 1; i <= 9; ++i) env[i] = Variant(f.ProgramId);
    for (int i = 1; i <= 10; ++i) texts[i] = Variant("TA001");
    Variant list = Variant::CreateArray({0, items->Count()});
    list[0] = Variant("\x05");
    for (int i = 0; i < items->Count(); ++i) {
      TListItem* item = items->Item(i);
      Variant row = Variant::CreateArray({0, item->SubItems()->Count()});
      row[0] = Variant(item->Caption());
      for (int j = 0; j < item->SubItems()->Count(); ++j) row[j + 1] = Variant(item->SubItems()->Strings(j));
      list[i + 1] = row;
    }
    for (int i = 1; i <= 10; ++i) values[i] = i == 2 ? list : Variant("");
    Variant dbTexts, dbValues;
    f.QwConverter->UIToDB(texts, dbTexts);
    f.QwConverter->UIToDB(values, dbValues);
    benchmark::DoNotOptimize(Variant::Of({env, dbTexts, dbValues}));
  }
}
BENCHMARK(BM_DirectArrays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"BuildParameters / direct arrays + UIToDB", "BM_BuildParameters", "BM_DirectArrays"}});
}

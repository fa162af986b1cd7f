// Saving a condition scheme whose list panel holds 10,000 rows and loading it back,
// against splitting the same stored rows with the shared scanner and adding them to the
// list with THaxListView::AddRow.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/RatioReporter.h"
#include "platform/automation/Automation.h"
#include "platform/text/Gb.h"
#include "report/options/BaseGeneFixture_testsupport.h"
#include "report/options/ReportOptionsReg.h"

namespace {

constexpr int kRows = 10000;
constexpr const char* kFields = "splList.style;";

// An application server that keeps the last value text it was given.
class TSchemeStore : public TAutoObject {
 public:
  TSchemeStore() {
    DefineMethod("InsertConTable", [this](std::vector<Variant>& a) {
      Values = VarToStr(a[0][5]);
      return Variant("");
    });
  }
  std::string Values;
};

class TSchemeForm {
 public:
  TSchemeForm() : form_((RegisterReportOptionsClasses(), CreateForm<TfrmQxtFixture>(nullptr))) {
    form_->SetupOptions();
    form_->AppServer = Variant(DispatchPtr(store_));
    const std::string customer = "华信精密机械股份有限公司 叫修报价单"_gb;
    for (int i = 0; i < kRows; ++i)
      form_->splList->ListView()->AddRow({"E101-" + std::to_string(i), customer, std::to_string(i * 7)});
  }
  ~TSchemeForm() { form_->Free(); }
  TSchemeForm(const TSchemeForm&) = delete;
  TSchemeForm& operator=(const TSchemeForm&) = delete;
  TfrmQxtFixture& operator*() const { return *form_; }
  const std::string& Stored() const { return store_->Values; }

 private:
  std::shared_ptr<TSchemeStore> store_ = std::make_shared<TSchemeStore>();
  TfrmQxtFixture* form_;
};

void BM_SaveAndLoadScheme(benchmark::State& state) {
  TSchemeForm form;
  TfrmQxtFixture& f = *form;
  for (auto _ : state) {
    if (!f.SaveCondition(kFields, "bench", true)) state.SkipWithError("SaveCondition failed");
    if (!f.LoadCondition(kFields, form.Stored())) state.SkipWithError("LoadCondition failed");
  }
  if (f.splList->Items()->Count() != kRows) state.SkipWithError("rows lost");
}
BENCHMARK(BM_SaveAndLoadScheme)->Unit(benchmark::kMillisecond);

// The stored rows split with the shared scanner and added as they are.
void BM_SplitAndAddRows(benchmark::State& state) {
  TSchemeForm form;
  TfrmQxtFixture& f = *form;
  f.SaveCondition(kFields, "bench", true);
  const std::string rowsText = SplitPanelValue(SplitValueLines(form.Stored())[0])[1];
  for (auto _ : state) {
    std::vector<TSchemeRow> rows;
    TextToRows(rowsText, rows);
    f.splList->ListView()->ClearRows();
    for (const TSchemeRow& row : rows) f.splList->ListView()->AddRow(row);
  }
  if (f.splList->Items()->Count() != kRows) state.SkipWithError("rows lost");
}
BENCHMARK(BM_SplitAndAddRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv, {{"save + load / split + AddRow", "BM_SaveAndLoadScheme", "BM_SplitAndAddRows"}});
}

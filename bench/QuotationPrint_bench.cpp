// The repair-call quotation of 1,000 E101 calls printed to PDF through the plug-in in
// process, as qxhost drives it (timed from command 5 to the closed file), against the
// ReportLab drawing of the same calls by ../shared/bench/reportlab_quotation.py (from
// the repository's root; QX_REPORTLAB_SCRIPT names another place) on that database in
// the same run. Also the share of our time spent on count requests (UpdatePrintCount).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "demo/DemoInstall.h"
#include "platform/automation/Automation.h"
#include "platform/sys/ChildProcess.h"
#include "platform/sys/CommandLine.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/DLLBaseCtrller.h"
#include "services/appserver/SlipHostObject.h"
#include "services/host/Host.h"
#include "services/host/tool/QxHostRun.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// Sets both the number of repair calls in the demo data and the --docs argument of the ReportLab
// script, so the two sides print the same amount.
constexpr int kCalls = 1000;
constexpr const char* kPython = "/usr/bin/python3";  // the interpreter python3-reportlab is for

double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// "SlipHost.Class1" as the plug-in creates it, with the time its count requests take.
class TCountTimingServer : public IDispatch {
 public:
  // Static because the server objects are made by the factory registered with RegisterOleClass,
  // which leaves the benchmark no pointer to them. The benchmark sets it to zero before each timed
  // print and reads it afterwards.
  static inline double Seconds = 0;

  explicit TCountTimingServer(DispatchPtr server) : server_(std::move(server)) {}
  Variant Invoke(std::string_view name, TInvokeKind kind, std::vector<Variant>& args) override {
    // Other calls pass straight through without touching the clock. For a count request the time
    // is added after the inner call returns, so one that throws adds nothing.
    if (!DbcsSameText(name, "UpdatePrintCount")) return server_->Invoke(name, kind, args);
    TClock::time_point start = TClock::now();
    Variant result = server_->Invoke(name, kind, args);
    Seconds += SecondsSince(start);
    return result;
  }

 private:
  DispatchPtr server_;
};

// The demo installation with 1,000 E101 calls and the plug-in in its client folder.
class TQuotationSite {
 public:
  TQuotationSite() {
    std::string pattern = (fs::temp_directory_path() / "qxquote_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw EInOutError("cannot make a temporary folder", errno);
    work_ = pattern;
    TDemoInstallOptions options;
    options.Data.RepairCalls = kCalls;
    // The same document type as the edtTA001 preset in QuotationPresets; a change to one needs the
    // same change to the other.
    options.Data.DocumentType = "E101";
    inst_ = LayOutDemoInstallation(work_.string(), options);
    Library = inst_.ClientPath + "C_PKG/QXTR17C.so";
    fs::copy_file(QX_PLUGIN_FILE, Library, fs::copy_options::overwrite_existing);
    PrintFolder = (work_ / "print").string();
    fs::create_directories(PrintFolder);
    // The host and application server settings are later read from the environment, so a benchmark
    // must call Site() before it asks for either configuration.
    setenv("QX_REGISTRY", inst_.RegistryFile.c_str(), 1);
    setenv("QX_APPSERVER_DB", inst_.DatabaseFile.c_str(), 1);
    setenv("QX_HOST_DB", inst_.DatabaseFile.c_str(), 1);
    setenv("QX_PRINT_DIR", PrintFolder.c_str(), 1);
  }
  ~TQuotationSite() {
    // The error_code overload reports a failed removal through its argument, so a leftover file
    // does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  TQuotationSite(const TQuotationSite&) = delete;
  TQuotationSite& operator=(const TQuotationSite&) = delete;

  const std::string& Database() const { return inst_.DatabaseFile; }
  std::string Output(const char* name) const { return (work_ / name).string(); }
  // The files printed so far.
  std::vector<std::string> Printed() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(PrintFolder)) files.push_back(entry.path().string());
    return files;
  }
  void ClearPrinted() const {
    // Printed() returns a finished list, so files are not removed while the folder is still being
    // iterated.
    for (const std::string& file : Printed()) fs::remove(file);
  }

  std::string Library, PrintFolder;

 private:
  fs::path work_;
  TDemoInstallation inst_;
};

const TQuotationSite& Site() {
  static TQuotationSite site;
  return site;
}

// Returns 0 when pdfinfo fails or its output has no page line. Otherwise atoi starts after the six
// characters of "Pages:" and skips the blanks, so "Pages:   1000" gives 1000.
int PdfPages(const std::string& file) {
  TChildProcess info("/usr/bin/pdfinfo", {file});
  if (info.Wait() != 0) return 0;
  const std::string& text = info.Text(TChildProcess::Out);
  std::size_t at = text.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 6);
}

// What a run of the controller met that a print without questions does not.
struct TRunNotes {
  std::string Dialogs;
};

void InstallResponders(TRunNotes& notes) {
  // Answers with the default button so that a question does not hold up the run, and keeps its
  // text; the benchmark treats recorded text as a failed print.
  SetDialogResponder([&notes](TDialogRequest& request) {
    notes.Dialogs += TerminalText(request.Caption) + ": " + TerminalText(request.Text) + "\n";
    return DefaultDialogButton(request);
  });
  // A modal form is cancelled at once and noted by class name, which fails the run in the same way
  // as a dialog.
  SetModalResponder([&notes](TCustomForm& form) {
    notes.Dialogs += std::string("modal ") + form.ClassName() + "\n";
    form.SetModalResult(mrCancel);
  });
}

// By item, every status, approval and print state, as the demo prints them.
Variant QuotationPresets() {
  std::vector<TQxHostPreset> presets;
  // Each entry is a control name and its value joined by an equals sign, split by ParsePreset and
  // then packed into the one Variant that SetParams takes.
  for (const char* set : {"edtTA001=E101", "cboTA031=6", "cboTA030=3", "cboTA019=2", "rgpPrintType=0"})
    presets.push_back(ParsePreset(set));
  return PresetParamsOf(presets);
}

void BM_Quotations1000_Plugin(benchmark::State& state) {
  // Comes first because it also sets the environment variables that the configurations below are
  // read from.
  const TQuotationSite& site = Site();
  void* library = dlopen(site.Library.c_str(), RTLD_NOW | RTLD_LOCAL);  // stays loaded, as in qxhost
  // The lookup is skipped when the library did not load, so one null test covers both a failed
  // dlopen and a missing GetController.
  auto getController = library ? reinterpret_cast<TGetControllerFunc>(dlsym(library, "GetController")) : nullptr;
  if (!getController) return state.SkipWithError(("cannot load " + site.Library).c_str());
  // Registered before a controller exists, so the plug-in gets the timing wrapper around the real
  // server when it creates this class.
  RegisterOleClass(kSlipHostProgId, [] {
    return std::make_shared<TCountTimingServer>(CreateSlipHostObject(SlipHostConfigFromEnvironment()));
  });
  RegisterHostManager();
  // Declared outside the loop so that it outlives each controller, which is given the host's
  // manager object.
  THost host(HostConfigFromEnvironment());
  TRunNotes notes;
  InstallResponders(notes);
  double printSeconds = 0, countSeconds = 0;
  int pages = 0;
  for (auto _ : state) {
    // Removes the previous iteration's output, since the check below expects exactly one file.
    site.ClearPrinted();
    std::unique_ptr<TDLLBaseController> controller(getController());
    controller->HostObject = Variant(host.Manager());
    // SetParams is reached only if Initialize returned 0, and ready holds only if both did.
    bool ready = controller->Initialize(Variant::Of({"DS", "DEMO", "DEMO", 0, Variant::Of({Variant()})})) == 0 &&
                 controller->SetParams(QuotationPresets()) == 0;
    // Reset after the set-up calls, so the count time covers the same stretch as the clock started
    // on the next line.
    TCountTimingServer::Seconds = 0;
    TClock::time_point start = TClock::now();
    bool printed = ready && controller->DoCommand(cmdPrintConditions, 0, Variant::Of({false})) == 0;
    double seconds = SecondsSince(start);
    // The clock has already been read, so releasing the form is not part of the reported time.
    controller->FreeForm();
    state.SetIterationTime(seconds);
    printSeconds += seconds;
    countSeconds += TCountTimingServer::Seconds;
    std::vector<std::string> files = site.Printed();
    // A run counts only if the command returned 0, left exactly one file and raised no dialog or
    // modal form.
    if (!printed || files.size() != 1 || !notes.Dialogs.empty())
      return state.SkipWithError(("the print failed: " + notes.Dialogs).c_str());
    pages = PdfPages(files[0]);
  }
  state.counters["pages"] = pages;
  // The share is taken over all iterations together: 0.5 s of count requests in 10 s of printing
  // gives 0.05.
  state.counters["count_share"] = printSeconds > 0 ? countSeconds / printSeconds : 0;
  SetDialogResponder(nullptr);
  SetModalResponder(nullptr);
}

std::string ReportLabScript() {
  // A variable that is set but empty is treated like an unset one, and the default path is used.
  if (const char* named = getenv("QX_REPORTLAB_SCRIPT"); named && *named) return named;
  return (fs::path(QX_SOURCE_DIR) / "../shared/bench/reportlab_quotation.py").lexically_normal().string();
}

// The script's own time of drawing and saving, as it prints it.
void BM_Quotations1000_ReportLab(benchmark::State& state) {
  const std::string script = ReportLabScript();
  if (!fs::exists(script)) return state.SkipWithError(("no ReportLab script at " + script + ": no ratio").c_str());
  // Tries the import on its own first, so a missing package gets its own message instead of
  // looking like a failed drawing.
  if (TChildProcess(kPython, {"-c", "import reportlab"}).Wait() != 0)
    return state.SkipWithError("python3-reportlab is not installed: no ratio");
  const TQuotationSite& site = Site();
  int pages = 0;
  for (auto _ : state) {
    TChildProcess run(kPython, {script, "--db", site.Database(), "--docs", std::to_string(kCalls), "--out",
                                site.Output("reportlab.pdf")});
    int exit = run.Wait();
    const std::string& out = run.Text(TChildProcess::Out);
    double seconds = 0;
    // Both numbers must be read for the run to count: "reportlab: 1000 pages in 4.25 s" sets pages
    // to 1000 and seconds to 4.25, and sscanf returns 2.
    if (exit != 0 || std::sscanf(out.c_str(), "reportlab: %d pages in %lf s", &pages, &seconds) != 2)
      return state.SkipWithError(("the ReportLab script failed: " + run.Text(TChildProcess::Err)).c_str());
    // Reports the script's figure instead of the child's whole run time, which would include
    // starting the interpreter.
    state.SetIterationTime(seconds);
  }
  state.counters["pages"] = pages;
}

// UseManualTime makes the library use the values given to SetIterationTime, which leaves set-up
// and checks out of the result. The iteration count is fixed at three for both sides.
BENCHMARK(BM_Quotations1000_Plugin)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Quotations1000_ReportLab)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The last two strings must match the registered function names, because the ratio looks its
  // results up by name.
  return RunBenchmarksWithRatios(argc, argv,
                                 {{"quotations: ours / ReportLab (goal <= 1.0)", "BM_Quotations1000_Plugin",
                                   "BM_Quotations1000_ReportLab"}});
}

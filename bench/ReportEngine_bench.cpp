// 1,000 one-page repair calls of the demo database printed to PDF by the report engine
// (a layout in form text over the provider's data packet), against the same query
// iterated with SQLite, its texts turned to UTF-8 with iconv and drawn with cairo alone
// on a PDF surface.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <iconv.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "demo/DemoDatabase.h"
#include "platform/PlatformReg.h"
#include "platform/db/DBClient.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/qrep/QuickRpt.h"
#include "platform/ui/Forms.h"
#include "services/appserver/SlipHost.h"

namespace {

// Also the page count the engine run has to reach, one page a call.
constexpr int kDocuments = 1000;
// Ten lines at most keep every call on one Letter page.
constexpr int kMaxLines = 10;
// The ORDER BY keeps the lines of one call together, which the baseline's page breaks depend on.
// The baseline reads columns by position, so a change to the select list changes its indexes too.
constexpr const char* kQuery =
    "SELECT TA001, TA002, TA003, TA004, MA002, TA031, TA010, TB003, TB004, TB005, TB007, TB009, TB010 "
    "FROM $$RMATA RMATA LEFT JOIN $$COPMA COPMA ON TA004=MA001 "
    "LEFT JOIN $$RMATB RMATB ON TB001=TA001 AND TB002=TA002 ORDER BY TA001, TA002, TB003";

class TfrmEngineBench : public TForm {
  QX_CLASS(TfrmEngineBench, TForm)
  using TForm::TForm;
};
QX_PUBLISHED(TfrmEngineBench) {}

// Built on the first call and shared by both benchmarks; each reaches it before its timed loop, so
// creating the data is not measured.
const TTempDemoDatabase& Demo() {
  static TTempDemoDatabase demo({.RepairCalls = kDocuments, .MaxLines = kMaxLines});
  return demo;
}

std::string OutputFile(const char* name) {
  return (std::filesystem::path(Demo().Path()).parent_path() / name).string();
}

// The "PDF" printer alone: no print server takes part.
class TPdfOnly : public TQRPrintSystem {
 public:
  std::vector<std::string> Destinations() const override { return {}; }
  std::string DefaultDestination() const override { return ""; }
  int SubmitPdf(const std::string&, const std::string&, const std::string&, int) override {
    throw EQRPrintError("no print server here");
  }
};

// The connection and the form are set up once, untimed; an iteration fetches the packet, hands it
// to the data set and prints the whole report.
void BM_Print1000_Engine(benchmark::State& state) {
  RegisterPlatformClasses();
  SetQRPrintSystem(std::make_shared<TPdfOnly>());
  TSlipHost server(TSlipHostConfig{Demo().Path(), ""});
  server.Connect(Variant::Of({"QXTR17", "DS", "DEMO", "DEMO", "RMATA"}));
  auto* form = CreateForm<TfrmEngineBench>(nullptr);
  auto* data = dynamic_cast<TClientDataSet*>(form->FindComponent("ClientDataSet1"));
  auto* report = dynamic_cast<TQuickRep*>(form->FindComponent("QuickRep1"));
  report->PrinterSettings()->SetOutputFile(OutputFile("engine.pdf"));
  int pages = 0;
  for (auto _ : state) {
    data->SetData(server.GetRecords("Provider1", kQuery, Variant()));
    if (!report->Print()) state.SkipWithError(report->PrintError().c_str());
    pages = report->QRPrinter()->PageCount();
  }
  // The baseline draws one page a call, so any other page count makes this result an error instead
  // of a time to compare.
  if (pages != kDocuments) state.SkipWithError(("a document printed on more than one page: " + std::to_string(pages)).c_str());
  state.counters["pages"] = pages;
  form->Free();
  SetQRPrintSystem(nullptr);
}

// The baseline's drawing: the same texts at the same places, in pixels of 96 dpi.
class TCairoQuotation {
 public:
  // A Letter page, 612 by 792 points. After the 0.75 scale it measures 816 by 1056 units, and the
  // margins set next count in those units as well. surface_ has to stay declared before cr_, which
  // is created from it.
  explicit TCairoQuotation(const std::string& file)
      : surface_(cairo_pdf_surface_create(file.c_str(), 612, 792)), cr_(cairo_create(surface_)) {
    cairo_scale(cr_, 0.75, 0.75);  // pixels to points
    cairo_translate(cr_, 47, 38);  // the margins
    cairo_select_font_face(cr_, "AR PL UMing CN", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_line_width(cr_, 1);
  }
  // The context goes before the surface it draws on; finishing the surface completes the PDF file.
  // The baseline creates this object inside its loop, so that work is timed.
  ~TCairoQuotation() {
    cairo_destroy(cr_);
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  TCairoQuotation(const TCairoQuotation&) = delete;
  TCairoQuotation& operator=(const TCairoQuotation&) = delete;

  // Sets y_ for the rows that follow. One line of description leaves y at 76, so the minimum of
  // 110 applies; two leave 92 and the rows begin at 122. There are x positions for six fields at
  // most.
  void Header(const std::vector<std::string>& fields, const std::string& description) {
    cairo_set_font_size(cr_, 21);
    Text(330, 0, "叫修报价单");
    cairo_set_font_size(cr_, 12);
    const double x[] = {0, 60, 180, 270, 360, 600};
    for (std::size_t i = 0; i < fields.size(); ++i) Text(x[i], 36, fields[i]);
    double y = 60;
    for (const std::string& line : Wrapped(description, 720)) Text(0, y, line), y += 16;
    y_ = std::max(110.0, y + 30);
    Rule(y_ - 8);
  }
  void Row(const std::vector<std::string>& cells) {
    // The first three are left edges, the others the right edges of right-aligned cells.
    const double x[] = {0, 60, 180, 490, 600, 720};
    for (std::size_t i = 0; i < cells.size(); ++i) i < 3 ? Text(x[i], y_ + 2, cells[i]) : RightText(x[i], y_ + 2, cells[i]);
    Rule(y_ + 20);
    y_ += 22;
  }
  // Comes last on a page: cairo_show_page emits it, and the next Header sets y_ anew.
  void Footer(double total, int page) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", total);
    Text(500, y_ + 4, "报价金额");
    RightText(720, y_ + 4, amount);
    Text(640, 920, "Page " + std::to_string(page));
    cairo_show_page(cr_);
  }

 private:
  void Text(double x, double y, const std::string& utf8) {
    // cairo places text by its baseline; the 12 moves down from the top edge that callers pass.
    cairo_move_to(cr_, x, y + 12);
    cairo_show_text(cr_, utf8.c_str());
  }
  void RightText(double right, double y, const std::string& utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr_, utf8.c_str(), &e);
    Text(right - e.x_advance, y, utf8);
  }
  void Rule(double y) {
    cairo_move_to(cr_, 0, y);
    cairo_line_to(cr_, 768, y);
    cairo_stroke(cr_);
  }
  // Lines no wider than `width`, broken between characters.
  std::vector<std::string> Wrapped(const std::string& utf8, double width) {
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < utf8.size();) {
      // Takes in the continuation bytes (10xxxxxx) so that no character is split: 叫 has three
      // bytes and gives n = 3.
      std::size_t n = 1;
      while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) ++n;
      std::string next = lines.back() + utf8.substr(at, n);
      cairo_text_extents_t e;
      cairo_text_extents(cr_, next.c_str(), &e);
      if (e.x_advance > width && !lines.back().empty()) lines.emplace_back(utf8.substr(at, n));
      else lines.back() = std::move(next);
      at += n;
    }
    return lines;
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  double y_ = 0;
};

class TUtf8Converter {
 public:
  TUtf8Converter() : cd_(iconv_open("UTF-8", "CP936")) {}
  ~TUtf8Converter() { iconv_close(cd_); }
  TUtf8Converter(const TUtf8Converter&) = delete;
  TUtf8Converter& operator=(const TUtf8Converter&) = delete;
  std::string operator()(const unsigned char* text, int bytes) {
    // Two CP936 bytes can become three in UTF-8, hence 3/2: 10 bytes get room for 19. A NULL
    // column comes as a null pointer with 0 bytes and gives an empty string.
    std::string out(static_cast<std::size_t>(bytes) * 3 / 2 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
    std::size_t inLeft = static_cast<std::size_t>(bytes), outLeft = out.size();
    char* to = out.data();
    iconv(cd_, &in, &inLeft, &to, &outLeft);
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

const char* const kStatus[] = {"未处理", "维修中", "送原厂", "送供应商归还", "维修完工", "交货完成"};

void BM_Print1000_SqliteCairo(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Demo().Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string sql = kQuery;
  // Turns "$$RMATA RMATA" into "RMATA RMATA", a plain table name and its alias, for use without
  // the report host.
  for (std::size_t at; (at = sql.find("$$")) != std::string::npos;) sql.erase(at, 2);
  TUtf8Converter utf8;
  int pages = 0;
  for (auto _ : state) {
    TCairoQuotation pdf(OutputFile("cairo.pdf"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    auto text = [&](int c) { return utf8(sqlite3_column_text(stmt, c), sqlite3_column_bytes(stmt, c)); };
    std::string key;
    double total = 0;
    pages = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string next = text(0) + text(1);
      if (next != key) {
        // The key is empty only before the first row, when there is no page to close yet.
        if (!key.empty()) pdf.Footer(total, ++pages);
        key = next;
        total = 0;
        // SQLite reads a NULL as 0, which shows the first status; a number outside 0 to 5 is
        // printed as it is stored.
        int status = sqlite3_column_int(stmt, 5);
        pdf.Header({text(0), text(1), text(2), text(3), text(4), status >= 0 && status < 6 ? kStatus[status] : text(5)},
                   text(6));
      }
      // A call without lines still has one joined row, so it gets a row of empty cells and adds 0
      // to the total.
      pdf.Row({text(7), text(8), text(9), text(10), text(11), text(12)});
      total += sqlite3_column_double(stmt, 12);
    }
    // No later row announces the end of the last call, so its page is closed here.
    if (!key.empty()) pdf.Footer(total, ++pages);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  state.counters["pages"] = pages;
}

BENCHMARK(BM_Print1000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Print1000_SqliteCairo)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratio is engine time over baseline time: 300 ms against 100 ms prints 3.00, and a value
// below 1 means the engine was faster.
int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(
      argc, argv, {{"report engine / SQLite + iconv + cairo", "BM_Print1000_Engine", "BM_Print1000_SqliteCairo"}});
}

// Writing a generated page as a picture of each kind (SavePageAsPicture: the render at
// 96 dpi, the encoding and the whole-or-nothing file) against the bare work: cairo
// rendering the same recorded page, then the raw encoder (libjpeg-turbo, giflib) or,
// for BMP and PDF, the file's bytes written once with no temporary file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/Big5Installation.h"
#include "bench/RatioReporter.h"
#include "platform/graphics/CairoRender.h"
#include "platform/graphics/GifFile.h"
#include "platform/graphics/JpegFile.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/sys/Paths.h"
#include "report/layout/ReportLayoutReg.h"
#include "report/layout/VRBaseFmtF.h"

namespace {

const char* const kExtensions[] = {".bmp", ".jpg", ".gif", ".pdf"};

// A print-format form holding one Letter sheet drawn as a quotation page is: a frame,
// a heading, forty lines of text with rules, a grey total block.
class TGeneratedPage {
 public:
  TGeneratedPage() : form_((RegisterReportLayoutClasses(), CreateForm<TfrmVRBaseFmt>(nullptr))) {
    TQRPrinter& printer = *form_->QuickRep1->QRPrinter();
    printer.BeginDoc(2159, 2794);
    printer.NewPage();
    TCanvas& canvas = printer.Canvas();
    canvas.Brush()->SetColor(clWhite);
    canvas.Rectangle(Rect(236, 236, 4864, 6364));
    canvas.Font()->SetName("AR PL UMing CN");
    canvas.Font()->SetHeight(-120);
    canvas.TextOut(400, 300, "Repair call quotation E101-20240305001");
    canvas.Font()->SetHeight(-60);
    for (int line = 0; line < 40; ++line) {
      const int y = 700 + line * 130;
      canvas.TextOut(400, y, "ITEM-" + std::to_string(line) + "  spare part, labour and travel   " +
                                 std::to_string(line * 37 + 120) + ".00");
      canvas.MoveTo(400, y + 110);
      canvas.LineTo(4700, y + 110);
    }
    canvas.Brush()->SetColor(RGB(220, 220, 220));
    canvas.FillRect(Rect(3000, 6000, 4700, 6250));
    printer.EndDoc();
    form_->PageCount = 1;
  }
  ~TGeneratedPage() { form_->Free(); }
  TGeneratedPage(const TGeneratedPage&) = delete;
  TGeneratedPage& operator=(const TGeneratedPage&) = delete;
  TfrmVRBaseFmt& Form() const { return *form_; }
  const TMetafile& Sheet() const { return form_->QuickRep1->QRPrinter()->Page(1).Metafile(); }

 private:
  TfrmVRBaseFmt* form_;
};

struct TBenchSetup {
  Big5Installation installation;
  TGeneratedPage page;
  TPrivateFolder folder{TempFolder(), "qx-bench-pictures-"};
};

void BM_SavePageAsPicture(benchmark::State& state, int kind) {
  TBenchSetup setup;
  for (auto _ : state) {
    std::string name = setup.folder.Path() + "page";
    if (!setup.page.Form().SavePageAsPicture(name, kind, 1)) state.SkipWithError("the page was not written");
  }
}

TBitmap* RenderLetterPage(TBitmap& bitmap, const TMetafile& sheet) {
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.SetSize(816, 1056);
  bitmap.Canvas()->FillRect(Rect(0, 0, 816, 1056));
  RenderMetafile(sheet, bitmap, Rect(0, 0, 816, 1056));
  return &bitmap;
}

void WriteOnce(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void BM_RenderAndEncode(benchmark::State& state, int kind) {
  TBenchSetup setup;
  std::string written = setup.folder.Path() + "model";
  setup.page.Form().SavePageAsPicture(written, kind, 1);
  const std::string bytes = ReadFileBytes(written);  // what BMP and PDF write
  const std::string target = setup.folder.Path() + "raw" + kExtensions[kind];
  for (auto _ : state) {
    TBitmap bitmap;
    RenderLetterPage(bitmap, setup.page.Sheet());
    if (kind == 1) {
      benchmark::DoNotOptimize(EncodeJpeg(bitmap));
    } else if (kind == 2) {
      benchmark::DoNotOptimize(EncodeGif(bitmap));
    } else {
      WriteOnce(target, bytes);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // One benchmark per kind, named after it, as the ratios are keyed by name.
  std::vector<TBenchRatio> ratios;
  const char* names[] = {"BMP", "JPEG", "GIF", "PDF"};
  for (int kind = 0; kind <= 3; ++kind) {
    const std::string save = std::string("BM_SavePageAsPicture_") + names[kind];
    const std::string bare = std::string("BM_RenderAndEncode_") + names[kind];
    benchmark::RegisterBenchmark(save.c_str(), BM_SavePageAsPicture, kind)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(bare.c_str(), BM_RenderAndEncode, kind)->Unit(benchmark::kMillisecond);
    ratios.push_back({std::string(names[kind]) + " page picture / cairo render + raw encoder", save, bare});
  }
  return RunBenchmarksWithRatios(argc, argv, ratios);
}

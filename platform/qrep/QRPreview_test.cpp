#include "platform/qrep/QRPreview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/qrep/QRPrgres.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/qrep/QRPrnSu.h"
#include "platform/qrep/QRTestEvents.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"

namespace {

// A print system with two destinations, the second the default, that keeps the jobs.
class TFakePrintSystem : public TQRPrintSystem {
 public:
  std::vector<std::string> Names{"Office", "Laser"};
  std::string Default = "Laser";
  std::vector<std::string> Jobs;
  std::vector<std::string> Destinations() const override { return Names; }
  std::string DefaultDestination() const override { return Default; }
  int SubmitPdf(const std::string& destination, const std::string& file, const std::string&, int copies) override {
    Jobs.push_back(destination + ":" + file + ":" + std::to_string(copies));
    return static_cast<int>(Jobs.size());
  }
};

// A Letter report of `rows` rows, 20 rows a page.
class OutputTest : public ::testing::Test {
 protected:
  OutputTest() {
    system_ = std::make_shared<TFakePrintSystem>();
    SetQRPrintSystem(system_);
    report_->Page()->SetPaperSize(TQRPaperSize::Letter);
    detail_->SetParent(report_);
    detail_->SetBandType(rbDetail);
    detail_->SetHeight(40);
    detail_->AfterPrint = MakeMethod<&TQRTestEvents::BandAfter>(&hooks_);
  }
  ~OutputTest() override {
    SetQRPrintSystem(nullptr);
    SetModalResponder(nullptr);
  }
  void Fill(int rows) {
    TDataPacketBuilder b;
    b.AddField("N", ftInteger);
    for (int i = 1; i <= rows; ++i) b.AddRow({Variant(i)});
    data_->SetData(b.Build());
    report_->SetDataSet(data_);
  }

  std::shared_ptr<TFakePrintSystem> system_;
  TQRTestEvents hooks_;
  TComponent owner_{nullptr};
  TClientDataSet* data_ = new TClientDataSet(&owner_);
  TQuickRep* report_ = new TQuickRep(&owner_);
  TQRBand* detail_ = new TQRBand(&owner_);
};

TEST_F(OutputTest, PrintersAreTheDestinationsThenPdf) {
  EXPECT_EQ(QRPrinterNames(), (std::vector<std::string>{"Office", "Laser", "PDF"}));
  EXPECT_EQ(QRPrinterName(-1), "Laser");
  EXPECT_EQ(QRPrinterName(0), "Office");
  EXPECT_EQ(QRPrinterName(2), "PDF");
  EXPECT_THROW(QRPrinterName(3), EQRPrintError);
  EXPECT_THROW(QRPrinterName(-2), EQRPrintError);
  system_->Names.clear();
  system_->Default.clear();
  EXPECT_EQ(QRPrinterName(-1), "PDF");
  EXPECT_EQ(QRPrinterNames(), (std::vector<std::string>{"PDF"}));
}

TEST_F(OutputTest, NewPrintFilesAreNamedAfterTitleAndTime) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qxprint-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("QX_PRINT_DIR", folder.c_str(), 1);
  SetSystemCodePage(936);
  SetClock([] { return TDateTime(EncodeDate(2024, 3, 5).Value + EncodeTime(14, 7, 9, 0).Value); });
  struct Case {
    std::string Title;
    std::string Name;
  } cases[] = {
      {"一般叫修单"_gb, "一般叫修单_20240305140709.pdf"},
      {"a/b\\c\td", "a_b_c_d_20240305140709.pdf"},
      {"../..", "_.._20240305140709.pdf"},
      {" .hidden", "hidden_20240305140709.pdf"},
      {"", "report_20240305140709.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(NewPrintFileName(c.Title), (folder / c.Name).string()) << c.Name;
  std::ofstream(folder / "report_20240305140709.pdf") << "taken";
  std::ofstream(folder / "report_20240305140709_2.pdf") << "taken";
  EXPECT_EQ(NewPrintFileName(""), (folder / "report_20240305140709_3.pdf").string());
  EXPECT_EQ(NewPrintFileName(std::string(300, 'x')).size(), (folder / "x").string().size() + 99 + 19);
  unsetenv("QX_PRINT_DIR");
  EXPECT_EQ(NewPrintFileName("t").rfind(TempFolder(), 0), 0u);
  SetClock(nullptr);
  SetSystemCodePage(0);
  std::filesystem::remove_all(folder);
}

TEST_F(OutputTest, PrinterSetupIsAnsweredByTheModalResponder) {
  report_->PrinterSettings()->SetCopies(2);
  std::vector<std::string> offered;
  SetModalResponder([&](TCustomForm& form) {
    auto& setup = dynamic_cast<TQRPrinterSetup&>(form);
    for (int i = 0; i < setup.cboPrinter->Items()->Count(); ++i) offered.push_back(setup.cboPrinter->Items()->Strings(i));
    EXPECT_EQ(setup.cboPrinter->ItemIndex(), 1);  // the default
    EXPECT_EQ(setup.edtCopies->Value(), 2);
    setup.cboPrinter->SetItemIndex(2);
    setup.edtCopies->SetValue(3);
    setup.btnOK->Click();
  });
  report_->SetTag(5);
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"Office", "Laser", "PDF"}));
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);
  EXPECT_EQ(report_->PrinterSettings()->Copies(), 3);

  SetModalResponder([](TCustomForm& form) {
    auto& setup = dynamic_cast<TQRPrinterSetup&>(form);
    setup.cboPrinter->SetItemIndex(0);
    setup.btnCancel->Click();
  });
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 1);
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);  // unchanged
}

TEST_F(OutputTest, CancelOnTheProgressFormStopsTheGeneration) {
  Fill(100);
  auto* progress = CreateForm<TQRProgressForm>(&owner_);
  progress->SetPrinter(report_->QRPrinter());
  std::vector<int> percents;
  hooks_.After = [&](TQRCustomBand*, bool) {
    percents.push_back(progress->Percent());
    if (data_->RecNo() == 50) progress->btnCancel->Click();
  };
  EXPECT_FALSE(report_->Prepare());
  EXPECT_TRUE(report_->QRPrinter()->Cancelled());
  EXPECT_EQ(report_->QRPrinter()->Status(), mpReady);
  EXPECT_LT(report_->QRPrinter()->PageCount(), 5);
  EXPECT_EQ(percents.at(10), 10);
  EXPECT_EQ(progress->lblInfo->Caption(), "72%");  // page 3 of 24 rows was finished

  // A new generation starts again uncancelled.
  hooks_.After = nullptr;
  EXPECT_TRUE(report_->Prepare());
  EXPECT_EQ(report_->QRPrinter()->Status(), mpFinished);
  EXPECT_EQ(progress->Percent(), 100);
  progress->Free();
}

TEST_F(OutputTest, PreviewFollowsThePagesAsTheyArrive) {
  Fill(45);
  auto* preview = new TQRPreview(&owner_);
  std::vector<int> available;
  preview->OnPageAvailable = MakeMethod<&TQRTestEvents::Available>(&hooks_);
  hooks_.PageAvailable = [&](TObject* sender, int page) {
    EXPECT_EQ(sender, preview);
    available.push_back(page);
  };
  report_->OnPreview = MakeMethod<&TQRTestEvents::Preview>(&hooks_);
  int previews = 0;
  hooks_.Previewing = [&](TObject* sender) {
    ++previews;
    EXPECT_EQ(sender, report_->QRPrinter());
    EXPECT_EQ(report_->QRPrinter()->Status(), mpBusy);
    preview->SetQRPrinter(report_->QRPrinter());
  };
  report_->Preview();
  EXPECT_EQ(previews, 1);
  const int pages = report_->QRPrinter()->PageCount();
  ASSERT_GE(pages, 2);
  std::vector<int> expected;
  for (int i = 1; i <= pages; ++i) expected.push_back(i);
  EXPECT_EQ(available, expected);
  EXPECT_TRUE(report_->QRPrinter()->ShowingPreview());

  EXPECT_EQ(preview->PageNumber(), 1);
  for (auto [asked, shown] : std::vector<std::pair<int, int>>{{9, pages}, {0, 1}, {-3, 1}, {2, 2}}) {
    preview->SetPageNumber(asked);
    EXPECT_EQ(preview->PageNumber(), shown) << asked;
  }
  delete preview;
  EXPECT_FALSE(report_->QRPrinter()->ShowingPreview());
}

TEST_F(OutputTest, PreviewZoomFitAndScroll) {
  Fill(1);
  ASSERT_TRUE(report_->Prepare());
  TQRPreview preview(nullptr);
  preview.SetBounds(0, 0, 408, 300);
  preview.SetQRPrinter(report_->QRPrinter());
  EXPECT_EQ(preview.PageWidth(), 816);  // Letter at zoom 100
  EXPECT_EQ(preview.PageHeight(), 1056);
  TBitmap page;
  preview.PaintPage(page);
  EXPECT_EQ(page.Width(), 816);
  EXPECT_EQ(page.Height(), 1056);
  preview.SetVertPosition(5000);
  EXPECT_EQ(preview.VertPosition(), 1056 - 300);
  preview.SetHorzPosition(-5);
  EXPECT_EQ(preview.HorzPosition(), 0);
  preview.ZoomToWidth();
  EXPECT_EQ(preview.Zoom(), 50);
  EXPECT_EQ(preview.VertPosition(), 528 - 300);
  preview.ZoomToFit();
  EXPECT_EQ(preview.Zoom(), 28);  // 300 / 1056
  EXPECT_EQ(preview.VertPosition(), 0);
  preview.SetZoom(0);
  EXPECT_EQ(preview.Zoom(), 1);
  preview.SetZoom(200);
  preview.PaintPage(page);
  EXPECT_EQ(page.Width(), 1632);
}

}  // namespace

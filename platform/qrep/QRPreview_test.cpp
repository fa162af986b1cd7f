/*
 * Runs small reports from a dataset through to their output and checks the results: PDF files,
 * print jobs, exported pages, printer setup, progress and preview. The fixture installs a print
 * system that only records its jobs, builds a report with one detail band, and routes the events
 * through hooks_, whose functions each test sets as it needs. Tests that generate pages call Fill
 * first, since the rows decide how many pages there are. The print system, the responders, the
 * clock and the environment variables are shared by the whole process, so they are put back by the
 * fixture's destructor or by the test that changed them.
 */
#include "platform/qrep/QRPreview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/graphics/PngFile.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/qrep/QRExport.h"
#include "platform/qrep/QRPrgres.h"
#include "platform/qrep/QRPrinters.h"
#include "platform/qrep/QRPrnSu.h"
#include "platform/qrep/QRTestSupport.h"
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
  std::vector<std::string> Documents;
  int SubmitPdf(const std::string& destination, const std::string& file, const std::string&, int copies) override {
    // Kept as "destination:copies", so a test can compare a whole job in one string.
    Jobs.push_back(destination + ":" + std::to_string(copies));
    std::ifstream in(file, std::ios::binary);
    // The bytes are read during the call because the caller removes the file once the job is
    // handed over.
    Documents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Job numbers count from 1, so the first job of a test is job 1.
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
    // The detail band is the only one hooked, so hooks_.After runs once for each printed row and
    // not for page headers.
    detail_->AfterPrint = MakeMethod<&TQRTestEvents::BandAfter>(&hooks_);
  }
  // Runs after a failed assertion too, so the folder goes and the process-wide print system and
  // modal responder do not leak into the next test.
  ~OutputTest() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    SetQRPrintSystem(nullptr);
    SetModalResponder(nullptr);
  }
  // A title and a page number on every page.
  void AddPageTexts() {
    auto* header = new TQRBand(&owner_);
    header->SetParent(report_);
    header->SetBandType(rbPageHeader);
    auto* title = new TQRLabel(&owner_);
    title->SetParent(header);
    title->SetCaption("一般叫修单"_gb);
    // The caption is GB text, so the font needs the matching charset; the PDF test then looks for
    // the same characters in the text it extracts.
    title->Font()->SetCharset(GB2312_CHARSET);
    title->Font()->SetName("宋体"_gb);
    auto* number = new TQRSysData(&owner_);
    number->SetParent(header);
    number->SetLeft(200);
    number->SetData(qrsPageNumber);
    number->SetText("Page ");
  }
  std::filesystem::path Folder() {
    // Made on first use, so tests that write nothing create no folder, and later calls in the same
    // test get the same one.
    if (folder_.empty()) {
      // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
      // in place.
      char pattern[] = "/tmp/qxprint-test-XXXXXX";
      folder_ = mkdtemp(pattern);
    }
    return folder_;
  }
  // One integer field N with the values 1 to `rows`, so a row's number is also its position in the
  // dataset.
  void Fill(int rows) {
    TDataPacketBuilder b;
    b.AddField("N", ftInteger);
    for (int i = 1; i <= rows; ++i) b.AddRow({Variant(i)});
    data_->SetData(b.Build());
    report_->SetDataSet(data_);
  }

  std::shared_ptr<TFakePrintSystem> system_;
  // Declared before owner_ and so destroyed after it: the components that owner_ frees hold method
  // pointers to this object.
  TQRTestEvents hooks_;
  TComponent owner_{nullptr};
  // These components take &owner_ in their initialisers, so they must stay below owner_ in the
  // declaration order.
  TClientDataSet* data_ = new TClientDataSet(&owner_);
  TQuickRep* report_ = new TQuickRep(&owner_);
  TQRBand* detail_ = new TQRBand(&owner_);
  std::filesystem::path folder_;
};

TEST_F(OutputTest, ThePdfPrinterWritesTheFileItsSettingsName) {
  Fill(30);
  AddPageTexts();
  // Without destinations and without a default, printer index -1 resolves to the PDF printer, so
  // the settings need no index here.
  system_->Names.clear();
  system_->Default.clear();
  const std::string file = (Folder() / "quote.pdf").string();
  report_->PrinterSettings()->SetOutputFile(file);
  report_->SetReportTitle("Quote");
  ASSERT_TRUE(report_->Print()) << report_->PrintError();
  EXPECT_EQ(report_->QRPrinter()->OutputFile(), file);
  EXPECT_TRUE(system_->Jobs.empty());
  const std::string text = PdfText(file);
  EXPECT_NE(text.find("一般叫修单"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);  // no temporary file left
}

// The two destinations are still installed, so PDF has to be chosen by its index. Only the start
// of the name, folder and title, is compared, because the rest depends on the time of the run.
TEST_F(OutputTest, ThePdfPrinterWithoutAFileMakesANewOneInThePrintFolder) {
  Fill(3);
  report_->PrinterSettings()->SetPrinterIndex(2);  // "PDF" after the two destinations
  setenv("QX_PRINT_DIR", Folder().c_str(), 1);
  report_->SetReportTitle("Quote");
  ASSERT_TRUE(report_->Print()) << report_->PrintError();
  unsetenv("QX_PRINT_DIR");
  const std::string written = report_->QRPrinter()->OutputFile();
  EXPECT_EQ(written.rfind((Folder() / "Quote_").string(), 0), 0u) << written;
  EXPECT_TRUE(std::filesystem::exists(written));
}

TEST_F(OutputTest, PrintSystemJobsGetTheWholeDocumentAndNoFileStays) {
  Fill(30);
  AddPageTexts();
  report_->PrinterSettings()->SetCopies(2);
  const std::filesystem::path temp = Folder() / "tmp";
  std::filesystem::create_directory(temp);
  // The print gets an empty temporary folder of its own, so a file that the job leaves behind
  // cannot hide among others.
  setenv("TMPDIR", temp.c_str(), 1);
  const bool printed = report_->Print();  // -1: the default, "Laser"
  // Comes before the assertion, which returns from the test on failure and would leave the
  // variable set.
  unsetenv("TMPDIR");
  ASSERT_TRUE(printed) << report_->PrintError();
  EXPECT_TRUE(std::filesystem::is_empty(temp));  // the job's file went with the job
  ASSERT_EQ(system_->Jobs, (std::vector<std::string>{"Laser:2"}));
  // A PDF file starts with this mark; rfind with position 0 tests the beginning of the string
  // only.
  EXPECT_EQ(system_->Documents.at(0).rfind("%PDF", 0), 0u);
  EXPECT_EQ(report_->QRPrinter()->JobId(), 1);
  EXPECT_TRUE(report_->QRPrinter()->OutputFile().empty());
  // The recorded bytes are written out again because PdfText reads from a file. Finding the second
  // page's number shows that the job held the whole document and not just its start.
  const std::string copy = (Folder() / "job.pdf").string();
  std::ofstream(copy, std::ios::binary) << system_->Documents[0];
  EXPECT_NE(PdfText(copy).find("Page 2"), std::string::npos);
}

TEST_F(OutputTest, ExportersByName) {
  Fill(30);
  ASSERT_TRUE(report_->Prepare());
  RegisterQRExports();
  const TQRPrinter& printer = *report_->QRPrinter();
  // A range of several pages puts a four-digit page number into each file name, while the single
  // page 2..2 below keeps the name as given.
  QRExport("PNG")(printer, (Folder() / "page.png").string(), 1, 2);
  EXPECT_TRUE(std::filesystem::exists(Folder() / "page-0001.png"));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "page-0002.png"));
  QRExport("PNG")(printer, (Folder() / "one.png").string(), 2, 2);
  EXPECT_TRUE(std::filesystem::exists(Folder() / "one.png"));
  QRExport("PDF")(printer, (Folder() / "second.pdf").string(), 2, 2);
  const std::string text = PdfText((Folder() / "second.pdf").string());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);  // pdftotext ends each page with a form feed
  // 30 rows fill two pages, so a range that ends at page 3 is refused. An unknown exporter name
  // throws as soon as it is looked up, before there is anything to call.
  EXPECT_THROW(QRExport("PDF")(printer, (Folder() / "x.pdf").string(), 2, 3), EQRPrintError);
  EXPECT_THROW(QRExport("XLS"), EQRPrintError);
}

// Three ways for Print to return false: a file that cannot be written, a cancel, and a printer
// that does not exist. The first and the last leave a message in PrintError; a cancel leaves it
// empty, which is how a caller tells the two apart.
TEST_F(OutputTest, FailedAndCancelledPrintsReturnFalseAndLeaveNothing) {
  Fill(30);
  system_->Names.clear();
  system_->Default.clear();
  const std::string file = (Folder() / "missing" / "quote.pdf").string();
  report_->PrinterSettings()->SetOutputFile(file);
  EXPECT_FALSE(report_->Print());
  EXPECT_NE(report_->PrintError().find(file), std::string::npos) << report_->PrintError();
  // The missing folder must not be created as a side effect of the failed attempt.
  EXPECT_FALSE(std::filesystem::exists(Folder() / "missing"));

  report_->PrinterSettings()->SetOutputFile((Folder() / "quote.pdf").string());
  hooks_.After = [this](TQRCustomBand*, bool) {
    // Cancelled from inside the generation, at the second row, so the print is already under way
    // when it stops.
    if (data_->RecNo() == 2) report_->QRPrinter()->Cancel();
  };
  EXPECT_FALSE(report_->Print());
  EXPECT_TRUE(report_->PrintError().empty());
  EXPECT_FALSE(std::filesystem::exists(Folder() / "quote.pdf"));

  system_->Names = {"Laser"};
  system_->Default = "Laser";
  // With Laser and PDF the valid indexes are 0 and 1, so 5 is out of range and the message names
  // it.
  report_->PrinterSettings()->SetPrinterIndex(5);
  hooks_.After = nullptr;
  EXPECT_FALSE(report_->Print());
  EXPECT_NE(report_->PrintError().find("Printer 5"), std::string::npos);
  EXPECT_TRUE(system_->Jobs.empty());
}

// Index -1 stands for the default and the destinations count from 0. PDF takes the index after the
// last destination, here 2, so 3 and -2 are both refused.
TEST_F(OutputTest, PrintersAreTheDestinationsThenPdf) {
  EXPECT_EQ(QRPrinterNames(), (std::vector<std::string>{"Office", "Laser", "PDF"}));
  EXPECT_EQ(QRPrinterName(-1), "Laser");
  EXPECT_EQ(QRPrinterName(0), "Office");
  EXPECT_EQ(QRPrinterName(2), "PDF");
  EXPECT_THROW(QRPrinterName(3), EQRPrintError);
  EXPECT_THROW(QRPrinterName(-2), EQRPrintError);
  system_->Names.clear();
  system_->Default.clear();
  // With no default destination the name falls back to PDF, so there is a printer to use even
  // where none is installed.
  EXPECT_EQ(QRPrinterName(-1), "PDF");
  EXPECT_EQ(QRPrinterNames(), (std::vector<std::string>{"PDF"}));
}

TEST_F(OutputTest, NewPrintFilesAreNamedAfterTitleAndTime) {
  // The process id in the folder name keeps test runs that go on at the same time apart.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("qxprint-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("QX_PRINT_DIR", folder.c_str(), 1);
  // The titles are converted from the system code page; 936 is the one in which the GB title below
  // is valid.
  SetSystemCodePage(936);
  // A fixed clock makes the time part of each name predictable: 5 March 2024, 14:07:09 becomes
  // 20240305140709.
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
  // The plain name and the one numbered 2 are both taken, so the next free name carries 3.
  std::ofstream(folder / "report_20240305140709.pdf") << "taken";
  std::ofstream(folder / "report_20240305140709_2.pdf") << "taken";
  EXPECT_EQ(NewPrintFileName(""), (folder / "report_20240305140709_3.pdf").string());
  // The title is cut to 100 bytes, of which one x is already counted in the folder path, so 99
  // remain; the underscore, 14 digits and ".pdf" add 19.
  EXPECT_EQ(NewPrintFileName(std::string(300, 'x')).size(), (folder / "x").string().size() + 99 + 19);
  unsetenv("QX_PRINT_DIR");
  EXPECT_EQ(NewPrintFileName("t").rfind(TempFolder(), 0), 0u);
  SetClock(nullptr);
  SetSystemCodePage(0);
  std::filesystem::remove_all(folder);
}

// Setup reports its outcome through the report's Tag, 0 for OK and 1 for cancelled. Only OK copies
// the printer and the number of copies into the settings.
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
  // A value that setup does not give, so the 0 checked afterwards must have been written by it.
  report_->SetTag(5);
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"Office", "Laser", "PDF"}));
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);
  EXPECT_EQ(report_->PrinterSettings()->Copies(), 3);

  SetModalResponder([](TCustomForm& form) {
    auto& setup = dynamic_cast<TQRPrinterSetup&>(form);
    // The choice is changed before Cancel is clicked, to show that it is dropped and index 2 from
    // the first round stays.
    setup.cboPrinter->SetItemIndex(0);
    setup.btnCancel->Click();
  });
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 1);
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);  // unchanged
}

TEST_F(OutputTest, WithoutAModalResponderThePrinterSetupAsksTheDialogResponder) {
  report_->PrinterSettings()->SetCopies(2);
  std::vector<TDialogRequest> seen;
  TDialogResponder previous = SetDialogResponder([&](TDialogRequest& request) {
    // Copied before the answers are filled in, so the checks below see what was offered and not
    // what was answered.
    seen.push_back(request);
    request.ItemIndex = 2;
    request.Value = "4";
    return mbOK;
  });
  report_->PrinterSetup();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Kind, TDialogKind::PrinterSetup);
  EXPECT_EQ(seen[0].Items, (std::vector<std::string>{"Office", "Laser", "PDF"}));
  EXPECT_EQ(seen[0].ItemIndex, 1);
  EXPECT_EQ(seen[0].Value, "2");
  ASSERT_EQ(seen[0].Buttons.size(), 2u);
  EXPECT_TRUE(seen[0].Buttons[0].Default);
  EXPECT_EQ(report_->Tag(), 0);
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);
  EXPECT_EQ(report_->PrinterSettings()->Copies(), 4);

  SetDialogResponder([](TDialogRequest& request) {
    request.ItemIndex = 0;
    return mbCancel;
  });
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 1);
  EXPECT_EQ(report_->PrinterSettings()->PrinterIndex(), 2);

  // The dialog responder that cancels is still installed, so a Tag of 0 can only come from the
  // modal responder.
  SetModalResponder([](TCustomForm& form) { dynamic_cast<TQRPrinterSetup&>(form).btnOK->Click(); });
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 0) << "a modal responder comes first";
  SetDialogResponder(nullptr);
  SetModalResponder(nullptr);
  report_->PrinterSetup();
  EXPECT_EQ(report_->Tag(), 1) << "nobody answers: cancelled";
  SetDialogResponder(previous);
}

// The cancel comes at row 50, on the third page of 24 rows. That page is still finished, so 72 of
// the 100 rows are done and the form stops at 72 percent. The whole report would take five pages,
// hence fewer than 5.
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
  // Entry 10 belongs to row 11: while its band prints, ten of the 100 rows have been counted.
  EXPECT_EQ(percents.at(10), 10);
  EXPECT_EQ(progress->lblInfo->Caption(), "72%");  // page 3 of 24 rows was finished
  EXPECT_EQ(progress->ProgressBar->Position(), 72);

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
    // Linked while the printer is still generating, so the pages reach the preview one by one
    // through its callback.
    preview->SetQRPrinter(report_->QRPrinter());
  };
  report_->Preview();
  EXPECT_EQ(previews, 1);
  const int pages = report_->QRPrinter()->PageCount();
  ASSERT_GE(pages, 2);
  std::vector<int> expected;
  for (int i = 1; i <= pages; ++i) expected.push_back(i);
  // Each page is announced once and in order, beginning with page 1, so the link was in place
  // before the first page was finished.
  EXPECT_EQ(available, expected);
  EXPECT_TRUE(report_->QRPrinter()->ShowingPreview());

  // The later pages do not move the view: only the first arrival sets the number.
  EXPECT_EQ(preview->PageNumber(), 1);
  for (auto [asked, shown] : std::vector<std::pair<int, int>>{{9, pages}, {0, 1}, {-3, 1}, {2, 2}}) {
    preview->SetPageNumber(asked);
    EXPECT_EQ(preview->PageNumber(), shown) << asked;
  }
  // The destructor unlinks the printer, which clears the flag checked next.
  delete preview;
  EXPECT_FALSE(report_->QRPrinter()->ShowingPreview());
}

TEST_F(OutputTest, PreviewZoomFitAndScroll) {
  Fill(1);
  AddPageTexts();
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
  SavePngFile(page, "qrep-preview-page1.png");  // in the test's build folder, to look at
  int inked = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) inked += page.Pixel(x, y) != clWhite;
  EXPECT_GT(inked, 50);  // the title and the page number are drawn
  preview.SetVertPosition(5000);
  // The lowest position shows the page's last 300 pixels: 1056 - 300 = 756.
  EXPECT_EQ(preview.VertPosition(), 1056 - 300);
  preview.SetHorzPosition(-5);
  EXPECT_EQ(preview.HorzPosition(), 0);
  // Half of 816 is the client width of 408, so the zoom is 50. The page is then 528 pixels high,
  // and the old position of 756 is pulled back to 228.
  preview.ZoomToWidth();
  EXPECT_EQ(preview.Zoom(), 50);
  EXPECT_EQ(preview.VertPosition(), 528 - 300);
  preview.ZoomToFit();
  EXPECT_EQ(preview.Zoom(), 28);  // 300 / 1056
  // At zoom 28 the page is 296 pixels high and fits into 300, so nothing is left to scroll.
  EXPECT_EQ(preview.VertPosition(), 0);
  preview.SetZoom(0);
  EXPECT_EQ(preview.Zoom(), 1);
  preview.SetZoom(200);
  preview.PaintPage(page);
  // The bitmap from the first painting is used again, so PaintPage must resize it: 816 * 2 = 1632.
  EXPECT_EQ(page.Width(), 1632);
}

}  // namespace

// Page pictures of the print-format form: the geometry of a page's picture, each kind
// written and read back, runs of pages with their names, progress and cancel, and
// failed writes that leave nothing behind.
#include "report/layout/VRBaseFmtPictures.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>

#include "platform/db/DataPacket.h"
#include "platform/graphics/BmpFile.h"
#include "platform/graphics/PictureDecode_testsupport.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/sys/Paths.h"
#include "report/layout/VRConvPicF.h"
#include "report/layout/PdfRender_testsupport.h"
#include "report/layout/VRLayout_testsupport.h"

namespace {

// The test layout; it tells what the progress dialog showed at each page and can press
// its Cancel after a given page.
class TfrmPicturesLayout : public TfrmLayoutTest {
  QX_CLASS(TfrmPicturesLayout, TfrmLayoutTest)
  using TfrmLayoutTest::TfrmLayoutTest;

  // Overrides the page writer that SaveAllPagesAsPictures calls, and notes the dialog before the
  // page is written, when the caption already names it. Page 3 of 9 gives "3/9 9", with " enabled"
  // added if the form was not disabled for the run. A direct call without a dialog notes nothing.
  bool SavePageAsPicture(std::string& fileName, int kind, int page) override {
    if (ConvPicDialog != nullptr)
      States.push_back(ConvPicDialog->lblState->Caption() + " " + std::to_string(ConvPicDialog->ProgressBar->Max()) +
                       (Enabled() ? " enabled" : ""));
    const bool written = TfrmLayoutTest::SavePageAsPicture(fileName, kind, page);
    // CancelAfter is for runs through SaveAllPagesAsPictures, where the dialog exists. The click
    // comes after the page is written and before the run reads Cancelled, so that page's file
    // stays.
    if (page == CancelAfter) ConvPicDialog->btnCancel->Click();
    return written;
  }
  std::vector<std::string> States;
  // Pages count from 1, so 0 means no cancel.
  int CancelAfter = 0;
};

TClass TfrmPicturesLayout::StaticClass() {
  static const TClassInfo info(std::type_identity<TfrmPicturesLayout>{}, "TfrmPicturesLayout");
  return &info;
}
void TfrmPicturesLayout::Publish(TPublisher<TfrmPicturesLayout>&) {}

// 2159 / 254 is 8.5 inches and 2794 / 254 is 11, which gives 816 by 1056 pixels at 96 dpi and 1700
// by 2200 at 200.
constexpr int kLetterWidth = 2159, kLetterLength = 2794;  // tenths of a millimetre

TEST(PagePictureLayout, SizesOffsetsAndHalfPages) {
  struct Case {
    const char* name;
    int paperWidth, paperLength, dpi;
    bool keep, half;
    int page;
    TPagePicture expected;
  } cases[] = {
      {"Letter at 96 dpi", kLetterWidth, kLetterLength, 96, true, false, 1, {1, 816, 1056, Rect(0, 0, 816, 1056)}},
      {"Letter at 200 dpi", kLetterWidth, kLetterLength, 200, true, false, 7, {7, 1700, 2200, Rect(0, 0, 1700, 2200)}},
      {"10 mm offsets at 96 dpi", kLetterWidth, kLetterLength, 96, false, false, 2,
       {2, 816, 1056, Rect(-38, -38, 778, 1018)}},
      {"half page 3: upper half of sheet 2", kLetterWidth, kLetterLength, 96, true, true, 3,
       {2, 816, 528, Rect(0, 0, 816, 1056)}},
      {"half page 4: lower half of sheet 2", kLetterWidth, kLetterLength, 96, true, true, 4,
       {2, 816, 528, Rect(0, -528, 816, 528)}},
      {"upper half with offsets", kLetterWidth, kLetterLength, 96, false, true, 1,
       {1, 816, 490, Rect(-38, -38, 778, 1018)}},
      {"lower half: no vertical offset", kLetterWidth, kLetterLength, 96, false, true, 2,
       {1, 816, 528, Rect(-38, -528, 778, 528)}},
      {"ties go to even", 381, 127, 1, true, false, 1, {1, 2, 0, Rect(0, 0, 2, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both offsets are 100 in each case, also where they are kept, so the kept cases show that the
    // values are then ignored.
    TPagePictureSheet sheet{c.paperWidth, c.paperLength, 100, 100, c.keep, c.keep, c.half};
    const TPagePicture got = PagePictureLayout(sheet, c.dpi, c.page);
    EXPECT_EQ(got.Sheet, c.expected.Sheet);
    EXPECT_EQ(got.Width, c.expected.Width);
    EXPECT_EQ(got.Height, c.expected.Height);
    EXPECT_EQ(got.Dest, c.expected.Dest);
  }
}

// Gives each test a form of its own and a picture folder below work_. Generate draws sheets
// straight into the form's printer, so most tests need no data set and no report run.
class VRBaseFmtPicturesTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    layout_ = CreateForm<TfrmPicturesLayout>(nullptr);
    out_ = work_ + "pictures/";
    std::filesystem::create_directories(out_);
  }
  void TearDown() override {
    // The form goes before the base fixture is taken down; it is still null if SetUp failed before
    // creating it.
    if (layout_ != nullptr) layout_->Free();
    LayoutFixture::TearDown();
  }

  // `count` generated sheets of `width` x `length` tenths of a millimetre; on each a
  // black block 1 inch from the left and top edges, 20 pixels square at 96 dpi, a red
  // one below it, and on even sheets a blue block in the lower half.
  void Generate(int count, int width = kLetterWidth, int length = kLetterLength) {
    TQRPrinter* printer = layout_->QuickRep1->QRPrinter();
    printer->BeginDoc(width, length);
    for (int i = 1; i <= count; ++i) {
      printer->NewPage();
      // At 600 printer pixels an inch, 600 is column and row 96 of a 96 dpi picture, 900 is row
      // 144, and 125 is 20 pixels. On sheets of 254 by 254, one inch square, the blocks start at
      // the edge and the pictures stay white.
      Block(RGB(0, 0, 0), 600, 600, 125);
      Block(RGB(255, 0, 0), 600, 900, 125);
      // Three quarters down a Letter sheet is row 792 at 96 dpi, which is row 264 of the lower
      // half's picture.
      if (i % 2 == 0) Block(RGB(0, 0, 255), 600, printer->YSize(length) * 3 / 4, 125);
    }
    printer->EndDoc();
    // PageCount counts report pages, not sheets, and the runs loop over it. The page style must
    // therefore be set before Generate: 2 half-page sheets give 4 pages.
    layout_->PageCount = layout_->QuickRep1->PageStyle() == qrPageStyleHalf ? 2 * count : count;
  }
  // Draws on the printer's current page, so it belongs between NewPage and EndDoc.
  void Block(TColor color, int left, int top, int size) {  // printer pixels, 600 dpi
    TCanvas& canvas = layout_->QuickRep1->QRPrinter()->Canvas();
    canvas.Brush()->SetColor(color);
    canvas.FillRect(Rect(left, top, left + size, top + size));
  }
  // Lists whatever is in the folder, so a temporary file left behind would show up as well. The
  // set is sorted, which lets a test take the first name with begin().
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_)) names.insert(entry.path().filename().string());
    return names;
  }
  static TBmpImage ReadBmp(const std::string& path) { return DecodeBmp(ReadFileBytes(path)); }

  TfrmPicturesLayout* layout_ = nullptr;
  std::string out_;
};

TColor At(const TBmpImage& image, int x, int y) { return image.Pixels[std::size_t(y) * image.Width + x]; }

// The picture of a Letter sheet at 96 dpi: white, the black block at 96..115, the red
// one at 144..163 down.
std::unique_ptr<TBitmap> ExpectedLetterPage() {
  auto made = std::make_unique<TBitmap>();
  TBitmap& bitmap = *made;
  bitmap.SetSize(816, 1056);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, 816, 1056));
  for (int y = 0; y < 1056; ++y)
    for (int x = 0; x < 816; ++x) {
      if (x >= 96 && x < 116 && y >= 96 && y < 116) bitmap.SetPixel(x, y, clBlack);
      if (x >= 96 && x < 116 && y >= 144 && y < 164) bitmap.SetPixel(x, y, RGB(255, 0, 0));
    }
  return made;
}

// Pixels of `image` that differ from `expected` by more than a few levels.
int Differing(const TBitmap& expected, const std::vector<TColor>& image) {
  // `image` must hold the rows of a picture of the same size as `expected`, one after the other;
  // the caller asserts the size first. A pixel counts once however many of its channels differ.
  int count = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x) {
      const TColor a = expected.Pixel(x, y), b = image[std::size_t(y) * expected.Width() + x];
      count += std::abs(GetRValue(a) - GetRValue(b)) > 8 || std::abs(GetGValue(a) - GetGValue(b)) > 8 ||
               std::abs(GetBValue(a) - GetBValue(b)) > 8;
    }
  return count;
}

TEST_F(VRBaseFmtPicturesTest, EveryKindWritesThePageAndReadsBack) {
  Generate(1);
  const auto expected_ = ExpectedLetterPage();
  const TBitmap& expected = *expected_;
  const char* extensions[] = {".bmp", ".jpg", ".gif", ".pdf"};
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    std::string name = out_ + "page" + std::to_string(kind);
    ASSERT_TRUE(layout_->SavePageAsPicture(name, kind, 1)) << layout_->LastPictureError;
    // The caller's string has received the extension, so the name can be used to read the file
    // back. The kinds 0 to 3 follow the order of `extensions`.
    EXPECT_EQ(name, out_ + "page" + std::to_string(kind) + extensions[kind]);
    EXPECT_EQ(layout_->LastPictureError, "");
    const std::string data = ReadFileBytes(name);
    std::vector<TColor> pixels;
    int width = 0, height = 0;
    if (kind == 0) {
      TBmpImage image = DecodeBmp(data);
      width = image.Width, height = image.Height, pixels = image.Pixels;
    } else if (kind == 3) {
      // A PDF unit is 1/72 inch, so rendering at 72 dpi gives one pixel for each unit and the page
      // comes back in the bitmap's own size.
      TRenderedPdfPage image = RenderPdfPage(data, 72);
      width = image.Width, height = image.Height, pixels = image.Pixels;
    } else {
      TDecoded image = kind == 1 ? DecodeJpeg(data) : DecodeGif(data);
      width = image.Width, height = image.Height, pixels = image.Pixels;
    }
    // The sizes are asserted, not just expected, because Differing would read past the end of a
    // smaller picture.
    ASSERT_EQ(width, 816);
    ASSERT_EQ(height, 1056);
    if (kind == 0 || kind == 2) {
      EXPECT_EQ(Differing(expected, pixels), 0) << "exact";
    } else if (kind == 1) {
      // JPEG is lossy, so the mean error is limited instead of asking for equal pixels.
      EXPECT_LT(MeanError(expected, TDecoded{816, 1056, pixels}), 2.0);
    } else {
      EXPECT_LT(Differing(expected, pixels), 200) << "a reader's resampling blurs the edges";
    }
  }
  // The numbers before cm scale the unit image to 816 by 1056. The search is in the raw bytes, so
  // the page's drawing commands must stand uncompressed in the file although Compress is set.
  EXPECT_NE(ReadFileBytes(out_ + "page3.pdf").find("816 0 0 1056 0 0 cm"), std::string::npos) << "fills the page";

  std::string big = out_ + "big";
  layout_->SetDpi(200);
  ASSERT_TRUE(layout_->SavePageAsPicture(big, 0, 1));
  const TBmpImage image = ReadBmp(big);
  EXPECT_EQ(image.Width, 1700);
  EXPECT_EQ(image.Height, 2200);
  // At 200 dpi the black block starts at 200 and is about 41 pixels wide, so 210 lies inside it.
  EXPECT_EQ(At(image, 210, 210), clBlack);
  layout_->SetDpi(0);
  // The assignment gives back `big` itself, which the call then extends with .bmp for the read
  // that follows.
  ASSERT_TRUE(layout_->SavePageAsPicture(big = out_ + "dpi0", 0, 1));
  EXPECT_EQ(ReadBmp(big).Width, 816) << "a resolution below 1 is 96";
  EXPECT_EQ(layout_->Dpi, 96);
}

TEST_F(VRBaseFmtPicturesTest, OffsetsNotKeptMoveThePageByTheMargins) {
  // The unit is set first so that the margins of 10 mean 10 mm, which is 100 tenths or 38 pixels
  // at 96 dpi.
  layout_->QuickRep1->Page()->SetUnits(TQRUnit::MM);
  layout_->QuickRep1->Page()->SetValues(pvRightMargin, 10);
  layout_->QuickRep1->Page()->SetValues(pvLeftMargin, 10);
  Generate(1);
  // Only the offset across is applied here. The black block moves from 96..115 to 58..77 across,
  // while its top row stays at 96.
  layout_->SetKeepPageOffset(false, true);
  std::string name = out_ + "x";
  ASSERT_TRUE(layout_->SavePageAsPicture(name, 0, 1));
  TBmpImage image = ReadBmp(name);
  EXPECT_EQ(image.Height, 1056);
  for (auto [x, color] : {std::pair{57, clWhite}, {58, clBlack}, {77, clBlack}, {78, clWhite}})
    EXPECT_EQ(At(image, x, 100), color) << x;
  EXPECT_EQ(At(image, 60, 96), clBlack);
  layout_->SetKeepPageOffset(false, false);
  // The name is set anew because the call before added an extension to it.
  ASSERT_TRUE(layout_->SavePageAsPicture(name = out_ + "xy", 0, 1));
  image = ReadBmp(name);
  for (auto [y, color] : {std::pair{57, clWhite}, {58, clBlack}, {77, clBlack}, {78, clWhite}})
    EXPECT_EQ(At(image, 60, y), color) << y;
}

TEST_F(VRBaseFmtPicturesTest, HalfPagesComeFromTheirSheetsHalvesAndPagesBeyondFail) {
  // Set before Generate, which doubles PageCount for this style. Pages 3 and 4 are then the two
  // halves of sheet 2, the one with the blue block.
  layout_->QuickRep1->SetPageStyle(qrPageStyleHalf);
  Generate(2);
  std::string upper = out_ + "p3", lower = out_ + "p4";
  ASSERT_TRUE(layout_->SavePageAsPicture(upper, 0, 3));
  ASSERT_TRUE(layout_->SavePageAsPicture(lower, 0, 4));
  const TBmpImage top = ReadBmp(upper), bottom = ReadBmp(lower);
  EXPECT_EQ(top.Height, 528);
  EXPECT_EQ(bottom.Height, 528);
  EXPECT_EQ(At(top, 100, 100), clBlack);
  EXPECT_EQ(At(top, 100, 150), RGB(255, 0, 0));
  EXPECT_EQ(At(bottom, 100, 792 - 528 + 5), RGB(0, 0, 255)) << "the blue block of sheet 2";
  // Row 100 of the lower half is row 628 of the sheet, where nothing is drawn; the upper half has
  // its black block at this row.
  EXPECT_EQ(At(bottom, 100, 100), clWhite);

  std::string beyond = out_ + "p5";
  // Page 5 asks for sheet (5 + 1) / 2 = 3 of 2. The call fails before a file is made, so the
  // folder keeps its two pictures.
  EXPECT_FALSE(layout_->SavePageAsPicture(beyond, 0, 5));
  EXPECT_NE(layout_->LastPictureError.find("not among the 2"), std::string::npos) << layout_->LastPictureError;
  EXPECT_EQ(Files(), (std::set<std::string>{"p3.bmp", "p4.bmp"}));
  EXPECT_NE(AlertLog("VRBASE").find(layout_->LastPictureError), std::string::npos);
}

TEST_F(VRBaseFmtPicturesTest, NamesTheLibraryKindsRefuseAndUnknownKinds) {
  Generate(1, 254, 254);
  const std::string prefix = out_;
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    // The filler leaves room for the one digit of the kind, which brings the name to exactly 250
    // characters and keeps the JPEG and GIF names apart.
    std::string at250 = prefix + std::string(250 - prefix.size() - 1, 'a') + std::to_string(kind);
    std::string at251 = at250 + "b";
    ASSERT_EQ(at251.size(), 251u);
    EXPECT_FALSE(layout_->SavePageAsPicture(at251, kind, 1));
    EXPECT_NE(layout_->LastPictureError.find("250"), std::string::npos);
    EXPECT_TRUE(layout_->SavePageAsPicture(at250, kind, 1)) << layout_->LastPictureError;
    EXPECT_EQ(ExtractFileExt(at250), kind == 1 ? ".jpg" : ".gif");
  }
  EXPECT_EQ(dialogs_.Count(), 0) << "nothing is shown";
  EXPECT_EQ(Files().size(), 2u);
  std::string other = out_ + "other";
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  // Kinds 0 and 3 are refused here too, because SavePageAsPicture writes bitmaps and PDFs itself
  // and passes on only the remaining kinds.
  for (int kind : {-1, 0, 3, 4, 99}) EXPECT_EQ(layout_->CallBmpToFile(bitmap, kind, other), -1) << kind;
  EXPECT_FALSE(layout_->SavePageAsPicture(other, 4, 1));
  EXPECT_EQ(Files().size(), 2u);
}

TEST_F(VRBaseFmtPicturesTest, RunsOfPagesAreNamedWithLeadingZerosUnderTheProgressDialog) {
  struct Case {
    int pages, kind;
    const char *first, *last;
  } cases[] = {{9, 0, "run1.bmp", "run9.bmp"}, {12, 3, "run01.pdf", "run12.pdf"}, {100, 2, "run001.gif", "run100.gif"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    // The folder is emptied for each case, since the number of files and the first name are
    // checked.
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    Generate(c.pages, 254, 254);
    // The same form serves all cases, so the states of the run before must go.
    layout_->States.clear();
    EXPECT_TRUE(layout_->SaveAllPagesAsPictures(out_ + "run", c.kind));
    const std::set<std::string> files = Files();
    EXPECT_EQ(files.size(), std::size_t(c.pages));
    EXPECT_EQ(*files.begin(), c.first);
    EXPECT_TRUE(files.count(c.last));
    ASSERT_EQ(layout_->States.size(), std::size_t(c.pages));
    // Comparing the whole text also shows that the form was disabled during the last page, as "
    // enabled" would otherwise follow.
    EXPECT_EQ(layout_->States.back(), std::to_string(c.pages) + "/" + std::to_string(c.pages) + " " +
                                          std::to_string(c.pages));
    EXPECT_EQ(layout_->ConvPicDialog, nullptr);
    EXPECT_TRUE(layout_->Enabled()) << "enabled again";
  }
  // Without pages the loop is not entered and the result stays false.
  layout_->PageCount = 0;
  EXPECT_FALSE(layout_->SaveAllPagesAsPictures(out_ + "none", 0));
}

TEST_F(VRBaseFmtPicturesTest, ACancelAfterPageTwoOrAFailedPageStopsTheRunWithFalse) {
  Generate(5, 254, 254);
  // Page 2 is written before Cancel is pressed, so its file stays and page 3 is not begun.
  layout_->CancelAfter = 2;
  EXPECT_FALSE(layout_->SaveAllPagesAsPictures(out_ + "c", 0));
  EXPECT_EQ(Files(), (std::set<std::string>{"c1.bmp", "c2.bmp"}));
  layout_->CancelAfter = 0;
  EXPECT_TRUE(layout_->SaveAllPagesAsPictures(out_ + "d", 0)) << "a new run clears the cancel";

  layout_->PageCount = 7;  // two more than were generated
  std::filesystem::remove_all(out_);
  std::filesystem::create_directories(out_);
  EXPECT_FALSE(layout_->SaveAllPagesAsPictures(out_ + "e", 0));
  EXPECT_EQ(Files().size(), 5u) << "the pages before stay";
  // rfind from position 0 tests for a start with "6/7": page 6 was tried and page 7 was not.
  EXPECT_EQ(layout_->States.back().rfind("6/7", 0), 0u) << "stopped at the first failure";
}

TEST_F(VRBaseFmtPicturesTest, GeneratedDocumentsBecomeOnePicturePerPage) {
  TDataPacketBuilder b;
  for (const char* field : {"TA001", "MQ002", "TA002", "MA002", "TA010", "TA031", "TB004"}) b.AddField(field, ftString);
  b.AddField("TB007", ftInteger);
  // The three rows differ in TA002 and TB007 and give three pages, hence names with one digit.
  for (int i = 1; i <= 3; ++i)
    b.AddRow({Variant("E101"), Variant("quotation"), Variant("2024000" + std::to_string(i)), Variant("customer"),
              Variant("noise"), Variant("1"), Variant("ITEM"), Variant(i)});
  layout_->ClientDataSet1->SetData(b.Build());
  ASSERT_TRUE(layout_->PrepareReport());
  ASSERT_EQ(layout_->PageCount, 3);
  EXPECT_TRUE(layout_->SaveAllPagesAsPictures(out_ + "doc", 0));
  EXPECT_EQ(Files(), (std::set<std::string>{"doc1.bmp", "doc2.bmp", "doc3.bmp"}));
  const TBmpImage image = ReadBmp(out_ + "doc2.bmp");
  ASSERT_EQ(image.Width, 816);
  int dark = 0;
  // A pixel is dark when its red value is below 128, so an empty white page would count 0.
  for (TColor c : image.Pixels) dark += GetRValue(c) < 128;
  EXPECT_GT(dark, 100) << "the document's texts and rules are on it";
}

// A write that meets the file size limit: nothing new, no temporary file, the old
// file as it was (root ignores permissions, not this limit).
TEST_F(VRBaseFmtPicturesTest, AWriteThatFailsLeavesNoFileAndKeepsTheOldOne) {
  Generate(1);
  const char* extensions[] = {".bmp", ".jpg", ".gif", ".pdf"};
  for (int kind = 0; kind <= 3; ++kind) WriteFileAtomically(out_ + "old" + extensions[kind], "older");
  const std::set<std::string> before = Files();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit return an
  // error instead.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit low = saved;
  // Only the soft limit is lowered, so the process can raise it again afterwards. The old files
  // are 5 bytes long and were written before.
  low.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  bool results[4];
  std::string reasons[4];
  for (int kind = 0; kind <= 3; ++kind) {
    std::string name = out_ + "old";
    // Results and reasons are only collected here and checked once the limit is lifted, because
    // the limit holds for the whole process, including test output that goes to a file.
    results[kind] = layout_->SavePageAsPicture(name, kind, 1);
    reasons[kind] = layout_->LastPictureError;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  for (int kind = 0; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(results[kind]);
    EXPECT_NE(reasons[kind].find("old"), std::string::npos) << "names the file: " << reasons[kind];
    EXPECT_EQ(ReadFileBytes(out_ + "old" + extensions[kind]), "older");
  }
  EXPECT_EQ(Files(), before);
}

}  // namespace

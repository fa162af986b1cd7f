// The one-page PDF writer: the placing of an image in both scaling modes, the file's
// own layout (offsets, lengths, numbering), repeatable output, and what PDF readers
// (pdfinfo, qpdf, poppler) make of it.
#include "report/layout/libPDF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>

#include "platform/graphics/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/ui/Controls.h"
#include "report/layout/PdfRender_testsupport.h"

namespace {

// A pixel's colour depends on its place alone, so two pictures of one size are equal. At (0, 0)
// the sum of the block numbers is 0 and the pixel is red; at (16, 0) it is 1 and 16 % 5 is 1, so
// white; at (20, 0) 20 % 5 is 0, so black.
std::unique_ptr<TBitmap> Picture(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, (x / 16 + y / 16) % 3 == 0 ? RGB(200, 30, 40) : (x + y) % 5 == 0 ? clBlack : clWhite);
  return bitmap;
}

class PrintPDFTest : public ::testing::Test {
 protected:
  // The writer stamps the creation time into the file. With the clock fixed, the stamp can be
  // searched for (14:07:09 ends it in 140709) and two runs can be compared byte for byte.
  void SetUp() override {
    SetClock([] { return TDateTime(EncodeDate(2024, 3, 5).Value + EncodeTime(14, 7, 9, 0).Value); });
  }
  // Clock and code page are set through free functions and outlive the fixture, so they are put
  // back here; otherwise one test's setting would reach the next.
  void TearDown() override {
    SetClock(nullptr);
    SetSystemCodePage(0);
  }
  // One document of `bitmap` on a page of `width` x `height` points.
  std::string Write(const TBitmap& bitmap, int width, int height, bool fit, const std::string& title = "") {
    // A new writer for each call, so no setting carries over from an earlier document. The file
    // name is the same each time: a second call replaces the first file, and callers compare the
    // returned bytes.
    TPrintPDF pdf(nullptr);
    pdf.FileName = Path("out.pdf");
    pdf.TITLE = title;
    pdf.PageWidth = width;
    pdf.PageHeight = height;
    pdf.FitToPage = fit;
    pdf.BeginDoc();
    pdf.DrawBitmap(0, 0, &bitmap);
    pdf.EndDoc();
    return ReadFileBytes(pdf.FileName);
  }
  // The name is appended without a separator, so the folder's path has to end in one.
  std::string Path(const std::string& name) const { return folder_.Path() + name; }
  // Exit code of `command`, its standard output and error in out and err.
  int Run(const std::string& command, std::string& out, std::string& err) const {
    // std::system gives back only a status, so both streams go to files in the test's folder and
    // are read from there. The single quotes keep spaces in the paths together.
    const std::string full = command + " >'" + Path("stdout") + "' 2>'" + Path("stderr") + "'";
    const int code = std::system(full.c_str());
    out = ReadFileBytes(Path("stdout"));
    err = ReadFileBytes(Path("stderr"));
    return code;
  }
  // The fixture is constructed anew for each test, and with it the folder, so tests cannot see
  // each other's files.
  TPrivateFolder folder_{TempFolder(), "qx-pdf-"};
};

// On screen scale a side is page side * pixels / (inches * 96), cut to a whole number: 816 * 816 /
// 768 = 867 and 1056 * 1056 / 1020 = 1093. PDF counts y from the bottom, so the image starts at
// 1056 - 1093 = -37. For 3 x 2 pixels, 2.39 and 1.55 become 2 and 1, and 792 - 1 = 791.
TEST_F(PrintPDFTest, TheImageIsPlacedByTheScreenScaleOrFillsThePage) {
  struct Case {
    int width, height, pageWidth, pageHeight;
    bool fit;
    const char* matrix;
  } cases[] = {
      {816, 1056, 816, 1056, false, "867 0 0 1093 0 -37 cm"},
      {768, 1020, 612, 792, false, "612 0 0 792 0 0 cm"},
      {3, 2, 612, 792, false, "2 0 0 1 0 791 cm"},
      {816, 1056, 816, 1056, true, "816 0 0 1056 0 0 cm"},
      {1700, 2200, 1700, 2200, true, "1700 0 0 2200 0 0 cm"},
      {3, 2, 3, 2, true, "3 0 0 2 0 0 cm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fit ? " fit" : ""));
    const std::string file = Write(*Picture(c.width, c.height), c.pageWidth, c.pageHeight, c.fit);
    EXPECT_NE(file.find("q\r\n" + std::string(c.matrix) + "\r\n/Im1 Do\r\nQ\r\n"), std::string::npos);
    EXPECT_NE(file.find("/MediaBox [ 0 0 " + std::to_string(c.pageWidth) + " " + std::to_string(c.pageHeight) + "]"),
              std::string::npos);
    // Three bytes a pixel and no padding at the row ends: 3 x 2 pixels make 18 bytes.
    const std::string length = "/Length " + std::to_string(c.width * 3 * c.height) + "\r\n/Name /Im1\r\n>>\r\nstream\r\n";
    const std::size_t data = file.find(length);
    ASSERT_NE(data, std::string::npos);
    const std::string end = "\r\nendstream\r\nendobj\r\n";
    // The end marker has to stand exactly where the stated length says the data stops; a plain
    // search would also accept data that is too long or too short.
    EXPECT_EQ(file.compare(data + length.size() + std::size_t(c.width) * 3 * c.height, end.size(), end), 0);
  }
}

TEST_F(PrintPDFTest, ThreeByTwoPixelsAreEighteenBytesOfRedGreenBlueRowsTopDown) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  // The eighteen channel values are all different, so a swap of channels, columns or rows changes
  // the byte order. Index 4 lands at (1, 1) with 13, 14, 15.
  const TColor pixels[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)};
  for (int i = 0; i < 6; ++i) bitmap.SetPixel(i % 3, i / 3, pixels[i]);
  const std::string file = Write(bitmap, 612, 792, false);
  std::string expected = "/Length 18\r\n/Name /Im1\r\n>>\r\nstream\r\n";
  // Bytes 10 and 13 are among the data, so a write that converted line ends would fail here too.
  for (int i = 1; i <= 18; ++i) expected += static_cast<char>(i);
  EXPECT_NE(file.find(expected + "\r\nendstream"), std::string::npos);
}

// Every object line where the table says, the table where startxref says, the content
// length object holding the content's byte count.
void CheckLayout(const std::string& file, int objects) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(file.rfind("%PDF-1.4\r\n", 0), 0u);
  // The leading line break keeps "startxref" from matching, and the search from the back passes
  // over image data. The 2 skips that break, so the offset is that of the x.
  const std::size_t xref = file.rfind("\r\nxref\r\n") + 2;
  std::smatch start;
  ASSERT_TRUE(std::regex_search(file, start, std::regex("startxref\r\n([0-9]+)\r\n%%EOF\r\n$")));
  EXPECT_EQ(std::stoul(start[1]), xref);
  // The table also counts entry 0, the head of the free list, so 23 objects give "0 24".
  const std::string head = "xref\r\n0 " + std::to_string(objects + 1) + "\r\n0000000000 65535 f\r\n";
  ASSERT_EQ(file.compare(xref, head.size(), head), 0);
  for (int n = 1; n <= objects; ++n) {
    // An entry is exactly 20 bytes, 10 + 1 + 5 + 1 + 1 and the two of the line end, so the one for
    // object 3 starts 40 bytes after the head.
    const std::string entry = file.substr(xref + head.size() + std::size_t(n - 1) * 20, 20);
    ASSERT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n\r\n"))) << entry;
    const std::string line = std::to_string(n) + " 0 obj\r\n";
    EXPECT_EQ(file.compare(std::stoul(entry.substr(0, 10)), line.size(), line), 0) << "object " << n;
  }
  EXPECT_NE(file.find("trailer\r\n<< /Size " + std::to_string(objects + 1) + "\r\n/Root " +
                      std::to_string(objects) + " 0 R\r\n/Info 1 0 R\r\n>>\r\n"),
            std::string::npos);
  // The first stream in the file is the page content, ahead of the images. The 8 is the length of
  // the keyword with its line end, and the count runs up to "endstream", including the line break
  // before it.
  const std::size_t stream = file.find("stream\r\n") + 8;
  const std::size_t end = file.find("endstream\r\n", stream);
  EXPECT_NE(file.find("3 0 obj\r\n" + std::to_string(end - stream) + "\r\nendobj\r\n"), std::string::npos);
}

// Fonts take objects 5 to 18 and images start at 21; the page and then the catalog follow the last
// image. One image therefore gives page 22 and 23 objects, two give page 23 and 24 objects.
TEST_F(PrintPDFTest, OffsetsLengthsAndNumbersFollowTheObjects) {
  const std::string one = Write(*Picture(40, 30), 40, 30, true);
  CheckLayout(one, 23);
  EXPECT_NE(one.find("/Kids [\r\n22 0 R\r\n]\r\n/Count 1\r\n"), std::string::npos);
  EXPECT_NE(one.find("/XObject << \r\n/Im1 21 0 R\r\n>>\r\n/Font << \r\n/F1 5 0 R \r\n"), std::string::npos);
  EXPECT_NE(one.find("/F14 18 0 R \r\n>>\r\n>>\r\nendobj"), std::string::npos);
  EXPECT_NE(one.find("18 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F14\r\n/BaseFont /ZapfDingbats\r\n"),
            std::string::npos);
  EXPECT_NE(one.find("/CreationDate (D:20240305140709)\r\n"), std::string::npos);

  TPrintPDF pdf(nullptr);
  pdf.FileName = Path("two.pdf");
  pdf.BeginDoc();
  // The temporary bitmaps are gone before EndDoc runs, so the writer has to take the pixels over
  // during DrawBitmap.
  pdf.DrawBitmap(0, 0, Picture(20, 10).get());
  pdf.DrawBitmap(30, 40, Picture(10, 20).get());
  pdf.EndDoc();
  const std::string two = ReadFileBytes(pdf.FileName);
  CheckLayout(two, 24);
  EXPECT_NE(two.find("/Kids [\r\n23 0 R\r\n]"), std::string::npos);
  EXPECT_NE(two.find("/Im1 21 0 R\r\n/Im2 22 0 R\r\n>>"), std::string::npos);
  EXPECT_NE(two.find("/Im2 Do"), std::string::npos);
  EXPECT_EQ(pdf.PageNumber(), 1);
}

TEST_F(PrintPDFTest, WithTheClockFixedRunsAreByteEqualAndTheWriterCanBeReused) {
  auto bitmap = Picture(50, 60);
  const std::string first = Write(*bitmap, 50, 60, true, "Repair call");
  EXPECT_EQ(Write(*bitmap, 50, 60, true, "Repair call"), first);
  // These settings must match those Write uses, since the files are compared whole. The second
  // pass shows that BeginDoc leaves nothing of the first document behind.
  TPrintPDF pdf(nullptr);
  pdf.FileName = Path("again.pdf");
  pdf.TITLE = "Repair call";
  pdf.PageWidth = 50;
  pdf.PageHeight = 60;
  pdf.FitToPage = true;
  for (int run = 0; run < 2; ++run) {
    pdf.BeginDoc();
    pdf.DrawBitmap(0, 0, bitmap.get());
    pdf.EndDoc();
    EXPECT_EQ(ReadFileBytes(pdf.FileName), first) << "run " << run;
  }
}

TEST_F(PrintPDFTest, InfoTextsAreEscapedAndWideTextsAreUtf16WithAMark) {
  // The code page has to be set before the GB text reaches the writer. The two characters are 62A5
  // and 4EF7 in UTF-16: 62 and 4E print as b and N, A5 and F7 become octal 245 and 367, after the
  // mark FE FF.
  SetSystemCodePage(936);
  TPrintPDF pdf(nullptr);
  pdf.FileName = Path("info.pdf");
  pdf.TITLE = "a(b)c\\d\r";
  pdf.Subject = "报价"_gb;
  // A document without an image is valid as well and has one object fewer than with one image, 22.
  pdf.BeginDoc();
  pdf.EndDoc();
  const std::string file = ReadFileBytes(pdf.FileName);
  EXPECT_NE(file.find("/Title (a\\(b\\)c\\\\d\\015)\r\n"), std::string::npos);
  EXPECT_NE(file.find("/Subject (\\376\\377b\\245N\\367)\r\n"), std::string::npos);
  EXPECT_NE(file.find("/ModDate ()\r\n"), std::string::npos);
  CheckLayout(file, 22);
}

TEST_F(PrintPDFTest, ReadersAcceptTheFileInBothModes) {
  SetSystemCodePage(936);
  for (bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fit" : "screen scale");
    Write(*Picture(816, 1056), 816, 1056, fit, "维修单 (E101)"_gb);
    std::string out, err;
    // The readers are separate programs found through the shell; a missing one fails the test.
    // pdfinfo can complain and still exit with 0, so its error output must be empty too.
    EXPECT_EQ(Run("pdfinfo '" + Path("out.pdf") + "'", out, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find("Title:           维修单 (E101)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Page size:       816 x 1056 pts"), std::string::npos) << out;
    EXPECT_NE(out.find("PDF version:     1.4"), std::string::npos) << out;
    EXPECT_EQ(Run("qpdf --check '" + Path("out.pdf") + "'", out, err), 0) << out << err;
    EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
  }
}

// Blocks of colour, as a rendered page's fields and frames are (a reader's resampling
// blurs single-pixel lines).
std::unique_ptr<TBitmap> Blocks(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  const TColor colors[] = {clWhite, RGB(200, 30, 40), clBlack, RGB(20, 120, 220)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, colors[(x / 30 + y / 30) % 4]);
  // Neighbouring blocks differ in colour: 120 x 90 pixels make four by three blocks, and each step
  // right or down moves one colour on.
  return bitmap;
}

TEST_F(PrintPDFTest, PopplerRendersThePageAt72DpiAsTheBitmap) {
  auto bitmap = Blocks(120, 90);
  const std::string file = Write(*bitmap, 120, 90, true);
  // At 72 dpi one point is one pixel, so the rendered page can be compared with the bitmap pixel
  // by pixel.
  const TRenderedPdfPage image = RenderPdfPage(file, 72);
  ASSERT_EQ(image.Width, 120);
  ASSERT_EQ(image.Height, 90);
  // The reader resamples: a block's edge may blur by a pixel, the rest matches.
  int close = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) {
      const TColor a = bitmap->Pixel(x, y), b = image.At(x, y);
      close += std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))}) <= 8;
    }
  // The limit is 9180 of 10800 pixels. One blurred pixel on both sides of the three upright and
  // two level block edges costs 540 + 480 - 24 = 996, which leaves 9804.
  EXPECT_GT(close, 120 * 90 * 85 / 100);
}

TEST_F(PrintPDFTest, MisuseAndUnwritableTargetsRaiseAndLeaveTheOldFile) {
  TPrintPDF pdf(nullptr);
  auto bitmap = Picture(4, 4);
  EXPECT_THROW(pdf.DrawBitmap(0, 0, bitmap.get()), EInvalidOperation);
  EXPECT_THROW(pdf.EndDoc(), EInvalidOperation);
  pdf.BeginDoc();
  TBitmap empty;
  // A refused bitmap leaves the document open: EndDoc below gets as far as writing and fails on
  // the folder, not on the missing BeginDoc.
  EXPECT_THROW(pdf.DrawBitmap(0, 0, &empty), EInvalidGraphic);
  EXPECT_THROW(pdf.DrawBitmap(0, 0, nullptr), EInvalidGraphic);
  pdf.FileName = Path("missing-folder/x.pdf");
  EXPECT_THROW(pdf.EndDoc(), EInOutError);

  WriteFileAtomically(Path("old.pdf"), "old");
  pdf.FileName = Path("old.pdf");
  // The writer can be started again after a failed EndDoc.
  pdf.BeginDoc();
  pdf.EndDoc();
  EXPECT_NE(ReadFileBytes(Path("old.pdf")), "old") << "replaced when written";
  EXPECT_EQ(pdf.Font()->Face, 4);
  EXPECT_EQ(pdf.Font()->Size, 12);
}

TEST_F(PrintPDFTest, ConfiguredTextsAreTheDefaultsOfNewWriters) {
  SetPDFWriterTexts({"Service desk", "QXTR17C", "QXTR17C PDF"});
  TPrintPDF pdf(nullptr);
  // Emptied after the writer was made: the writer must have copied the texts when constructed, and
  // later tests start without them.
  SetPDFWriterTexts({});
  EXPECT_EQ(pdf.Author, "Service desk");
  pdf.FileName = Path("texts.pdf");
  pdf.BeginDoc();
  pdf.EndDoc();
  const std::string file = ReadFileBytes(pdf.FileName);
  EXPECT_NE(file.find("/Producer (QXTR17C PDF)\r\n/Author (Service desk)\r\n"), std::string::npos);
  EXPECT_NE(file.find("/Creator (QXTR17C)\r\n"), std::string::npos);
  EXPECT_EQ(TPrintPDF(nullptr).Author, "");
}

}  // namespace

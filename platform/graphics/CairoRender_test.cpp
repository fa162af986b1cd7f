/*
 * Draws with canvas calls, then judges the result from outside the drawing code: by reading single
 * pixels of a bitmap, or by running the poppler command line tools on a written PDF. The bitmap
 * tests whiten their target first, so any pixel that is not white is ink. The PDF tests write into
 * a folder named after the process, let the writer close or go out of scope, and only then look at
 * the file, since it has its name only after Close. Tests that need the tools skip themselves when
 * pdftotext is not found.
 */
#include "platform/graphics/CairoRender.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/graphics/Fonts.h"
#include "platform/text/Gb.h"

namespace {

namespace fs = std::filesystem;

// Gives the bitmap its size and a white ground, which Inked counts against. The canvas keeps the
// white brush afterwards, so a test that wants no fill behind its text sets bsClear itself.
void Whiten(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
}

// Pixels in `area` that are not white.
int Inked(const TBitmap& bitmap, const TRect& area) {
  // Right and Bottom are outside the area, so neighbouring areas such as 20 to 44 and 44 to 68
  // share no pixel.
  int count = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) count += bitmap.Pixel(x, y) != clWhite;
  return count;
}

// A negative height is the size of the character itself in pixels: -12 gives ideographs 12 wide,
// which become 24 on a bitmap of twice the size.
void UseSongTi(TCanvas& canvas, int height) {
  canvas.Font()->SetName("宋体"_gb);
  canvas.Font()->SetCharset(GB2312_CHARSET);
  canvas.Font()->SetHeight(height);
  canvas.Font()->SetColor(clBlack);
}

TMetafile LinesTextAndBox() {
  TMetafile page(100, 50);
  TCanvas& canvas = page.Canvas();
  canvas.Pen()->SetColor(clRed);
  canvas.MoveTo(5, 5);
  canvas.LineTo(95, 5);
  canvas.MoveTo(5, 10);
  canvas.LineTo(5, 45);
  canvas.Pen()->SetColor(clBlue);
  canvas.Brush()->SetColor(clYellow);
  canvas.Rectangle(Rect(60, 20, 90, 40));
  // Cleared only after the box has used the yellow brush; left solid, it would also paint behind
  // the text.
  canvas.Brush()->SetStyle(bsClear);
  UseSongTi(canvas, -12);
  canvas.TextOut(10, 20, "叫修"_gb);
  return page;
}

TEST(CairoRender, APageIsDrawnScaledIntoABitmap) {
  TMetafile page = LinesTextAndBox();
  TBitmap bitmap;
  Whiten(bitmap, 200, 100);  // twice the page's size
  RenderMetafile(page, bitmap);

  // Row 5 of the page becomes rows 10 and 11, and columns 5 to 94 become 10 to 189. Column 95 is
  // the line's end point, so 190 stays white.
  EXPECT_EQ(bitmap.Pixel(10, 10), clRed);  // the line's one pixel row is two rows here
  EXPECT_EQ(bitmap.Pixel(100, 11), clRed);
  EXPECT_EQ(bitmap.Pixel(189, 10), clRed);
  EXPECT_EQ(bitmap.Pixel(190, 10), clWhite);  // the end point is left out
  EXPECT_EQ(bitmap.Pixel(100, 12), clWhite);
  EXPECT_EQ(bitmap.Pixel(10, 50), clRed);
  EXPECT_EQ(bitmap.Pixel(12, 50), clWhite);
  // The box from (60, 20) to (90, 40) covers 120 to 179 across and 40 to 79 down. Its frame is one
  // page pixel, so two here, and yellow starts at (122, 42).
  EXPECT_EQ(bitmap.Pixel(120, 40), clBlue);  // the frame
  EXPECT_EQ(bitmap.Pixel(121, 41), clBlue);
  EXPECT_EQ(bitmap.Pixel(122, 42), clYellow);
  EXPECT_EQ(bitmap.Pixel(179, 79), clBlue);
  EXPECT_EQ(bitmap.Pixel(180, 80), clWhite);
  // Two ideographs of 24 pixels from (20, 40).
  EXPECT_GT(Inked(bitmap, Rect(20, 40, 44, 70)), 30);
  EXPECT_GT(Inked(bitmap, Rect(44, 40, 68, 70)), 30);
  // The gap between the second ideograph, which ends at 68, and the box at 120. The area below
  // starts at x 20 to keep clear of the vertical line in columns 10 and 11.
  EXPECT_EQ(Inked(bitmap, Rect(70, 40, 110, 70)), 0);
  EXPECT_EQ(Inked(bitmap, Rect(20, 72, 110, 100)), 0);
}

TEST(CairoRender, ABitmapsCanvasDrawsTextAndShapes) {
  TBitmap bitmap;
  Whiten(bitmap, 80, 40);
  TCanvas& canvas = *bitmap.Canvas();
  UseSongTi(canvas, -16);
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextOut(2, 2, "AB");
  EXPECT_GT(Inked(bitmap, Rect(2, 2, 18, 20)), 10);
  // TextOut leaves the pen at the end of the text, on the same y.
  EXPECT_EQ(canvas.PenPos(), Point(2 + canvas.TextWidth("AB"), 2));

  canvas.Brush()->SetColor(clLime);
  canvas.Pen()->SetColor(clNavy);
  canvas.Ellipse(Rect(40, 0, 80, 40));
  EXPECT_EQ(bitmap.Pixel(60, 20), clLime);
  EXPECT_NE(bitmap.Pixel(60, 0), clWhite);  // the edge, smoothed
  EXPECT_EQ(bitmap.Pixel(41, 1), clWhite);  // outside the ellipse's curve

  canvas.Brush()->SetColor(clSilver);
  canvas.TextRect(Rect(0, 24, 30, 40), 0, 24, "ABCDEFGH");
  EXPECT_EQ(bitmap.Pixel(29, 39), clSilver);
  EXPECT_EQ(bitmap.Pixel(30, 39), clWhite);  // clipped to its rectangle
  // Stops at x 40, where the ellipse begins, so that ink found here could only be text that
  // escaped the clipping.
  EXPECT_EQ(Inked(bitmap, Rect(30, 24, 40, 40)), 0);
}

TEST(CairoRender, DrawTextAlignsWithTheMeasuredWidth) {
  // These metrics stay in force until the reset at the end. The checks between are EXPECT, which
  // go on after a failure; an ASSERT would return early and leave the metrics to later tests.
  SetTextMetrics(std::make_shared<TFontTextMetrics>());
  TBitmap bitmap;
  Whiten(bitmap, 100, 20);
  UseSongTi(*bitmap.Canvas(), -16);
  int width = bitmap.Canvas()->TextWidth("单"_gb);
  bitmap.Canvas()->DrawText("单"_gb, Rect(0, 0, 100, 20), {tfRight, tfSingleLine});
  EXPECT_EQ(Inked(bitmap, Rect(0, 0, 100 - width, 20)), 0);
  EXPECT_GT(Inked(bitmap, Rect(100 - width, 0, 100, 20)), 10);
  SetTextMetrics(nullptr);
}

TEST(CairoRender, PicturesStretchAndKeepTheirTransparency) {
  TBitmap picture;
  picture.SetSize(2, 2);
  picture.SetPixel(0, 0, clRed);
  picture.SetPixel(1, 0, clGreen);
  picture.SetPixel(0, 1, clBlue);
  picture.SetPixel(1, 1, clFuchsia);
  picture.SetTransparent(true);
  picture.SetTransparentColor(clFuchsia);
  TMetafile page(10, 10);
  page.Canvas().StretchDraw(Rect(0, 0, 10, 10), &picture);
  TBitmap bitmap;
  Whiten(bitmap, 10, 10);
  RenderMetafile(page, bitmap);
  // Each source pixel covers a block of 5 by 5, and the points 1 and 8 lie well inside the blocks.
  // The fuchsia one is the transparent colour, so the white ground shows there.
  EXPECT_EQ(bitmap.Pixel(1, 1), clRed);
  EXPECT_EQ(bitmap.Pixel(8, 1), clGreen);
  EXPECT_EQ(bitmap.Pixel(1, 8), clBlue);
  EXPECT_EQ(bitmap.Pixel(8, 8), clWhite);
}

// Runs a shell command and returns what it wrote to standard output. Nothing reports a failure: a
// pipe that cannot be opened gives an empty string and the exit status is dropped, so callers look
// for the text they expect. Paths go through the shell and need quotes.
std::string Command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  // A line longer than 4095 characters arrives in several pieces, which are joined again in `out`.
  std::array<char, 4096> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

bool HavePdfToText() { return Command("command -v pdftotext").find("pdftotext") != std::string::npos; }

// The process id keeps test runs at the same time apart. Within one process the folder is the same
// for every test, so each removes it when done; the test that expects a single entry depends on
// that.
fs::path TempDir() {
  fs::path dir = fs::temp_directory_path() / ("qx_pdf_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

TMetafile TextPage(const std::string& text) {
  // 4960 / 600 * 72 is 595.2 points and 7016 / 600 * 72 is 841.9, which pdfinfo reports as A4.
  TMetafile page(4960, 7016, 600);  // A4 at 600 dpi
  UseSongTi(page.Canvas(), 0);
  // Must follow UseSongTi, whose height of 0 it replaces.
  page.Canvas().Font()->SetSize(12);
  page.Canvas().Brush()->SetStyle(bsClear);
  page.Canvas().TextOut(600, 600, text);
  page.Canvas().Rectangle(Rect(500, 500, 4460, 1000));
  return page;
}

TEST(CairoRender, APdfCarriesItsTextOnEachPage) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  fs::path file = TempDir() / "two pages.pdf";
  {
    TPdfWriter pdf(file.string());
    pdf.SetTitle("一般叫修单");
    pdf.AddPage(TextPage("一般叫修单 第1页"_gb));
    EXPECT_FALSE(fs::exists(file));  // only once complete
    pdf.AddPage(TextPage("维修中 ABC 第2页"_gb));
    EXPECT_EQ(pdf.PageCount(), 2);
    pdf.Close();
  }
  ASSERT_TRUE(fs::exists(file));
  // The file name has a space in it, so the shell needs the quotes.
  std::string quoted = "'" + file.string() + "'";
  std::string info = Command("pdfinfo " + quoted);
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("一般叫修单"), std::string::npos) << info;
  // -f and -l pick the first and last page, so each text is proved to be on its own page; the
  // final dash sends the text to standard output.
  EXPECT_NE(Command("pdftotext -f 1 -l 1 " + quoted + " -").find("一般叫修单 第1页"), std::string::npos);
  EXPECT_NE(Command("pdftotext -f 2 -l 2 " + quoted + " -").find("维修中 ABC 第2页"), std::string::npos);
  fs::remove_all(file.parent_path());
}

// Bold text stays text, and its glyphs go into the file once: two hundred pages of a
// bold title take about the room of plain ones, not an outline at every use.
TEST(CairoRender, BoldTextInAPdfIsTextOfAnEmboldenedFont) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  fs::path dir = TempDir();
  auto write = [&dir](const char* name, TFontStyles style) {
    fs::path file = dir / name;
    TPdfWriter pdf(file.string());
    // With so many pages, anything stored again at every use would outweigh the fonts, which are
    // what the two files should differ in.
    for (int i = 0; i < 200; ++i) {
      TMetafile page = TextPage("");
      page.Canvas().Font()->SetStyle(style);
      page.Canvas().TextOut(600, 1200, "叫修报价单 一般叫修单"_gb);
      pdf.AddPage(page);
    }
    pdf.Close();
    return file;
  };
  fs::path plain = write("plain.pdf", {}), bold = write("bold.pdf", {fsBold});
  EXPECT_LT(fs::file_size(bold), fs::file_size(plain) * 3 / 2) << fs::file_size(bold) << " " << fs::file_size(plain);
  EXPECT_NE(Command("pdftotext -f 200 -l 200 '" + bold.string() + "' -").find("叫修报价单 一般叫修单"), std::string::npos);
  fs::remove_all(dir);
}

// The page as pdftoppm draws it at 36 dpi: the colour of each pixel.
struct TPpm {
  // Rgb holds three bytes a pixel, row after row from the top with no padding. Width stays 0 when
  // no image could be read.
  int Width = 0, Height = 0;
  std::string Rgb;
  TColor Pixel(int x, int y) const {
    // Read as unsigned so that values above 127 do not turn negative. In an image 298 wide, pixel
    // (2, 1) starts at byte (298 + 2) * 3 = 900. The range is not checked here; Count keeps to the
    // image at its right and bottom edges.
    const auto* p = reinterpret_cast<const unsigned char*>(Rgb.data()) + (static_cast<std::size_t>(y) * Width + x) * 3;
    return RGB(p[0], p[1], p[2]);
  }
  // Pixels of `color` in the rectangle of page points (1/72 inch).
  int Count(TColor color, const TRect& points) const {
    // At 36 dpi a pixel is two points, so points 212 to 236 are rows 106 to 117.
    int n = 0;
    for (int y = points.Top / 2; y < points.Bottom / 2 && y < Height; ++y)
      for (int x = points.Left / 2; x < points.Right / 2 && x < Width; ++x) n += Pixel(x, y) == color;
    return n;
  }
};

TPpm Rasterized(const fs::path& pdf) {
  const fs::path root = pdf.parent_path() / "raster";
  // Smoothing is off so that colours can be compared exactly. With -singlefile the output is the
  // root name plus ".ppm", without a page number.
  Command("pdftoppm -r 36 -aa no -aaVector no -singlefile '" + pdf.string() + "' '" + root.string() + "'");
  std::ifstream in(root.string() + ".ppm", std::ios::binary);
  const std::string ppm((std::istreambuf_iterator<char>(in)), {});
  TPpm image;
  int max = 0, used = 0;
  // %n stores how many characters were read and does not count in the result, hence 3. The one
  // whitespace byte after the maximum value is skipped by the + 1.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.Width, &image.Height, &max, &used) == 3)
    image.Rgb = ppm.substr(static_cast<std::size_t>(used) + 1);
  return image;
}

// Texts one after another keep their order, place and colour in the file, also with a
// fill drawn over one of them between the others.
TEST(CairoRender, PdfTextsKeepTheirOrderColourAndWhatCoversThem) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  TMetafile page = TextPage("");  // a frame from 60 to 372 points across
  TCanvas& canvas = page.Canvas();
  const std::array<std::pair<const char*, TColor>, 5> texts = {
      {{"甲乙丙", clBlack}, {"红字", clRed}, {"盖住", clBlack}, {"上面", clBlack}, {"ABC", clBlack}}};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    canvas.Font()->SetColor(texts[i].second);
    // Texts stand 600 pixels, or 72 points, apart from 144 points down. The third is at 288,
    // inside the white fill from 276 to 324, which leaves its neighbours at 216 and 360 alone.
    canvas.TextOut(1200, 1200 + static_cast<int>(i) * 600, std::string(texts[i].first) == "ABC" ? "ABC" : Gb(texts[i].first));
    if (i == 2) {  // covers the third text, drawn after it and before the fourth
      canvas.Brush()->SetStyle(bsSolid);
      canvas.Brush()->SetColor(clWhite);
      canvas.FillRect(Rect(1100, 2300, 3000, 2700));
      canvas.Brush()->SetStyle(bsClear);
    }
  }
  fs::path file = TempDir() / "order.pdf";
  {
    TPdfWriter pdf(file.string());
    pdf.AddPage(page);
    pdf.Close();
  }
  std::string text = Command("pdftotext '" + file.string() + "' -");
  std::size_t at = 0;
  for (const auto& [t, color] : texts) {
    // Searching from the last find makes the order count. The covered text must be found too: the
    // fill hides it on the page but does not take it out of the file.
    std::size_t found = text.find(t, at);
    ASSERT_NE(found, std::string::npos) << t << " in order in:\n" << text;
    at = found;
  }
  TPpm image = Rasterized(file);
  ASSERT_GT(image.Width, 0);
  auto line = [](int i) { return Rect(140, 140 + i * 72, 260, 140 + i * 72 + 24); };  // page points
  EXPECT_GT(image.Count(clBlack, line(0)), 10);
  EXPECT_GT(image.Count(clRed, line(1)), 10);
  EXPECT_EQ(image.Count(clBlack, line(1)), 0);
  EXPECT_EQ(image.Count(clBlack, line(2)), 0);  // covered
  EXPECT_GT(image.Count(clBlack, line(3)), 10);
  EXPECT_GT(image.Count(clBlack, line(4)), 10);
  fs::remove_all(file.parent_path());
}

TEST(CairoRender, AnUnfinishedPdfLeavesNothingBehind) {
  fs::path dir = TempDir();
  fs::path file = dir / "kept.pdf";
  // The temporary stream is closed at the end of this statement, so the old content is on disk
  // before the writer starts.
  std::ofstream(file) << "before";
  {
    TPdfWriter pdf(file.string());
    pdf.AddPage(TextPage("x"));
  }  // never closed
  // One entry, the old file itself, means that the writer's temporary file is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  std::ifstream in(file);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "before");

  TPdfWriter empty((dir / "empty.pdf").string());
  EXPECT_THROW(empty.Close(), EWriteError);
  EXPECT_FALSE(fs::exists(dir / "empty.pdf"));
  EXPECT_THROW(TPdfWriter((dir / "no such folder" / "x.pdf").string()), EFCreateError);
  fs::remove_all(dir);
}

}  // namespace

/*
 * Records a range of drawing calls on a page, then checks the stored records and their replay onto
 * a canvas that logs its calls. Further cases cover the lower limits on scaled pens and fonts, the
 * independence of copied and moved pages, font sizes at the page's resolution, and pixels copied
 * from other canvases.
 */
#include "platform/graphics/Metafile.h"

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"

namespace {

// A page of one of each kind of call.
TMetafile SamplePage(const TBitmap& picture) {
  TMetafile page(200, 100);
  TCanvas& canvas = page.Canvas();
  canvas.Pen()->SetWidth(2);
  canvas.Pen()->SetColor(clRed);
  canvas.MoveTo(10, 10);
  canvas.LineTo(110, 10);
  canvas.Brush()->SetColor(clYellow);
  canvas.Rectangle(Rect(0, 20, 40, 60));
  canvas.Ellipse(Rect(50, 20, 90, 60));
  canvas.RoundRect(Rect(100, 20, 140, 60), 10, 8);
  canvas.Font()->SetName("Arial");
  canvas.Font()->SetHeight(-20);
  canvas.Font()->SetStyle({fsBold});
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextOut(4, 70, "ab");
  canvas.TextRect(Rect(60, 70, 100, 90), 62, 72, "cd");
  canvas.DrawText("ef", Rect(100, 70, 200, 100), {tfCenter});
  canvas.StretchDraw(Rect(150, 0, 200, 50), &picture);
  // Whether the page is moved out or built in place, its canvas must end up recording onto the
  // returned one.
  return page;
}

TBitmap& RedPixel() {
  // Static so that the returned reference outlives the call; the pixel is set again each time, in
  // case a test changed it.
  static TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.SetPixel(0, 0, clRed);
  return bitmap;
}

TEST(Metafile, RecordsEachCallWithTheStateItWasMadeIn) {
  TBitmap picture;
  picture.Assign(&RedPixel());
  TMetafile page = SamplePage(picture);
  picture.SetPixel(0, 0, clBlue);  // the page keeps what was drawn

  const auto& r = page.Records();
  // MoveTo and the pen, brush and font setters leave no record, so only the eight drawing calls
  // count.
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0].Op, TMetafileOp::Line);
  EXPECT_EQ(r[0].From, Point(10, 10));
  EXPECT_EQ(r[0].To, Point(110, 10));
  EXPECT_EQ(r[0].Pen.Width, 2);
  EXPECT_EQ(r[0].Pen.Color, clRed);
  EXPECT_EQ(r[1].Op, TMetafileOp::Rectangle);
  EXPECT_EQ(r[1].Brush.Color, clYellow);
  EXPECT_EQ(r[2].Op, TMetafileOp::Ellipse);
  EXPECT_EQ(r[3].Corner, Point(10, 8));
  EXPECT_EQ(r[4].Op, TMetafileOp::TextOut);
  EXPECT_EQ(r[4].Text, "ab");
  EXPECT_EQ(r[4].From, Point(4, 70));
  EXPECT_EQ(r[4].Font.Name, "Arial");
  EXPECT_EQ(r[4].Font.Height, -20);
  EXPECT_TRUE(r[4].Font.Style.Contains(fsBold));
  EXPECT_EQ(r[4].Brush.Style, bsClear);
  EXPECT_EQ(r[5].Op, TMetafileOp::TextRect);
  EXPECT_EQ(r[5].Rect, Rect(60, 70, 100, 90));
  EXPECT_EQ(r[5].From, Point(62, 72));
  EXPECT_TRUE(r[6].Format.Contains(tfCenter));
  EXPECT_EQ(r[7].Op, TMetafileOp::Picture);
  ASSERT_NE(r[7].Picture, nullptr);
  EXPECT_EQ(r[7].Picture->Pixel(0, 0), clRed);
  // TextOut at (4, 70) was the last call to move the pen; TextRect, DrawText and StretchDraw leave
  // it alone.
  EXPECT_EQ(page.Canvas().PenPos(), Point(4 + page.Canvas().TextWidth("ab"), 70));  // after TextOut
}

TEST(Metafile, PlaysScaledIntoTheTargetRectangle) {
  TMetafile page = SamplePage(RedPixel());
  TRecordingCanvas target;
  // The factor is 100 / 200 = 0.5 on both axes, so the line's start (10, 10) becomes (10 + 5, 0 +
  // 5).
  page.Play(target, Rect(10, 0, 110, 50));  // half size, moved right by 10

  auto lines = target.CallsOf(TCanvasOp::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].From, Point(15, 5));
  EXPECT_EQ(lines[0].To, Point(65, 5));
  EXPECT_EQ(target.CallsOf(TCanvasOp::Rectangle).at(0).Rect, Rect(10, 10, 30, 30));
  // The recording canvas keeps the corner size in To; it is halved but not shifted.
  EXPECT_EQ(target.CallsOf(TCanvasOp::RoundRect).at(0).To, Point(5, 4));
  EXPECT_EQ(target.CallsOf(TCanvasOp::TextOut).at(0).From, Point(12, 35));
  EXPECT_EQ(target.CallsOf(TCanvasOp::TextRect).at(0).Rect, Rect(40, 35, 60, 45));
  EXPECT_EQ(target.CallsOf(TCanvasOp::StretchDraw).at(0).Rect, Rect(85, 0, 110, 25));
  EXPECT_EQ(target.Font()->Height(), -10);
  EXPECT_EQ(target.Calls().size(), page.Records().size());
}

TEST(Metafile, ThinPensAndSmallFontsDoNotScaleAway) {
  TMetafile page(1000, 1000);
  page.Canvas().Pen()->SetWidth(1);
  page.Canvas().Font()->SetHeight(-3);
  page.Canvas().TextOut(0, 0, "x");
  TRecordingCanvas target;
  // At a hundredth, 1 and 3 both round to 0 and are raised to 1, the font keeping its minus sign.
  page.Play(target, Rect(0, 0, 10, 10));
  EXPECT_EQ(target.Pen()->Width(), 1);
  EXPECT_EQ(target.Font()->Height(), -1);
}

TEST(Metafile, CopiesAreIndependentAndMovedFromPagesStayUsable) {
  TMetafile page(10, 10, 600);
  page.Canvas().FillRect(Rect(0, 0, 5, 5));
  page.Canvas().Font()->SetColor(clGreen);

  TMetafile copy = page;
  copy.Canvas().FillRect(Rect(5, 5, 10, 10));
  EXPECT_EQ(page.Records().size(), 1u);
  EXPECT_EQ(copy.Records().size(), 2u);
  EXPECT_EQ(copy.Canvas().Font()->Color(), clGreen);
  EXPECT_EQ(copy.PixelsPerInch(), 600);

  TMetafile moved = std::move(copy);
  EXPECT_EQ(moved.Records().size(), 2u);
  moved.Canvas().Ellipse(Rect(0, 0, 1, 1));
  EXPECT_EQ(moved.Records().size(), 3u);
  EXPECT_TRUE(copy.Empty());  // NOLINT(bugprone-use-after-move): moved-from pages are empty
  // The canvas went with the move, so this call makes a new one.
  copy.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(copy.Records().size(), 1u);
  EXPECT_EQ(moved.Records().size(), 3u);

  page = moved;
  EXPECT_EQ(page.Records().size(), 3u);
  // The canvas is fetched again, because assignment replaced the one `page` had.
  page.Canvas().FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(moved.Records().size(), 3u);
}

TEST(Metafile, FontsOnAPageConvertPointSizesAtItsResolution) {
  TMetafile page(4800, 6600, 600);
  TFont& font = *page.Canvas().Font();
  font.SetSize(12);
  // 12 points are 12 / 72 inch, which at 600 units per inch is 100.
  EXPECT_EQ(font.Height(), -100);
  TFont screen;
  screen.SetSize(9);
  EXPECT_EQ(screen.Height(), -12);
  font.Assign(&screen);
  EXPECT_EQ(font.Size(), 9);
  // Assign carries over the point size, not the height: 9 * 600 / 72 = 75.
  EXPECT_EQ(font.Height(), -75);
}

TEST(Metafile, CopiedPixelsAreRecordedAsPictures) {
  TBitmap source;
  source.SetSize(3, 1);
  source.SetPixel(0, 0, clFuchsia);
  source.SetPixel(1, 0, clNavy);
  TMetafile page(10, 10);
  page.Canvas().Brush()->SetColor(clSilver);
  // The fuchsia pixel takes the brush's colour and the navy one is kept.
  page.Canvas().BrushCopy(Rect(0, 0, 2, 1), &source, Rect(0, 0, 2, 1), clFuchsia);
  page.Canvas().CopyRect(Rect(4, 4, 6, 5), source.Canvas(), Rect(1, 0, 3, 1));
  page.Canvas().DrawFocusRect(Rect(0, 0, 5, 5));
  // Two, because DrawFocusRect records nothing.
  ASSERT_EQ(page.Records().size(), 2u);
  EXPECT_EQ(page.Records()[0].Picture->Pixel(0, 0), ColorToRGB(clSilver));
  EXPECT_EQ(page.Records()[0].Picture->Pixel(1, 0), clNavy);
  EXPECT_EQ(page.Records()[1].Rect, Rect(4, 4, 6, 5));
  EXPECT_EQ(page.Records()[1].Picture->Pixel(0, 0), clNavy);
  EXPECT_THROW(page.Canvas().CopyRect(Rect(0, 0, 1, 1), source.Canvas(), Rect(0, 0, 2, 1)), EInvalidGraphic);
}

}  // namespace

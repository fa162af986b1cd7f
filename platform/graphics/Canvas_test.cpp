/*
 * Draws on two kinds of canvas and checks the outcome. The first three tests paint through a
 * bitmap's own canvas and read pixels back, which pins down what an operation touches; the last
 * inspects the calls stored by a recording canvas. Brush, pen and font settings stay in force
 * until changed, so a setting has to come before the call it should affect.
 */
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(Canvas, RectangleFillsWithTheBrushAndFramesWithThePen) {
  TBitmap bitmap;
  bitmap.SetSize(5, 4);
  TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetColor(clYellow);
  canvas->Pen()->SetColor(clRed);
  // Right and bottom are exclusive: this covers columns and rows 0 to 3, so (3, 3) still belongs
  // to the frame.
  canvas->Rectangle(Rect(0, 0, 4, 4));
  EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
  EXPECT_EQ(bitmap.Pixel(3, 3), clRed);
  EXPECT_EQ(bitmap.Pixel(1, 1), clYellow);
  EXPECT_EQ(bitmap.Pixel(4, 0), clWhite);  // outside the rectangle
  canvas->Pen()->SetStyle(psClear);
  // Without a pen the brush fill reaches the edge, so the red frame turns yellow.
  canvas->Rectangle(Rect(0, 0, 4, 4));
  EXPECT_EQ(bitmap.Pixel(0, 0), clYellow);
}

TEST(Canvas, FocusRectDrawnTwiceIsGone) {
  TBitmap bitmap;
  bitmap.SetSize(6, 6);
  TBitmap before;
  before.Assign(&bitmap);
  bitmap.Canvas()->DrawFocusRect(Rect(0, 0, 6, 6));
  EXPECT_EQ(bitmap.Pixel(0, 0), clBlack);
  EXPECT_FALSE(bitmap.SameAs(before));
  bitmap.Canvas()->DrawFocusRect(Rect(0, 0, 6, 6));
  EXPECT_TRUE(bitmap.SameAs(before));
}

TEST(Canvas, BrushCopyReplacesTheTransparentColour) {
  TBitmap glyph;
  glyph.SetSize(2, 1);
  glyph.SetPixel(0, 0, clFuchsia);
  glyph.SetPixel(1, 0, clNavy);
  TBitmap target;
  target.SetSize(3, 1);
  target.Canvas()->Brush()->SetColor(clBtnFace);
  target.Canvas()->BrushCopy(Rect(1, 0, 3, 1), &glyph, Rect(0, 0, 2, 1), clFuchsia);
  EXPECT_EQ(target.Pixel(0, 0), clWhite);
  EXPECT_EQ(target.Pixel(1, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(target.Pixel(2, 0), clNavy);
  // A 2x1 source does not fit a 1x1 target, and the mismatch throws.
  EXPECT_THROW(target.Canvas()->BrushCopy(Rect(0, 0, 1, 1), &glyph, Rect(0, 0, 2, 1), clFuchsia), EInvalidGraphic);
}

TEST(Canvas, RecordingKeepsTheDrawingStateOfEachCall) {
  TRecordingCanvas canvas;
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(1, 2, 3, 4));
  canvas.Font()->SetStyle({fsBold});
  canvas.Font()->SetColor(clBlue);
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText("&Go", Rect(0, 0, 9, 9), {tfSingleLine, tfVerticalCenter});
  ASSERT_EQ(canvas.Calls().size(), 2u);
  EXPECT_EQ(canvas.Calls()[0].Rect, Rect(1, 2, 3, 4));
  EXPECT_EQ(canvas.Calls()[0].BrushColor, clRed);
  // Held as a copy: CallsOf returns a temporary vector, and a reference into it would dangle.
  TCanvasCall text = canvas.CallsOf(TCanvasOp::DrawText).at(0);
  EXPECT_EQ(text.Text, "&Go");
  EXPECT_EQ(text.FontColor, clBlue);
  EXPECT_TRUE(text.FontStyle.Contains(fsBold));
  EXPECT_EQ(text.BrushStyle, bsClear);
  EXPECT_TRUE(text.Format.Contains(tfVerticalCenter));
  EXPECT_EQ(canvas.TextWidth("ab"), 12);
}

}  // namespace

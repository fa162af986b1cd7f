/*
 * Paints recorded drawing calls with cairo, either into a bitmap or onto the pages of a PDF file.
 * For a bitmap, the touched area is copied into a cairo surface, painted there and copied back on
 * Commit; for a PDF, cairo streams its output into a TAtomicFile. The same painter serves both,
 * steered by a transform that holds scale, origin and whether edges snap to pixels. Painting runs
 * under FontLock, because text layouts are used by reference. A PDF is kept only if Close succeeds
 * after at least one page; otherwise the writer drops its file without committing it.
 */
#include "platform/graphics/CairoRender.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

#include "platform/graphics/Fonts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/Dbcs.h"

namespace {

// Page units to device units; on a bitmap, edges snap to whole pixels so that fills and
// frames stay crisp.
struct TTransform {
  // A page coordinate p lands at O + p * S on its axis. Snap is switched off for PDF pages, which
  // have no pixel grid.
  double Sx = 1, Sy = 1, Ox = 0, Oy = 0;
  bool Snap = true;
};

// Kept as edges, so rounded neighbours still meet. Width and height can come out zero or negative,
// which the shape painters test for before drawing.
struct TDeviceRect {
  double L, T, R, B;
  double W() const { return R - L; }
  double H() const { return B - T; }
};

void SetColor(cairo_t* cr, TColor color) {
  // System colours are resolved first; after that red is the low byte, so 0x0000FF becomes (1, 0,
  // 0).
  TColor c = ColorToRGB(color);
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The lines of a hatched brush, repeated every 8 device units.
cairo_pattern_t* HatchPattern(TColor color, TBrushStyle style) {
  // The tile starts out transparent, so what lies below shows through between the lines.
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(tile);
  SetColor(cr, color);
  cairo_set_line_width(cr, 1);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  bool horizontal = style == bsHorizontal || style == bsCross;
  bool vertical = style == bsVertical || style == bsCross;
  bool forward = style == bsFDiagonal || style == bsDiagCross;
  bool backward = style == bsBDiagonal || style == bsDiagCross;
  if (horizontal) cairo_rectangle(cr, 0, 3, 8, 1);
  if (vertical) cairo_rectangle(cr, 3, 0, 1, 8);
  cairo_fill(cr);
  // One pixel per row: forward runs from (0, 0) to (7, 7), backward from (7, 0) to (0, 7), so the
  // lines carry on into the neighbouring tiles.
  for (int i = 0; i < 8; ++i) {
    if (forward) cairo_rectangle(cr, i, i, 1, 1);
    if (backward) cairo_rectangle(cr, 7 - i, i, 1, 1);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  // The pattern holds its own reference to the tile, which can be released here. The caller has to
  // destroy the pattern.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  return pattern;
}

// "&&" is "&"; any other "&" only marks the next character.
std::string WithoutPrefixes(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    // Stepping by whole characters keeps a two-byte character together and its second byte from
    // being tested as "&".
    std::size_t len = DbcsCharLen(text, i);
    // "&File" gives "File" and "A&&B" gives "A&B". An "&" at the very end has nothing to mark and
    // is kept.
    if (len == 1 && text[i] == '&' && i + 1 < text.size()) ++i, len = DbcsCharLen(text, i);
    plain.append(text.substr(i, len));
    i += len;
  }
  return plain;
}

// Splits at CR, LF or the pair CR LF. There is at least one line even for empty text, which
// DrawText relies on when it asks for the first run; "a\n" gives "a" and an empty line. With
// `singleLine` the breaks stay in the text.
std::vector<std::string> TextLines(std::string_view text, bool singleLine) {
  std::vector<std::string> lines;
  if (singleLine) return {std::string(text)};
  std::size_t start = 0;
  for (;;) {
    std::size_t end = DbcsFindAny(text, "\r\n", start);
    lines.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (end == std::string_view::npos) break;
    // The pair counts as one break: in "a\r\nb" the break is at 1 and the next line starts at 3.
    start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

// Turns one record after another into cairo calls on a context it borrows and does not destroy.
// Records are in page units and go through the transform. A painter that batches texts may still
// hold some after the last Paint, so its user has to call Finish before the page is shown.
class TPainter {
 public:
  // `batchTexts`: texts may be held back and shown together (Finish shows the last).
  TPainter(cairo_t* cr, const TTransform& t, bool batchTexts = false) : cr_(cr), t_(t), batchTexts_(batchTexts) {
    // Hinting is turned off so that glyph shapes and advances scale evenly instead of being fitted
    // to the pixel grid. The context copies the options.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }

  void Paint(const TMetafileRecord& r) {
    if (batchTexts_ && r.Op == TMetafileOp::TextOut && Batchable(r)) return Batch(r);
    // Held texts must come out before another record is drawn, or they would end up on top of
    // something painted after them.
    Finish();
    // Clips, dashes, fill rule and scaling set by one record are undone by the matching restore,
    // so they do not reach the next.
    cairo_save(cr_);
    switch (r.Op) {
      case TMetafileOp::FillRect: Fill(Device(r.Rect), r.Brush); break;
      case TMetafileOp::Rectangle: Rectangle(r); break;
      case TMetafileOp::Ellipse:
      case TMetafileOp::RoundRect: RoundShape(r); break;
      case TMetafileOp::Line: Line(r); break;
      case TMetafileOp::TextOut: TextOut(r); break;
      case TMetafileOp::TextRect: TextRect(r); break;
      case TMetafileOp::DrawText: DrawText(r); break;
      case TMetafileOp::Picture: Picture(r); break;
    }
    cairo_restore(cr_);
  }

 private:
  double Round(double v) const { return t_.Snap ? std::round(v) : v; }
  double X(double x) const { return t_.Ox + x * t_.Sx; }
  double Y(double y) const { return t_.Oy + y * t_.Sy; }
  // Edges are rounded, not sizes, so touching rectangles leave no gap: at scale 1.5 the spans 0..1
  // and 1..2 become 0..2 and 2..3.
  TDeviceRect Device(const TRect& r) const {
    return {Round(X(r.Left)), Round(Y(r.Top)), Round(X(r.Right)), Round(Y(r.Bottom))};
  }
  // A pen is at least one page unit wide, and on a bitmap at least one pixel.
  double PenWidth(const TMetafilePen& pen) const {
    // With unequal scales the width follows their mean. A pen of 1 at scale 0.3 gives 0.3, which a
    // PDF keeps and a bitmap raises to 1.
    double w = std::max(1, pen.Width) * (t_.Sx + t_.Sy) / 2;
    return t_.Snap ? std::max(1.0, std::round(w)) : w;
  }
  // psClear is not solid either, so callers have to rule it out before they take the dashed
  // branch.
  static bool Solid(const TMetafilePen& pen) { return pen.Style == psSolid || pen.Style == psInsideFrame; }

  void Path(const TDeviceRect& d) { cairo_rectangle(cr_, d.L, d.T, d.W(), d.H()); }

  void Fill(const TDeviceRect& d, const TMetafileBrush& brush) {
    if (brush.Style == bsClear || d.W() <= 0 || d.H() <= 0) return;
    Path(d);
    FillWith(brush);
  }

  // Fills the current path and uses it up; a caller that also wants an outline must build the path
  // again, as RoundShape does.
  void FillWith(const TMetafileBrush& brush) {
    if (brush.Style == bsSolid) {
      SetColor(cr_, brush.Color);
      cairo_fill(cr_);
      return;
    }
    cairo_pattern_t* hatch = HatchPattern(brush.Color, brush.Style);
    cairo_set_source(cr_, hatch);
    cairo_fill(cr_);
    // The context keeps its own reference to the pattern while it is the source.
    cairo_pattern_destroy(hatch);
  }

  void StrokeWith(const TMetafilePen& pen, double width) {
    static const double kDash[] = {6, 2}, kDot[] = {1, 1}, kDashDot[] = {3, 2, 1, 2},
                        kDashDotDot[] = {3, 1, 1, 1, 1, 1};
    auto dashes = [&](const double* pattern, int n) {
      std::vector<double> scaled(pattern, pattern + n);
      // Dash lengths grow with the pen: psDash at width 1 is 18 on and 6 off, at width 2 it is 36
      // and 12.
      for (double& d : scaled) d *= 3 * width;
      cairo_set_dash(cr_, scaled.data(), n, 0);
    };
    switch (pen.Style) {
      case psDash: dashes(kDash, 2); break;
      case psDot: dashes(kDot, 2); break;
      case psDashDot: dashes(kDashDot, 4); break;
      case psDashDotDot: dashes(kDashDotDot, 6); break;
      default: break;
    }
    cairo_set_line_width(cr_, width);
    SetColor(cr_, pen.Color);
    cairo_stroke(cr_);
  }

  void Rectangle(const TMetafileRecord& r) {
    TDeviceRect d = Device(r.Rect);
    Fill(d, r.Brush);
    if (r.Pen.Style == psClear || d.W() <= 0 || d.H() <= 0) return;
    double w = PenWidth(r.Pen);
    if (Solid(r.Pen)) {
      // The frame lies inside the rectangle: the outline less the inside.
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
      // Under the even-odd rule the inner rectangle becomes a hole: 10x6 with a pen of 2 leaves a
      // 6x2 hole. When the pen is too wide for a hole, as with 4x4 and a pen of 2, the whole area
      // takes the pen colour.
      Path(d);
      if (d.W() > 2 * w && d.H() > 2 * w) cairo_rectangle(cr_, d.L + w, d.T + w, d.W() - 2 * w, d.H() - 2 * w);
      SetColor(cr_, r.Pen.Color);
      cairo_fill(cr_);
      return;
    }
    // A stroke spreads to both sides of its path, so the path is moved in by half the width to
    // keep the pen inside the rectangle.
    cairo_rectangle(cr_, d.L + w / 2, d.T + w / 2, d.W() - w, d.H() - w);
    StrokeWith(r.Pen, w);
  }

  // An ellipse, or a rectangle with elliptic corners of radii rx, ry.
  void RoundPath(const TDeviceRect& d, double rx, double ry) {
    rx = std::min(rx, d.W() / 2);
    ry = std::min(ry, d.H() / 2);
    // Radii of zero or less, which also arise when RoundShape takes half a wide pen off a small
    // corner, give square corners.
    if (rx <= 0 || ry <= 0) return Path(d);
    // Draws a quarter of a unit circle stretched to rx by ry. The restore drops the stretching but
    // not the path, so a later stroke keeps an even width all round.
    auto corner = [&](double cx, double cy, double from) {
      cairo_save(cr_);
      cairo_translate(cr_, cx, cy);
      cairo_scale(cr_, rx, ry);
      cairo_arc(cr_, 0, 0, 1, from, from + std::numbers::pi / 2);
      cairo_restore(cr_);
    };
    // Without a new sub-path the first arc would be joined by a line to an earlier current point.
    cairo_new_sub_path(cr_);
    // Angles grow clockwise as y points down, so the corners go top right, bottom right, bottom
    // left, top left, and cairo adds the straight sides between the arcs.
    corner(d.R - rx, d.T + ry, -std::numbers::pi / 2);
    corner(d.R - rx, d.B - ry, 0);
    corner(d.L + rx, d.B - ry, std::numbers::pi / 2);
    corner(d.L + rx, d.T + ry, std::numbers::pi);
    cairo_close_path(cr_);
  }

  void RoundShape(const TMetafileRecord& r) {
    TDeviceRect d = Device(r.Rect);
    if (d.W() <= 0 || d.H() <= 0) return;
    bool ellipse = r.Op == TMetafileOp::Ellipse;
    // Corner holds the full width and height of the corner ellipse, hence the halving: Corner.X of
    // 10 at scale 2 gives a radius of 10.
    double rx = ellipse ? d.W() / 2 : r.Corner.X * t_.Sx / 2;
    double ry = ellipse ? d.H() / 2 : r.Corner.Y * t_.Sy / 2;
    if (r.Brush.Style != bsClear) {
      RoundPath(d, rx, ry);
      FillWith(r.Brush);
    }
    if (r.Pen.Style == psClear) return;
    double w = PenWidth(r.Pen);
    // Path and radii both shrink by half the pen, so the pen's outer edge meets the rectangle: an
    // ellipse 20 wide with a pen of 2 is stroked from 1 to 19 with radius 9.
    TDeviceRect inner{d.L + w / 2, d.T + w / 2, d.R - w / 2, d.B - w / 2};
    RoundPath(inner, rx - w / 2, ry - w / 2);
    StrokeWith(r.Pen, w);
  }

  // A line covers the page pixels from its start up to its end, which it leaves out.
  void Line(const TMetafileRecord& r) {
    if (r.Pen.Style == psClear || r.From == r.To) return;
    double w = PenWidth(r.Pen);
    bool horizontal = r.From.Y == r.To.Y, vertical = r.From.X == r.To.X;
    // Upright and level solid lines are filled as rectangles, which lets their edges snap to
    // pixels; slanted or dashed ones are stroked through pixel centres.
    if (Solid(r.Pen) && (horizontal || vertical)) {
      // The start pixel counts and the end pixel does not, in either direction: 2 to 5 covers [2,
      // 5), while 5 to 2 covers pixels 5, 4 and 3, which is [3, 6).
      auto span = [](int a, int b) { return b > a ? std::pair(a, b) : std::pair(b + 1, a + 1); };
      auto [a, b] = span(horizontal ? r.From.X : r.From.Y, horizontal ? r.To.X : r.To.Y);
      double across = horizontal ? Y(r.From.Y + 0.5) : X(r.From.X + 0.5);
      // The width is centred on the middle of the page pixel: at scale 1, Y = 4 with a pen of 1
      // gives 4.5 - 0.5 = 4, exactly row 4.
      double lo = Round(across - w / 2);
      TDeviceRect d = horizontal ? TDeviceRect{Round(X(a)), lo, Round(X(b)), lo + w}
                                 : TDeviceRect{lo, Round(Y(a)), lo + w, Round(Y(b))};
      Path(d);
      SetColor(cr_, r.Pen.Color);
      cairo_fill(cr_);
      return;
    }
    cairo_move_to(cr_, X(r.From.X + 0.5), Y(r.From.Y + 0.5));
    cairo_line_to(cr_, X(r.To.X + 0.5), Y(r.To.Y + 0.5));
    StrokeWith(r.Pen, w);
  }

  // The family has no bold or italic faces: italic leans the glyphs, bold emboldens
  // their outlines; either way the text stays text in a PDF.
  void UseFont(const TMetafileFont& font, const TFontFace* face, double emSize) {
    cairo_set_font_face(cr_, font.Style.Contains(fsBold) ? face->CairoBoldFace : face->CairoFace);
    cairo_matrix_t matrix;
    // y points down, so the negative shear moves points above the baseline to the right: at an em
    // of 20, a point 10 units up moves by 2.
    cairo_matrix_init(&matrix, emSize, 0, font.Style.Contains(fsItalic) ? -0.2 * emSize : 0, emSize, 0, 0);
    cairo_set_font_matrix(cr_, &matrix);
    SetColor(cr_, font.Color);
  }

  // The run's UTF-8 text is shown with it when each glyph stands for its own character.
  static bool TextMapsToGlyphs(const TGlyphRun& run) {
    // cairo demands that the clusters cover the text exactly and puts the context into an error
    // state otherwise. Two glyphs of 1 and 2 bytes match a text of 3 bytes.
    return std::accumulate(run.ClusterBytes.begin(), run.ClusterBytes.end(), 0) == static_cast<int>(run.Utf8.size());
  }

  // The run with its top-left corner at page point (x, y).
  void Glyphs(const TGlyphRun& run, const TMetafileFont& font, double x, double y) {
    if (run.Glyphs.empty()) return;
    cairo_save(cr_);
    // Moving first and scaling second lets the run's own offsets, font size and decorations stay
    // in page units.
    cairo_translate(cr_, X(x), Y(y));
    cairo_scale(cr_, t_.Sx, t_.Sy);
    UseFont(font, run.Face, run.EmSize);
    std::vector<cairo_glyph_t>& glyphs = glyphs_;
    std::vector<cairo_text_cluster_t>& clusters = clusters_;
    glyphs.resize(run.Glyphs.size());
    clusters.resize(run.Glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      // Glyphs are placed by their baseline, which lies Ascent below the top of the run.
      glyphs[i] = {run.Glyphs[i], run.X[i], run.Ascent};
      clusters[i] = {run.ClusterBytes[i], 1};
    }
    int n = static_cast<int>(glyphs.size());
    if (TextMapsToGlyphs(run))
      cairo_show_text_glyphs(cr_, run.Utf8.data(), static_cast<int>(run.Utf8.size()), glyphs.data(), n,
                             clusters.data(), n, static_cast<cairo_text_cluster_flags_t>(0));
    else
      cairo_show_glyphs(cr_, glyphs.data(), n);  // the text does not map to the glyphs one by one
    // Must stay before the restore: the lines use the run's coordinates and the font colour set by
    // UseFont.
    Decorations(run, font);
    cairo_restore(cr_);
  }

  void Decorations(const TGlyphRun& run, const TMetafileFont& font) {
    double scale = run.EmSize / run.Face->UnitsPerEm;
    // Font units become page units through the em size. Dividing 1 by the vertical scale keeps the
    // line at least one device unit thick.
    double thickness = std::max(run.Face->UnderlineThickness * scale, 1.0 / t_.Sy);
    // The underline position counts upwards from the baseline, so a negative value is placed below
    // it: -100 at scale 0.02 is 2 units down.
    if (font.Style.Contains(fsUnderline))
      cairo_rectangle(cr_, 0, run.Ascent - run.Face->UnderlinePosition * scale, run.Width, thickness);
    if (font.Style.Contains(fsStrikeOut))
      cairo_rectangle(cr_, 0, run.Ascent - run.EmSize * 0.3, run.Width, thickness);
    cairo_fill(cr_);
  }

  // Stays in force until the state is restored, which Paint does after each record it draws
  // itself.
  void Clip(const TDeviceRect& d) {
    Path(d);
    cairo_clip(cr_);
  }

  // Painting happens under FontLock.
  void TextOut(const TMetafileRecord& r) {
    const TGlyphRun& run = HeldLayout(r.Font, r.Text);
    // The background covers the text's cell, rounded up to whole page units, and must be filled
    // before the glyphs.
    TRect cell = Bounds(r.From.X, r.From.Y, static_cast<int>(std::ceil(run.Width)),
                        static_cast<int>(std::ceil(run.Height())));
    Fill(Device(cell), r.Brush);
    Glyphs(run, r.Font, r.From.X, r.From.Y);
  }

  void TextRect(const TMetafileRecord& r) {
    TDeviceRect d = Device(r.Rect);
    // Unlike in TextOut, the brush covers the whole rectangle, however short the text is.
    Fill(d, r.Brush);
    const TGlyphRun& run = HeldLayout(r.Font, r.Text);
    // Most texts fit their box: a clip that cuts nothing is work for the PDF surface.
    if (!Contains(r.Rect, run, r.From)) Clip(d);
    Glyphs(run, r.Font, r.From.X, r.From.Y);
  }

  // The run's cell at `origin`, with room for slanted and emboldened glyphs, lies in `box`.
  static bool Contains(const TRect& box, const TGlyphRun& run, const TPoint& origin) {
    // A quarter of the em is kept free on the left and right: at an em of 12, text starting 2
    // units inside the box is clipped although its plain cell may fit.
    double room = run.EmSize / 4;
    return origin.X - room >= box.Left && origin.X + run.Width + room <= box.Right && origin.Y >= box.Top &&
           origin.Y + run.Height() <= box.Bottom;
  }

  void DrawText(const TMetafileRecord& r) {
    std::string text = r.Format.Contains(tfNoPrefix) ? r.Text : WithoutPrefixes(r.Text);
    std::vector<TGlyphRun> runs;
    for (const std::string& line : TextLines(text, r.Format.Contains(tfSingleLine)))
      runs.push_back(LayoutText(r.Font, line));
    // The first line sets the height for all lines, so the block stays evenly spaced.
    double lineHeight = runs.front().Height(), y = r.Rect.Top;
    // The lines are centred as one block: two lines of 12 in a box of 40 start 8 down. A block
    // taller than the box starts above it and is cut at both ends by the clip.
    if (r.Format.Contains(tfVerticalCenter)) y += (r.Rect.Height() - lineHeight * runs.size()) / 2;
    Clip(Device(r.Rect));
    for (const TGlyphRun& run : runs) {
      double x = r.Rect.Left;
      // Centring wins if both alignments are set.
      if (r.Format.Contains(tfCenter)) x += (r.Rect.Width() - run.Width) / 2;
      else if (r.Format.Contains(tfRight)) x = r.Rect.Right - run.Width;
      Glyphs(run, r.Font, x, y);
      y += lineHeight;
    }
  }

  void Picture(const TMetafileRecord& r) {
    const TBitmap* bitmap = r.Picture.get();
    TDeviceRect d = Device(r.Rect);
    if (bitmap == nullptr || bitmap->Empty() || d.W() <= 0 || d.H() <= 0) return;
    int w = bitmap->Width(), h = bitmap->Height();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    // Stored pixels are plain RGB values, so -1 matches none of them and an opaque bitmap loses no
    // pixel.
    TColor key = bitmap->Transparent() ? ColorToRGB(bitmap->TransparentColor()) : -1;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        TColor c = bitmap->Pixel(x, y);
        auto rgb = static_cast<std::uint32_t>(c);
        // cairo wants alpha, red, green, blue from the top byte down, so red and blue change
        // places: 0x0000FF becomes 0xFFFF0000. A key pixel is 0, fully transparent.
        row[x] = c == key ? 0 : 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
      }
    }
    // Pixels written behind cairo's back have to be announced before the surface is used as a
    // source.
    cairo_surface_mark_dirty(image);
    // The clip is set while coordinates are still device units, and it is what bounds the paint
    // below, which would otherwise cover the whole surface.
    Clip(d);
    cairo_translate(cr_, d.L, d.T);
    cairo_scale(cr_, d.W() / w, d.H() / h);
    cairo_set_source_surface(cr_, image, 0, 0);
    // Repeating the border pixels keeps the edges of a stretched picture from blending into
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_surface_destroy(image);
  }

 public:
  // Shows the texts held back.
  void Finish() {
    // Cheap to call when nothing is held, so Paint does so ahead of each record it does not batch.
    if (batch_.Glyphs.empty()) return;
    cairo_save(cr_);
    cairo_translate(cr_, t_.Ox, t_.Oy);
    cairo_scale(cr_, t_.Sx, t_.Sy);
    UseFont(*batch_.Font, batch_.Face, batch_.EmSize);
    int n = static_cast<int>(batch_.Glyphs.size());
    cairo_show_text_glyphs(cr_, batch_.Utf8.data(), static_cast<int>(batch_.Utf8.size()), batch_.Glyphs.data(), n,
                           batch_.Clusters.data(), n, static_cast<cairo_text_cluster_flags_t>(0));
    cairo_restore(cr_);
    // Glyphs, clusters and text describe one another and must be emptied together, or the next
    // call would pass counts that disagree.
    batch_.Glyphs.clear();
    batch_.Clusters.clear();
    batch_.Utf8.clear();
  }

 private:
  // A PDF surface does much of its work per call, not per glyph: texts that follow one
  // another in the same font and colour, with nothing drawn under or over them, are
  // shown in one call. The glyphs and their text stay as they were.
  struct TTextBatch {
    // Points into a record, so the record has to stay alive and in place until Finish has shown
    // the batch.
    const TMetafileFont* Font = nullptr;
    const TFontFace* Face = nullptr;
    double EmSize = 0;
    std::string Utf8;
    std::vector<cairo_glyph_t> Glyphs;
    std::vector<cairo_text_cluster_t> Clusters;
  };

  // Backgrounds and decoration lines are painted per text and could not keep their order within
  // one shared call.
  static bool Batchable(const TMetafileRecord& r) {
    return r.Brush.Style == bsClear && !r.Font.Style.Contains(fsUnderline) && !r.Font.Style.Contains(fsStrikeOut);
  }

  // Compares what UseFont reads from the font besides face and size. Colours are resolved first,
  // so a system colour and its equal RGB value share a batch.
  bool SameLook(const TMetafileFont& a, const TMetafileFont& b) const {
    return ColorToRGB(a.Color) == ColorToRGB(b.Color) && a.Style.Contains(fsBold) == b.Style.Contains(fsBold) &&
           a.Style.Contains(fsItalic) == b.Style.Contains(fsItalic);
  }

  void Batch(const TMetafileRecord& r) {
    const TGlyphRun& run = HeldLayout(r.Font, r.Text);
    if (run.Glyphs.empty()) return;
    if (!TextMapsToGlyphs(run)) {  // drawn on its own, without its text
      // Earlier texts go first to keep the painting order. The save and restore are needed here
      // because Paint hands over to Batch before making its own.
      Finish();
      cairo_save(cr_);
      TextOut(r);
      cairo_restore(cr_);
      return;
    }
    // One call can show only one face, size, slant and colour, so a change in any of them closes
    // the current batch.
    if (!batch_.Glyphs.empty() &&
        (batch_.Face != run.Face || batch_.EmSize != run.EmSize || !SameLook(*batch_.Font, r.Font)))
      Finish();
    batch_.Font = &r.Font;
    batch_.Face = run.Face;
    batch_.EmSize = run.EmSize;
    batch_.Utf8 += run.Utf8;
    for (std::size_t i = 0; i < run.Glyphs.size(); ++i) {
      // Positions count from the page origin, as one transform serves all the texts: a glyph at x
      // = 12 of a run at (100, 50) with ascent 10 goes to (112, 60).
      batch_.Glyphs.push_back({run.Glyphs[i], r.From.X + run.X[i], r.From.Y + run.Ascent});
      batch_.Clusters.push_back({run.ClusterBytes[i], 1});
    }
  }

  cairo_t* cr_;
  TTransform t_;
  bool batchTexts_;
  TTextBatch batch_;
  std::vector<cairo_glyph_t> glyphs_;  // of the run being shown, kept for the next
  std::vector<cairo_text_cluster_t> clusters_;
};

// A cairo context keeps its first error and ignores later drawing, so one check at the end covers
// everything drawn before it.
void CheckStatus(cairo_t* cr) {
  if (cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS)
    throw EInvalidGraphic(std::string("Drawing failed: ") + cairo_status_to_string(status));
}

// A part of a bitmap as a cairo surface; drawn pixels go back into the bitmap.
class TBitmapSurface {
 public:
  // Starts from the bitmap's present pixels, so soft edges blend with what is already there.
  // `area` must lie within the bitmap, and the bitmap must outlive this object. Nothing is written
  // back unless Commit is called.
  TBitmapSurface(TBitmap& bitmap, const TRect& area) : bitmap_(bitmap), area_(area) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.Width(), area.Height());
    data_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < area.Height(); ++y)
      for (int x = 0; x < area.Width(); ++x) {
        auto c = static_cast<std::uint32_t>(bitmap.Pixel(area.Left + x, area.Top + y));
        // Red and blue change places between TColor and cairo; Commit swaps them back in the same
        // way.
        Row(y)[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    cairo_surface_mark_dirty(surface_);
    cr_ = cairo_create(surface_);
  }
  ~TBitmapSurface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  TBitmapSurface(const TBitmapSurface&) = delete;
  TBitmapSurface& operator=(const TBitmapSurface&) = delete;

  cairo_t* Context() const { return cr_; }
  void Commit() {
    // Checked before the first pixel is stored, so a failed drawing leaves the bitmap as it was.
    CheckStatus(cr_);
    // Completes pending drawing before the memory is read directly.
    cairo_surface_flush(surface_);
    for (int y = 0; y < area_.Height(); ++y)
      for (int x = 0; x < area_.Width(); ++x) {
        std::uint32_t c = Row(y)[x];
        bitmap_.SetPixel(area_.Left + x, area_.Top + y,
                         static_cast<TColor>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)));
      }
  }

 private:
  std::uint32_t* Row(int y) const {
    // The stride counts bytes and can differ from four times the width, so the offset is added
    // before the cast.
    return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  TBitmap& bitmap_;
  TRect area_;
  cairo_surface_t* surface_;
  unsigned char* data_;
  int stride_;
  cairo_t* cr_;
};

TRect BitmapBounds(const TBitmap& bitmap) { return Rect(0, 0, bitmap.Width(), bitmap.Height()); }

// The pixels a call may touch: its rectangle with room for the pen; a text run its
// cell with room for slanted and emboldened glyphs.
TRect ReachOf(const TMetafileRecord& r) {
  // One more than the pen width, to take in rounding and soft edges: a line from (10, 5) to (2, 5)
  // with a pen of 1 reaches Rect(0, 3, 12, 7).
  int pen = std::max(1, r.Pen.Width) + 1;
  switch (r.Op) {
    case TMetafileOp::Line:
      return Rect(std::min(r.From.X, r.To.X) - pen, std::min(r.From.Y, r.To.Y) - pen,
                  std::max(r.From.X, r.To.X) + pen, std::max(r.From.Y, r.To.Y) + pen);
    case TMetafileOp::TextOut: {
      const TGlyphRun& run = HeldLayout(r.Font, r.Text);  // PaintRecord holds FontLock
      int room = static_cast<int>(std::ceil(run.EmSize / 4)) + 2;
      return Rect(r.From.X - room, r.From.Y - room, r.From.X + static_cast<int>(std::ceil(run.Width)) + room,
                  r.From.Y + static_cast<int>(std::ceil(run.Height())) + room);
    }
    // Their painters fill or clip to the rectangle, so no extra room is needed.
    case TMetafileOp::TextRect:
    case TMetafileOp::DrawText:
    case TMetafileOp::FillRect:
    case TMetafileOp::Picture: return r.Rect;
    default: return Rect(r.Rect.Left - pen, r.Rect.Top - pen, r.Rect.Right + pen, r.Rect.Bottom + pen);
  }
}

}  // namespace

void RenderMetafile(const TMetafile& page, TBitmap& target, const TRect& dest) {
  TRect area = IntersectRect(dest, BitmapBounds(target));
  if (area.IsEmpty() || dest.IsEmpty()) return;
  std::lock_guard lock(FontLock());
  TBitmapSurface surface(target, area);
  TTransform t;
  // The scale comes from the full destination, not the visible part, so clipping cuts the page
  // instead of squeezing it. An empty page side falls back to 1 to avoid dividing by zero.
  t.Sx = page.Width() > 0 ? static_cast<double>(dest.Width()) / page.Width() : 1;
  t.Sy = page.Height() > 0 ? static_cast<double>(dest.Height()) / page.Height() : 1;
  // The surface begins at the visible area: with dest.Left = -20 and area.Left = 0 the page starts
  // 20 pixels left of it.
  t.Ox = dest.Left - area.Left;
  t.Oy = dest.Top - area.Top;
  TPainter painter(surface.Context(), t);
  for (const TMetafileRecord& record : page.Records()) painter.Paint(record);
  surface.Commit();
}

void RenderMetafile(const TMetafile& page, TBitmap& target) { RenderMetafile(page, target, BitmapBounds(target)); }

void PaintRecord(TBitmap& target, const TMetafileRecord& record) {
  // Taken before ReachOf, which already uses a held text layout.
  std::lock_guard lock(FontLock());
  TRect area = IntersectRect(ReachOf(record), BitmapBounds(target));
  if (area.IsEmpty()) return;
  TBitmapSurface surface(target, area);
  TTransform t;
  // Scale stays 1, so only the origin moves: with the area starting at 40, pixel 45 is column 5 of
  // the surface.
  t.Ox = -area.Left;
  t.Oy = -area.Top;
  TPainter(surface.Context(), t).Paint(record);
  surface.Commit();
}

namespace {

// cairo is C code and an exception must not pass through it. The failure becomes a status that
// stays on the surface until Check turns it into EWriteError.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<TAtomicFile*>(closure)->Write(std::string_view(reinterpret_cast<const char*>(data), length));
    return CAIRO_STATUS_SUCCESS;
  } catch (const EInOutError&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

constexpr double kPointsPerInch = 72.0;

}  // namespace

// The file is opened at once, so a bad name fails here; the PDF surface waits for the first page,
// whose size it needs.
TPdfWriter::TPdfWriter(std::string fileName) : fileName_(std::move(fileName)) {
  try {
    file_ = std::make_unique<TAtomicFile>(fileName_);
  } catch (const EInOutError& failure) {
    throw EFCreateError("Cannot create file \"" + fileName_ + "\": " + std::strerror(failure.ErrorCode));
  }
}

TPdfWriter::~TPdfWriter() { Discard(); }

// The surface goes before the file, because destroying it finishes the PDF and may still call
// WriteToFile with the file's pointer. Check calls this while AddPage or Close holds FontLock, so
// the same thread must be able to take that lock twice.
void TPdfWriter::Discard() {
  std::lock_guard lock(FontLock());
  if (surface_ != nullptr) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  file_.reset();
}

void TPdfWriter::Check(const char* when) {
  cairo_status_t status = cairo_surface_status(surface_);
  if (status == CAIRO_STATUS_SUCCESS) return;
  // After a failure the writer counts as closed: later calls to AddPage and Close find no file and
  // throw.
  Discard();
  throw EWriteError("Cannot write file \"" + fileName_ + "\" (" + when + "): " + cairo_status_to_string(status));
}

void TPdfWriter::AddPage(const TMetafile& page) {
  double inches = page.PixelsPerInch();
  // A page 960 units wide at 96 per inch is 10 inches, or 720 points.
  AddPage(page, page.Width() / inches * kPointsPerInch, page.Height() / inches * kPointsPerInch);
}

void TPdfWriter::AddPage(const TMetafile& page, double widthPoints, double heightPoints) {
  if (file_ == nullptr) throw EWriteError("The file \"" + fileName_ + "\" is closed");
  std::lock_guard lock(FontLock());
  if (surface_ == nullptr) {
    surface_ = cairo_pdf_surface_create_for_stream(WriteToFile, file_.get(), widthPoints, heightPoints);
    // The title is read once, when the first page creates the surface; a later change has no
    // effect on the file.
    if (!title_.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title_.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "QXTR17C");
  } else {
    // The new size has to be set before anything is drawn on the page.
    cairo_pdf_surface_set_size(surface_, widthPoints, heightPoints);
  }
  Check("page");
  cairo_t* cr = cairo_create(surface_);
  TTransform t;
  t.Sx = page.Width() > 0 ? widthPoints / page.Width() : 1;
  t.Sy = page.Height() > 0 ? heightPoints / page.Height() : 1;
  t.Snap = false;
  try {
    // Batching is possible here because the page keeps its records alive until Finish below.
    TPainter painter(cr, t, true);
    for (const TMetafileRecord& record : page.Records()) painter.Paint(record);
    // Has to come before the page is shown, or the last texts would be missing from it.
    painter.Finish();
    cairo_show_page(cr);
    CheckStatus(cr);
  } catch (...) {
    cairo_destroy(cr);
    Discard();
    throw;
  }
  // Released before Check, which may destroy the surface this context draws on.
  cairo_destroy(cr);
  ++pages_;
  Check("page");
}

void TPdfWriter::Close() {
  if (file_ == nullptr) throw EWriteError("The file \"" + fileName_ + "\" is closed");
  // Without a page there is no surface either, so the steps below must not be reached.
  if (pages_ == 0) {
    Discard();
    throw EWriteError("Cannot write file \"" + fileName_ + "\": there is no page");
  }
  std::lock_guard lock(FontLock());
  // Finishing writes the rest of the document through WriteToFile, so the status has to be checked
  // after it and before the commit.
  cairo_surface_finish(surface_);
  Check("end");
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  try {
    file_->Commit();
    file_.reset();
  } catch (const EInOutError& failure) {
    // The file is let go on failure as well, so the writer ends up closed either way.
    file_.reset();
    throw EWriteError("Cannot write file \"" + fileName_ + "\": " + std::strerror(failure.ErrorCode));
  }
}

/*
 * Implements a check box that paints itself from one bitmap per state. Space and mouse clicks go
 * through Click, which toggles, notifies and takes the focus, while an accelerator key focuses and
 * toggles without notifying. The glyph table is indexed by state and holds each bitmap with its
 * image count; Paint takes the current entry, lays out the caption beside the image and draws
 * background, caption, focus frame and image in that order. The built-in images come from one
 * piece of pixel art coloured by three palettes.
 */
#include "controls/BtChkBox.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/graphics/Glyphs.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Publish.h"

namespace {

// One frame for the three states; 'i' is the inside, 'x' the check mark.
constexpr std::array<std::string_view, 14> kCheckArt = {
    ".ggggggggggggw.....", ".gkkkkkkkkkkcw.....", ".gkiiiiiiiiicw.....", ".gkiiiiiiiiicw.....",
    ".gkiiiiiiixicw.....", ".gkiiiiiixxicw.....", ".gkixiiixxxicw.....", ".gkixxixxxiicw.....",
    ".gkixxxxxiiicw.....", ".gkiixxxiiiicw.....", ".gkiiixiiiiicw.....", ".gkccccccccccw.....",
    ".wwwwwwwwwwwww.....", "...................",
};

// The frame colours are fixed and only the inside and the mark vary. An unchecked box passes the
// same colour for both, which hides the mark, so one drawing serves the three states.
std::array<TPixelColor, 7> CheckPalette(TColor inside, TColor mark) {
  return {{{'.', clOlive}, {'g', clGray}, {'k', clBlack}, {'c', clSilver}, {'w', clWhite}, {'i', inside},
           {'x', mark}}};
}

// Indexed by TCheckBoxState, so the order has to follow its values: unchecked 0, checked 1, grayed
// 2.
const char* const kStateNames[] = {"UNCHECKED", "CHECKED", "GRAYED"};

}  // namespace

// The name must match exactly, in upper case; for an unknown one the bitmap is left untouched.
bool LoadCheckBoxImage(TBitmap& bitmap, const std::string& name) {
  std::array<TPixelColor, 7> palette;
  if (name == "UNCHECKED")
    palette = CheckPalette(clWhite, clWhite);
  else if (name == "CHECKED")
    palette = CheckPalette(clWhite, clBlack);
  else if (name == "GRAYED")
    palette = CheckPalette(clSilver, clGray);
  else
    return false;
  PaintPixelArt(bitmap, kCheckArt, palette);
  return true;
}

// The defaults repeat what the constructor and the member initialisers set up, so a change to one
// side needs the same change on the other.
QX_PUBLISHED(TBitCheckBox) {
  p.Property("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment).Type("TLeftRight").Default(taRightJustify);
  p.Property("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed).Default(false);
  PublishStd(p, "Caption");
  p.Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked).Default(false);
  p.Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph).Stored(false);
  p.Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs).Default(1);
  PublishStd(p, "Color");
  p.Property("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D).Default(true);
  PublishStd(p, "Enabled Font");
  p.Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph).Stored(false);
  p.Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs).Default(1);
  PublishStd(p, "ParentColor");
  p.Property("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D).Default(true);
  PublishStd(p, "ParentFont ParentShowHint PopupMenu ShowHint");
  p.Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState).Default(cbUnchecked);
  PublishStd(p, "TabOrder");
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph).Stored(false);
  p.Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs)
      .Default(1);
  PublishStd(p, "Visible OnClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TBitCheckBox::TBitCheckBox(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  // The bitmap has to exist before SetGlyph, which writes into it. The built-in 19 by 14 images
  // are not a whole number of squares wide, so the counts stay at 1.
  for (auto state : {cbUnchecked, cbChecked, cbGrayed}) {
    glyphs_[state].Bitmap = std::make_unique<TBitmap>();
    SetGlyph(state, nullptr);
  }
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetGlyph(TCheckBoxState state, TBitmap* bitmap) {
  TStateGlyph& glyph = glyphs_[state];
  if (bitmap != nullptr)
    glyph.Bitmap->Assign(bitmap);
  else
    LoadCheckBoxImage(*glyph.Bitmap, kStateNames[state]);
  int w = glyph.Bitmap->Width(), h = glyph.Bitmap->Height();
  // 38 by 19 gives 2 images; 57 by 19 gives 3, which SetNumGlyphs lowers to 2; 19 by 14 keeps the
  // earlier count. The height test also prevents a division by zero.
  if (h > 0 && w % h == 0) SetNumGlyphs(state, w / h);
}

// A count of at least 1 matters to Paint, which divides the bitmap width by it.
void TBitCheckBox::SetNumGlyphs(TCheckBoxState state, int value) { glyphs_[state].Count = std::clamp(value, 1, 2); }

void TBitCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TBitCheckBox::Click() {
  Toggle();
  TCustomControl::Click();
  if (CanFocus()) SetFocus();
}

void TBitCheckBox::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  // Tested after the inherited call, so a key changed there through the reference is judged by its
  // new value.
  if (key == ' ') Click();
}

// False leaves the key to the inherited handling in WndProc. It toggles only if the focus really
// arrived, but reports the key as used either way. OnClick is not raised, since Click is not
// involved.
bool TBitCheckBox::HandleAccelerator(char key) {
  char accelerator = AcceleratorOf(Caption());
  // toupper is undefined for negative values, and a byte of a double-byte character can be
  // negative as a char, hence the cast.
  if (accelerator == 0 || accelerator != std::toupper(static_cast<unsigned char>(key))) return false;
  if (!Enabled() || !CanFocus()) return false;
  SetFocus();
  if (Focused()) Toggle();
  return true;
}

void TBitCheckBox::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && HandleAccelerator(static_cast<char>(message.WParam))) {
    message.Result = 1;
    return;
  }
  if (TCanvas* canvas = PaintCanvas(message)) return Paint(*canvas);
  // No double clicks: the second press of one is a press of its own.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  TCustomControl::WndProc(message);
}

void TBitCheckBox::Paint(TCanvas& canvas) {
  const TStateGlyph& glyph = glyphs_[state_];
  // With two images side by side, a 38 pixel wide bitmap shows 19 pixels at a time.
  int imageWidth = glyph.Bitmap->Width() / glyph.Count;
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect(ClientRect());
  // A clear brush keeps the caption from painting a background of its own over the fill.
  canvas.Brush()->SetStyle(bsClear);
  TRect rect = CaptionRect(canvas, imageWidth);
  DrawCaption(canvas, rect);
  // DrawCaption may have left the disabled colour in the font. The solid brush in the box's colour
  // is what BrushCopy puts in place of the image's transparent pixels.
  canvas.Font()->SetColor(Font()->Color());
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(Color());
  if (Focused()) DrawFocus(canvas, rect);
  DrawImage(canvas, glyph, imageWidth);
}

// For "&Go" at 6 pixels a character, 13 high, beside a 19 pixel image in a 97 by 17 box: Left is
// 23, Right is 23 + 18 - 6 = 35 since the "&" is not shown, Top is 2 - 2 = 0 and Bottom is 16. The
// result is clipped to the client area.
TRect TBitCheckBox::CaptionRect(TCanvas& canvas, int imageWidth) const {
  std::string caption = Caption();
  int h = canvas.TextHeight(caption);
  TRect rect;
  rect.Left = alignment_ == taRightJustify ? imageWidth + 4 : 1;
  rect.Right = rect.Left + canvas.TextWidth(caption);
  if (DbcsFind(caption, "&") != std::string::npos) rect.Right -= canvas.TextWidth("&");
  rect.Top = (ClientHeight() - h) / 2 - 2;
  rect.Bottom = rect.Top + h + 3;
  return IntersectRect(rect, ClientRect());
}

void TBitCheckBox::DrawCaption(TCanvas& canvas, const TRect& rect) const {
  const TTextFormat format{tfSingleLine, tfVerticalCenter};
  if (Enabled()) {
    canvas.DrawText(Caption(), rect, format);
    return;
  }
  // The highlight copy goes one pixel down and right and is drawn first, so that the gray text
  // lies over it and looks engraved.
  if (ctl3D_) {
    canvas.Font()->SetColor(clBtnHighlight);
    canvas.DrawText(Caption(), Rect(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1), format);
  }
  canvas.Font()->SetColor(clGrayText);
  canvas.DrawText(Caption(), rect, format);
}

// Works on its own copy of the rectangle. The left, top and bottom edges move out only while there
// is room; the right edge has no such test.
void TBitCheckBox::DrawFocus(TCanvas& canvas, TRect rect) const {
  if (rect.Left > 0) --rect.Left;
  if (rect.Top > 0) --rect.Top;
  ++rect.Right;
  if (rect.Bottom < Height()) ++rect.Bottom;
  canvas.DrawFocusRect(rect);
}

void TBitCheckBox::DrawImage(TCanvas& canvas, const TStateGlyph& glyph, int imageWidth) const {
  const TBitmap& bitmap = *glyph.Bitmap;
  int x = alignment_ == taLeftJustify ? ClientWidth() - imageWidth : 0;
  // An image taller than the box gets a negative y and is cut off evenly: 19 in 17 pixels starts
  // at -1.
  int y = (ClientHeight() - bitmap.Height()) / 2;
  // The second image starts one image width in; a bitmap with a single image looks the same
  // enabled or disabled.
  int sourceLeft = !Enabled() && glyph.Count == 2 ? imageWidth : 0;
  canvas.BrushCopy(Bounds(x, y, imageWidth, bitmap.Height()), &bitmap,
                   Bounds(sourceLeft, 0, imageWidth, bitmap.Height()), bitmap.TransparentColor());
}

/*
 * Holds a bitmap's pixels as one row-by-row array of RGB values, lets its canvas fill, copy and
 * draw on them, and moves them to and from BMP data. The canvas keeps a pointer back to its bitmap
 * and writes into the array directly, without firing OnChange; resizing, converting, loading and
 * assigning do fire it. Copies pass through a raster operation taken from the canvas's CopyMode.
 * Form text stores the same BMP data behind a length prefix.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/BmpFile.h"

namespace {

// Cuts off the top byte that the complements in ApplyRop fill with ones; without it a result could
// come out as -1, the mark for a pixel outside the bitmap.
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// The ROP3 function over 24-bit values: bit k of the code's index byte is the result
// for pattern, source and destination bits (P S D) = k.
std::uint32_t ApplyRop(TCopyMode mode, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Each set bit of the index adds the term for one combination of inputs. cmSrcCopy has index
  // 0xCC, bits 2, 3, 6 and 7, exactly those where k & 2 is set, so the terms together give s
  // whatever p and d are.
  std::uint32_t index = (mode >> 16) & 0xFF, result = 0;
  for (int k = 0; k < 8; ++k) {
    if ((index & (1u << k)) == 0) continue;
    std::uint32_t term = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    result |= term;
  }
  return result & kRgbMask;
}

int PixelFormatBits(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // Formats without a case of their own are stored with 24 bits, so a bitmap loaded from 32-bit
    // data is saved as 24-bit.
    default: return 24;
  }
}

TPixelFormat PixelFormatOfBits(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 32: return pf32bit;
    default: return pf24bit;
  }
}

}  // namespace

QX_PUBLISHED(TCanvas) {}

// A canvas may have no target; the pixel operations here then do nothing, and Pixel answers -1.
TCanvas::TCanvas(TBitmap* target)
    : target_(target), font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

TColor TCanvas::Pixel(int x, int y) const {
  if (target_ == nullptr || x < 0 || y < 0 || x >= target_->width_ || y >= target_->height_) return -1;
  return target_->pixels_[target_->Index(x, y)];
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (target_ == nullptr || x < 0 || y < 0 || x >= target_->width_ || y >= target_->height_) return;
  // Stored resolved, so later comparisons and raster operations work on plain RGB values and not
  // on system colour codes.
  target_->pixels_[target_->Index(x, y)] = ColorToRGB(color);
}

void TCanvas::FillRect(const TRect& rect) {
  if (target_ == nullptr || brush_->Style() == bsClear) return;
  // Clipped once up front, which lets the loops index the array without a check per pixel.
  TRect area = IntersectRect(rect, Rect(0, 0, target_->width_, target_->height_));
  TColor color = ColorToRGB(brush_->Color());
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) target_->pixels_[target_->Index(x, y)] = color;
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->Empty()) return;
  if (!bitmap->Transparent()) {
    CopyRect(Bounds(x, y, bitmap->Width(), bitmap->Height()), bitmap->Canvas(),
             Rect(0, 0, bitmap->Width(), bitmap->Height()));
    return;
  }
  // Resolved to RGB to be comparable with the stored pixels. This path writes pixels straight
  // through SetPixel, so CopyMode has no effect on a transparent bitmap.
  TColor transparent = ColorToRGB(bitmap->TransparentColor());
  for (int sy = 0; sy < bitmap->Height(); ++sy)
    for (int sx = 0; sx < bitmap->Width(); ++sx) {
      TColor c = bitmap->Pixel(sx, sy);
      if (c != transparent) SetPixel(x + sx, y + sy, c);
    }
}

void TCanvas::CopyRect(const TRect& to, const TCanvas* source, const TRect& from) {
  // Checked before the null test, so unequal sizes throw even on a canvas without a target.
  if (to.Width() != from.Width() || to.Height() != from.Height())
    throw EInvalidGraphic("CopyRect needs rectangles of the same size");
  if (target_ == nullptr || source == nullptr) return;
  // Read the source first: it may be this very canvas.
  std::vector<TColor> block(static_cast<std::size_t>(std::max(0, from.Width()) * std::max(0, from.Height())));
  // Writing while reading would smear an overlapping copy: moving a row one pixel to the right
  // would repeat its first pixel all along. Source pixels outside the bitmap enter the block as -1
  // and are skipped below.
  for (int dy = 0; dy < from.Height(); ++dy)
    for (int dx = 0; dx < from.Width(); ++dx)
      block[static_cast<std::size_t>(dy) * from.Width() + dx] = source->Pixel(from.Left + dx, from.Top + dy);
  auto pattern = static_cast<std::uint32_t>(ColorToRGB(brush_->Color()));
  for (int dy = 0; dy < to.Height(); ++dy)
    for (int dx = 0; dx < to.Width(); ++dx) {
      TColor s = block[static_cast<std::size_t>(dy) * from.Width() + dx];
      TColor d = Pixel(to.Left + dx, to.Top + dy);
      if (s == -1 || d == -1) continue;  // outside one of the bitmaps
      auto result = ApplyRop(copyMode_, pattern, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(d));
      SetPixel(to.Left + dx, to.Top + dy, static_cast<TColor>(result));
    }
}

QX_PUBLISHED(TBitmap) {}

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(this)) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // An unchanged size returns early and fires no OnChange.
  if (width == width_ && height == height_) return;
  std::vector<TColor> pixels(static_cast<std::size_t>(width) * height, ColorToRGB(canvas_->Brush()->Color()));
  // Runs before width_ is updated, because Index still needs the old row length. Going from 3 to 5
  // wide, pixel (1, 1) moves from 1 * 3 + 1 = 4 to 1 * 5 + 1 = 6.
  for (int y = 0; y < std::min(height, height_); ++y)
    for (int x = 0; x < std::min(width, width_); ++x)
      pixels[static_cast<std::size_t>(y) * width + x] = pixels_[Index(x, y)];
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  // The brush colour has to be set before the conversion, as it decides which pixels turn white.
  // The original colours are lost: converting back keeps black and white.
  if (format == pf1bit) {
    TColor background = ColorToRGB(canvas_->Brush()->Color());
    for (TColor& c : pixels_) c = c == background ? clWhite : clBlack;
  }
  pixelFormat_ = format;
  Changed();
}

void TBitmap::SetMonochrome(bool monochrome) {
  // Compared first so that turning monochrome off on a colour bitmap keeps its format and does not
  // reset it to pfDevice.
  if (monochrome != Monochrome()) SetPixelFormat(monochrome ? pf1bit : pfDevice);
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed) return transparentColor_;
  // The top row comes first in the array, so the bottom-left pixel starts the last row. An empty
  // bitmap has no such element.
  return Empty() ? clNone : pixels_[Index(0, height_ - 1)];
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Takes everything left in the stream. Decoding comes before any member is touched, so a decoder
  // exception leaves the old picture whole.
  TBmpImage image = DecodeBmp(stream.ReadRest());
  width_ = image.Width;
  height_ = image.Height;
  pixels_ = std::move(image.Pixels);
  pixelFormat_ = PixelFormatOfBits(image.BitCount);
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  stream.WriteText(EncodeBmp(TBmpImage{width_, height_, PixelFormatBits(pixelFormat_), pixels_}));
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TBitmap::Assign(TPersistent* source) {
  if (source == nullptr) {
    // Only the picture goes; pixel format and transparency settings stay.
    width_ = height_ = 0;
    pixels_.clear();
    Changed();
    return;
  }
  auto* other = dynamic_cast<TBitmap*>(source);
  if (other == nullptr) return TPersistent::Assign(source);
  if (other == this) return;
  width_ = other->width_;
  height_ = other->height_;
  pixels_ = other->pixels_;
  // The settings of the canvas, such as brush and CopyMode, are not copied.
  pixelFormat_ = other->pixelFormat_;
  transparentMode_ = other->transparentMode_;
  transparentColor_ = other->transparentColor_;
  transparent_ = other->transparent_;
  Changed();
}

bool TBitmap::SameAs(const TBitmap& other) const {
  // Pixel format and transparency do not count as a difference.
  return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

std::string TBitmap::FormData() const {
  TStringStream stream;
  SaveToStream(stream);
  std::string bmp = stream.DataString();
  std::string data;
  auto size = static_cast<std::uint32_t>(bmp.size());
  // Lowest byte first: a size of 310 (0x136) is written as 36 01 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i) data += static_cast<char>((size >> (8 * i)) & 0xFF);
  return data + bmp;
}

void TBitmap::ReadFormData(const std::string& data) {
  if (data.size() < 4) throw EInvalidGraphic("Bitmap data is too short");
  std::uint32_t size = 0;
  // Goes from the last byte to the first to undo that order; the unsigned cast keeps bytes from
  // 0x80 up from being sign-extended.
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(data[i]);
  // The check above guarantees that the subtraction cannot wrap. Bytes beyond the stated length
  // are ignored.
  if (size > data.size() - 4) throw EInvalidGraphic("Bitmap data is truncated");
  TStringStream stream(data.substr(4, size));
  LoadFromStream(stream);
}

void TBitmap::DefineProperties(TFiler& filer) {
  auto* ancestor = dynamic_cast<TBitmap*>(filer.Ancestor());
  // Data is written only for a picture that differs from the ancestor's; without an ancestor
  // bitmap any non-empty one is written.
  bool hasData = !Empty() && (ancestor == nullptr || !SameAs(*ancestor));
  filer.DefineBinaryProperty(
      "Data", [this](const std::string& data) { ReadFormData(data); }, [this] { return FormData(); }, hasData);
}

/*
 * Converts between BMP file bytes and a TBmpImage whose pixels run top-down. DecodeBmp checks the
 * header fields before it sizes a buffer from them, then reads the palette if there is one and
 * picks each pixel out of its padded row; data it rejects ends in EInvalidGraphic through Invalid.
 * EncodeBmp goes the other way, choosing the palette first because its size decides both the final
 * bit count and the offset of the pixels.
 */
#include "platform/graphics/BmpFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 1 << 15;  // guards the pixel buffer against absurd headers

[[noreturn]] void Invalid(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

// Builds a little-endian number from its highest byte down, so 36 00 gives 0x0036 = 54. The bounds
// check covers header and palette reads alike; `bytes` is at most 4.
std::uint32_t ReadLE(std::string_view data, std::size_t pos, int bytes) {
  if (pos + static_cast<std::size_t>(bytes) > data.size()) Invalid("truncated");
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[pos + i]);
  return v;
}

void WriteLE(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, 12 bytes.
std::size_t RowStride(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

std::vector<TColor> ReadPalette(std::string_view data, std::size_t pos, std::size_t count) {
  std::vector<TColor> palette;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = pos + 4 * i;
    // An entry is blue, green, red and a spare byte, while TColor keeps red in its low byte.
    palette.push_back(static_cast<TColor>(ReadLE(data, at + 2, 1) | (ReadLE(data, at + 1, 1) << 8) |
                                          (ReadLE(data, at, 1) << 16)));
  }
  return palette;
}

TColor ReadPixel(std::string_view row, int x, int bitCount, const std::vector<TColor>& palette) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(row[i]); };
  if (bitCount >= 24) {
    std::size_t at = static_cast<std::size_t>(x) * (bitCount / 8);
    return RGB(byte(at + 2), byte(at + 1), byte(at));
  }
  std::size_t bit = static_cast<std::size_t>(x) * bitCount;
  // The leftmost pixel sits in the highest bits: with 4 bits, x = 1 starts at bit 4, so the shift
  // is 0 and the low half of byte 0 is taken.
  int shift = 8 - bitCount - static_cast<int>(bit % 8);
  std::size_t index = (byte(bit / 8) >> shift) & ((1u << bitCount) - 1);
  // A file may declare fewer palette entries than its bit count can address.
  if (index >= palette.size()) Invalid("palette index out of range");
  return palette[index];
}

}  // namespace

TBmpImage DecodeBmp(std::string_view data) {
  if (data.size() < kFileHeaderSize + kInfoHeaderSize || data.substr(0, 2) != "BM") Invalid("no BMP header");
  std::uint32_t offBits = ReadLE(data, 10, 4);
  std::uint32_t headerSize = ReadLE(data, 14, 4);
  if (headerSize < kInfoHeaderSize) Invalid("unsupported header");
  auto width = static_cast<std::int32_t>(ReadLE(data, 18, 4));
  auto height = static_cast<std::int32_t>(ReadLE(data, 22, 4));
  int bitCount = static_cast<int>(ReadLE(data, 28, 2));
  std::uint32_t compression = ReadLE(data, 30, 4);
  std::uint32_t colorsUsed = ReadLE(data, 46, 4);
  bool topDown = height < 0;
  int rows = topDown ? -height : height;
  if (width < 0 || width > kMaxSide || rows > kMaxSide) Invalid("bad size");
  if (compression != 0 && !(compression == 3 && bitCount == 32)) Invalid("compressed data");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) Invalid("bad bit count");

  std::vector<TColor> palette;
  if (bitCount <= 8) {
    // A count of 0 means the full palette for the bit count, such as 16 entries for 4 bits.
    std::size_t count = colorsUsed ? colorsUsed : (1u << bitCount);
    if (count > 256) Invalid("bad palette");
    // A header longer than 40 bytes is skipped by its own declared size.
    palette = ReadPalette(data, kFileHeaderSize + headerSize, count);
  }
  std::size_t stride = RowStride(width, bitCount);
  // Dividing avoids multiplying sizes taken from the file; the offset is tested first so that the
  // subtraction cannot wrap, and the stride counts as at least 1 because a width of 0 would make
  // the divisor zero.
  if (offBits > data.size() || (data.size() - offBits) / std::max<std::size_t>(stride, 1) < static_cast<std::size_t>(rows))
    Invalid("truncated pixels");

  TBmpImage image{width, rows, bitCount, {}};
  image.Pixels.resize(static_cast<std::size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    int fileRow = topDown ? y : rows - 1 - y;
    std::string_view row = data.substr(offBits + fileRow * stride, stride);
    for (int x = 0; x < width; ++x)
      image.Pixels[static_cast<std::size_t>(y) * width + x] = ReadPixel(row, x, bitCount, palette);
  }
  return image;
}

namespace {

// The distinct colours in order of first appearance; empty when more than `limit`.
std::vector<TColor> BuildPalette(const std::vector<TColor>& pixels, std::size_t limit) {
  std::vector<TColor> palette;
  for (TColor c : pixels) {
    if (std::find(palette.begin(), palette.end(), c) != palette.end()) continue;
    // Tested only when a new colour turns up, so exactly `limit` colours still fit.
    if (palette.size() == limit) return {};
    palette.push_back(c);
  }
  // An image without pixels gets one entry, since an empty result tells EncodeBmp that there were
  // too many colours.
  if (palette.empty()) palette.push_back(clBlack);
  return palette;
}

void WriteRow(std::string& out, const TBmpImage& image, int y, const std::vector<TColor>& palette, int bitCount) {
  // The zero bytes serve as row padding and let the palette indexes be merged in with OR.
  std::string row(RowStride(image.Width, bitCount), '\0');
  for (int x = 0; x < image.Width; ++x) {
    TColor c = image.Pixels[static_cast<std::size_t>(y) * image.Width + x];
    if (bitCount == 24) {
      row[3 * x] = static_cast<char>(GetBValue(c));
      row[3 * x + 1] = static_cast<char>(GetGValue(c));
      row[3 * x + 2] = static_cast<char>(GetRValue(c));
      continue;
    }
    // The search succeeds because the palette was built from these same pixels.
    auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) - palette.begin());
    std::size_t bit = static_cast<std::size_t>(x) * bitCount;
    row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bitCount - bit % 8)));
  }
  out += row;
}

}  // namespace

std::string EncodeBmp(const TBmpImage& image) {
  int bitCount = image.BitCount <= 8 ? image.BitCount : 24;
  std::vector<TColor> palette;
  if (bitCount <= 8) {
    palette = BuildPalette(image.Pixels, std::size_t{1} << bitCount);
    if (palette.empty()) bitCount = 24;
  }
  // Two colours give 14 + 40 + 8 = 62.
  std::size_t offBits = kFileHeaderSize + kInfoHeaderSize + 4 * palette.size();
  std::size_t imageSize = RowStride(image.Width, bitCount) * image.Height;
  std::string out = "BM";
  WriteLE(out, static_cast<std::uint32_t>(offBits + imageSize), 4);
  WriteLE(out, 0, 4);
  WriteLE(out, static_cast<std::uint32_t>(offBits), 4);
  WriteLE(out, kInfoHeaderSize, 4);
  WriteLE(out, static_cast<std::uint32_t>(image.Width), 4);
  WriteLE(out, static_cast<std::uint32_t>(image.Height), 4);
  WriteLE(out, 1, 2);
  WriteLE(out, static_cast<std::uint32_t>(bitCount), 2);
  WriteLE(out, 0, 4);
  WriteLE(out, static_cast<std::uint32_t>(imageSize), 4);
  WriteLE(out, 3780, 4);  // 96 dots per inch
  WriteLE(out, 3780, 4);
  WriteLE(out, static_cast<std::uint32_t>(palette.size()), 4);
  WriteLE(out, 0, 4);
  for (TColor c : palette) {
    out += static_cast<char>(GetBValue(c));
    out += static_cast<char>(GetGValue(c));
    out += static_cast<char>(GetRValue(c));
    out += '\0';
  }
  // A positive height announces bottom-up rows, so the last one goes out first.
  for (int y = image.Height - 1; y >= 0; --y) WriteRow(out, image, y, palette, bitCount);
  return out;
}

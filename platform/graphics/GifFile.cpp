/*
 * Turns a bitmap into the bytes of a single-image GIF and can write them to a file. The pixels are
 * first reduced to palette indices, exactly if the colours fit and otherwise by giflib's
 * quantizer. The palette and indices then go to giflib, which hands its output to a callback that
 * appends to a string. Failures on the way are thrown as EInvalidGraphic, after the giflib objects
 * have been released.
 */
#include "platform/graphics/GifFile.h"

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sys/Paths.h"

namespace {

constexpr int kMaxColors = 256;
constexpr int kMaxSide = 65535;

// The indexed picture: one palette entry per pixel, row by row.
struct TIndexed {
  std::vector<GifColorType> Palette;
  std::vector<GifByteType> Pixels;
};

std::uint32_t RgbAt(const TBitmap& bitmap, int x, int y) {
  // The mask drops the top byte, so pixels that differ only there count as one colour.
  return static_cast<std::uint32_t>(bitmap.Pixel(x, y)) & 0xFFFFFF;
}

GifColorType ColorOf(std::uint32_t c) {
  // Red is in the lowest byte of the colour value: 0x0000FF gives Red 255 with Green and Blue 0.
  return {static_cast<GifByteType>(c & 0xFF), static_cast<GifByteType>((c >> 8) & 0xFF),
          static_cast<GifByteType>((c >> 16) & 0xFF)};
}

// The bitmap's own colours when they are few enough; false when there are more.
bool IndexExactly(const TBitmap& bitmap, TIndexed& indexed) {
  // Maps each colour to its place in the palette. Both grow together, so the next index is the
  // current size.
  std::unordered_map<std::uint32_t, GifByteType> index;
  indexed.Pixels.reserve(static_cast<std::size_t>(bitmap.Width()) * bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      std::uint32_t c = RgbAt(bitmap, x, y);
      auto found = index.find(c);
      if (found == index.end()) {
        // Stops at the 257th distinct colour, which keeps indices within 0..255 and so within a
        // byte. The palette and pixels are left half filled, and Quantize overwrites both.
        if (index.size() == kMaxColors) return false;
        found = index.emplace(c, static_cast<GifByteType>(index.size())).first;
        indexed.Palette.push_back(ColorOf(c));
      }
      indexed.Pixels.push_back(found->second);
    }
  return true;
}

void Quantize(const TBitmap& bitmap, TIndexed& indexed) {
  // Widened before multiplying, because 65535 * 65535 doesn't fit in an int.
  std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
  // giflib's quantizer takes each colour channel as a separate array.
  std::vector<GifByteType> red(count), green(count), blue(count);
  std::size_t i = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x, ++i) {
      GifColorType c = ColorOf(RgbAt(bitmap, x, y));
      red[i] = c.Red;
      green[i] = c.Green;
      blue[i] = c.Blue;
    }
  // Passed by address: the most colours allowed on entry, the number used on return. The palette
  // keeps its 256 entries either way, with black in the unused ones.
  int size = kMaxColors;
  indexed.Palette.assign(kMaxColors, GifColorType{0, 0, 0});
  indexed.Pixels.assign(count, 0);
  if (GifQuantizeBuffer(static_cast<unsigned>(bitmap.Width()), static_cast<unsigned>(bitmap.Height()), &size,
                        red.data(), green.data(), blue.data(), indexed.Pixels.data(),
                        indexed.Palette.data()) != GIF_OK)
    throw EInvalidGraphic("GIF colour reduction failed");
}

std::string Reason(int error) {
  const char* text = GifErrorString(error);
  return text ? text : "error " + std::to_string(error);
}

int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  // Returning the full length tells giflib that everything was written.
  return length;
}

// The palette padded to the power of two GIF requires.
ColorMapObject* MapOf(const std::vector<GifColorType>& palette) {
  // Doubles until the palette fits: 1 colour gives 2, 5 give 8, 256 give 256. The added entries
  // are black and no pixel refers to them.
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> padded(palette);
  padded.resize(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  return GifMakeMapObject(size, padded.data());
}

void Encode(const TIndexed& indexed, int width, int height, std::string& out) {
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  if (gif == nullptr) throw EInvalidGraphic("GIF encoding failed: " + Reason(error));
  ColorMapObject* map = MapOf(indexed.Palette);
  // The steps must run in this order, and the first failure skips the rest. The null in the image
  // descriptor means that the image has no local palette and uses the screen's.
  bool done = map != nullptr && EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; done && y < height; ++y)
    done = EGifPutLine(gif, const_cast<GifByteType*>(indexed.Pixels.data()) + static_cast<std::size_t>(y) * width,
                       width) == GIF_OK;
  // Has to be read before the close below, which frees gif.
  if (!done) error = gif->Error;
  // giflib made its own copy of the map for the screen descriptor, so this one is still ours to
  // free.
  GifFreeMapObject(map);
  int closeError = 0;
  // The close comes first in the condition so that it also runs after a failure. Its own error
  // counts only if nothing failed earlier, which keeps the first reason.
  if (EGifCloseFile(gif, &closeError) != GIF_OK && done) {
    done = false;
    error = closeError;
  }
  if (!done) throw EInvalidGraphic("GIF encoding failed: " + Reason(error));
}

}  // namespace

std::string EncodeGif(const TBitmap& bitmap) {
  if (bitmap.Empty()) throw EInvalidGraphic("An empty bitmap has no GIF form");
  if (bitmap.Width() > kMaxSide || bitmap.Height() > kMaxSide) throw EInvalidGraphic("The bitmap is too large for GIF");
  TIndexed indexed;
  if (!IndexExactly(bitmap, indexed)) Quantize(bitmap, indexed);
  std::string out;
  Encode(indexed, bitmap.Width(), bitmap.Height(), out);
  return out;
}

void SaveGifFile(const TBitmap& bitmap, const std::string& fileName) {
  // Encoding finishes before the write begins, so a bitmap that can't be encoded leaves an
  // existing file alone.
  WriteFileAtomically(fileName, EncodeGif(bitmap));
}

/*
 * Packs a bitmap's pixels into RGB bytes and has libpng's simplified API encode them in memory.
 * Failures become exceptions carrying libpng's message, and saving writes the finished bytes to a
 * stream.
 */
#include "platform/graphics/PngFile.h"

#include <png.h>

#include <cstring>
#include <vector>

std::string EncodePng(const TBitmap& bitmap) {
  if (bitmap.Empty()) throw EInvalidGraphic("An empty bitmap has no PNG form");
  int width = bitmap.Width(), height = bitmap.Height();
  std::vector<png_byte> rgb(static_cast<std::size_t>(width) * height * 3);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto c = static_cast<std::uint32_t>(bitmap.Pixel(x, y));
      rgb[i++] = static_cast<png_byte>(c & 0xFF);
      rgb[i++] = static_cast<png_byte>((c >> 8) & 0xFF);
      rgb[i++] = static_cast<png_byte>((c >> 16) & 0xFF);
    }
  png_image image;
  // libpng expects the structure zeroed, with the version set, before its first use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    std::string data(size, '\0');
    // A row stride of 0 means rows follow each other without padding, as `rgb` has them.
    if (png_image_write_to_memory(&image, data.data(), &size, 0, rgb.data(), 0, nullptr)) {
      data.resize(size);
      return data;
    }
  }
  std::string reason = image.message;
  png_image_free(&image);
  throw EInvalidGraphic("PNG encoding failed: " + reason);
}

void SavePngFile(const TBitmap& bitmap, const std::string& fileName) {
  // Encoded before the file is created, so a failed encoding touches no file.
  std::string data = EncodePng(bitmap);
  TFileStream stream(fileName, fmCreate);
  stream.WriteText(data);
}

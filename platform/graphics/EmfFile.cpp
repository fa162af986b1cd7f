/*
 * Turns an enhanced metafile into pixels in two steps: the file's bytes become SVG text, and the
 * SVG is rendered onto a white cairo surface whose pixels are copied into the bitmap. Each step
 * throws EConvertError when its library fails. Buffers and objects from the C libraries are
 * released on those paths too, mostly through unique_ptr.
 */
#include "platform/graphics/EmfFile.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/graphics/Colors.h"
#include "platform/sys/Paths.h"

namespace {

// The header record (type 1) with the signature " EMF": the converter is given nothing else.
bool IsEnhancedMetafile(const std::string& emf) {
  // The size test comes first so that offset 40 is within the data. The explicit length 4 is
  // needed because the literal contains zero bytes.
  return emf.size() >= 88 && emf.compare(0, 4, std::string("\x01\0\0\0", 4)) == 0 && emf.compare(40, 4, " EMF") == 0;
}

std::string EmfToSvg(std::string emf) {
  if (!IsEnhancedMetafile(emf)) throw EConvertError("not an enhanced metafile");
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("svg");
  options.svgDelimiter = true;
  options.emfplus = true;
  char* svg = nullptr;
  std::size_t length = 0;
  const int ok = emf2svg(emf.data(), emf.size(), &svg, &length, &options);
  // Owned before the check below, so a buffer left by a failed conversion is freed as well.
  std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
  if (!ok || svg == nullptr || length == 0) throw EConvertError("the metafile does not convert");
  return std::string(svg, length);
}

void DrawSvg(const std::string& svg, TBitmap& bitmap, int width, int height) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    std::string reason = error ? error->message : "no picture";
    if (error) g_error_free(error);
    throw EConvertError("the metafile's drawing does not read: " + reason);
  }
  std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> owned(handle, &g_object_unref);
  double w = 0, h = 0;
  // Without a usable size of its own the picture counts as 100 x 100. Each missing dimension is
  // then filled in separately: 300 x 0 for a 200 x 100 picture gives 300 x 100.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) w = h = 100;
  if (width <= 0) width = static_cast<int>(std::lround(w));
  if (height <= 0) height = static_cast<int>(std::lround(h));
  if (width > 20000 || height > 20000) throw EConvertError("the metafile is too large");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> ownedSurface(surface, &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface);
  // A new surface starts out black, so areas the picture leaves bare would otherwise be black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  if (!drawn) throw EConvertError("the metafile's drawing does not render");
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Resized only after rendering succeeded, so the failures above leave the caller's bitmap as it
  // was.
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may exceed width * 4, so rows are stepped in bytes before the
    // cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // cairo keeps red in the high byte, TColor in the low one: 0x00FF8000 becomes 0x000080FF.
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, RGB((row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF));
  }
}

}  // namespace

void LoadEmfFile(const std::string& fileName, TBitmap& bitmap, int width, int height) {
  DrawSvg(EmfToSvg(ReadFileBytes(fileName)), bitmap, width, height);
}

#pragma once
// Test support: the first page of PDF data rendered by poppler, as RGB colours in rows
// from the top.
#include <gtest/gtest.h>

#include <memory>
#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"

struct TRenderedPdfPage {
  int Width = 0, Height = 0;
  std::vector<TColor> Pixels;
  TColor At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

inline TRenderedPdfPage RenderPdfPage(const std::string& data, double dpi) {
  TRenderedPdfPage out;
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(data.data(), int(data.size())));
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr) return out;
  EXPECT_EQ(doc->pages(), 1);
  std::unique_ptr<poppler::page> page(doc->create_page(0));
  poppler::page_renderer renderer;
  const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
  EXPECT_EQ(image.format(), poppler::image::format_argb32);
  out.Width = image.width();
  out.Height = image.height();
  for (int y = 0; y < out.Height; ++y) {
    // Native-endian ARGB: blue, green, red, alpha in memory.
    const auto* row = reinterpret_cast<const unsigned char*>(image.const_data() + std::size_t(y) * image.bytes_per_row());
    for (int x = 0; x < out.Width; ++x) out.Pixels.push_back(RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]));
  }
  return out;
}

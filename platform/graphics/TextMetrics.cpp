/*
 * Measures text by adding up character widths, and keeps one process-wide slot for a provider that
 * replaces this fixed measure.
 */
#include "platform/graphics/TextMetrics.h"

#include <cstdlib>

#include "platform/text/Dbcs.h"

namespace {

std::shared_ptr<const TTextMetrics>& Installed() {
  static std::shared_ptr<const TTextMetrics> metrics;
  return metrics;
}

}  // namespace

TTextExtent TFixedTextMetrics::TextExtent(const TFont& font, std::string_view text) const {
  int em = std::abs(font.Height());
  TTextExtent extent{0, em + 2};
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = DbcsCharLen(text, i);
    // Odd heights round up: 11 gives single bytes 6.
    extent.Width += len == 2 ? em : (em + 1) / 2;
    i += len;
  }
  return extent;
}

const TTextMetrics& TextMetrics() {
  static const TFixedTextMetrics fixed;
  // The returned reference can dangle once SetTextMetrics replaces the provider.
  const auto& installed = Installed();
  return installed ? *installed : fixed;
}

void SetTextMetrics(std::shared_ptr<const TTextMetrics> metrics) { Installed() = std::move(metrics); }

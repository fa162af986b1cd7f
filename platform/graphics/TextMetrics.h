#pragma once
// Text measured through a provider, so that layouts computed from text sizes are exact
// integers in tests. The provider in force at start is the fixed one below; whoever
// draws real pages installs the one of the real fonts (TFontTextMetrics, Fonts.h).
#include <memory>
#include <string_view>

#include "platform/graphics/Graphics.h"

struct TTextExtent {
  int Width = 0;
  int Height = 0;
  friend constexpr bool operator==(TTextExtent, TTextExtent) = default;
};

class TTextMetrics {
 public:
  virtual ~TTextMetrics() = default;
  // The size of `text` (8-bit, in the code page of the font's character set) on one line.
  virtual TTextExtent TextExtent(const TFont& font, std::string_view text) const = 0;
};

// Deterministic metrics: with E the font's character height in pixels (|Height|), a
// single-byte character is (E + 1) div 2 wide, a double-byte one E; a line is E + 2 high.
class TFixedTextMetrics : public TTextMetrics {
 public:
  TTextExtent TextExtent(const TFont& font, std::string_view text) const override;
};

const TTextMetrics& TextMetrics();
// Installs `metrics` for the process; null restores the fixed metrics.
void SetTextMetrics(std::shared_ptr<const TTextMetrics> metrics);

inline int TextWidth(const TFont& font, std::string_view text) { return TextMetrics().TextExtent(font, text).Width; }
inline int TextHeight(const TFont& font, std::string_view text) {
  return TextMetrics().TextExtent(font, text).Height;
}

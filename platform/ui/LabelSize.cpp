/*
 * Measures a label's caption as it is drawn, without accelerator marks when these are in use, and
 * resizes an auto-sized label to fit while keeping its position.
 */
#include "platform/ui/LabelSize.h"

#include "platform/text/Dbcs.h"

std::string CaptionWithoutAccelerator(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size();) {
    std::size_t len = DbcsCharLen(caption, i);
    // Skips the mark and copies the next character unexamined, so "a&&b" gives "a&b". A final "&"
    // has nothing to mark and stays.
    if (len == 1 && caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      len = DbcsCharLen(caption, i);
    }
    shown.append(caption, i, len);
    i += len;
  }
  return shown;
}

TTextExtent LabelTextExtent(const TCustomLabel& label) {
  std::string caption = label.Caption();
  return TextMetrics().TextExtent(*label.Font(),
                                  label.ShowAccelChar() ? CaptionWithoutAccelerator(caption) : caption);
}

void AdjustLabelSize(TCustomLabel& label) {
  if (!label.AutoSize()) return;
  TTextExtent extent = LabelTextExtent(label);
  label.SetBounds(label.Left(), label.Top(), extent.Width, extent.Height);
}

#pragma once
// The size an auto-sized label takes: its caption measured in its font through the
// text metrics in force ("&" marks an accelerator unless ShowAccelChar is off).
#include <string>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/StdCtrls.h"

// The caption as drawn: "&x" shows x, "&&" shows "&".
std::string CaptionWithoutAccelerator(const std::string& caption);
TTextExtent LabelTextExtent(const TCustomLabel& label);
// Sets the label's width and height to LabelTextExtent when AutoSize is on.
void AdjustLabelSize(TCustomLabel& label);

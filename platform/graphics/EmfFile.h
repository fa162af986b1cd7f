#pragma once
// Enhanced metafiles (.emf) as pictures: converted to SVG, drawn onto a bitmap.
#include <string>

#include "platform/graphics/Bitmap.h"

// The picture of the metafile `fileName` at `width` x `height` pixels (0: its own
// size); EInOutError when it cannot be read, EConvertError when it does not convert.
void LoadEmfFile(const std::string& fileName, TBitmap& bitmap, int width = 0, int height = 0);

#pragma once
// Page pictures of the print-format form: where a generated sheet goes in the picture
// of one report page. The operations themselves are TfrmVRBaseFmt's (VRBaseFmtF.h).
#include "platform/graphics/Geometry.h"

struct TPagePictureSheet {
  int PaperWidth = 0, PaperLength = 0;  // tenths of a millimetre
  // The offsets when they are not kept: the report's right margin across and its left
  // margin down, in tenths of a millimetre (the page values 4 and 2).
  double OffsetXTenthMM = 0, OffsetYTenthMM = 0;
  bool KeepOffsetX = true, KeepOffsetY = true;
  bool HalfPage = false;  // two report pages on a sheet, the odd one above
};

struct TPagePicture {
  int Sheet = 0;  // the generated sheet (1-based)
  int Width = 0, Height = 0;
  TRect Dest;  // where the whole sheet is stretched to, in the picture's pixels
};

// The picture of report page `page` at `dpi` pixels per inch.
TPagePicture PagePictureLayout(const TPagePictureSheet& sheet, int dpi, int page);

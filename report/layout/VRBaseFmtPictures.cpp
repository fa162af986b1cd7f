/*
 * Turns report pages that are already generated into bitmap, JPEG, GIF or PDF files.
 * SaveAllPagesAsPictures walks the pages under a progress dialog; for each, SavePageAsPicture asks
 * PagePictureLayout for the sheet and its place, draws the sheet's metafile into a bitmap and
 * writes it, through CallBmpToFile for JPEG and GIF. The file name is passed by reference and gets
 * its extension on the way. A failure while drawing or writing comes back as false with the reason
 * in LastPictureError, and Cancelled is read between pages.
 */
#include "report/layout/VRBaseFmtPictures.h"

#include <cmath>

#include "foundation/LibStrs.h"
#include "platform/graphics/CairoRender.h"
#include "platform/graphics/GifFile.h"
#include "platform/graphics/JpegFile.h"
#include "platform/qrep/QRPrntr.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Paths.h"
#include "report/layout/VRBaseFmtF.h"
#include "report/layout/VRConvPicF.h"
#include "report/layout/libPDF.h"

namespace {

constexpr const char* kAlertLog = "VRBASE";
constexpr std::size_t kMaxPictureName = 250;
enum TPictureKind { pkBmp = 0, pkJpeg = 1, pkGif = 2, pkPdf = 3 };

// Tenths of a millimetre to pixels, to the nearest, ties to even.
int Pixels(double tenthMM, int dpi) { return static_cast<int>(std::nearbyint(tenthMM / 254.0 * dpi)); }

std::string Digits(int n) { return std::to_string(n); }

}  // namespace

TPagePicture PagePictureLayout(const TPagePictureSheet& sheet, int dpi, int page) {
  const int w = Pixels(sheet.PaperWidth, dpi), h = Pixels(sheet.PaperLength, dpi);
  const int offsetX = sheet.KeepOffsetX ? 0 : Pixels(sheet.OffsetXTenthMM, dpi);
  const int offsetY = sheet.KeepOffsetY ? 0 : Pixels(sheet.OffsetYTenthMM, dpi);
  TPagePicture picture;
  picture.Width = w;
  int dy = -offsetY;
  if (sheet.HalfPage) {
    picture.Sheet = (page + 1) / 2;
    const bool upper = page % 2 != 0;
    // The offset moves the sheet up, so the sheet's middle, where this half ends, moves up too:
    // Letter at 96 dpi with an offset of 38 gives 528 - 38 = 490 rows.
    picture.Height = upper ? h / 2 - offsetY : h / 2;
    // The lower half starts at the sheet's middle, so the whole sheet is drawn h / 2 higher and
    // the vertical offset has no effect.
    dy = upper ? -offsetY : -(h / 2);
  } else {
    picture.Sheet = page;
    picture.Height = h;
  }
  // Dest keeps the sheet's full w by h, so the page is shifted and never scaled; what falls
  // outside the picture is cut off.
  picture.Dest = Rect(-offsetX, dy, w - offsetX, h + dy);
  return picture;
}

bool TfrmVRBaseFmt::SavePageAsPicture(std::string& fileName, int kind, int page) {
  LastPictureError.clear();
  // This changes the field itself, so later pages use 96 too.
  if (Dpi < 1) Dpi = 96;
  const TQRPrinter& printer = *QuickRep1->QRPrinter();
  const TQRPage& values = *QuickRep1->Page();
  const TPagePictureSheet sheet{printer.PaperWidth(),        printer.PaperLength(),
                                values.TenthMM(pvRightMargin), values.TenthMM(pvLeftMargin),
                                KeepPageOffsetX,              KeepPageOffsetY,
                                QuickRep1->PageStyle() == qrPageStyleHalf};
  const TPagePicture picture = PagePictureLayout(sheet, Dpi, page);
  bool written = false;
  try {
    // Tested before Page() is asked for the sheet. With 2 half-page sheets, page 4 gives sheet 2
    // and page 5 gives sheet 3, which fails here.
    if (picture.Sheet < 1 || picture.Sheet > printer.PageCount())
      throw EInvalidOperation("Page " + Digits(page) + " is not among the " + Digits(printer.PageCount()) +
                              " generated sheets");
    if (picture.Width < 1 || picture.Height < 1) throw EInvalidGraphic("The page picture has no pixels");
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf16bit);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.SetSize(picture.Width, picture.Height);
    // With offsets the sheet does not cover the picture: a Dest ending at 778 of 816 leaves 38
    // columns that only this fill makes white.
    bitmap.Canvas()->FillRect(Rect(0, 0, picture.Width, picture.Height));
    RenderMetafile(printer.Page(picture.Sheet).Metafile(), bitmap, picture.Dest);
    switch (kind) {
      case pkBmp: {
        fileName += ".bmp";
        TStringStream bmp;
        bitmap.SaveToStream(bmp);
        WriteFileAtomically(fileName, bmp.DataString());
        written = true;
        break;
      }
      case pkPdf: {
        fileName += ".pdf";
        TPrintPDF pdf(this);
        pdf.TITLE = "";
        pdf.Compress = true;
        pdf.FitToPage = true;
        // One bitmap pixel becomes one PDF unit, so the image fills the page exactly.
        pdf.PageWidth = bitmap.Width();
        pdf.PageHeight = bitmap.Height();
        pdf.FileName = fileName;
        pdf.BeginDoc();
        pdf.DrawBitmap(0, 0, &bitmap);
        pdf.EndDoc();
        written = true;
        break;
      }
      default:
        written = CallBmpToFile(bitmap, kind, fileName) == 0;
    }
  } catch (const Exception& failure) {
    LastPictureError = failure.Message();
  } catch (const std::exception& failure) {
    LastPictureError = failure.what();
  }
  if (!written) {
    if (LastPictureError.empty()) LastPictureError = "The picture was not written";
    WriteAlertLog(kAlertLog, "SavePageAsPicture " + fileName + ": " + LastPictureError, "D");
  }
  return written;
}

int TfrmVRBaseFmt::CallBmpToFile(const TBitmap& bitmap, int kind, std::string& fileName) {
  // The limit is on the name as given: 250 characters pass and become 254 with the extension. A
  // refused name stays as it was.
  if (fileName.size() > kMaxPictureName) {
    LastPictureError = "The picture name is longer than " + Digits(kMaxPictureName) + " characters";
    return -1;
  }
  if (kind != pkJpeg && kind != pkGif) {
    LastPictureError = "Pictures of kind " + Digits(kind) + " cannot be written";
    return -1;
  }
  try {
    if (kind == pkJpeg) {
      fileName += ".jpg";
      SaveJpegFile(bitmap, fileName);
    } else {
      fileName += ".gif";
      SaveGifFile(bitmap, fileName);
    }
    return 0;
  } catch (const Exception& failure) {
    LastPictureError = failure.Message();
    return -1;
  }
}

bool TfrmVRBaseFmt::SaveAllPagesAsPictures(const std::string& filePrefix, int kind) {
  const bool wasEnabled = Enabled();
  SetEnabled(false);
  Cancelled = false;
  // Stays false when PageCount is 0 and no page is written.
  bool ok = false;
  auto finish = [&] {
    if (ConvPicDialog != nullptr) ConvPicDialog->Free();
    ConvPicDialog = nullptr;
    SetEnabled(wasEnabled);
  };
  try {
    ConvPicDialog = CreateForm<TfrmVRConvPic>(this);
    QwConverter->ConvertForm(ConvPicDialog);
    ConvPicDialog->ProgressBar->SetMin(1);
    ConvPicDialog->ProgressBar->SetMax(PageCount);
    ConvPicDialog->Show();
    // Padding to the digits of PageCount makes the names sort in page order: 12 pages give 01 to
    // 12.
    const int width = static_cast<int>(Digits(PageCount).size());
    for (int i = 1; i <= PageCount; ++i) {
      ConvPicDialog->ProgressBar->SetPosition(i);
      ConvPicDialog->lblState->SetCaption(Format("%d/%d", {Variant(i), Variant(PageCount)}));
      std::string name = filePrefix + IntToZeroStr(width, i);
      ok = SavePageAsPicture(name, kind, i);
      if (!ok) break;
      Application->ProcessMessages();
      // A cancelled run did not write what was asked, whatever it wrote before.
      if (Cancelled) {
        ok = false;
        break;
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return ok;
}

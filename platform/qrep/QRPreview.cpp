/*
 * Draws one stored page of a linked printer at a zoom, and keeps the page number and the scroll
 * positions in range. The link goes both ways: the printer calls back when it adds a page and
 * gives notice when it is destroyed. The page's pixel size is worked out afresh from paper and
 * zoom, so the setters for zoom and scrolling end in ClampScroll, which fits the positions to the
 * size of the moment. The form at the end does no more than let one such control fill its window.
 */
#include "platform/qrep/QRPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/CairoRender.h"
#include "platform/ui/Publish.h"

QX_PUBLISHED(TQRPreview) {
  PublishStd(p, "Align Color Visible");
  p.Property("Zoom", &TQRPreview::Zoom, &TQRPreview::SetZoom).Default(100);
  p.Property("OnPageAvailable", &TQRPreview::OnPageAvailable);
}

TQRPreview::TQRPreview(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 400, 300); }

TQRPreview::~TQRPreview() { SetQRPrinter(nullptr); }

// The old printer is let go completely before the new one is linked, so no callback into this
// object stays behind; null just unlinks, which the destructor relies on. A printer that already
// holds pages opens at page 1, otherwise the number stays 0 until PageAdded.
void TQRPreview::SetQRPrinter(TQRPrinter* printer) {
  if (printer_ != nullptr) {
    printer_->OnPageAvailable = nullptr;
    printer_->SetShowingPreview(false);
    printer_->RemoveFreeNotification(this);
  }
  printer_ = printer;
  pageNumber_ = 0;
  if (printer_ != nullptr) {
    printer_->FreeNotification(this);
    printer_->SetShowingPreview(true);
    printer_->OnPageAvailable = [this](int page) { PageAdded(page); };
    if (printer_->PageCount() > 0) pageNumber_ = 1;
  }
  horz_ = vert_ = 0;
}

void TQRPreview::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The printer is being destroyed, so it is only forgotten; SetQRPrinter(nullptr) would call back
  // into it.
  if (operation == opRemove && component == printer_) {
    printer_ = nullptr;
    pageNumber_ = 0;
  }
}

void TQRPreview::PageAdded(int page) {
  if (pageNumber_ == 0) pageNumber_ = 1;
  OnPageAvailable(this, page);
}

void TQRPreview::SetPageNumber(int page) {
  const int count = PageCount();
  pageNumber_ = count == 0 ? 0 : std::clamp(page, 1, count);
}

void TQRPreview::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, 1000);
  ClampScroll();
}

// 254 tenths of a millimetre make an inch: Letter's width of 2159 at 96 dpi is 816 pixels, and 408
// at zoom 50.
int TQRPreview::PaperPixels(int tenthMM) const {
  return static_cast<int>(std::lround(tenthMM / 254.0 * ScreenPixelsPerInch * zoom_ / 100.0));
}

int TQRPreview::PageWidth() const { return printer_ ? PaperPixels(printer_->PaperWidth()) : 0; }
int TQRPreview::PageHeight() const { return printer_ ? PaperPixels(printer_->PaperLength()) : 0; }

void TQRPreview::ZoomToFit() {
  if (printer_ == nullptr || printer_->PaperWidth() <= 0 || printer_->PaperLength() <= 0) return;
  const double perTenth = ScreenPixelsPerInch / 254.0;
  const double byWidth = ClientWidth() / (printer_->PaperWidth() * perTenth);
  const double byHeight = ClientHeight() / (printer_->PaperLength() * perTenth);
  // Rounded down so that the page does not outgrow the client area: Letter in 408 by 300 gives 0.5
  // and 0.284, so the zoom is 28. SetZoom lifts a result of 0 to 1.
  SetZoom(static_cast<int>(std::floor(std::min(byWidth, byHeight) * 100)));
}

void TQRPreview::ZoomToWidth() {
  if (printer_ == nullptr || printer_->PaperWidth() <= 0) return;
  SetZoom(static_cast<int>(std::floor(ClientWidth() / (printer_->PaperWidth() * ScreenPixelsPerInch / 254.0) * 100)));
}

void TQRPreview::SetHorzPosition(int position) {
  horz_ = position;
  ClampScroll();
}

void TQRPreview::SetVertPosition(int position) {
  vert_ = position;
  ClampScroll();
}

// The inner max gives a page smaller than the client area the range 0..0; std::clamp needs an
// upper bound that is not below the lower one.
void TQRPreview::ClampScroll() {
  horz_ = std::clamp(horz_, 0, std::max(0, PageWidth() - ClientWidth()));
  vert_ = std::clamp(vert_, 0, std::max(0, PageHeight() - ClientHeight()));
}

void TQRPreview::PaintPage(TBitmap& target) const {
  target.SetSize(PageWidth(), PageHeight());
  TCanvas& canvas = *target.Canvas();
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(Rect(0, 0, target.Width(), target.Height()));
  // Tested after the fill, so that a target without a page still comes out white.
  if (pageNumber_ == 0 || printer_ == nullptr) return;
  RenderMetafile(printer_->Page(pageNumber_).Metafile(), target);
}

QX_PUBLISHED(TQRStandardPreview) {}

TQRStandardPreview::TQRStandardPreview(TComponent* owner) : TForm(owner) {
  SetCaption("Print preview");
  SetWindowState(wsMaximized);
  SetBounds(0, 0, 800, 600);
  QRPreview = new TQRPreview(this);
  QRPreview->SetName("QRPreview");
  QRPreview->SetParent(this);
  QRPreview->SetAlign(alClient);
}

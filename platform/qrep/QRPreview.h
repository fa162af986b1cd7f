#pragma once
// The preview control: shows one stored page of a report's printer object at a zoom
// (percent of the paper's size at 96 dpi), with scroll positions, fit to the whole page
// or to its width, and a page number kept within the pages there are; told when pages
// arrive while the report generates. Its page is painted into a bitmap.
#include "platform/qrep/QRPrntr.h"
#include "platform/ui/Forms.h"

QX_EVENT_TYPE(TQRPageAvailableEvent, void(TObject* Sender, int PageNum));

class TQRPreview : public TCustomControl {
  QX_CLASS(TQRPreview, TCustomControl)
  explicit TQRPreview(TComponent* owner);
  ~TQRPreview() override;

  // The printer whose pages are shown; the preview follows the pages it adds.
  TQRPrinter* QRPrinter() const { return printer_; }
  void SetQRPrinter(TQRPrinter* printer);
  int PageCount() const { return printer_ ? printer_->PageCount() : 0; }
  // 1..PageCount, 0 without pages; a page outside that range is clamped.
  int PageNumber() const { return pageNumber_; }
  void SetPageNumber(int page);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);  // kept within 1..1000
  // The zoom at which the whole page, or its width, fits the client area.
  void ZoomToFit();
  void ZoomToWidth();
  // The page's size in pixels at the zoom.
  int PageWidth() const;
  int PageHeight() const;

  // Scroll positions in pixels, kept within what the page leaves outside the client area.
  int HorzPosition() const { return horz_; }
  void SetHorzPosition(int position);
  int VertPosition() const { return vert_; }
  void SetVertPosition(int position);

  // The page on view at the zoom, onto a bitmap of the page's size (white when there
  // is no page).
  void PaintPage(TBitmap& target) const;

  TQRPageAvailableEvent OnPageAvailable;

  void Notification(TComponent* component, TOperation operation) override;

 private:
  void PageAdded(int page);
  void ClampScroll();
  int PaperPixels(int tenthMM) const;
  TQRPrinter* printer_ = nullptr;
  int pageNumber_ = 0;
  int zoom_ = 100;
  int horz_ = 0;
  int vert_ = 0;
};

// The engine's own preview window (a report without OnPreview): the preview control
// filling a modal form.
class TQRStandardPreview : public TForm {
  QX_CLASS(TQRStandardPreview, TForm)
  explicit TQRStandardPreview(TComponent* owner);
  TQRPreview* QRPreview;
};

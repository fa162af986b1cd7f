#pragma once
// Unit ExtPage: the page control of the option forms. It draws its tabs itself (the
// active one bold in the active-caption colours, the others in the inactive-caption
// colours) unless a form handles OnDrawTab.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ComCtrls.h"

QX_EVENT_TYPE(TDrawTabEvent, void(TObject* control, int tabIndex, const TRect& rect, bool active));

class TExtPageControl : public TPageControl {
  QX_CLASS(TExtPageControl, TPageControl)
  explicit TExtPageControl(TComponent* owner);

  // The canvas of the paint in progress (null outside painting).
  TCanvas* Canvas() const { return canvas_; }
  // Tab `tabIndex` (counting visible tabs) into `rect` on Canvas: OnDrawTab when
  // assigned, else the default drawing.
  virtual void DrawTab(int tabIndex, const TRect& rect, bool active);
  // The page shown by visible tab `tabIndex`.
  TTabSheet* PageOfTab(int tabIndex) const;
  // Fixed-size tabs from the left edge: as wide as the widest caption plus 12, the
  // caption's height plus 6.
  TRect TabRect(int tabIndex) const;

  TDrawTabEvent OnDrawTab;

 protected:
  void WndProc(TMessage& message) override;

 private:
  void DefaultDrawTab(int tabIndex, TRect rect, bool active);
  int VisibleTabCount() const;
  TCanvas* canvas_ = nullptr;
};

/*
 * Paints the tabs of a page control in place of the inherited painting. A paint message lends its
 * canvas to canvas_ for the length of the loop over the visible tabs; each tab goes to the form's
 * handler or to the default drawing, and other messages go to the base class. Tabs are numbered
 * without the hidden pages, so PageOfTab turns a tab number into a page.
 */
#include "controls/ExtPage.h"

#include <algorithm>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Publish.h"

QX_PUBLISHED(TExtPageControl) { p.Property("OnDrawTab", &TExtPageControl::OnDrawTab); }

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) {}

// Each hidden page met on the way moves the target one further. With the second of three pages
// hidden, tab 1 becomes page 2; a number too high ends at the last page.
TTabSheet* TExtPageControl::PageOfTab(int tabIndex) const {
  if (PageCount() == 0) return nullptr;
  int page = tabIndex;
  for (int i = 0; i <= page && i < PageCount() - 1; ++i)
    if (!Pages(i)->TabVisible()) ++page;
  return Pages(std::clamp(page, 0, PageCount() - 1));
}

int TExtPageControl::VisibleTabCount() const {
  int count = 0;
  for (int i = 0; i < PageCount(); ++i) count += Pages(i)->TabVisible() ? 1 : 0;
  return count;
}

TRect TExtPageControl::TabRect(int tabIndex) const {
  int width = 0;
  for (int i = 0; i < PageCount(); ++i) width = std::max(width, TextWidth(*Font(), Pages(i)->Caption()));
  return Bounds(2 + tabIndex * (width + 12), 2, width + 12, TextHeight(*Font(), "") + 6);
}

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
  if (OnDrawTab) return OnDrawTab(this, tabIndex, rect, active);
  if (canvas_ != nullptr) DefaultDrawTab(tabIndex, rect, active);
}

void TExtPageControl::DefaultDrawTab(int tabIndex, TRect rect, bool active) {
  TFont* font = canvas_->Font();
  if (active) {
    rect = Rect(rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
    font->SetColor(clCaptionText);
    font->SetStyle(font->Style() + TFontStyles{fsBold});
    canvas_->Brush()->SetColor(clActiveCaption);
  } else {
    font->SetColor(clInactiveCaptionText);
    // The canvas font is set once per paint, so bold left by the active tab must be taken off
    // again.
    font->SetStyle(font->Style() - TFontStyles{fsBold});
    canvas_->Brush()->SetColor(clInactiveCaption);
  }
  canvas_->FillRect(rect);
  if (!active) rect.Top += 2;
  TTabSheet* page = PageOfTab(tabIndex);
  canvas_->DrawText(page ? page->Caption() : std::string(), rect, {tfSingleLine, tfCenter, tfVerticalCenter});
}

void TExtPageControl::WndProc(TMessage& message) {
  TCanvas* canvas = PaintCanvas(message);
  if (canvas == nullptr) return TPageControl::WndProc(message);
  canvas_ = canvas;
  canvas->Font()->Assign(Font());
  for (int tab = 0; tab < VisibleTabCount(); ++tab) DrawTab(tab, TabRect(tab), tab == TabIndex());
  canvas_ = nullptr;
}

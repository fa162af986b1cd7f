/*
 * Scrolls by really moving the child controls: a bar's new position is turned into a shift that
 * its container applies to each child's bounds. Position is held between 0 and MaxPosition, which
 * depends on both the range and the container's client size, so a change to either sets the
 * position again to bring it back within bounds. ScrollInView works out where a nested control
 * lies and moves the two bars by what is missing.
 */
#include "platform/ui/ScrollBox.h"

#include <algorithm>

#include "platform/ui/Publish.h"

// The defaults repeat the fields' initial values in the header, so the two must be changed
// together.
QX_PUBLISHED(TControlScrollBar) {
  p.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8);
  p.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
  p.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0);
  p.Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false);
  p.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

TControlScrollBar::TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind)
    : control_(control), kind_(kind) {}

int TControlScrollBar::MaxPosition() const {
  int extent = kind_ == sbHorizontal ? control_->ClientWidth() : control_->ClientHeight();
  return std::max(0, range_ - extent);
}

bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && MaxPosition() > 0; }

void TControlScrollBar::SetPosition(int value) {
  value = std::clamp(value, 0, MaxPosition());
  // Old less new, as the children move against the bar: going from 0 to 30 gives -30 and shifts
  // them left or up.
  int delta = position_ - value;
  if (delta == 0) return;
  position_ = value;
  if (kind_ == sbHorizontal)
    control_->ScrollBy(delta, 0);
  else
    control_->ScrollBy(0, delta);
}

void TControlScrollBar::SetRange(int value) {
  range_ = std::max(0, value);
  // Cutting a range of 500 to 400 with a client extent of 200 lowers MaxPosition from 300 to 200,
  // so a position of 300 drops back and the children move by +100.
  SetPosition(position_);
}

void TControlScrollBar::Assign(TPersistent* source) {
  auto* bar = dynamic_cast<TControlScrollBar*>(source);
  if (bar == nullptr) return TPersistent::Assign(source);
  increment_ = bar->increment_;
  visible_ = bar->visible_;
  tracking_ = bar->tracking_;
  // The range goes first, because SetPosition bounds the position by it.
  SetRange(bar->range_);
  SetPosition(bar->position_);
}

QX_PUBLISHED(TScrollingWinControl) {}

TScrollingWinControl::TScrollingWinControl(TComponent* owner)
    : TWinControl(owner), horz_(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      vert_(std::make_unique<TControlScrollBar>(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (control == nullptr || !ContainsControl(control) || control == this) return;
  // The control's place relative to this one's client area.
  int left = control->Left(), top = control->Top();
  for (TWinControl* p = control->Parent(); p != nullptr && p != this; p = p->Parent()) {
    left += p->Left();
    top += p->Top();
  }
  // With an extent of 100, a control at 90 of size 30 needs 20 more. One larger than the extent,
  // say 150 at 10, moves by 10 and not 60, so its near edge stays in view.
  auto bring = [](TControlScrollBar* bar, int start, int size, int extent) {
    if (start < 0)
      bar->SetPosition(bar->Position() + start);
    else if (start + size > extent)
      bar->SetPosition(bar->Position() + std::min(start, start + size - extent));
  };
  bring(horz_.get(), left, control->Width(), ClientWidth());
  bring(vert_.get(), top, control->Height(), ClientHeight());
}

void TScrollingWinControl::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  // A larger client area may leave less to scroll.
  horz_->SetPosition(horz_->Position());
  vert_->SetPosition(vert_->Position());
}

QX_PUBLISHED(TScrollBox) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible");
  p.Property("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).Default(true);
  p.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  p.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar, &TScrollingWinControl::SetHorzScrollBar);
  p.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar, &TScrollingWinControl::SetVertScrollBar);
  PublishStd(p, "TabOrder TabStop OnClick OnDblClick OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clWindow);
}

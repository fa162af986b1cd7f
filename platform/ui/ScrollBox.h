#pragma once
// Scrolling containers. Each has a horizontal and a vertical scroll bar: Range is the
// extent of what can be scrolled, Position how far it is scrolled (0 up to Range less the
// visible client extent); moving the position moves the controls inside the other way.
#include <memory>

#include "platform/ui/Forms.h"

QX_ENUM(TScrollBarKind, sbHorizontal, sbVertical);

class TScrollingWinControl;

class TControlScrollBar : public TPersistent {
  QX_CLASS(TControlScrollBar, TPersistent)
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind);

  TScrollBarKind Kind() const { return kind_; }
  int Position() const { return position_; }
  void SetPosition(int value);
  int Range() const { return range_; }
  void SetRange(int value);
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  bool Tracking() const { return tracking_; }
  void SetTracking(bool value) { tracking_ = value; }
  // The largest position: Range less the client extent along the bar, at least 0.
  int MaxPosition() const;
  // A visible bar whose range exceeds the client extent shows.
  bool IsScrollBarVisible() const;
  void Assign(TPersistent* source) override;

 private:
  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  int position_ = 0;
  int range_ = 0;
  int increment_ = 8;
  bool visible_ = true;
  bool tracking_ = false;
};

class TScrollingWinControl : public TWinControl {
  QX_CLASS(TScrollingWinControl, TWinControl)
  explicit TScrollingWinControl(TComponent* owner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return horz_.get(); }
  void SetHorzScrollBar(TControlScrollBar* value) { horz_->Assign(value); }
  TControlScrollBar* VertScrollBar() const { return vert_.get(); }
  void SetVertScrollBar(TControlScrollBar* value) { vert_->Assign(value); }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value) { autoScroll_ = value; }
  // Moves the controls inside by (dx, dy).
  void ScrollBy(int dx, int dy);
  // Scrolls so that `control` (inside this one) is in view.
  void ScrollInView(TControl* control);

  void SetBounds(int left, int top, int width, int height) override;

 private:
  std::unique_ptr<TControlScrollBar> horz_;
  std::unique_ptr<TControlScrollBar> vert_;
  bool autoScroll_ = true;
};

class TScrollBox : public TScrollingWinControl {
  QX_CLASS(TScrollBox, TScrollingWinControl)
  explicit TScrollBox(TComponent* owner);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value) { borderStyle_ = value; }

 private:
  TBorderStyle borderStyle_ = bsSingle;
};

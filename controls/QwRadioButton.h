#pragma once
// Unit QwRadioButton: a radio button that paints its caption again itself, in its own
// font and colour, over what the system drew. Checking one unchecks its siblings of
// this class (not standard radio buttons on the same parent).
#include "platform/graphics/Bitmap.h"
#include "platform/ui/StdCtrls.h"

class TQwRadioButton : public TButtonControl {
  QX_CLASS(TQwRadioButton, TButtonControl)
  explicit TQwRadioButton(TComponent* owner);

  bool Checked() const { return GetChecked(); }
  virtual bool GetChecked() const { return checked_; }
  // Only the checked button of a set is a tab stop; checking fires OnClick.
  virtual void SetChecked(bool value);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value) { alignment_ = value; }

  // The caption's distance from the client's left edge for a font of `pointSize`.
  static int CaptionOffset(int pointSize);

 protected:
  // The system's notifications of a click and a double click.
  enum TButtonNotify { bnClicked, bnDoubleClicked };
  virtual void ButtonCommand(TButtonNotify code);
  void MouseClicked() override { ButtonCommand(bnClicked); }
  void DefaultKeyUp(Word key) override;
  void WndProc(TMessage& message) override;
  bool ClicksDisabled() const { return clicksDisabled_; }
  void SetClicksDisabled(bool value) { clicksDisabled_ = value; }

 private:
  void PaintCaption(TCanvas& canvas);
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
  bool clicksDisabled_ = false;
};

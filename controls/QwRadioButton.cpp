/*
 * Handles a radio button's clicks, keys and caption drawing. Mouse clicks and the space key meet
 * in ButtonCommand, which checks the button through SetChecked; Click follows from there unless
 * clicks are disabled. WndProc lets the base class paint first and then covers its caption with
 * PaintCaption.
 */
#include "controls/QwRadioButton.h"

#include <cctype>

#include "platform/ui/Paint.h"
#include "platform/ui/Publish.h"

QX_PUBLISHED(TQwRadioButton) {
  p.Property("Alignment", &TQwRadioButton::Alignment, &TQwRadioButton::SetAlignment).Type("TLeftRight").Default(taRightJustify);
  PublishStd(p, "Caption");
  p.Property("Checked", &TQwRadioButton::GetChecked, &TQwRadioButton::SetChecked).Default(false);
  PublishStd(p, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TQwRadioButton::TQwRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false);
}

void TQwRadioButton::SetChecked(bool value) {
  if (SetRadioChecked(this, checked_, value) && !clicksDisabled_) Click();
}

void TQwRadioButton::ButtonCommand(TButtonNotify code) {
  if (code == bnClicked)
    SetChecked(true);
  else
    DblClick();
}

void TQwRadioButton::DefaultKeyUp(Word key) {
  if (key == VK_SPACE) ButtonCommand(bnClicked);
}

int TQwRadioButton::CaptionOffset(int pointSize) {
  struct Step {
    int upTo, offset;
  };
  // The first step that reaches the size decides: 8 gives 17, 9 gives 19, and 81 is past the table
  // and gives 44.
  static constexpr Step steps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23}, {35, 25},
                                   {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (pointSize < 1) return 44;
  for (Step step : steps)
    if (pointSize <= step.upTo) return step.offset;
  return 44;
}

void TQwRadioButton::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    char accelerator = AcceleratorOf(Caption());
    // Zero means the caption has no accelerator. A match only moves the focus here and ends the
    // message.
    if (accelerator != 0 && accelerator == std::toupper(static_cast<unsigned char>(message.WParam)) && CanFocus()) {
      SetFocus();
      message.Result = 1;
      return;
    }
  }
  // Returns before the base class sees the message, so a double click reaches DblClick only.
  if (message.Msg == WM_LBUTTONDBLCLK) return ButtonCommand(bnDoubleClicked);
  TButtonControl::WndProc(message);
  if (TCanvas* canvas = PaintCanvas(message)) PaintCaption(*canvas);
}

// Over the system's caption: erased in Color, then drawn in the control's own font.
void TQwRadioButton::PaintCaption(TCanvas& canvas) {
  TRect r = ClientRect();
  r.Left += CaptionOffset(Font()->Size());
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Pen()->SetColor(Color());
  canvas.Pen()->SetStyle(psSolid);
  // Starts four pixels left of the text: at size 9 the text begins at 19 and the erased area at
  // 15.
  canvas.Rectangle(Rect(r.Left - 4, r.Top - 4, r.Right + 4, r.Bottom + 4));
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetStyle(bsClear);
  canvas.DrawText(Caption(), r, {tfSingleLine, tfVerticalCenter});
}

/*
 * Keeps a label, and in the derived class also a button, beside a data edit as siblings under the
 * same parent. SetBounds runs the virtual PlaceOwnedControls, and enabled or visible messages run
 * the virtual FollowState; the derived class extends both by calling the base and then treating
 * its button. The label and button can be deleted on their own, so the code that follows the
 * edit's state or place tests them for null first.
 */
#include "controls/QwlEdit.h"

#include "controls/F2Button.h"
#include "platform/ui/LabelSize.h"
#include "platform/ui/Publish.h"

QX_PUBLISHED(TQwDBEdit) {
  p.Property("Caption", &TQwDBEdit::LabelCaption, &TQwDBEdit::SetLabelCaption).Type("TCaption");
  p.Property("LabelPosition", &TQwDBEdit::LabelPosition, &TQwDBEdit::SetLabelPosition).Default(lpLeft);
  p.Property("LabelSpacing", &TQwDBEdit::LabelSpacing, &TQwDBEdit::SetLabelSpacing).Default(4);
  p.Property("DataField", &TDBEdit::DataField, &TQwDBEdit::SetDataField);
}

TQwDBEdit::TQwDBEdit(TComponent* owner) : TDBEdit(owner) {
  // The edit is the label's owner; the label gets its parent later, in SetParent.
  editLabel_ = new TLabel(this);
  editLabel_->SetName("EditLabel");
  editLabel_->SetCaption("");
  editLabel_->SetFocusControl(this);
}

void TQwDBEdit::SetLabelCaption(const std::string& caption) {
  if (editLabel_ == nullptr) return;
  editLabel_->SetCaption(caption);
  // Sized before it is placed, because the positions above and to the left are computed from the
  // label's own height and width.
  AdjustLabelSize(*editLabel_);
  PlaceLabel();
}

void TQwDBEdit::SetLabelPosition(TLabelPosition position) {
  // Without a label the position is not stored either, so LabelPosition keeps its old value.
  if (editLabel_ == nullptr) return;
  labelPosition_ = position;
  PlaceLabel();
}

void TQwDBEdit::SetLabelSpacing(int spacing) {
  if (spacing < 0) return;
  labelSpacing_ = spacing;
  PlaceLabel();
}

void TQwDBEdit::SetDataField(const std::string& name) {
  TDBEdit::SetDataField(name);
  if (!HasState(csDesigning) || editLabel_ == nullptr) return;
  // A name that matches no field leaves the caption as it was.
  if (TField* field = Field()) SetLabelCaption(field->DisplayLabel());
}

void TQwDBEdit::PlaceLabel() {
  if (editLabel_ == nullptr) return;
  int w = editLabel_->Width(), h = editLabel_->Height();
  // Centres the label on the edit: top 50, height 21 and a label height of 13 give 50 + 4 = 54.
  int middle = Top() + (Height() - h) / 2;
  switch (labelPosition_) {
    case lpAbove: return editLabel_->SetBounds(Left(), Top() - h - labelSpacing_, w, h);
    case lpBelow: return editLabel_->SetBounds(Left(), Top() + Height() + labelSpacing_, w, h);
    case lpLeft: return editLabel_->SetBounds(Left() - w - labelSpacing_, middle, w, h);
    case lpRight: return editLabel_->SetBounds(Left() + Width() + labelSpacing_, middle, w, h);
  }
}

void TQwDBEdit::SetParent(TWinControl* parent) {
  TDBEdit::SetParent(parent);
  // Sharing the edit's parent puts both in one coordinate system, which PlaceLabel depends on.
  if (editLabel_ != nullptr) editLabel_->SetParent(parent);
}

void TQwDBEdit::SetBounds(int left, int top, int width, int height) {
  // The base stores the new bounds first; the placing code reads them back through Left, Top,
  // Width and Height.
  TDBEdit::SetBounds(left, top, width, height);
  PlaceOwnedControls();
}

void TQwDBEdit::PlaceOwnedControls() { PlaceLabel(); }

void TQwDBEdit::FollowState() {
  if (editLabel_ == nullptr) return;
  editLabel_->SetEnabled(Enabled());
  editLabel_->SetVisible(Visible());
}

void TQwDBEdit::WndProc(TMessage& message) {
  TDBEdit::WndProc(message);
  // Tested after the base call, so that Enabled and Visible already give the new state.
  if (message.Msg == CM_ENABLEDCHANGED || message.Msg == CM_VISIBLECHANGED) FollowState();
}


QX_PUBLISHED(TQwBtnDBEdit) {
  p.Property("ButtonSpacing", &TQwBtnDBEdit::ButtonSpacing, &TQwBtnDBEdit::SetButtonSpacing).Default(2);
  p.Property("GlyphIndex", &TQwBtnDBEdit::GlyphIndex, &TQwBtnDBEdit::SetGlyphIndex).Default(8);
  p.Property("ButtonHint", &TQwBtnDBEdit::ButtonHint, &TQwBtnDBEdit::SetButtonHint);
  p.Property("OnDialog", &TQwBtnDBEdit::OnDialog);
}

TQwBtnDBEdit::TQwBtnDBEdit(TComponent* owner) : TQwDBEdit(owner) {
  button_ = new TGSpeedButton(this);
  button_->SetName("F2Button");
  button_->SetFlat(true);
  button_->SetGlyphIndex(8);
  button_->OnClick = MakeMethod<&TQwBtnDBEdit::ButtonClick>(this);
  // Calls made while the base constructor ran could not reach this class's override, so the button
  // is placed here once.
  PlaceButton();
}

void TQwBtnDBEdit::SetButtonSpacing(int spacing) {
  buttonSpacing_ = spacing;
  PlaceButton();
}

void TQwBtnDBEdit::SetGlyphIndex(int index) {
  // With the button gone the index is not stored, and GlyphIndex keeps reporting the last one
  // applied.
  if (button_ == nullptr) return;
  button_->SetGlyphIndex(index);
  glyphIndex_ = index;
}

void TQwBtnDBEdit::SetButtonHint(const std::string& hint) {
  if (button_ != nullptr) button_->SetHint(hint);
}

void TQwBtnDBEdit::PlaceButton() {
  // A square with the edit's height as its side: an edit at 100, 121 wide, with spacing 2 puts it
  // at 223.
  if (button_ != nullptr) button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), Height(), Height());
}

void TQwBtnDBEdit::PlaceOwnedControls() {
  TQwDBEdit::PlaceOwnedControls();
  PlaceButton();
}

void TQwBtnDBEdit::FollowState() {
  TQwDBEdit::FollowState();
  if (button_ == nullptr) return;
  button_->SetEnabled(Enabled());
  button_->SetVisible(Visible());
}

void TQwBtnDBEdit::SetParent(TWinControl* parent) {
  TQwDBEdit::SetParent(parent);
  if (button_ != nullptr) button_->SetParent(parent);
}

void TQwBtnDBEdit::ButtonClick(TObject*) {
  if (OnDialog) return OnDialog(this);
  if (CanFocus()) SetFocus();
  // The request goes out only if the edit really holds the focus after the attempt above; a
  // handler in OnDialog skips both steps.
  if (Focused()) SendLookupRequest(Owner(), this);
}


std::string GetEditLabelCaption(TComponent* component) {
  // The cast also gives null for a null component, which therefore yields an empty string too.
  auto* edit = dynamic_cast<TQwDBEdit*>(component);
  return edit ? edit->LabelCaption() : std::string();
}

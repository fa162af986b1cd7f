#pragma once
// Unit QwlEdit: data-aware edits that keep their own caption label beside them, and one
// that also keeps a lookup button at its right.
#include <string>

#include "controls/GSpdBtn.h"
#include "platform/dbctrls/DBEdit.h"

QX_ENUM(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight);

class TQwDBEdit : public TDBEdit {
  QX_CLASS(TQwDBEdit, TDBEdit)
  explicit TQwDBEdit(TComponent* owner);

  TLabel* EditLabel() const { return editLabel_; }
  // The label's caption ('' without a label); writing repositions the label.
  std::string LabelCaption() const { return editLabel_ ? editLabel_->Caption() : std::string(); }
  void SetLabelCaption(const std::string& caption);
  TLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TLabelPosition position);
  int LabelSpacing() const { return labelSpacing_; }
  // Negative values are ignored.
  void SetLabelSpacing(int spacing);
  // In a designer the caption then takes the field's display label.
  void SetDataField(const std::string& name) override;

  void SetParent(TWinControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void WndProc(TMessage& message) override;
  // The owned controls follow the edit's state and place.
  virtual void PlaceOwnedControls();
  virtual void FollowState();

 private:
  void PlaceLabel();
  TComponentRef<TLabel> editLabel_{this};
  TLabelPosition labelPosition_ = lpLeft;
  int labelSpacing_ = 4;
};

class TQwBtnDBEdit : public TQwDBEdit {
  QX_CLASS(TQwBtnDBEdit, TQwDBEdit)
  explicit TQwBtnDBEdit(TComponent* owner);

  TGSpeedButton* Button() const { return button_; }
  int ButtonSpacing() const { return buttonSpacing_; }
  void SetButtonSpacing(int spacing);
  int GlyphIndex() const { return glyphIndex_; }
  void SetGlyphIndex(int index);
  std::string ButtonHint() const { return button_ ? button_->Hint() : std::string(); }
  void SetButtonHint(const std::string& hint);
  // Replaces the lookup request when assigned.
  TNotifyEvent OnDialog;

  void SetParent(TWinControl* parent) override;

 protected:
  void PlaceOwnedControls() override;
  void FollowState() override;

 private:
  void PlaceButton();
  void ButtonClick(TObject* sender);
  TComponentRef<TGSpeedButton> button_{this};
  int buttonSpacing_ = 2;
  int glyphIndex_ = 8;
};

// The caption of the label of a labelled edit; '' for any other component.
std::string GetEditLabelCaption(TComponent* component);

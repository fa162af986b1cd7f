#pragma once
// The standard controls: labels, edits, memos, buttons, check boxes, radio buttons,
// combo boxes, list boxes and group boxes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

// A string list that tells its control where lines were inserted (+1) or deleted (-1),
// or that it was cleared (index -1, delta 0), so that selections can follow.
class TItemStrings : public TStringList {
  QX_CLASS(TItemStrings, TStringList)
  using Shift = std::function<void(int index, int delta)>;
  explicit TItemStrings(Shift shift) : shift_(std::move(shift)) {}
  int Add(const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override;

 private:
  Shift shift_;
};

// The selected index of a list after a TItemStrings shift.
int ShiftedIndex(int selected, int index, int delta);

QX_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);

class TCustomLabel : public TGraphicControl {
  QX_CLASS(TCustomLabel, TGraphicControl)
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value) { layout_ = value; }
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value) { showAccelChar_ = value; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }

 protected:
  void WndProc(TMessage& message) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  TComponentRef<TWinControl> focusControl_{this};
  TTextLayout layout_ = tlTop;
  bool showAccelChar_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
};

class TLabel : public TCustomLabel {
  QX_CLASS(TLabel, TCustomLabel)
  using TCustomLabel::TCustomLabel;
};

QX_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);

class TCustomEdit : public TWinControl {
  QX_CLASS(TCustomEdit, TWinControl)
  explicit TCustomEdit(TComponent* owner);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value; }
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char value) { passwordChar_ = value; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  const std::string& ImeName() const { return imeName_; }
  void SetImeName(const std::string& name) { imeName_ = name; }
  void Clear() { SetText(""); }

  TNotifyEvent OnChange;

 protected:
  void WndProc(TMessage& message) override;
  virtual void Change() { OnChange(this); }
  // Typing: printable characters are appended (within MaxLength, in CharCase),
  // backspace removes the last character; nothing when ReadOnly.
  void DefaultKeyPress(char key) override;
  virtual void Type(char key);

 private:
  bool readOnly_ = false;
  int maxLength_ = 0;
  char passwordChar_ = '\0';
  TEditCharCase charCase_ = ecNormal;
  bool autoSelect_ = true;
  bool autoSize_ = true;
  bool hideSelection_ = true;
  bool modified_ = false;
  std::string imeName_;
};

class TEdit : public TCustomEdit {
  QX_CLASS(TEdit, TCustomEdit)
  using TCustomEdit::TCustomEdit;
};

QX_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);

class TCustomMemo : public TCustomEdit {
  QX_CLASS(TCustomMemo, TCustomEdit)
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  // The text is the lines joined by CR LF.
  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* lines) { lines_->Assign(lines); }
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value) { scrollBars_ = value; }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  bool WantsKey(Word key) const override;
  // The caret: X the byte offset in line Y (both from 0). It goes to the end of the
  // text whenever the lines change other than by typing; setting it keeps it within the
  // text (on a character boundary). Typing inserts at the caret.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint pos);

 protected:
  void Type(char key) override;

 private:
  void LinesChanged(TObject* sender);
  void TypeAtCaret(char key);
  std::unique_ptr<TStringList> lines_;
  TPoint caret_;
  bool typing_ = false;
  TAlignment alignment_ = taLeftJustify;
  TScrollStyle scrollBars_ = ssNone;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool wordWrap_ = true;
};

class TMemo : public TCustomMemo {
  QX_CLASS(TMemo, TCustomMemo)
  using TCustomMemo::TCustomMemo;
};

class TButtonControl : public TWinControl {
  QX_CLASS(TButtonControl, TWinControl)
  explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
  QX_CLASS(TButton, TButtonControl)
  explicit TButton(TComponent* owner);

  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  // Gives the form the button's ModalResult, then OnClick.
  void Click() override;

 protected:
  void WndProc(TMessage& message) override;
  void DefaultKeyUp(Word key) override;

 private:
  bool ActsAsDefault() const;
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

QX_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);
using TLeftRight = TAlignment;  // taLeftJustify or taRightJustify

class TCustomCheckBox : public TButtonControl {
  QX_CLASS(TCustomCheckBox, TButtonControl)
  explicit TCustomCheckBox(TComponent* owner);

  TCheckBoxState State() const { return state_; }
  // A change fires OnClick.
  void SetState(TCheckBoxState state);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value) { alignment_ = value; }
  // Unchecked, then grayed (when allowed) or checked; checked to unchecked; grayed to checked.
  virtual void Toggle();

 protected:
  void MouseClicked() override { Toggle(); }
  void DefaultKeyUp(Word key) override;
  void WndProc(TMessage& message) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TLeftRight alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  QX_CLASS(TCheckBox, TCustomCheckBox)
  using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
  QX_CLASS(TRadioButton, TButtonControl)
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  // Checking unchecks the radio buttons of the same parent and fires OnClick.
  void SetChecked(bool value);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value) { alignment_ = value; }

 protected:
  void MouseClicked() override { SetChecked(true); }
  void DefaultKeyUp(Word key) override;
  void WndProc(TMessage& message) override;

 private:
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
};

// The rule of radio buttons, for every class of them: `checked` takes `value`, only a
// checked button is a tab stop, and checking unchecks the buttons of class Button on
// the same parent. True when the button became checked (its OnClick is then due).
template <class Button>
bool SetRadioChecked(Button* button, bool& checked, bool value) {
  if (value == checked) return false;
  checked = value;
  button->SetTabStop(value);
  if (!value) return false;
  if (TWinControl* parent = button->Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<Button*>(parent->Controls(i)); sibling != nullptr && sibling != button)
        sibling->SetChecked(false);
  return true;
}

QX_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable);

class TCustomComboBox : public TWinControl {
  QX_CLASS(TCustomComboBox, TWinControl)
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items) { items_->Assign(items); }
  // -1 for no selection (an edit then shows nothing); an index outside the items selects
  // nothing.
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { style_ = style; }
  // Without an edit (drop-down list and owner-drawn styles) the text is the selected
  // item and setting it selects the item of that text.
  bool HasEdit() const { return style_ == csDropDown || style_ == csSimple; }
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool value) { items_->SetSorted(value); }
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value; }
  // The length in bytes of the selected part of the edit's text.
  int SelLength() const { return selLength_; }
  void SetSelLength(int value) { selLength_ = value < 0 ? 0 : value; }
  const std::string& ImeName() const { return imeName_; }
  void SetImeName(const std::string& name) { imeName_ = name; }
  // A user's choice of an item: ItemIndex, then OnClick and OnChange.
  void SelectByUser(int index);

  void Loaded() override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;

 protected:
  virtual void Change() { OnChange(this); }
  void DefaultKeyPress(char key) override;

 private:
  std::unique_ptr<TItemStrings> items_;
  int itemIndex_ = -1;
  int loadedItemIndex_ = -1;
  int selLength_ = 0;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  int itemHeight_ = 13;
  int maxLength_ = 0;
  std::string imeName_;
};

class TComboBox : public TCustomComboBox {
  QX_CLASS(TComboBox, TCustomComboBox)
  using TCustomComboBox::TCustomComboBox;
};

QX_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable);

class TCustomListBox : public TWinControl {
  QX_CLASS(TCustomListBox, TWinControl)
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items) { items_->Assign(items); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value) { multiSelect_ = value; }
  // EListError outside the items.
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style) { style_ = style; }
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool value) { items_->SetSorted(value); }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  int Columns() const { return columns_; }
  void SetColumns(int value) { columns_ = value; }
  const std::string& ImeName() const { return imeName_; }
  void SetImeName(const std::string& name) { imeName_ = name; }

 private:
  void ItemsShifted(int index, int delta);
  std::unique_ptr<TItemStrings> items_;
  std::vector<bool> selected_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
  int columns_ = 0;
  std::string imeName_;
};

class TListBox : public TCustomListBox {
  QX_CLASS(TListBox, TCustomListBox)
  using TCustomListBox::TCustomListBox;
};

class TCustomGroupBox : public TCustomControl {
  QX_CLASS(TCustomGroupBox, TCustomControl)
  explicit TCustomGroupBox(TComponent* owner);
};

class TGroupBox : public TCustomGroupBox {
  QX_CLASS(TGroupBox, TCustomGroupBox)
  using TCustomGroupBox::TCustomGroupBox;
};

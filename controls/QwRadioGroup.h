#pragma once
// Unit QwRadioGroup: a radio group whose items are TQwGroupButton objects, created and
// freed by the group as its item count changes, and arranged in Columns columns.
#include <memory>
#include <vector>

#include "controls/QwRadioButton.h"

class TQwRadioGroup;

class TQwGroupButton : public TQwRadioButton {
  QX_CLASS(TQwGroupButton, TQwRadioButton)
  explicit TQwGroupButton(TQwRadioGroup* group);
  ~TQwGroupButton() override;

 protected:
  // Only when the group may change; a failure goes to the application's handler.
  void ButtonCommand(TButtonNotify code) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(char& key) override;

 private:
  TQwRadioGroup* group_;
  bool inClick_ = false;
};

class TQwRadioGroup : public TCustomGroupBox {
  QX_CLASS(TQwRadioGroup, TCustomGroupBox)
  explicit TQwRadioGroup(TComponent* owner);
  ~TQwRadioGroup() override;

  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items) { items_->Assign(items); }
  // -1..button count - 1; checking the button fires OnClick.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // 1..16.
  int Columns() const { return columns_; }
  void SetColumns(int value);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TQwGroupButton* Buttons(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
  // Asked before a click or a key may change the choice.
  virtual bool CanModify() const { return true; }

  void Loaded() override;
  // The buttons are the group's own: form text holds its items only.
  void GetChildren(const std::function<void(TComponent*)>&, TComponent*) override {}

 protected:
  void WndProc(TMessage& message) override;

 private:
  friend class TQwGroupButton;
  bool Reading() const { return HasState(csReading); }
  void ItemsChange(TObject* sender);
  void ButtonClick(TObject* sender);
  void UpdateButtons();
  void ArrangeButtons();
  void SetButtonCount(int count);

  std::vector<TQwGroupButton*> buttons_;
  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};

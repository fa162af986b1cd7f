/*
 * Keeps one radio button for each line of the item list and turns clicks on them into a selected
 * index. A change to the list runs ItemsChange and then UpdateButtons, which matches the number of
 * buttons, sets their captions, restores the check and lays them out. Buttons add themselves to
 * the group's vector when constructed and leave it when destroyed, so a position in the vector is
 * an item index. While the form is being read this work is put off until Loaded.
 */
#include "controls/QwRadioGroup.h"

#include <algorithm>

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Publish.h"

QX_PUBLISHED(TQwGroupButton) {}

TQwGroupButton::TQwGroupButton(TQwRadioGroup* group) : TQwRadioButton(group), group_(group) {
  group->buttons_.push_back(this);
  // Stays hidden until ArrangeButtons has given it real bounds.
  SetVisible(false);
  SetEnabled(group->Enabled());
  SetParentShowHint(false);
  OnClick = MakeMethod<&TQwRadioGroup::ButtonClick>(group);
  SetParent(group);
}

// SetButtonCount relies on this: its delete loop ends only because each destroyed button shortens
// the vector.
TQwGroupButton::~TQwGroupButton() { std::erase(group_->buttons_, this); }

void TQwGroupButton::ButtonCommand(TButtonNotify code) {
  // A command that arrives while this button is still handling one is dropped, for example when a
  // click handler triggers the button again.
  if (inClick_) return;
  inClick_ = true;
  try {
    if (group_->CanModify()) TQwRadioButton::ButtonCommand(code);
  } catch (const std::exception&) {
    // Handling the exception here lets control reach the reset below; otherwise inClick_ would
    // stay set and block later commands.
    Application->HandleException(this);
  }
  inClick_ = false;
}

void TQwGroupButton::KeyDown(Word& key, TShiftState shift) {
  TQwRadioButton::KeyDown(key, shift);
  group_->KeyDown(key, shift);
}

void TQwGroupButton::KeyPress(char& key) {
  TQwRadioButton::KeyPress(key);
  group_->KeyPress(key);
  // The key is cleared only after the button's and the group's handlers have seen it.
  if ((key == '\b' || key == ' ') && !group_->CanModify()) key = 0;
}

QX_PUBLISHED(TQwRadioGroup) {
  PublishStd(p, "Align Caption Color");
  p.Property("Columns", &TQwRadioGroup::Columns, &TQwRadioGroup::SetColumns).Default(1);
  PublishStd(p, "Enabled Font");
  p.Property("ItemIndex", &TQwRadioGroup::ItemIndex, &TQwRadioGroup::SetItemIndex).Default(-1);
  p.Property("Items", &TQwRadioGroup::Items, &TQwRadioGroup::SetItems);
  PublishStd(p, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishStd(p, "OnClick OnEnter OnExit");
}

TQwRadioGroup::TQwRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
  items_->OnChange = MakeMethod<&TQwRadioGroup::ItemsChange>(this);
}

TQwRadioGroup::~TQwRadioGroup() {
  // The buttons go while buttons_ is still alive, because their destructors erase themselves from
  // it.
  SetButtonCount(0);
  items_->OnChange = nullptr;
}

void TQwRadioGroup::SetButtonCount(int count) {
  while (ButtonCount() < count) new TQwGroupButton(this);
  while (ButtonCount() > count) delete buttons_.back();
}

void TQwRadioGroup::ItemsChange(TObject*) {
  if (Reading()) return;
  // An emptied list gives -1, which means no selection.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TQwRadioGroup::UpdateButtons() {
  SetButtonCount(items_->Count());
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<std::size_t>(i)]->SetCaption(items_->Strings(i));
  if (itemIndex_ >= 0) {
    // Checking a button raises its click; the flag makes ButtonClick ignore it, so restoring the
    // selection fires no OnClick.
    updating_ = true;
    buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(true);
    updating_ = false;
  }
  ArrangeButtons();
}

void TQwRadioGroup::ButtonClick(TObject* sender) {
  if (updating_) return;
  auto found = std::find(buttons_.begin(), buttons_.end(), sender);
  if (found == buttons_.end()) return;
  itemIndex_ = static_cast<int>(found - buttons_.begin());
  Click();
}

void TQwRadioGroup::SetItemIndex(int index) {
  if (Reading()) {
    // Stored unclamped, since the buttons may not exist yet; Loaded limits it to the item count.
    itemIndex_ = index;
    return;
  }
  index = std::clamp(index, -1, ButtonCount() - 1);
  if (index == itemIndex_) return;
  // Needed for a move to -1, where no other button gets checked and so none would clear this one.
  if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(false);
  // Stored before the check, so that an OnClick handler already reads the new index.
  itemIndex_ = index;
  if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(true);
}

void TQwRadioGroup::SetColumns(int value) {
  value = std::clamp(value, 1, 16);
  if (value == columns_) return;
  columns_ = value;
  ArrangeButtons();
}

void TQwRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || Reading()) return;
  int textHeight = TextHeight(*Font(), "");
  int count = ButtonCount();
  // Rounds up: 5 buttons in 2 columns give 3 per column, filled downwards first. The minimum of
  // one column keeps the divisions valid.
  int perColumn = (count + columns_ - 1) / columns_;
  int width = (Width() - 10) / columns_;
  int rowSpace = Height() - textHeight - 5;
  int height = rowSpace / perColumn;
  // Half of the pixels left over by the division go above the first row. With height 47, text
  // height 13 and 3 rows, 29 pixels give rows of 9 and a remainder of 2, so the top is 15.
  int topMargin = textHeight + 1 + (rowSpace % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    TQwGroupButton* button = buttons_[static_cast<std::size_t>(i)];
    button->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + topMargin, width, height);
    button->SetVisible(true);
  }
}

void TQwRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TQwRadioGroup::WndProc(TMessage& message) {
  // The base runs first, so the size, font and enabled state read below are the new ones.
  TCustomGroupBox::WndProc(message);
  switch (message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_ENABLEDCHANGED:
      for (TQwGroupButton* button : buttons_) button->SetEnabled(Enabled());
      break;
    default: break;
  }
}

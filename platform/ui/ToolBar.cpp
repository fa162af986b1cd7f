/*
 * Keeps the buttons of a tool bar in one row and decides what a click on a button does. The row is
 * not stored: Buttons() rebuilds it from the bar's child controls sorted by Left, and Index, Group
 * and Place work from that list, so moving a button can change both its position and its group.
 * Giving a button a parent leads to Place, a change of style or of the bar's button size to
 * FitButton.
 */
#include "platform/ui/ToolBar.h"

#include <algorithm>

#include "platform/ui/Publish.h"

namespace {

constexpr int kSeparatorWidth = 8;

bool IsSeparator(TToolButtonStyle style) { return style == tbsSeparator || style == tbsDivider; }

}  // namespace

QX_PUBLISHED(TToolButton) {
  PublishStd(p, "Caption Enabled ParentShowHint PopupMenu ShowHint Visible");
  p.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  p.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  p.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
  p.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  p.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Type("TImageIndex").Default(-1);
  p.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  p.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
  PublishStd(p, "OnClick OnMouseDown OnMouseMove OnMouseUp");
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

TToolButton::~TToolButton() = default;

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  if (style_ != tbsCheck) down_ = false;
  if (TToolBar* bar = ToolBar()) bar->FitButton(this);
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  dropdownMenu_ = menu;
  // Asks the menu to announce its destruction, which lets Notification clear the pointer before it
  // dangles.
  if (menu != nullptr) menu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == dropdownMenu_) dropdownMenu_ = nullptr;
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (bar == nullptr) return -1;
  // Kept in a local because begin and end must come from the same vector; each call of Buttons()
  // builds a new one.
  auto buttons = bar->Buttons();
  return static_cast<int>(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
}

// The grouped check buttons around this one in the row, itself included.
std::vector<TToolButton*> TToolButton::Group() {
  TToolBar* bar = ToolBar();
  if (bar == nullptr || !grouped_ || style_ != tbsCheck) return {this};
  auto row = bar->Buttons();
  auto member = [](const TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
  auto at = std::find(row.begin(), row.end(), this);
  // Starts from this button alone and widens both ways until a neighbour is no grouped check
  // button. In a row check, check, separator, check, all checks grouped, the first button's group
  // is the first two.
  auto first = at, last = at + 1;
  while (first != row.begin() && member(*(first - 1))) --first;
  while (last != row.end() && member(*last)) ++last;
  return {first, last};
}

void TToolButton::SetDown(bool value) {
  if (value == down_) return;
  // Only a check button can go down, but letting one up is open to any style.
  if (style_ != tbsCheck && value) return;
  std::vector<TToolButton*> group = Group();
  if (!value && group.size() > 1 && !allowAllUp_) return;  // one of the group stays down
  down_ = value;
  // Writes the field directly: SetDown(false) on a neighbour would be refused by the rule above.
  if (value)
    for (TToolButton* other : group)
      if (other != this) other->down_ = false;
}

bool TToolButton::CheckMenuDropdown() {
  if (dropdownMenu_ == nullptr || !EffectivelyEnabled()) return false;
  dropdownMenu_->SetPopupComponent(this);
  dropdownMenu_->Popup(Left(), Top() + Height());
  return true;
}

void TToolButton::Click() {
  // Toggles before the base click, so that a click handler already sees the new Down.
  if (style_ == tbsCheck) SetDown(!down_);
  TGraphicControl::Click();
  if (style_ != tbsDropDown) CheckMenuDropdown();
}

void TToolButton::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  // Asks for the bar after the base call, when Parent() is the new one.
  if (TToolBar* bar = ToolBar()) bar->Place(this);
}

QX_PUBLISHED(TToolBar) {
  PublishStd(p, "Align Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible");
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alTop);
  // The defaults here match the initial values of the fields; change both together, since form
  // text leaves out a property that equals its default.
  p.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  p.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  p.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
  p.Property("List", &TToolBar::List, &TToolBar::SetList).Default(false);
  p.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  p.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
  PublishStd(p, "TabOrder TabStop OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetColor(clBtnFace);
  SetAlign(alTop);
}

std::vector<TToolButton*> TToolBar::Buttons() const {
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<TToolButton*>(Controls(i))) buttons.push_back(button);
  // The sort is stable so that buttons with an equal Left keep their order among the bar's
  // controls.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const TToolButton* a, const TToolButton* b) { return a->Left() < b->Left(); });
  return buttons;
}

TToolButton* TToolBar::Buttons(int index) const {
  auto buttons = Buttons();
  if (index < 0 || index >= static_cast<int>(buttons.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return buttons[index];
}

void TToolBar::SetButtonWidth(int value) {
  buttonWidth_ = std::max(0, value);
  for (TToolButton* button : Buttons()) FitButton(button);
}

void TToolBar::SetButtonHeight(int value) {
  buttonHeight_ = std::max(0, value);
  for (TToolButton* button : Buttons()) FitButton(button);
}

void TToolBar::FitButton(TToolButton* button) const {
  int width = IsSeparator(button->Style()) ? kSeparatorWidth : buttonWidth_;
  // Sets the size only; Left stays because it carries the order of the row.
  button->SetBounds(button->Left(), button->Top(), width, buttonHeight_);
}

// Form text gives each button its place; one added later goes to the end of the row.
void TToolBar::Place(TToolButton* button) {
  if (button->HasState(csLoading) || HasState(csLoading)) return FitButton(button);
  int right = 0;
  // The button is already a child of the bar, so it must be skipped or its old position would
  // count. With a 23 wide button at 0 and a separator of 8 at 23, the next one lands at 31.
  for (TToolButton* other : Buttons())
    if (other != button) right = std::max(right, other->Left() + other->Width());
  int width = IsSeparator(button->Style()) ? kSeparatorWidth : buttonWidth_;
  button->SetBounds(right, 0, width, buttonHeight_);
}

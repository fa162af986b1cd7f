#pragma once
// Tool bars and their buttons. Buttons sit in a row in the order of their Left; a
// button placed on a bar outside form text goes to the end of the row. A button with a
// drop-down menu pops it up (Style tbsDropDown: through its arrow, CheckMenuDropdown;
// any other style: after its click).
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

QX_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);

class TToolBar;

class TToolButton : public TGraphicControl {
  QX_CLASS(TToolButton, TGraphicControl)
  explicit TToolButton(TComponent* owner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* menu);
  // Check buttons: Down toggles on a click. Grouped check buttons next to each other
  // in the row form a group of which one at most is down (none only with AllowAllUp).
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool value) { grouped_ = value; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool value) { wrap_ = value; }
  // The bar the button is on, or null.
  TToolBar* ToolBar() const;
  int Index() const;  // position in the bar's row, -1 off a bar

  // An enabled button with a drop-down menu pops it up under itself (the menu's
  // PopupComponent is the button); false otherwise.
  bool CheckMenuDropdown();
  void Click() override;
  void SetParent(TWinControl* parent) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TToolButton*> Group();
  TToolButtonStyle style_ = tbsButton;
  TPopupMenu* dropdownMenu_ = nullptr;
  bool down_ = false;
  bool grouped_ = false;
  bool allowAllUp_ = false;
  int imageIndex_ = -1;
  bool wrap_ = false;
};

class TToolBar : public TWinControl {
  QX_CLASS(TToolBar, TWinControl)
  explicit TToolBar(TComponent* owner);

  // The buttons in the row's order.
  int ButtonCount() const { return static_cast<int>(Buttons().size()); }
  TToolButton* Buttons(int index) const;  // EListError outside 0..ButtonCount-1
  std::vector<TToolButton*> Buttons() const;
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value) { flat_ = value; }
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool value) { showCaptions_ = value; }
  bool List() const { return list_; }
  void SetList(bool value) { list_ = value; }
  bool Wrapable() const { return wrapable_; }
  void SetWrapable(bool value) { wrapable_ = value; }

 private:
  friend class TToolButton;
  void Place(TToolButton* button);
  void FitButton(TToolButton* button) const;
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool flat_ = false;
  bool showCaptions_ = false;
  bool list_ = false;
  bool wrapable_ = true;
};

#pragma once
// Menus: a main or popup menu holds a tree of menu items. Items are components (owned
// by the form in form text) whose parent is an item or the menu's root item; an item
// deletes its sub-items.
#include <string>
#include <vector>

#include "platform/classes/Classes.h"

class TMenu;

class TMenuItem : public TComponent {
  QX_CLASS(TMenuItem, TComponent)
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the other radio items of its group among its siblings.
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool value) { radioItem_ = value; }
  int ShortCut() const { return shortCut_; }
  void SetShortCut(int value) { shortCut_ = value; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;  // EListError outside 0..Count-1
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);  // the item is removed and deleted
  void Clear();            // all sub-items deleted
  // The menu whose tree holds the item, or null.
  TMenu* GetParentMenu() const;
  // OnClick, for an enabled item.
  virtual void Click();

  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 private:
  friend class TMenu;
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::string hint_;
  int groupIndex_ = 0;
  bool radioItem_ = false;
  int shortCut_ = 0;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  QX_CLASS(TMenu, TComponent)
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  TMenuItem* Items() const { return items_; }  // the root item, not named, owned by the menu
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value) { ownerDraw_ = value; }
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

 private:
  TMenuItem* items_;
  bool ownerDraw_ = false;
};

class TMainMenu : public TMenu {
  QX_CLASS(TMainMenu, TMenu)
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  QX_CLASS(TPopupMenu, TMenu)
  using TMenu::TMenu;
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  // Pops up at (x, y): OnPopup (the items are then chosen by calling their Click).
  void Popup(int x, int y);
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component) { popupComponent_ = component; }
  TNotifyEvent OnPopup;

 private:
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
};

// A shortcut value: the key with 0x2000 for Shift, 0x4000 for Ctrl, 0x8000 for Alt.
inline constexpr int scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

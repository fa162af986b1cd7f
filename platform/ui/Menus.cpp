/*
 * Builds menus as trees of items, each menu holding one hidden root item whose children are its
 * top-level entries. Insert and Remove keep an item's parent pointer and its parent's list in
 * step, and other changes to the tree go through them. Deleting an item deletes its children too.
 * For component streaming the root stays out of sight: top-level items name the menu as their
 * parent, and a menu lists the root's children as its own.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

QX_PUBLISHED(TMenuItem) {
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Type("TCaption");
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Type("Byte").Default(0);
  p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Type("TShortCut").Default(0);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  p.Property("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

void TMenuItem::SetChecked(bool value) {
  checked_ = value;
  if (!value || !radioItem_ || parent_ == nullptr) return;
  // Checking a radio item unchecks the radio items of the same group under the same parent. Their
  // fields are written directly; unchecking an item leaves the others as they are.
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
}

TMenuItem::~TMenuItem() {
  Destroying();
  Clear();
  // Leaves the parent's list so that it keeps no pointer to a deleted item. When Delete is the
  // caller, the parent pointer is already null and this is skipped.
  if (parent_ != nullptr) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const {
  if (parent_ == nullptr) return -1;
  const auto& list = parent_->items_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) return;
  // Walks from this item up to the root, so that neither the item itself nor one above it can be
  // inserted, which would close the tree into a loop.
  for (const TMenuItem* p = this; p != nullptr; p = p->parent_)
    if (p == item) throw EInvalidCast("A menu item cannot hold itself or a parent item");
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  // Clamped after the removal, since that may have shortened this very list. Moving A to index 3
  // in A, B, C leaves two items, so the index becomes 2 and the order B, C, A.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  Remove(item);
  delete item;
}

// Ends because Delete takes the item out of the list before destroying it.
void TMenuItem::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

TMenu* TMenuItem::GetParentMenu() const {
  // The menu pointer is set on the root item by the menu's constructor, so the search has to climb
  // to the top.
  const TMenuItem* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return top->menu_;
}

void TMenuItem::Click() {
  if (enabled_) OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  // A parent with a menu pointer is the hidden root, so the menu is reported in its place;
  // SetParentComponent makes the reverse step.
  if (parent_ != nullptr && parent_->menu_ != nullptr) return parent_->menu_;
  return parent_;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* menu = dynamic_cast<TMenu*>(parent))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(parent))
    item->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Passes on just the items owned by root, so items that another component owns are left out.
  for (TMenuItem* item : items_)
    if (item->Owner() == root) proc(item);
}

QX_PUBLISHED(TMenu) {
  p.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
}

// The menu owns its root item, and this back pointer is what GetParentMenu and GetParentComponent
// rely on.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMenu::~TMenu() = default;  // the root item is owned, deleted with the menu

void TMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  items_->GetChildren(proc, root);
}

QX_PUBLISHED(TMainMenu) {}

QX_PUBLISHED(TPopupMenu) {
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  p.Property("OnPopup", &TPopupMenu::OnPopup);
}

void TPopupMenu::Popup(int, int) { OnPopup(this); }

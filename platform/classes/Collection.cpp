// Collections and their items.
#include "platform/classes/Collection.h"

#include <algorithm>

#include "platform/classes/Errors.h"
#include "platform/classes/TypInfo.h"

QX_PUBLISHED(TCollectionItem) {}
QX_PUBLISHED(TCollection) {}

// Joins the collection while the derived part of the item does not exist yet, so an Update called
// from here must not count on the item's derived class.
TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

// Leaving happens here, which is why deleting an item is enough to take it out of its collection.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection_ == collection) return;
  // RemoveItem and InsertItem set collection_ themselves. An item that moves goes to the end of
  // the new collection and gets a new ID there.
  if (collection_ != nullptr) collection_->RemoveItem(this);
  if (collection != nullptr) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (collection_ == nullptr) return -1;
  const auto& items = collection_->items_;
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  int current = Index();
  if (current < 0 || index == current) return;
  auto& items = collection_->items_;
  // Out-of-range positions go to the nearest end: among three items, 9 becomes 2 and -1 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  // Erased first, so index is the final position: moving c from 2 to 0 in a, b, c gives c, a, b.
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

std::string TCollectionItem::GetNamePath() const {
  if (collection_ == nullptr) return ClassName();
  return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool allItems) {
  if (collection_ != nullptr && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TClass itemClass, TPersistent* owner) : itemClass_(itemClass), owner_(owner) {}

TCollection::~TCollection() {
  // Never lowered again, so the departing items do not trigger Update during destruction. Each
  // deleted item removes itself from items_, which ends the loop.
  ++updateCount_;
  while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

// Nothing is pushed here: the new item receives the collection and inserts itself through its
// constructor.
TCollectionItem* TCollection::Add() { return itemClass_->CreateItem(this); }

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // The item is already at the end and moves from there, so outside an update block Update can be
  // called twice.
  item->SetIndex(index);
  return item;
}

// Items throws for a bad index before anything is deleted.
void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  // Holds back one Update per deleted item; EndUpdate then sends a single one.
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : items_)
    if (item->id_ == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // Only the outermost EndUpdate reports the change, and a surplus call does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (other == nullptr) return TPersistent::Assign(source);
  // Clear would otherwise delete the very items to be copied.
  if (other == this) return;
  WhileUpdating(*this, [&] {
    // The old items go first, so if an item's Assign throws, they are already lost. The copies get
    // fresh IDs from this collection.
    Clear();
    for (TCollectionItem* item : other->items_) Add()->Assign(item);
  });
}

std::string TCollection::GetNamePath() const {
  std::string ownerPath = owner_ ? owner_->GetNamePath() : std::string();
  std::string prop = PropName();
  if (ownerPath.empty() || prop.empty()) return ClassName();
  return ownerPath + "." + prop;
}

std::string TCollection::PropName() const {
  if (owner_ == nullptr) return {};
  // The collection does not store its property name; it looks for the owner's object property
  // whose value is this very collection.
  for (const TPropInfo* prop : owner_->ClassType()->Properties())
    if (prop->Kind == tkClass && GetObjectProp(owner_, *prop) == this) return prop->Name;
  return {};
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // Counts up and is not reset by Clear, so the ID of a deleted item does not find a later one.
  item->id_ = nextId_++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it != items_.end()) items_.erase(it);
  item->collection_ = nullptr;
  Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

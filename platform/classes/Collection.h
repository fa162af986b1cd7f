#pragma once
// TCollection: an owned list of items of one item class, written in form text as
// < item ... end >.
#include <string>
#include <vector>

#include "platform/classes/Persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
  QX_CLASS(TCollectionItem, TPersistent)
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;  // leaves its collection

  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* collection);
  int Index() const;  // -1 outside a collection
  void SetIndex(int index);
  int ID() const { return id_; }
  virtual std::string DisplayName() const { return ClassName(); }
  TPersistent* GetOwner() const override;
  std::string GetNamePath() const override;  // Owner.Property[index] as far as known

 protected:
  void Changed(bool allItems);  // tells the collection (Update)

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
  QX_CLASS(TCollection, TPersistent)
  // `itemClass` must be a TCollectionItem class constructible with a collection;
  // `owner` is the object that publishes the collection (for names and form text).
  explicit TCollection(TClass itemClass, TPersistent* owner = nullptr);
  ~TCollection() override;  // deletes the items

  TClass ItemClass() const { return itemClass_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TCollectionItem* Items(int index) const;  // EListError outside 0..Count-1
  TCollectionItem* Add();                   // a new item of ItemClass at the end
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  TCollectionItem* FindItemID(int id) const;
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  // Item by item through the items' Assign; the item classes must fit.
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() const override { return owner_; }
  std::string GetNamePath() const override;
  // The name of the property under which the owner publishes this collection.
  std::string PropName() const;

 protected:
  // After a change of `item` (null: of the whole collection), unless updating.
  virtual void Update(TCollectionItem* item);

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void Changed();
  TClass itemClass_;
  TPersistent* owner_;
  std::vector<TCollectionItem*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};

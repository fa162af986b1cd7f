#pragma once
// TComponent: owner and owned components (the owner deletes them), names, free
// notification, states, and the hooks through which form text builds and walks a tree
// (HasParent/GetParentComponent/SetParentComponent/GetChildren). Also the class registry.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/classes/Errors.h"
#include "platform/classes/Persistent.h"

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation { opInsert, opRemove };

class TComponentPart;

// Letters, digits and '_', not starting with a digit (ASCII only).
bool IsValidIdent(std::string_view ident);

class TComponent : public TPersistent {
  QX_CLASS(TComponent, TPersistent)
  explicit TComponent(TComponent* owner);
  // Notifies free-notification partners, deletes the owned components (last first) and
  // leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // EComponentError for a name that is no identifier or that another component of the
  // same owner has (ignoring case). Keeps the owner's published field of the name set.
  void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;  // EListError outside 0..ComponentCount-1
  int ComponentIndex() const;                // position in the owner's list; -1 without owner
  TComponent* FindComponent(std::string_view name) const;  // owned directly, ignoring case
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  // Asks to be told (Notification opRemove) when `component` is destroyed; mutual.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState ComponentState() const { return state_; }
  bool HasState(TComponentStateItem item) const { return state_.Contains(item); }
  void SetDesigning(bool designing, bool setChildren = true);
  void Destroying();  // marks this and the owned components csDestroying

  // After a form text was read into the tree; clears csLoading, then applies the
  // switches set while loading (TStreamedSwitch).
  virtual void Loaded();
  // Another component was inserted into or removed from the owner, or a free-notification
  // partner is going. A removal is passed on to the owned components, then clears this
  // component's links (TComponentRef) to the removed one; an insert is told to the
  // owner alone (so reading N components costs N steps, not N * N).
  virtual void Notification(TComponent* component, TOperation operation);

  // Form-text structure: a component with a parent (a control) is written inside its
  // parent; the reader calls SetParentComponent with the enclosing object for every
  // child it reads, before its properties. GetChildren lists the children to write
  // inside this component; the default lists, for the root, the owned components that
  // have no parent.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* parent);
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);

  TPersistent* GetOwner() const override { return owner_; }
  std::string GetNamePath() const override { return name_; }

 protected:
  virtual void ValidateRename(TComponent* component, std::string_view currentName, std::string_view newName);
  void SetState(TComponentStateItem item, bool on);

 private:
  friend class TFormReader;
  friend class TComponentPart;
  friend class TComponentRefBase;
  void SetReference(bool enable);
  bool RefersTo(const TComponent* target) const;
  // FreeNotification also between components of one owner: a link must hear of its
  // target's end even when the owner destroys its components without telling them.
  void LinkFreeNotification(TComponent* component);
  void Detach(TComponent* component);
  void IndexName(TComponent* component, bool add);
  TComponent* owner_ = nullptr;
  std::string name_;
  int tag_ = 0;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::unordered_map<std::string, TComponent*> byName_;  // owned components by upper-case name
  std::vector<TComponent*> freeNotifies_;
  std::vector<TComponentPart*> parts_;  // its links and switches
};

// The class registry: classes that form text may name. Names are compared ignoring case;
// registering another class under a registered name raises EFilerError.
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
TClass GetClass(std::string_view name);   // null when not registered
TClass FindClass(std::string_view name);  // EClassNotFound "Class X not found"
std::vector<TClass> RegisteredClasses();  // in the order of their names

// Finders of top-level components by name (forms, data modules) for references to
// another root ("Form2.Edit1"); the widget set registers one.
using TFindGlobalComponent = std::function<TComponent*(std::string_view name)>;
int RegisterFindGlobalComponent(TFindGlobalComponent finder);  // a handle for unregistering
void UnregisterFindGlobalComponent(int handle);
TComponent* FindGlobalComponent(std::string_view name);

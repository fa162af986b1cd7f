// Components: ownership, names, notifications; the class registry.
#include "platform/classes/Component.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

#include "platform/classes/ComponentRef.h"
#include "platform/text/Dbcs.h"

QX_PUBLISHED(TComponent) {
  p.Property("Name", &TComponent::Name, &TComponent::SetName).Type("TComponentName").Stored(false);
  p.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

namespace {

// Plain ASCII ranges, so the result does not depend on the locale.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// From the end: components mostly go last first, so freeing N of them costs N steps.
void EraseOne(std::vector<TComponent*>& list, TComponent* component) {
  auto it = std::find(list.rbegin(), list.rend(), component);
  // The base of a reverse iterator points one past its element, so it is advanced once to erase
  // the element found.
  if (it != list.rend()) list.erase(std::next(it).base());
}

// A published field of `owner` named `name` that cannot hold `component`.
void CheckField(TComponent* owner, std::string_view name, TComponent* component) {
  // Without an owner or a name no field can be meant, so there is nothing to check.
  if (owner == nullptr || name.empty()) return;
  const TFieldInfo* field = owner->ClassType()->FindField(name);
  if (field != nullptr && !field->Accepts(component))
    throw EComponentError("Field " + owner->ClassName() + "." + std::string(name) + " cannot hold a " +
                          component->ClassName());
}

}  // namespace

bool IsValidIdent(std::string_view ident) {
  // "Button1" passes; "1Button" and the empty string do not.
  if (ident.empty() || !IsIdentStart(ident[0])) return false;
  return std::all_of(ident.begin(), ident.end(), [](char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
  // The name is still empty, so inserting neither indexes the component nor sets a field of the
  // owner; SetName does both later.
  if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole owned tree before anyone is notified, so handlers can already see the state.
  Destroying();
  // The link is cut on both sides before the partner is told. Its handler may therefore change the
  // lists, and the loop still ends.
  while (!freeNotifies_.empty()) {
    TComponent* partner = freeNotifies_.back();
    freeNotifies_.pop_back();
    EraseOne(partner->freeNotifies_, this);
    partner->Notification(this, opRemove);
  }
  DestroyComponents();
  // Skipped when the owner is deleting this component, because DestroyComponents has already
  // detached it.
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
  // An exact comparison, so a change of case alone still goes through.
  if (name_ == name) return;
  if (!name.empty() && !IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
  if (owner_ != nullptr)
    owner_->ValidateRename(this, name_, name);
  else
    ValidateRename(nullptr, name_, name);
  // The last check; nothing has changed so far, so a refused name leaves the component as it was.
  CheckField(owner_, name, this);
  // The field and the index entry are both found by name_, so they must be cleared under the old
  // name before it is replaced and set again afterwards.
  SetReference(false);
  if (owner_ != nullptr) owner_->IndexName(this, false);
  name_ = name;
  if (owner_ != nullptr) owner_->IndexName(this, true);
  SetReference(true);
}

void TComponent::IndexName(TComponent* component, bool add) {
  if (component->name_.empty()) return;
  // Keys are upper-cased, which makes the lookup in FindComponent ignore case.
  std::string key = DbcsUpper(component->name_);
  if (add) {
    byName_.emplace(std::move(key), component);
  } else if (auto it = byName_.find(key); it != byName_.end() && it->second == component) {
    byName_.erase(it);
  }
}

void TComponent::ValidateRename(TComponent* component, std::string_view currentName, std::string_view newName) {
  // Going from "edit1" to "Edit1" is allowed, since the lookup would only find the component
  // itself. Empty names may repeat because FindComponent returns null for them.
  if (component != nullptr && !DbcsSameText(currentName, newName) && FindComponent(newName) != nullptr)
    throw EComponentError("A component named " + std::string(newName) + " already exists");
}

void TComponent::SetReference(bool enable) {
  // An owner under destruction is left alone: its derived part, where the fields live, may already
  // be gone.
  if (owner_ == nullptr || name_.empty() || owner_->HasState(csDestroying)) return;
  const TFieldInfo* field = owner_->ClassType()->FindField(name_);
  // Clearing needs no class check: a component being destroyed no longer has its class.
  if (field != nullptr && (!enable || field->Accepts(this))) field->Set(owner_, enable ? this : nullptr);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components are not in the index.
  if (name.empty()) return nullptr;
  auto it = byName_.find(DbcsUpper(name));
  return it == byName_.end() ? nullptr : it->second;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_ == this) return;
  // Both checks come before the component leaves its old owner, so a refusal keeps it where it
  // was.
  ValidateRename(component, "", component->name_);
  CheckField(this, component->name_, component);
  if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  IndexName(component, true);
  // Needs owner_ to be set, since the field belongs to the owner.
  component->SetReference(true);
  // A component that joins an owner in design state takes on that state.
  if (HasState(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component == nullptr || component->owner_ != this) return;
  // Sent while the component is still listed and named. SetReference must also run before Detach,
  // which clears owner_.
  Notification(component, opRemove);
  component->SetReference(false);
  Detach(component);
}

void TComponent::Detach(TComponent* component) {
  IndexName(component, false);
  EraseOne(components_, component);
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* component = components_.back();
    // Detached first, so its destructor finds no owner and does not call RemoveComponent. The list
    // is read afresh each round, as a destructor may change it.
    Detach(component);
    delete component;
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  // Components of one owner hear of each other through the owner.
  if (owner_ == nullptr || component->owner_ != owner_) LinkFreeNotification(component);
  state_.Include(csFreeNotification);
}

void TComponent::LinkFreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  // Links are added and removed in pairs, so looking at one list is enough. Whichever component
  // dies first tells the other.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
  }
  state_.Include(csFreeNotification);
  component->state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  // The component must not be null. If there is no link nothing happens, and csFreeNotification
  // stays set on both.
  EraseOne(freeNotifies_, component);
  EraseOne(component->freeNotifies_, this);
}

void TComponent::SetDesigning(bool designing, bool setChildren) {
  SetState(csDesigning, designing);
  if (setChildren)
    for (TComponent* c : components_) c->SetDesigning(designing);
}

void TComponent::Destroying() {
  // Stops the walk at a component already marked, so its owned components are not visited twice.
  if (HasState(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::SetState(TComponentStateItem item, bool on) {
  if (on)
    state_.Include(item);
  else
    state_.Exclude(item);
}

void TComponent::Loaded() {
  state_.Exclude(csLoading);
  // The size is read again each round, so parts added by a Loaded call are reached too.
  for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i]->Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // An insert is the owner's news alone: telling every component for every insert
  // would make reading a form of N components cost N * N.
  if (operation != opRemove) return;
  // Drops any direct link first, so the removed component is not kept in freeNotifies_.
  if (component != nullptr) RemoveFreeNotification(component);
  // Each owned component passes the news on to its own, so a removal reaches the whole tree below.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->Notification(component, operation);
  for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i]->Removed(component);
}

bool TComponent::RefersTo(const TComponent* target) const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [target](const TComponentPart* part) { return part->LinkTarget() == target; });
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Only the root reports what it owns, and only components without a parent; asked with another
  // root it reports nothing.
  if (root != this) return;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->HasParent()) proc(components_[i]);
}

// The class registry.

namespace {

std::map<std::string, TClass>& ClassRegistry() {
  // Created on first use, so classes can register from static initializers in whatever order those
  // run.
  static std::map<std::string, TClass> classes;
  return classes;
}

std::vector<std::pair<int, TFindGlobalComponent>>& GlobalFinders() {
  static std::vector<std::pair<int, TFindGlobalComponent>> finders;
  return finders;
}

}  // namespace

void RegisterClass(TClass cls) {
  // Registering the same class twice has no effect; a different class whose name differs at most
  // in case is refused and the first one stays.
  auto [it, added] = ClassRegistry().emplace(DbcsUpper(cls->Name()), cls);
  if (!added && it->second != cls) throw EFilerError("A class named " + cls->Name() + " already exists");
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass cls : classes) RegisterClass(cls);
}

void UnRegisterClass(TClass cls) {
  auto it = ClassRegistry().find(DbcsUpper(cls->Name()));
  // Removes the entry only if it still belongs to this class, not to another of the same name.
  if (it != ClassRegistry().end() && it->second == cls) ClassRegistry().erase(it);
}

TClass GetClass(std::string_view name) {
  auto it = ClassRegistry().find(DbcsUpper(name));
  return it == ClassRegistry().end() ? nullptr : it->second;
}

TClass FindClass(std::string_view name) {
  // GetClass answers an unknown name with null; here it becomes an exception, so callers need no
  // check.
  TClass cls = GetClass(name);
  if (cls == nullptr) throw EClassNotFound("Class " + std::string(name) + " not found");
  return cls;
}

std::vector<TClass> RegisteredClasses() {
  std::vector<TClass> classes;
  // The order follows the upper-cased names, not the order of registration.
  for (const auto& [name, cls] : ClassRegistry()) classes.push_back(cls);
  return classes;
}

int RegisterFindGlobalComponent(TFindGlobalComponent finder) {
  static int next = 0;
  // Handles start at 1 and are not reused, so an old handle cannot remove a later finder.
  GlobalFinders().emplace_back(++next, std::move(finder));
  return next;
}

void UnregisterFindGlobalComponent(int handle) {
  auto& finders = GlobalFinders();
  // An unknown handle removes nothing.
  std::erase_if(finders, [handle](const auto& entry) { return entry.first == handle; });
}

TComponent* FindGlobalComponent(std::string_view name) {
  // Finders are asked in order of registration and the first hit wins. A finder must not register
  // or unregister finders while it is being asked, because that would invalidate this loop.
  for (const auto& [handle, finder] : GlobalFinders())
    if (TComponent* c = finder(name)) return c;
  return nullptr;
}

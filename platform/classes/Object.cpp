// The root object and the class tables.
#include "platform/classes/Object.h"

#include "platform/classes/Component.h"
#include "platform/classes/Errors.h"
#include "platform/text/Dbcs.h"

// Builds the run-time class tables and answers lookups in them. A class's table starts as a copy
// of its parent's properties, collects its own entries while the class publishes, and merges them
// in Finish, so a property lookup needs no walk up the chain. Methods and fields stay with the
// class that added them and are searched from the most derived class upwards. Enumeration
// identifiers are split at commas, trimmed and kept in order, since their position is their value.
TEnumType MakeEnumType(const char* name, const char* commaSeparatedIdents) {
  TEnumType type{name, {}};
  std::string_view rest(commaSeparatedIdents);
  while (!rest.empty()) {
    std::size_t comma = DbcsFind(rest, ",");
    std::string ident = Trim(rest.substr(0, comma));
    if (!ident.empty()) type.Idents.push_back(std::move(ident));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return type;
}

const TEnumType& BooleanType() {
  static const TEnumType type{"Boolean", {"False", "True"}};
  return type;
}

void RaiseOrdinalRange(const TPropInfo& info, std::int64_t value) {
  throw EPropertyConvertError("Value " + std::to_string(value) + " is out of range for " + info.TypeName());
}

void RaiseObjectClass(const TPropInfo& info, TObject* value) {
  throw EInvalidCast("Property " + info.Name + " of type " + info.TypeName() + " cannot hold a " +
                     value->ClassName());
}

// ClassFn is called here rather than at registration, so a class may publish a property of its own
// type without re-entering its unfinished StaticClass.
const std::string& TPropInfo::TypeName() const { return ClassFn ? ClassFn()->Name() : TypeNameText; }

bool TPropInfo::Writable() const { return SetOrd || SetFloat || SetStr || SetObject || SetMethod; }

TClassInfo::TClassInfo(const char* name, TClass parent) : name_(name), parent_(parent) {
  if (parent_ == nullptr) return;
  // These copies are taken once, so the parent must have finished its own tables by now.
  props_ = parent_->props_;
  index_ = parent_->index_;
}

bool TClassInfo::InheritsFrom(TClass other) const {
  for (TClass c = this; c != nullptr; c = c->parent_)
    if (c == other) return true;
  return false;
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
  for (TClass c = this; c != nullptr; c = c->parent_)
    if (DbcsSameText(c->name_, className)) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  auto it = index_.find(DbcsUpper(name));
  return it == index_.end() ? nullptr : it->second;
}

const TMethodCode* TClassInfo::MethodAddress(std::string_view name) const {
  for (TClass c = this; c != nullptr; c = c->parent_)
    for (const MethodEntry& m : c->methods_)
      if (DbcsSameText(m.Name, name)) return m.Code;
  return nullptr;
}

// Compares record addresses, which works because MethodCodeOf gives one static record per
// function.
const std::string* TClassInfo::MethodName(const TMethodCode* code) const {
  if (code == nullptr) return nullptr;
  for (TClass c = this; c != nullptr; c = c->parent_)
    for (const MethodEntry& m : c->methods_)
      if (m.Code == code) return &m.Name;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
  for (TClass c = this; c != nullptr; c = c->parent_)
    for (const TFieldInfo& f : c->fields_)
      if (DbcsSameText(f.Name, name)) return &f;
  return nullptr;
}

TComponent* TClassInfo::CreateComponent(TComponent* owner) const {
  if (newComponent_ == nullptr) throw EComponentError("Cannot create an instance of " + name_);
  return newComponent_(owner);
}

TCollectionItem* TClassInfo::CreateItem(TCollection* collection) const {
  if (newItem_ == nullptr) throw EComponentError("Cannot create a collection item of class " + name_);
  return newItem_(collection);
}

// Setters keep the address of the entry, so own_ holds pointers: growth moves the pointers, not
// the TPropInfo. The entry can be found only after Finish.
TPropInfo& TClassInfo::AddProperty(std::string name) {
  auto info = std::make_unique<TPropInfo>();
  info->Name = std::move(name);
  info->Declarer = this;
  own_.push_back(std::move(info));
  return *own_.back();
}

void TClassInfo::AddMethod(std::string name, const TMethodCode* code) {
  methods_.push_back(MethodEntry{std::move(name), code});
}

void TClassInfo::AddField(TFieldInfo field) { fields_.push_back(std::move(field)); }

// With Left and Caption from the parent, publishing Caption and Default gives Left, the new
// Caption, Default. The parent's table is separate and keeps its own Caption.
void TClassInfo::Finish() {
  for (const auto& info : own_) {
    std::string key = DbcsUpper(info->Name);
    auto it = index_.find(key);
    if (it != index_.end()) {
      // Finds the slot through the old pointer, so this has to run before the index entry is
      // replaced.
      for (const TPropInfo*& slot : props_)
        if (slot == it->second) slot = info.get();
      it->second = info.get();
    } else {
      props_.push_back(info.get());
      index_.emplace(std::move(key), info.get());
    }
  }
}

TObject::~TObject() = default;

TClass TObject::StaticClass() {
  // One static record per class lets classes be compared by address.
  static const TClassInfo info("TObject", nullptr);
  return &info;
}

std::string TObject::MethodName(const TMethodCode* code) const {
  const std::string* name = ClassType()->MethodName(code);
  return name ? *name : std::string();
}

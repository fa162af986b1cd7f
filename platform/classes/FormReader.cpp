// Reading parsed form text into a component tree.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/classes/Collection.h"
#include "platform/classes/FormPolicy.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/text/Dbcs.h"

using namespace formtext;

namespace {

// A read failure that already names the component, property and line.
class ContextError : public EReadError {
 public:
  using EReadError::EReadError;
};

std::string OnLine(int line) { return " on line " + std::to_string(line); }

// Carries no place in the text; ReadProperty catches it and adds path and line. Being noreturn, it
// can end a case that has no value to return.
[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// Gives at least one part, even for an empty path, so callers may use the first and last without a
// test. The parts are views into `path` and are valid only as long as its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (true) {
    std::size_t dot = DbcsFind(path, ".");
    parts.push_back(path.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    path.remove_prefix(dot + 1);
  }
}

bool IsNil(const TFormValue& value) { return value.Type == TValueType::vaIdent && DbcsSameText(value.Text, "nil"); }

std::int64_t OrdinalValue(const TPropInfo& prop, const TFormValue& value) {
  switch (prop.Kind) {
    case tkInteger: {
      int number = 0;
      // An identifier is tried as a named number of the property's type. An unknown one falls
      // through to the next test and fails there, as it is not a vaInt.
      if (value.Type == TValueType::vaIdent && IdentToInt(prop.TypeName(), value.Text, number)) return number;
      // The range covers signed and unsigned 32-bit numbers alike: -1 and 4294967295 pass,
      // 4294967296 does not.
      if (value.Type != TValueType::vaInt || value.Int < INT32_MIN || value.Int > UINT32_MAX) InvalidValue();
      return value.Int;
    }
    case tkInt64:
      if (value.Type != TValueType::vaInt) InvalidValue();
      return value.Int;
    case tkChar:
      // Exactly one byte is accepted, so a double-byte character is refused. The cast keeps high
      // bytes positive: byte 0xE4 gives 228, not -28.
      if (value.Type == TValueType::vaString && value.Text.size() == 1) return static_cast<unsigned char>(value.Text[0]);
      if (value.Type == TValueType::vaInt && value.Int >= 0 && value.Int <= 255) return value.Int;
      InvalidValue();
    case tkEnumeration: {
      // A value that is not an identifier becomes -1 and so shares the failure path of an unknown
      // name.
      int number = value.Type == TValueType::vaIdent ? GetEnumValue(*prop.EnumType, value.Text) : -1;
      if (number < 0) InvalidValue();
      return number;
    }
    case tkSet: {
      if (value.Type != TValueType::vaSet) InvalidValue();
      // Each member sets the bit of its ordinal, so members 0 and 3 give 1 + 8 = 9 and an empty
      // set gives 0. Ordinals from 32 up have no bit in this word and are refused.
      std::uint32_t bits = 0;
      for (const TFormValue& member : value.Items) {
        int number = GetEnumValue(*prop.EnumType, member.Text);
        if (number < 0 || number >= 32) InvalidValue();
        bits |= 1u << number;
      }
      return bits;
    }
    default:
      InvalidValue();
  }
}

// The filer that hands a line's value to the object's defined property of that name.
class ReadFiler : public TFiler {
 public:
  // Keeps a view and a reference, so name and value must outlive the filer; ReadDefined uses it
  // within a single call.
  ReadFiler(std::string_view name, const TFormValue& value) : name_(name), value_(value) {}
  bool Found() const { return found_; }
  void DefineProperty(std::string_view name, const std::function<void(const TFormValue&)>& read,
                      const std::function<TFormValue()>&, bool) override {
    if (Claim(name)) read(value_);
  }
  void DefineBinaryProperty(std::string_view name, const std::function<void(const std::string&)>& read,
                            const std::function<std::string()>&, bool) override {
    // The name is claimed before the type is tested, so a wrong value is reported as invalid and
    // not as a property that does not exist.
    if (!Claim(name)) return;
    if (value_.Type != TValueType::vaBinary) InvalidValue();
    read(value_.Text);
  }

 private:
  // The object offers its defined properties one after another, and the first whose name matches
  // takes the value. Later ones of the same name are turned away, so the value is read at most
  // once.
  bool Claim(std::string_view name) {
    if (found_ || !DbcsSameText(name, name_)) return false;
    found_ = true;
    return true;
  }
  std::string_view name_;
  const TFormValue& value_;
  bool found_ = false;
};

}  // namespace

// Passed down by const reference; ReadCollection builds an extended copy for each item, so one
// item's path and anchors do not leak into the next.
struct TFormReader::Scope {
  std::string Path;                  // for messages: Button1, Grid1.Columns[0]
  std::vector<const void*> Anchors;  // the collection items being read, outermost first
};

TFormReader::TFormReader(TComponent* root) : root_(root) {}

// Covers a reader dropped between Read and Finish: its components would otherwise stay marked as
// loading.
TFormReader::~TFormReader() {
  if (!finished_) EndReading();
}

void TFormReader::Read(std::string_view text) { Read(ParseFormText(text)); }

// The tree may be half read when this fails, so the states are cleared on every component begun so
// far before the exception goes on.
void TFormReader::Read(const TFormObject& object) {
  try {
    ReadRootObject(object);
  } catch (...) {
    EndReading();
    throw;
  }
}

// Second half of a load. The flag is set first, so a second call does nothing, even after a failed
// one. References are set before any Loaded runs, so each component finds its links in place
// there.
void TFormReader::Finish() {
  if (finished_) return;
  finished_ = true;
  try {
    FixupReferences();
    // The loop runs over a copy, so it stays valid whatever a Loaded leads to in `loaded_`.
    std::vector<TComponent*> loaded = loaded_;
    for (TComponent* component : loaded) component->Loaded();
  } catch (...) {
    EndReading();
    throw;
  }
}

// Only switches flags off, so running it again after an earlier failure does no harm.
void TFormReader::EndReading() {
  for (TComponent* component : loaded_) {
    component->SetState(csReading, false);
    component->SetState(csLoading, false);
  }
}

// The set keeps a component that occurs twice in the text from getting two Loaded calls; the
// vector keeps the order of first reading, root first and parents before their children.
void TFormReader::BeginReading(TComponent* component) {
  if (loadedSet_.insert(component).second) loaded_.push_back(component);
  component->SetState(csLoading, true);
  component->SetState(csReading, true);
}

void TFormReader::ReadRootObject(const TFormObject& object) {
  BeginReading(root_);
  // Policed text changes what lies within the root, never the root's own name or properties.
  if (policy_ == nullptr) {
    if (!object.Name.empty() && root_->Name() != object.Name) {
      try {
        root_->SetName(object.Name);
      } catch (const Exception& e) {
        throw ContextError("Error reading " + object.Name + ": " + e.Message() + OnLine(object.Line));
      }
    }
    // A root without a name appears in messages under its class name.
    Scope scope{root_->Name().empty() ? root_->ClassName() : root_->Name(), {}};
    ReadProperties(root_, object.Properties, scope);
  }
  for (const TFormObject& child : object.Children) ReadChild(child, root_, 1);
  // Ends the reading state only; the loading state goes on, since references and Loaded still wait
  // for Finish.
  root_->SetState(csReading, false);
}

// Handles an object in a fixed order: find or create, set the parent, read its properties, then
// its children. FindOrCreateChild stands outside the try because its errors already name component
// and line.
void TFormReader::ReadChild(const TFormObject& object, TComponent* parent, int depth) {
  TComponent* component = FindOrCreateChild(object);
  BeginReading(component);
  Scope scope{object.Name.empty() ? object.ClassName : object.Name, {}};
  try {
    // Done for existing components too, so one that the text puts under another parent moves
    // there.
    component->SetParentComponent(parent);
  } catch (const Exception& e) {
    throw ContextError("Error reading " + scope.Path + ": " + e.Message() + OnLine(object.Line));
  }
  ReadProperties(component, object.Properties, scope);
  for (const TFormObject& child : object.Children) ReadChild(child, component, depth + 1);
  component->SetState(csReading, false);
}

// Names are looked up among the root's components whatever the nesting, and new components are
// owned by the root, so later objects and references find them the same way.
TComponent* TFormReader::FindOrCreateChild(const TFormObject& object) {
  if (TComponent* found = root_->FindComponent(object.Name)) {
    // The component may be of a class derived from the one in the text; only an unrelated or more
    // general class is an error.
    if (!found->ClassType()->InheritsFrom(object.ClassName))
      throw ContextError("Error reading " + object.Name + ": the component is a " + found->ClassName() + ", not a " +
                         object.ClassName + OnLine(object.Line));
    return found;
  }
  TClass cls = GetClass(object.ClassName);
  if (cls == nullptr) throw EClassNotFound("Class " + object.ClassName + " not found" + OnLine(object.Line));
  try {
    TComponent* component = cls->CreateComponent(root_);
    component->SetName(object.Name);
    return component;
  } catch (const Exception& e) {
    throw ContextError("Error creating " + (object.Name.empty() ? object.ClassName : object.Name) + ": " +
                       e.Message() + OnLine(object.Line));
  }
}

void TFormReader::ReadProperties(TObject* instance, const std::vector<TFormProperty>& properties,
                                 const Scope& scope) {
  for (const TFormProperty& property : properties) ReadProperty(instance, property, scope);
}

// Turns a failure into a message with path and line exactly once. Errors from inside a collection
// item arrive as ContextError and pass unchanged, keeping the more exact path, and EAbort passes
// so that callers still see it as an abort.
void TFormReader::ReadProperty(TObject* instance, const TFormProperty& property, const Scope& scope) {
  try {
    std::vector<std::string_view> path = SplitPath(property.Name);
    TObject* target = instance;
    // Follows every part but the last through existing objects: for "Font.Color" the target
    // becomes the object held in Font, and Color is then set on it.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      const TPropInfo* prop = GetPropInfo(target, path[i]);
      if (prop == nullptr) throw EReadError("Property " + std::string(path[i]) + " does not exist");
      if (prop->Kind != tkClass) throw EReadError("Property " + std::string(path[i]) + " is not an object");
      target = GetObjectProp(target, *prop);
      if (target == nullptr) throw EReadError("Property " + std::string(path[i]) + " is nil");
    }
    // Published properties come first; a name not found among them is offered to the object's
    // defined properties.
    if (const TPropInfo* prop = GetPropInfo(target, path.back()))
      ReadValue(target, *prop, property, scope);
    else
      ReadDefined(target, path.back(), property.Value, scope);
  } catch (const ContextError&) {
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    throw ContextError("Error reading " + scope.Path + "." + property.Name + ": " + e.Message() +
                       OnLine(property.Line));
  }
}

void TFormReader::ReadValue(TObject* instance, const TPropInfo& prop, const TFormProperty& property,
                            const Scope& scope) {
  const TFormValue& value = property.Value;
  // Comes before the test for read-only, because a collection is filled in place and its property
  // need not be writable. ReadObjectValue makes that test itself for references.
  if (prop.Kind == tkClass) return ReadObjectValue(instance, prop, property, scope);
  if (!prop.Writable()) throw EReadError("Property " + prop.Name + " is read-only");
  switch (prop.Kind) {
    case tkString:
      if (value.Type != TValueType::vaString) InvalidValue();
      return prop.SetStr(instance, value.Text);
    case tkFloat:
      if (value.Type == TValueType::vaFloat) return prop.SetFloat(instance, value.Float);
      // A whole number is written without a decimal point and parsed as vaInt, so a float property
      // has to accept it too.
      if (value.Type == TValueType::vaInt) return prop.SetFloat(instance, static_cast<double>(value.Int));
      InvalidValue();
    case tkMethod: {
      if (value.Type != TValueType::vaIdent) InvalidValue();
      if (IsNil(value)) return prop.SetMethod(instance, TMethod{});
      // Repeats the check for events the tree check has seen and is the only one for events inside
      // collection items. Clearing with nil, handled above, needs no permission.
      if (policy_ != nullptr) CheckEventBinding(root_, prop, value.Text, *policy_);
      const TMethodCode* code = root_->MethodAddress(value.Text);
      if (code == nullptr) throw EReadError("Method " + value.Text + " not found in " + root_->ClassName());
      // The method is always bound to the root, whichever object the event belongs to.
      return prop.SetMethod(instance, TMethod{code, root_});
    }
    default:
      return prop.SetOrd(instance, OrdinalValue(prop, value));
  }
}

// An identifier is a reference to a component and is only noted here, as its target may come later
// in the text. Any other accepted value is a collection, read into the object the property already
// holds.
void TFormReader::ReadObjectValue(TObject* instance, const TPropInfo& prop, const TFormProperty& property,
                                  const Scope& scope) {
  const TFormValue& value = property.Value;
  if (value.Type == TValueType::vaIdent) {
    TClass cls = prop.PropClass();
    if (cls == nullptr || !cls->InheritsFrom(TComponent::StaticClass())) InvalidValue();
    if (!prop.Writable()) throw EReadError("Property " + prop.Name + " is read-only");
    if (IsNil(value)) return prop.SetObject(instance, nullptr);
    // The message start is built now, because the scope is gone by the time Finish sets the
    // reference.
    fixups_.push_back(Fixup{instance, &prop, value.Text,
                            "Error reading " + scope.Path + "." + property.Name + ": ", property.Line,
                            scope.Anchors});
    return;
  }
  if (value.Type != TValueType::vaCollection) InvalidValue();
  auto* collection = dynamic_cast<TCollection*>(GetObjectProp(instance, prop));
  if (collection == nullptr) InvalidValue();
  ReadCollection(*collection, value, scope, property.Name);
}

// The text replaces the old items instead of merging with them, so an empty collection in the text
// leaves none.
void TFormReader::ReadCollection(TCollection& collection, const TFormValue& value, const Scope& scope,
                                 const std::string& propName) {
  // Must come before Clear. When a text gives the same collection twice, references noted for the
  // first set of items would otherwise be set later on items that are gone.
  DropFixupsIn(collection);
  WhileUpdating(collection, [&] {
    collection.Clear();
    for (std::size_t i = 0; i < value.Collection.size(); ++i) {
      TCollectionItem* item = collection.Add();
      Scope inner{scope.Path + "." + propName + "[" + std::to_string(i) + "]", scope.Anchors};
      // The item joins those around it, so a reference noted in a nested collection knows each
      // item it depends on.
      inner.Anchors.push_back(item);
      ReadProperties(item, value.Collection[i].Properties, inner);
    }
  });
}

// Any anchor counts, not just the innermost: removing an outer item also drops references noted in
// collections nested within it.
void TFormReader::DropFixupsIn(const TCollection& collection) {
  for (int i = 0; i < collection.Count(); ++i) {
    const void* item = collection.Items(i);
    std::erase_if(fixups_, [item](const Fixup& f) {
      return std::find(f.Anchors.begin(), f.Anchors.end(), item) != f.Anchors.end();
    });
  }
}

// The object is asked to define its properties against a filer that answers to this one name. An
// object that is not a TPersistent has none, so the name is reported as missing.
void TFormReader::ReadDefined(TObject* instance, std::string_view name, const TFormValue& value, const Scope&) {
  auto* persistent = dynamic_cast<TPersistent*>(instance);
  ReadFiler filer(name, value);
  if (persistent != nullptr) persistent->DefineProperties(filer);
  if (!filer.Found()) throw EReadError("Property " + std::string(name) + " does not exist");
}

// The first part is sought among the root's components, then as the root's own name, and across
// other roots only when no policy is set. Each further part is looked up in the component found
// before it, and a miss gives null.
TComponent* TFormReader::ResolveReference(std::string_view reference) const {
  std::vector<std::string_view> path = SplitPath(reference);
  TComponent* component = root_->FindComponent(path[0]);
  if (component == nullptr && DbcsSameText(path[0], root_->Name())) component = root_;
  if (component == nullptr && policy_ == nullptr) component = FindGlobalComponent(path[0]);
  for (std::size_t i = 1; component != nullptr && i < path.size(); ++i) component = component->FindComponent(path[i]);
  return component;
}

// A missing target does not stop the loop: of three references with the second missing, the first
// and third are still set, and then the first missing one is reported. An error while setting a
// reference ends it at once.
void TFormReader::FixupReferences() {
  const Fixup* missing = nullptr;
  for (const Fixup& fixup : fixups_) {
    TComponent* component = ResolveReference(fixup.Reference);
    if (component == nullptr) {
      if (missing == nullptr) missing = &fixup;
      continue;
    }
    try {
      fixup.Prop->SetObject(fixup.Instance, component);
    } catch (const Exception& e) {
      throw ContextError(fixup.Context + e.Message() + OnLine(fixup.Line));
    }
  }
  if (missing != nullptr)
    throw ContextError(missing->Context + "Component " + missing->Reference + " not found" + OnLine(missing->Line));
}

// Reads without a policy, so root properties are set and references may reach other roots. Finish
// is needed as well: until then no component reference is set and no Loaded has run.
void ReadComponentText(TComponent* root, std::string_view text) {
  TFormReader reader(root);
  reader.Read(text);
  reader.Finish();
}

// Policed reading of form text from outside the program, and the filter of stored text.
#include "platform/classes/FormPolicy.h"

#include <algorithm>
#include <set>

#include "platform/classes/TypInfo.h"
#include "platform/text/Dbcs.h"

using namespace formtext;

namespace {

std::string OnLine(int line) { return " on line " + std::to_string(line); }

// Being noreturn, this also works as a null guard: CheckTop goes on to use `existing` and
// CreatedClass to use `cls` straight after refusing the null case.
[[noreturn]] void Refuse(const std::string& reason, int line) { throw EReadError(reason + OnLine(line)); }

bool Listed(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return DbcsSameText(n, name); });
}

bool IsNil(const TFormValue& value) { return value.Type == TValueType::vaIdent && DbcsSameText(value.Text, "nil"); }

// Without a dot DbcsFind gives npos and the min turns that into the full length, so "Button1"
// comes back whole while "Frame1.Edit1" gives "Frame1".
std::string_view FirstPart(std::string_view path) { return path.substr(0, std::min(DbcsFind(path, "."), path.size())); }

// A walk over the tree of one text: every object's class known before its lines are
// looked at, the names the text creates collected first.
class Checker {
 public:
  Checker(TComponent* root, const TFormReadPolicy& policy) : root_(root), policy_(policy) {}

  // The root's class is compared when the text names one. The root's own property lines are not
  // looked at, because a reader with a policy skips them.
  void Run(const TFormObject& object) {
    if (!object.ClassName.empty() && !root_->ClassType()->InheritsFrom(object.ClassName))
      Refuse("The text is for a " + object.ClassName + ", not a " + root_->ClassName(), object.Line);
    // Names are gathered over the whole tree before any reference is checked, so a component may
    // refer to one that the text creates further down.
    for (const TFormObject& child : object.Children) CollectNames(child);
    for (const TFormObject& child : object.Children) CheckTop(child);
  }

 private:
  // A name the root already has stands for a change, not a creation, and is left out of the set.
  // Names go in upper case, so "New1" and "NEW1" count as the same component created twice.
  void CollectNames(const TFormObject& object) {
    if (!object.Name.empty() && root_->FindComponent(object.Name) == nullptr &&
        !created_.insert(DbcsUpper(object.Name)).second)
      Refuse("Component " + object.Name + " is created twice", object.Line);
    for (const TFormObject& child : object.Children) CollectNames(child);
  }

  // A top-level component must already exist and be listed in ChangeWithin. A listed name that the
  // root does not have is refused as well, since nothing is created directly under the root.
  void CheckTop(const TFormObject& object) {
    TComponent* existing = root_->FindComponent(object.Name);
    if (existing == nullptr || !Listed(policy_.ChangeWithin, object.Name))
      Refuse("Component " + (object.Name.empty() ? object.ClassName : object.Name) + " may not be " +
                 (existing ? "changed" : "created") + " here",
             object.Line);
    // The right to create is settled here by the top-level name and handed down unchanged to every
    // depth of its subtree.
    CheckObject(object, existing->ClassType(), existing, Listed(policy_.CreateWithin, object.Name));
  }

  // `top`: the top-level component whose subtree `object` lies in.
  void CheckObject(const TFormObject& object, TClass cls, TComponent* top, bool mayCreate) {
    CheckProperties(object.Properties, cls);
    for (const TFormObject& child : object.Children) {
      // FindComponent searches by name whatever the nesting, and the reader gives each component
      // the parent it has in the text. Without this check, writing Panel2 inside Panel1 would
      // change Panel2 and move it there.
      TComponent* existing = root_->FindComponent(child.Name);
      if (existing != nullptr && !LiesWithin(existing, top))
        Refuse("Component " + child.Name + " may not be changed here", child.Line);
      CheckObject(child, existing ? existing->ClassType() : CreatedClass(child, mayCreate), top, mayCreate);
    }
  }

  // The walk starts at the parent, so a component does not lie within itself: Panel1 nested in
  // Panel1 is refused.
  static bool LiesWithin(const TComponent* component, const TComponent* top) {
    for (const TComponent* c = component->GetParentComponent(); c != nullptr; c = c->GetParentComponent())
      if (c == top) return true;
    return false;
  }

  // The class is looked up before the policy is asked, so MayCreate is not called with a null
  // class.
  TClass CreatedClass(const TFormObject& object, bool mayCreate) {
    if (!mayCreate) Refuse("Component " + object.Name + " may not be created here", object.Line);
    if (object.Name.empty()) Refuse("A component without a name may not be created", object.Line);
    TClass cls = GetClass(object.ClassName);
    if (cls == nullptr) Refuse("Class " + object.ClassName + " not found", object.Line);
    if (!policy_.MayCreate || !policy_.MayCreate(cls))
      Refuse("Class " + object.ClassName + " may not be created", object.Line);
    return cls;
  }

  // Only identifiers can bind an event or name a component, so other values are passed over, and
  // nil is accepted because it merely clears. Collection values are not opened here; the reader
  // checks the events of their items.
  void CheckProperties(const std::vector<TFormProperty>& properties, TClass cls) {
    for (const TFormProperty& property : properties) {
      const TPropInfo* prop = Resolve(cls, property.Name);
      if (prop == nullptr || IsNil(property.Value) || property.Value.Type != TValueType::vaIdent) continue;
      // CheckEventBinding knows no line, so its reason is caught and raised again with the
      // property's line.
      try {
        if (prop->Kind == tkMethod) CheckEventBinding(root_, *prop, property.Value.Text, policy_);
      } catch (const EReadError& e) {
        Refuse(e.Message(), property.Line);
      }
      if (prop->Kind == tkClass) CheckReference(property.Value.Text, property.Line);
    }
  }

  // The published property a dotted path names; null when it is not one (a defined
  // property, or a failure the reader reports).
  static const TPropInfo* Resolve(TClass cls, std::string_view path) {
    while (cls != nullptr) {
      std::size_t dot = DbcsFind(path, ".");
      const TPropInfo* prop = cls->FindProperty(path.substr(0, dot));
      if (dot == std::string_view::npos || prop == nullptr) return prop;
      if (prop->Kind != tkClass) return nullptr;
      cls = prop->PropClass();
      path.remove_prefix(dot + 1);
    }
    return nullptr;
  }

  // Only the first part of a dotted reference is checked: it must be a component of the root, a
  // name the text creates, or the root itself. The remaining parts are followed when the reader
  // resolves the reference.
  void CheckReference(std::string_view reference, int line) {
    std::string_view first = FirstPart(reference);
    if (root_->FindComponent(first) == nullptr && !created_.count(DbcsUpper(first)) &&
        !DbcsSameText(first, root_->Name()))
      Refuse("Component " + std::string(reference) + " is not a component of this form", line);
  }

  TComponent* root_;
  const TFormReadPolicy& policy_;
  std::set<std::string> created_;
};

}  // namespace

void CheckFormText(const TFormObject& object, TComponent* root, const TFormReadPolicy& policy) {
  Checker(root, policy).Run(object);
}

// Called by the check of the tree and again by the reader when it sets an event. The policy is
// asked first, so a method it does not allow gets the same message whether or not the root has it.
void CheckEventBinding(const TComponent* root, const TPropInfo& event, std::string_view method,
                       const TFormReadPolicy& policy) {
  const std::string name(method);
  if (!policy.MayBind || !policy.MayBind(method)) throw EReadError("Method " + name + " may not be bound");
  const TMethodCode* code = root->MethodAddress(method);
  if (code == nullptr) throw EReadError("Method " + name + " not found in " + root->ClassName());
  // Signatures are compared by content, not by address, and an event without a recorded signature
  // takes no method.
  if (event.MethodSignature == nullptr || *code->Signature != *event.MethodSignature)
    throw EReadError("Method " + name + " does not fit the event " + event.Name);
}

void ReadPolicedFormText(TComponent* root, const TFormObject& object, const TFormReadPolicy& policy,
                         const TFormRehearsal& rehearse) {
  CheckFormText(object, root, policy);
  // Rehearsal and real load share these steps, each with a new reader of its own.
  auto read = [&](TComponent* target) {
    TFormReader reader(target);
    reader.SetPolicy(&policy);
    reader.Read(object);
    reader.Finish();
  };
  // Finds failures that the check does not look for, such as a string given to an integer
  // property, while `root` is still untouched. An empty `rehearse` skips this step.
  if (rehearse) rehearse(read);
  read(root);
}

std::vector<std::string> GetMyNeedProp(const std::vector<std::string>& lines, const std::vector<std::string>& keep) {
  std::vector<std::string> kept;
  int depth = 0;
  bool keeping = false;
  for (const std::string& line : lines) {
    const std::string word = Trim(line.substr(0, line.find(' ', line.find_first_not_of(' '))));
    // A collection item also ends with its own end, the last one with "end>", so it has to count
    // as a level or the depth would go wrong.
    const bool opens = DbcsSameText(word, "object") || DbcsSameText(word, "inherited") ||
                       DbcsSameText(word, "inline") || DbcsSameText(word, "item");
    const bool closes = DbcsSameText(Trim(line), "end") || DbcsSameText(Trim(line), "end>");
    // At depth 1 an opening line starts a block directly under the root. "  object Panel1:
    // TTestPanel" leaves "Panel1: TTestPanel" after the first word, and the part before the colon
    // is looked up in `keep`.
    if (opens && depth == 1) {
      std::string rest = Trim(line.substr(line.find(word) + word.size()));
      keeping = Listed(keep, Trim(rest.substr(0, rest.find(':'))));
    }
    // Decided before the depth moves. The root's header is seen at depth 0 and its end at depth 1,
    // while the end of a kept block is seen at depth 2 with `keeping` still set.
    if (depth == 0 || (depth == 1 && closes && !opens) || keeping) kept.push_back(line);
    if (opens) ++depth;
    if (closes) --depth;
    // Must follow the decrement: the end of Panel1 brings the depth from 2 to 1 and stops the
    // keeping, whereas the end of a Button1 inside it only goes from 3 to 2.
    if (depth == 1 && closes) keeping = false;
  }
  return kept;
}

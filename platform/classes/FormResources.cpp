// The built-in form texts and the reading of a form's resource chain.
#include "platform/classes/FormResources.h"

#include <map>
#include <vector>

#include "platform/classes/FormText.h"
#include "platform/text/Dbcs.h"

namespace {

// The map is built on the first call, so a registration that runs while another source file's
// statics are still being initialized already finds it.
std::map<std::string, std::string>& Resources() {
  static std::map<std::string, std::string> resources;
  return resources;
}

}  // namespace

void RegisterFormResource(std::string_view className, std::string_view text) {
  Resources()[DbcsUpper(className)] = std::string(text);
}

const std::string* FindFormResource(std::string_view className) {
  auto it = Resources().find(DbcsUpper(className));
  return it == Resources().end() ? nullptr : &it->second;
}

bool ReadFormResources(TComponent* instance, std::span<const TClass> chain) {
  TFormReader reader(instance);
  bool found = false;
  for (TClass cls : chain) {
    if (const std::string* text = FindFormResource(cls->Name())) {
      reader.Read(*text);
      found = true;
    }
  }
  reader.Finish();
  return found;
}

bool InitInheritedComponent(TComponent* instance, TClass rootAncestor) {
  std::vector<TClass> chain;
  // Walks from the most derived class upward and inserts at the front, so the root class ends up
  // first: TTestDerivedForm below TTestControl gives {TTestForm, TTestDerivedForm}. A rootAncestor
  // outside the ancestry never matches, and the walk takes the whole line up to null.
  for (TClass cls = instance->ClassType(); cls != nullptr && cls != rootAncestor; cls = cls->Parent())
    chain.insert(chain.begin(), cls);
  return ReadFormResources(instance, chain);
}

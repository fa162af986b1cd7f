/*
 * Keeps one conversion step per component class and runs the one registered nearest to a
 * component's own class.
 */
#include "foundation/FormConvertHooks.h"

#include <map>

#include "platform/classes/Component.h"

namespace {

std::map<TClass, TFormConvertStep>& Steps() {
  // Created on first use, so registration works even during another file's static initialisation.
  static std::map<TClass, TFormConvertStep> steps;
  return steps;
}

}  // namespace

void RegisterFormConvertStep(TClass cls, TFormConvertStep step) { Steps()[cls] = std::move(step); }

void UnregisterFormConvertStep(TClass cls) { Steps().erase(cls); }

const TFormConvertStep* FindFormConvertStep(const TComponent* component) {
  if (component == nullptr) return nullptr;
  // The returned pointer leads into the map and holds until that class is unregistered.
  for (TClass cls = component->ClassType(); cls != nullptr; cls = cls->Parent())
    if (auto found = Steps().find(cls); found != Steps().end()) return &found->second;
  return nullptr;
}

bool RunFormConvertStep(TComponent* component, const TFormConvertContext& context) {
  const TFormConvertStep* step = FindFormConvertStep(component);
  if (step == nullptr) return false;
  (*step)(component, context);
  return true;
}

#pragma once
// Conversion steps for component classes that the form conversion does not know itself:
// a library above the foundation registers a step for its class, and the form
// conversion runs, for a component that none of its own class steps matches, the step
// registered for the nearest class of the component's class chain.
#include <functional>

#include "platform/classes/Object.h"

class TCodeConverter;
class TComponent;

struct TFormConvertContext {
  const TCodeConverter& Converter;
  // The form conversion's list-view pass, for a list view that a component holds.
  std::function<void(TComponent* listView)> ConvertListView;
};

using TFormConvertStep = std::function<void(TComponent* component, const TFormConvertContext& context)>;

// A later registration for the same class replaces the earlier one.
void RegisterFormConvertStep(TClass cls, TFormConvertStep step);
void UnregisterFormConvertStep(TClass cls);
// The step of the nearest class of `component`'s chain; null when none has one.
const TFormConvertStep* FindFormConvertStep(const TComponent* component);
// Runs that step; false when there is none.
bool RunFormConvertStep(TComponent* component, const TFormConvertContext& context);

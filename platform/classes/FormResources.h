#pragma once
// Form resources: form texts built into the program (code page 936), registered under
// their class name by the code that qx_form_resources() generates.
#include <span>
#include <string>
#include <string_view>

#include "platform/classes/Component.h"

// Registers `text` under `className` (ignoring case); a later registration replaces it.
void RegisterFormResource(std::string_view className, std::string_view text);
const std::string* FindFormResource(std::string_view className);  // null when none

// Reads into `instance` the resource of each class of `chain` that has one, in the
// order given (root class first), as one load: references fixed up and Loaded called
// once after the last. Call it on the fully constructed instance, so that handlers and
// fields of its most derived class are bound. True when any resource was read.
bool ReadFormResources(TComponent* instance, std::span<const TClass> chain);
// The chain of the instance's class below `rootAncestor` (exclusive) down to its own
// class, read with ReadFormResources.
bool InitInheritedComponent(TComponent* instance, TClass rootAncestor);

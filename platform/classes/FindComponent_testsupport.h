#pragma once
// For tests: the component of that name owned by `root`, as a T; a test failure when
// there is none or it is no T.
#include <gtest/gtest.h>

#include "platform/classes/Component.h"

template <class T>
T* FindOwned(TComponent* root, const char* name) {
  auto* found = dynamic_cast<T*>(root->FindComponent(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

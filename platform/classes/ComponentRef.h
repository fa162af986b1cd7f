#pragma once
// Links between components that do not own each other: a typed weak reference that the
// target's removal clears, and a property value kept while form text is read.
#include <functional>
#include <utility>

#include "platform/classes/Component.h"

// The untyped part of TComponentRef. A link registers with its holder, whose
// Notification clears it when the target is removed.
class TComponentRefBase {
 public:
  TComponentRefBase(const TComponentRefBase&) = delete;
  TComponentRefBase& operator=(const TComponentRefBase&) = delete;

  TComponent* Target() const { return target_; }

 protected:
  TComponentRefBase(TComponent* holder, std::function<void()> onCleared);
  ~TComponentRefBase();
  // Asks the new target for a free notification and releases the old one's, unless
  // another link between the two still needs it.
  void Reset(TComponent* target);

 private:
  friend class TComponent;
  void TargetRemoved(const TComponent* component);
  void Release(TComponent* old) const;

  TComponent* holder_;
  TComponent* target_ = nullptr;
  std::function<void()> onCleared_;
};

// A member of `holder` pointing at another component: set through assignment, read as
// a T*. When the target goes (opRemove) the link is null again and `onCleared` runs.
template <class T>
class TComponentRef : public TComponentRefBase {
 public:
  explicit TComponentRef(TComponent* holder, std::function<void()> onCleared = {})
      : TComponentRefBase(holder, std::move(onCleared)) {}

  // Kept typed: the target may be read while it is being destroyed, past its own class.
  T* Get() const { return Target() != nullptr ? typed_ : nullptr; }
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  TComponentRef& operator=(T* target) {
    typed_ = target;
    Reset(target);
    return *this;
  }

 private:
  T* typed_ = nullptr;
};

// A property value that form text sets while the component loads, kept for Loaded to
// apply once every property is read (opening a data set, connecting).
template <class T>
class TStreamed {
 public:
  // True when `component` loads and `value` was kept; false: the setter applies it now.
  bool Keep(const TComponent& component, const T& value) {
    if (!component.HasState(csLoading)) return false;
    value_ = value;
    return true;
  }
  const T& Value() const { return value_; }

 private:
  T value_{};
};

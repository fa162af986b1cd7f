#pragma once
// What a component holds that takes part in its notifications: typed weak links to
// other components, which the target's removal clears, and switches that form text
// sets while the component loads, which its Loaded applies.
#include <functional>
#include <utility>

#include "platform/classes/Component.h"

// The common part: registered with its holder while it lives. Neither copied nor moved.
class TComponentPart {
 public:
  TComponentPart(const TComponentPart&) = delete;
  TComponentPart& operator=(const TComponentPart&) = delete;

 protected:
  explicit TComponentPart(TComponent* holder);
  virtual ~TComponentPart();
  TComponent* Holder() const { return holder_; }

 private:
  friend class TComponent;
  // The holder heard of a removal (opRemove); the holder's Loaded ran.
  virtual void Removed(const TComponent*) {}
  virtual void Loaded() {}
  virtual const TComponent* LinkTarget() const { return nullptr; }

  TComponent* holder_;
};

// The untyped part of TComponentRef.
class TComponentRefBase : public TComponentPart {
 public:
  TComponent* Target() const { return target_; }

 protected:
  TComponentRefBase(TComponent* holder, std::function<void()> onCleared);
  ~TComponentRefBase() override;
  // Asks the new target for a free notification and releases the old one's, unless
  // another link between the two still needs it.
  void Reset(TComponent* target);

 private:
  void Removed(const TComponent* component) override;
  const TComponent* LinkTarget() const override { return target_; }
  void Release(TComponent* old) const;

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

// An Active or Connected switch of `holder`: set while the holder loads, the value is
// kept, and the holder's Loaded calls `switchOn` when it was on.
class TStreamedSwitch : public TComponentPart {
 public:
  TStreamedSwitch(TComponent* holder, std::function<void()> switchOn)
      : TComponentPart(holder), switchOn_(std::move(switchOn)) {}

  // True when the holder loads and `on` was kept; false: the setter switches now.
  bool Keep(bool on);

 private:
  void Loaded() override;

  bool on_ = false;
  std::function<void()> switchOn_;
};

/*
 * Parts enter themselves in their holder's parts_ list and leave it when destroyed, which is how
 * the holder reaches them. A link changes target_ first and only then drops or asks for free
 * notifications, because Release judges by the links as they stand at that moment. Switch values
 * kept during loading wait in on_ until Loaded.
 */
#include "platform/classes/ComponentRef.h"

#include <algorithm>
#include <utility>

TComponentPart::TComponentPart(TComponent* holder) : holder_(holder) { holder_->parts_.push_back(this); }

TComponentPart::~TComponentPart() {
  auto& parts = holder_->parts_;
  parts.erase(std::find(parts.begin(), parts.end(), this));
}

TComponentRefBase::TComponentRefBase(TComponent* holder, std::function<void()> onCleared)
    : TComponentPart(holder), onCleared_(std::move(onCleared)) {}

TComponentRefBase::~TComponentRefBase() { Release(std::exchange(target_, nullptr)); }

void TComponentRefBase::Reset(TComponent* target) {
  if (target == target_) return;
  TComponent* old = std::exchange(target_, target);
  Release(old);
  if (target_ != nullptr) target_->LinkFreeNotification(Holder());
}

void TComponentRefBase::Release(TComponent* old) const {
  // The notification is mutual, so it must stay while either side still links to the other.
  if (old == nullptr || Holder()->RefersTo(old) || old->RefersTo(Holder())) return;
  old->RemoveFreeNotification(Holder());
}

void TComponentRefBase::Removed(const TComponent* component) {
  if (component == nullptr || component != target_) return;
  // Cleared before the callback, which therefore reads the link as null and may set a new target.
  target_ = nullptr;
  if (onCleared_) onCleared_();
}

bool TStreamedSwitch::Keep(bool on) {
  if (!Holder()->HasState(csLoading)) return false;
  on_ = on;
  return true;
}

void TStreamedSwitch::Loaded() {
  if (on_) switchOn_();
}

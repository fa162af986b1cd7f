#include "platform/classes/ComponentRef.h"

#include <algorithm>
#include <utility>

TComponentRefBase::TComponentRefBase(TComponent* holder, std::function<void()> onCleared)
    : holder_(holder), onCleared_(std::move(onCleared)) {
  holder_->refs_.push_back(this);
}

TComponentRefBase::~TComponentRefBase() {
  auto& refs = holder_->refs_;
  refs.erase(std::find(refs.begin(), refs.end(), this));
  Release(std::exchange(target_, nullptr));
}

void TComponentRefBase::Reset(TComponent* target) {
  if (target == target_) return;
  TComponent* old = std::exchange(target_, target);
  Release(old);
  if (target_ != nullptr) target_->LinkFreeNotification(holder_);
}

void TComponentRefBase::Release(TComponent* old) const {
  if (old == nullptr || holder_->RefersTo(old) || old->RefersTo(holder_)) return;
  old->RemoveFreeNotification(holder_);
}

void TComponentRefBase::TargetRemoved(const TComponent* component) {
  if (component == nullptr || component != target_) return;
  target_ = nullptr;
  if (onCleared_) onCleared_();
}

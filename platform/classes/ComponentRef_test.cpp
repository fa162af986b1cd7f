// Typed links between components and values kept while a component loads.
#include "platform/classes/ComponentRef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds two links and counts the removals it hears of.
class THolder : public TComponent {
 public:
  explicit THolder(TComponent* owner) : TComponent(owner) {}
  void Notification(TComponent* component, TOperation operation) override {
    // The base clears the links first, so a removal is recorded when they are already null.
    TComponent::Notification(component, operation);
    if (operation == opRemove) removals.push_back(component);
  }
  // Both links register with the TComponent base, which is complete before the members are built
  // and outlives them on destruction.
  TComponentRef<TComponent> Link{this, [this] { ++cleared; }};
  TComponentRef<TComponent> Other{this};
  std::vector<TComponent*> removals;
  int cleared = 0;
};

TEST(ComponentRefTest, SetReadsBackAndTheTargetsEndClearsIt) {
  // With a shared owner the removal can also arrive through the owner; the callback must still run
  // just once.
  for (bool sameOwner : {false, true}) {
    SCOPED_TRACE(sameOwner);
    TComponent owner(nullptr);
    auto* holder = new THolder(&owner);
    auto* target = new TComponent(sameOwner ? &owner : nullptr);
    holder->Link = target;
    EXPECT_EQ(holder->Link.Get(), target);
    EXPECT_EQ(static_cast<TComponent*>(holder->Link), target);
    delete target;
    EXPECT_EQ(holder->Link.Get(), nullptr);
    EXPECT_EQ(holder->cleared, 1);
  }
}

TEST(ComponentRefTest, ReplacingReleasesTheOldTarget) {
  THolder holder(nullptr);
  auto first = std::make_unique<TComponent>(nullptr);
  auto second = std::make_unique<TComponent>(nullptr);
  holder.Link = first.get();
  holder.Link = second.get();
  EXPECT_EQ(holder.Link.Get(), second.get());
  // Replacing the target dropped the notification between holder and first, so this end goes
  // unheard.
  first.reset();
  EXPECT_TRUE(holder.removals.empty()) << "the old target no longer notifies";
  // Assigning null is the holder's own decision and no removal, so onCleared stays silent and
  // cleared remains 0.
  holder.Link = nullptr;
  second.reset();
  EXPECT_TRUE(holder.removals.empty());
  EXPECT_EQ(holder.cleared, 0);
}

TEST(ComponentRefTest, AnotherLinkToTheSameTargetKeepsItsNotification) {
  THolder holder(nullptr);
  auto target = std::make_unique<TComponent>(nullptr);
  holder.Link = target.get();
  holder.Other = target.get();
  // Release finds through RefersTo that Other still points at the target and keeps the
  // notification.
  holder.Link = nullptr;
  target.reset();
  EXPECT_EQ(holder.Other.Get(), nullptr);
  // One removal is heard although two links were set: the notification belongs to the pair of
  // components, not to each link.
  EXPECT_EQ(holder.removals.size(), 1u);
}

TEST(ComponentRefTest, LinksBackAndForthSurviveOneSidesRelease) {
  auto a = std::make_unique<THolder>(nullptr);
  auto b = std::make_unique<THolder>(nullptr);
  a->Link = b.get();
  b->Link = a.get();
  a->Link = nullptr;  // b still needs to hear of a's end
  a.reset();
  EXPECT_EQ(b->Link.Get(), nullptr);
}

TEST(ComponentRefTest, FreeingTheHolderReleasesTheNotification) {
  auto target = std::make_unique<TComponent>(nullptr);
  auto holder = std::make_unique<THolder>(nullptr);
  holder->Link = target.get();
  // The link members are destroyed before the TComponent base, so they can still withdraw the
  // holder from the target's notifications.
  holder.reset();
  target.reset();  // would notify the freed holder (a use after free under ASan)
  SUCCEED();
}

TEST(ComponentRefTest, AnOwnerDestroyingItsComponentsInAnyOrderLeavesNoDanglingLink) {
  // Covers both orders: with targetFirst the target dies while the holder still links to it,
  // otherwise the holder goes first and must release its link.
  for (bool targetFirst : {false, true}) {
    SCOPED_TRACE(targetFirst);
    auto owner = std::make_unique<TComponent>(nullptr);
    THolder* holder = nullptr;
    TComponent* target = nullptr;
    if (targetFirst) {  // the owner destroys the last first
      holder = new THolder(owner.get());
      target = new TComponent(owner.get());
    } else {
      target = new TComponent(owner.get());
      holder = new THolder(owner.get());
    }
    holder->Link = target;
    owner.reset();
  }
  // Getting here without a crash is the result; after owner.reset() both pointers are stale and
  // must not be read.
  SUCCEED();
}

// A component whose Active is given by form text.
class TOpener : public TComponent {
 public:
  explicit TOpener(TComponent* owner) : TComponent(owner) {}
  void SetActive(bool active) {
    // Keep answers true only under csLoading; otherwise the setter acts at once.
    if (streamedActive_.Keep(active)) return;
    opened += active ? 1 : 0;
  }
  void BeginLoading() { SetState(csLoading, true); }
  int opened = 0;

 private:
  // Calling the setter again works because Loaded clears csLoading before it applies the switches;
  // in the other order Keep would just store the value again.
  TStreamedSwitch streamedActive_{this, [this] { SetActive(true); }};
};

TEST(StreamedSwitchTest, OnSetWhileLoadingSwitchesOnInLoaded) {
  TOpener now(nullptr);
  now.SetActive(true);
  EXPECT_EQ(now.opened, 1);

  TOpener loading(nullptr);
  loading.BeginLoading();
  loading.SetActive(true);
  // The value was only kept, so nothing has opened yet.
  EXPECT_EQ(loading.opened, 0);
  loading.Loaded();
  EXPECT_EQ(loading.opened, 1);
  EXPECT_FALSE(loading.HasState(csLoading));

  TOpener off(nullptr);
  off.BeginLoading();
  off.SetActive(false);
  // The kept value is false, so switchOn_ is not called and opened stays 0.
  off.Loaded();
  EXPECT_EQ(off.opened, 0);
}

}  // namespace

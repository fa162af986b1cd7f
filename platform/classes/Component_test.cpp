// Components: ownership, names, notifications, states, the class registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/classes/FormTestClasses_testsupport.h"

namespace {

// Records the notifications it receives and its destruction.
class TWatcher : public TComponent {
 public:
  TWatcher(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
  // Runs before the base destructor, so this entry precedes the notifications which that
  // destructor sends.
  ~TWatcher() override { log_->push_back("destroy " + Name()); }
  void Notification(TComponent* component, TOperation operation) override {
    // The base passes a removal on to the owned components before this one logs it, so children
    // appear ahead of their owner in the log.
    TComponent::Notification(component, operation);
    log_->push_back(Name() + (operation == opInsert ? " insert " : " remove ") + component->Name());
  }

 private:
  std::vector<std::string>* log_;
};

TEST(ComponentTest, TheOwnerKeepsItsComponentsInOrderAndDeletesThemLastFirst) {
  std::vector<std::string> log;
  {
    TWatcher owner(nullptr, &log);
    owner.SetName("Owner");
    auto* a = new TWatcher(&owner, &log);
    a->SetName("A");
    auto* b = new TWatcher(&owner, &log);
    b->SetName("B");
    ASSERT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(owner.Components(0), a);
    EXPECT_EQ(owner.Components(1), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(owner.FindComponent("b"), b);
    EXPECT_EQ(owner.FindComponent("C"), nullptr);
    EXPECT_THROW(owner.Components(2), EListError);
    EXPECT_THROW(owner.Components(-1), EListError);
    log.clear();
    delete a;  // leaving the owner tells the owner and the others
    // A logs its own end first, then the sibling B hears of it, and the owner records it last
    // because its override calls the base before logging.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy A", "B remove A", "Owner remove A"}));
    EXPECT_EQ(owner.ComponentCount(), 1);
    log.clear();
  }
  // The owner's own destructor body logs before the base deletes B. No "Owner remove B" can
  // follow, since virtual calls made during the base destructor no longer reach the override of
  // TWatcher.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy Owner", "destroy B"}));
}

TEST(ComponentTest, AnInsertIsTheOwnersNewsAlone) {
  std::vector<std::string> log;
  TWatcher owner(nullptr, &log);
  owner.SetName("Owner");
  // The owner keeps and deletes these, so the pointers need not be held.
  for (int i = 0; i < 1000; ++i) new TWatcher(&owner, &log);
  EXPECT_EQ(log.size(), 1000u);  // the owner heard of each insert once; no sibling did
  // The entries end in a blank because a component is inserted during construction, before it can
  // have a name.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Owner insert "), 1000);
  log.clear();
  delete owner.Components(0);  // a removal still reaches everyone
  // One entry for the destruction itself, 999 from the remaining siblings and one from the owner.
  EXPECT_EQ(log.size(), 1 + 999 + 1u);
}

TEST(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("Edit1");
  struct Case {
    const char* Name;
    bool Valid;
  } cases[] = {{"edt_TA001", true}, {"_x", true}, {"", true},   {"1abc", false}, {"a b", false},
               {"a.b", false},      {"EDIT1", false}, {"叫", false}};
  // An empty name is valid and takes no part in the uniqueness check. EDIT1 fails only because the
  // sibling already has Edit1, as names are compared ignoring case.
  for (const Case& c : cases) {
    if (c.Valid)
      EXPECT_NO_THROW(b->SetName(c.Name)) << c.Name;
    else
      EXPECT_THROW(b->SetName(c.Name), EComponentError) << c.Name;
  }
  a->SetName("EDIT1");  // the same component may change the case of its own name
  a->SetName("Other");
  EXPECT_NO_THROW(b->SetName("Edit1"));  // the old name is free again
  EXPECT_EQ(owner.FindComponent("edit1"), b);
  EXPECT_EQ(owner.FindComponent("Other"), a);
}

TEST(ComponentTest, PublishedFieldsFollowTheOwnedComponentsNames) {
  TTestForm form(nullptr);
  auto* panel = new TTestPanel(&form);
  // The panel is owned but still unnamed, and the field is matched by name.
  EXPECT_EQ(form.Panel1, nullptr);
  panel->SetName("Panel1");
  EXPECT_EQ(form.Panel1, panel);
  panel->SetName("PanelX");
  EXPECT_EQ(form.Panel1, nullptr);
  panel->SetName("Panel1");
  // The field must be cleared on deletion as well as on renaming, or it would point at freed
  // memory.
  delete panel;
  EXPECT_EQ(form.Panel1, nullptr);
  auto* timer = new TTestTimer(&form);
  EXPECT_THROW(timer->SetName("Panel1"), EComponentError);  // the field cannot hold a timer
  // A refused rename leaves the old name in place, here the empty one.
  EXPECT_EQ(timer->Name(), "");
}

TEST(ComponentTest, FreeNotificationTellsAComponentOfAnotherOwnerWhenOneGoes) {
  // Two forms, so that neither panel nor buddy hears of the other's end through a common owner.
  TTestForm form1(nullptr), form2(nullptr);
  auto* panel = new TTestPanel(&form1);
  auto* buddy = new TTestControl(&form2);
  panel->SetBuddy(buddy);
  // The panel must drop its pointer, although the buddy belongs to the other form.
  delete buddy;
  EXPECT_EQ(panel->Buddy(), nullptr);
  auto* other = new TTestControl(&form2);
  panel->SetBuddy(other);
  delete panel;  // the partner forgets the deleted panel; deleting it later is clean
  delete other;
}

TEST(ComponentTest, DesigningIsPassedToOwnedComponents) {
  TComponent owner(nullptr);
  auto* child = new TComponent(&owner);
  owner.SetDesigning(true);
  EXPECT_TRUE(child->HasState(csDesigning));
  auto* late = new TComponent(&owner);
  // A component inserted later takes the designing state from its owner, without another call of
  // SetDesigning.
  EXPECT_TRUE(late->HasState(csDesigning));
  owner.SetDesigning(false);
  EXPECT_FALSE(child->HasState(csDesigning));
}

TEST(ComponentTest, ClassInfoTellsNamesAndTheParentChain) {
  TTestPanel panel(nullptr);
  EXPECT_EQ(panel.ClassName(), "TTestPanel");
  EXPECT_EQ(panel.ClassParent(), TTestControl::StaticClass());
  EXPECT_TRUE(panel.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(panel.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(panel.InheritsFrom(TTestForm::StaticClass()));
  // Asking by class name walks the same parent chain and ignores case.
  EXPECT_TRUE(panel.ClassType()->InheritsFrom("tcomponent"));
}

TEST(ComponentTest, TheRegistryCreatesRegisteredClassesByName) {
  RegisterTestClasses();
  EXPECT_EQ(GetClass("ttestpanel"), TTestPanel::StaticClass());
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  // GetClass returns null for an unknown name, while FindClass raises.
  EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
  RegisterClass(TTestPanel::StaticClass());  // again: nothing happens

  TComponent owner(nullptr);
  TComponent* created = FindClass("TTestPanel")->CreateComponent(&owner);
  EXPECT_EQ(created->ClassName(), "TTestPanel");
  EXPECT_EQ(created->Owner(), &owner);
  // TStringList is no component class, so its class info cannot create one.
  EXPECT_THROW(TStringList::StaticClass()->CreateComponent(&owner), EComponentError);

  // Same name but a different class info object, which is what the registry must tell apart from a
  // repeated registration.
  static const TClassInfo impostor("TTestPanel", TComponent::StaticClass());
  EXPECT_THROW(RegisterClass(&impostor), EFilerError);
  // Unregistering compares the class itself and not just its name; otherwise this would remove
  // TTestPanel.
  UnRegisterClass(&impostor);  // not the registered one: stays
  EXPECT_EQ(GetClass("TTestPanel"), TTestPanel::StaticClass());
}

}  // namespace

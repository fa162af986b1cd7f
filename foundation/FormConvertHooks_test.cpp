/*
 * Checks which registered step runs for a component whose class chain holds two registered
 * classes, and what is left as the steps are removed.
 */
#include "foundation/FormConvertHooks.h"

#include <gtest/gtest.h>

#include "foundation/CodeConverterFixture_testsupport.h"

namespace {

class THookBase : public TComponent {
  QX_CLASS(THookBase, TComponent)
  using TComponent::TComponent;
};
class THookDerived : public THookBase {
  QX_CLASS(THookDerived, THookBase)
  using THookBase::THookBase;
};
QX_PUBLISHED(THookBase) {}
QX_PUBLISHED(THookDerived) {}

class FormConvertHooksTest : public CodeConverterFixture {};

TEST_F(FormConvertHooksTest, TheNearestRegisteredClassOfTheChainRuns) {
  auto converter = Converter(936, "936", "936");
  // The list-view callback may stay empty because neither step calls it.
  TFormConvertContext context{*converter, nullptr};
  std::string ran;
  RegisterFormConvertStep(THookBase::StaticClass(), [&](TComponent*, const TFormConvertContext&) { ran += "base "; });
  RegisterFormConvertStep(THookDerived::StaticClass(),
                          [&](TComponent*, const TFormConvertContext&) { ran += "derived "; });
  THookDerived derived(nullptr);
  TComponent plain(nullptr);
  EXPECT_TRUE(RunFormConvertStep(&derived, context));
  UnregisterFormConvertStep(THookDerived::StaticClass());
  // With its own step gone, the derived class falls back to its parent's step; a plain TComponent
  // finds none.
  EXPECT_TRUE(RunFormConvertStep(&derived, context));
  EXPECT_FALSE(RunFormConvertStep(&plain, context));
  EXPECT_EQ(FindFormConvertStep(nullptr), nullptr);
  // The steps hold references to this test's locals, so both must be unregistered before it ends.
  UnregisterFormConvertStep(THookBase::StaticClass());
  EXPECT_FALSE(RunFormConvertStep(&derived, context));
  EXPECT_EQ(ran, "derived base ");
}

}  // namespace

// Built-in form texts and reading a form's resource chain.
#include <gtest/gtest.h>

#include "platform/classes/FormTestClasses_testsupport.h"
#include "platform/text/Gb.h"

namespace {

class FormResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(FormResourcesTest, ResourcesAreFoundByClassNameInCodePage936) {
  // The lower-case name matches because registration and lookup both upper-case the key.
  const std::string* text = FindFormResource("ttestderivedform");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->find("叫修报价单"_gb), std::string::npos);
  EXPECT_EQ(FindFormResource("TNoSuchForm"), nullptr);
}

TEST_F(FormResourcesTest, TheChainIsReadFromTheRootClassDownIntoOneInstance) {
  TTestDerivedForm form(nullptr);
  ASSERT_TRUE(InitInheritedComponent(&form, TTestControl::StaticClass()));
  EXPECT_EQ(form.Name(), "TestDerivedForm");
  EXPECT_EQ(form.Caption, "叫修报价单"_gb);
  ASSERT_NE(form.Panel1, nullptr);
  // The base resource puts Panel1 at 8, as the next test shows; 16 means the derived resource was
  // read after it, into the same panel.
  EXPECT_EQ(form.Panel1->Left, 16);
  EXPECT_EQ(form.Panel1->Items()->Strings(0), "叫修"_gb);
  EXPECT_EQ(form.LoadedCount, 1);  // once, after the last resource
  EXPECT_EQ(form.Panel1->LoadedCount, 1);
  form.Button1->OnClick(form.Button1);  // the base resource's binding, derived handler
  // Uses front() because the derived handler records itself before it calls the base's, which adds
  // a second entry.
  EXPECT_EQ(form.Calls.front(), "TTestDerivedForm.ButtonClick:Button1");
}

TEST_F(FormResourcesTest, AnExplicitChainReadsOnlyTheClassesGiven) {
  TTestDerivedForm form(nullptr);
  // The instance is a TTestDerivedForm, but the chain names just its base, so the derived caption
  // and the Left of 16 must not appear.
  const TClass chain[] = {TTestForm::StaticClass()};
  ASSERT_TRUE(ReadFormResources(&form, chain));
  EXPECT_EQ(form.Caption, "基础"_gb);
  EXPECT_EQ(form.Panel1->Left, 8);

  TTestTimer timer(nullptr);
  const TClass none[] = {TTestTimer::StaticClass()};
  EXPECT_FALSE(ReadFormResources(&timer, none));
}

}  // namespace

// Form text from outside read under a policy: what it may change, create and bind, the
// references it may make, and that a refused or failing text changes nothing.
#include "platform/classes/FormPolicy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/FormTestClasses_testsupport.h"

namespace {

// Panel1 is the container the policy opens, Panel2 an existing one it leaves closed, and the
// Caption shows whether a root line got through.
constexpr const char* kBase =
    "object Form1: TTestForm\n"
    "  Caption = 'base'\n"
    "  object Panel1: TTestPanel\n"
    "    object Button1: TTestControl\n"
    "    end\n"
    "  end\n"
    "  object Panel2: TTestPanel\n"
    "  end\n"
    "end\n";

// Read without a policy, because a policed read would skip the root's Caption.
std::unique_ptr<TTestForm> BaseForm() {
  auto form = std::make_unique<TTestForm>(nullptr);
  ReadComponentText(form.get(), kBase);
  return form;
}

// MayCreate compares for the exact class, so a TTestPanel is refused even inside Panel1, where
// creating is allowed.
TFormReadPolicy Policy() {
  TFormReadPolicy policy;
  policy.ChangeWithin = {"Panel1"};
  policy.CreateWithin = {"Panel1"};
  policy.MayCreate = [](TClass cls) { return cls == TTestControl::StaticClass(); };
  policy.MayBind = [](std::string_view name) { return name == "ButtonClick"; };
  return policy;
}

// Reads `text` into `form` under the policy, rehearsed on a fresh base form.
void Load(TTestForm& form, const std::string& text) {
  // The temporary form lives until the whole `read` call has returned, which is as long as the
  // rehearsal needs it.
  ReadPolicedFormText(&form, ParseFormText(text), Policy(), [](const std::function<void(TComponent*)>& read) {
    read(BaseForm().get());
  });
}

// The lines passed in must be properties or objects of Panel1, indented by four blanks to match
// the two per level around them.
std::string Inside(const std::string& panel1) {
  return "inherited Form1: TTestForm\n  inherited Panel1: TTestPanel\n" + panel1 + "  end\nend\n";
}

class FormPolicyTest : public ::testing::Test {
 protected:
  // Classes are looked up by name when a text creates a component, so they have to be registered
  // before the first test runs.
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(FormPolicyTest, AnAllowedTextChangesItsSubtreeAndSkipsTheRootsLines) {
  auto form = BaseForm();
  Load(*form, "inherited Form1: TTestForm\n  Caption = 'changed'\n  inherited Panel1: TTestPanel\n    Left = 5\n"
              "    object New1: TTestControl\n      OnClick = ButtonClick\n    end\n"
              "    inherited Button1: TTestControl\n      Top = 3\n    end\n  end\nend\n");
  EXPECT_EQ(form->Caption, "base");
  EXPECT_EQ(form->Panel1->Left, 5);
  EXPECT_EQ(form->Button1->Top, 3);
  // The new component is owned by the form although its parent is Panel1, so it is looked up on
  // the form and its parent is compared separately.
  auto* created = dynamic_cast<TTestControl*>(form->FindComponent("New1"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetParentComponent(), form->Panel1);
  EXPECT_TRUE(created->OnClick.Assigned());
}

TEST_F(FormPolicyTest, ARefusedOrFailingTextChangesNothing) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // Most cases are stopped by the check of the tree. The one with Left = 'x' passes it and fails
  // in the rehearsal, after Left = 7 was already set on the fresh form, so it shows that the real
  // form is spared a half-done load.
  const Case cases[] = {
      {"inherited Form1: TTestForm\n  inherited Panel2: TTestPanel\n    Left = 1\n  end\nend\n",
       "Panel2 may not be changed"},
      {"inherited Form1: TTestForm\n  object Panel3: TTestControl\n  end\nend\n", "Panel3 may not be created"},
      {Inside("    object Inner: TTestPanel\n    end\n"), "TTestPanel may not be created"},
      {Inside("    object Inner: TNoSuchClass\n    end\n"), "TNoSuchClass not found"},
      {Inside("    inherited Panel2: TTestPanel\n    end\n"), "Panel2 may not be changed"},
      {Inside("    OnClick = FormCreate\n"), "FormCreate may not be bound"},
      {Inside("    Buddy = Elsewhere\n"), "Elsewhere is not a component of this form"},
      {Inside("    Left = 7\n    inherited Button1: TTestControl\n      Left = 'x'\n    end\n"),
       "Invalid property value"},
      {Inside("    object A: TTestControl\n    end\n    object A: TTestControl\n    end\n"), "A is created twice"},
      {"inherited Form1: TTestPanel\nend\n", "not a TTestForm"},
  };
  // A component of another root that a plain read would find.
  TTestControl elsewhere(nullptr);
  elsewhere.SetName("Elsewhere");
  const int finder = RegisterFindGlobalComponent(
      [&](std::string_view name) -> TComponent* { return name == "Elsewhere" ? &elsewhere : nullptr; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto form = BaseForm();
    // The written text serves as a snapshot of the form, compared after the failure.
    const std::string before = WriteComponentText(form.get());
    try {
      Load(*form, c.text);
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      // Only a part of the message is compared, as the reader puts the component path in front and
      // the line number behind.
      EXPECT_NE(std::string(e.Message()).find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_EQ(WriteComponentText(form.get()), before);
  }
  // The finder refers to the local `elsewhere`, so it has to be removed before that goes out of
  // scope.
  UnregisterFindGlobalComponent(finder);
}

// Events inside collection items are checked by the reader itself.
TEST_F(FormPolicyTest, TheReaderRefusesAnEventThatThePolicyDoesNotAllow) {
  auto form = BaseForm();
  // The reader is used directly, without CheckFormText before it, so the exception can only come
  // from the reader's own use of the policy.
  TFormReader reader(form.get());
  const TFormReadPolicy policy = Policy();
  reader.SetPolicy(&policy);
  EXPECT_THROW(reader.Read(Inside("    OnClick = FormCreate\n")), EReadError);
}

}  // namespace

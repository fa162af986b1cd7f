/*
 * Checks the control tree through real panels, edits and labels on a borderless form of 300 by
 * 200, which the fixture builds anew for each test. The cases change a property on one control and
 * read the effect on its parent, children or siblings, so they cover how alignment, font, colour,
 * hints and enabling spread through the tree. No message loop is involved: effects must be in
 * place when the setter returns. A separate table test covers accelerator characters.
 */
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateForm<TForm>(nullptr);
    form_->SetBorderStyle(bsNone);  // client area = bounds
    form_->SetBounds(0, 0, 300, 200);
  }
  // The controls go with the form, so tests do not delete what Add returns.
  void TearDown() override { form_->Free(); }

  template <class C>
  C* Add(TWinControl* parent, TAlign align = alNone) {
    auto* control = new C(form_);
    control->SetParent(parent);
    control->SetAlign(align);
    return control;
  }

  TForm* form_ = nullptr;
};

// The client panel is added before the right one and still ends up with only the rest, so the
// order of creation does not decide who gets the room. Its width is 300 - 50 - 40 = 210 and its
// height 200 - 30 - 20 = 150.
TEST_F(ControlsTest, AlignedControlsShareTheClientAreaInAlignOrder) {
  auto* top = Add<TPanel>(form_, alTop);
  top->SetHeight(30);
  auto* bottom = Add<TPanel>(form_, alBottom);
  bottom->SetHeight(20);
  auto* left = Add<TPanel>(form_, alLeft);
  left->SetWidth(50);
  auto* client = Add<TPanel>(form_, alClient);
  auto* right = Add<TPanel>(form_, alRight);
  right->SetWidth(40);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 180, 300, 20));
  EXPECT_EQ(left->BoundsRect(), Bounds(0, 30, 50, 150));
  EXPECT_EQ(right->BoundsRect(), Bounds(260, 30, 40, 150));
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 30, 210, 150));

  form_->SetBounds(0, 0, 400, 300);  // a resized parent realigns
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 30, 310, 250));
  top->SetVisible(false);  // a hidden control gives its room away
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 0, 310, 280));
}

TEST_F(ControlsTest, FormsHaveABorderAroundTheirClientArea) {
  form_->SetBorderStyle(bsSizeable);
  // SetClientWidth adds the present difference between outer and client width to the value, so the
  // outer width exceeds 200 by the border.
  form_->SetClientWidth(200);
  form_->SetClientHeight(100);
  EXPECT_GT(form_->Width(), 200);
  EXPECT_EQ(form_->ClientWidth(), 200);
  EXPECT_EQ(form_->ClientHeight(), 100);
}

TEST_F(ControlsTest, ParentAndOwnerAreSeparateTrees) {
  auto* other = CreateForm<TForm>(nullptr);
  auto* panel = Add<TPanel>(form_);
  auto* edit = new TEdit(other);  // owned by the other form, shown in this one
  edit->SetParent(panel);
  EXPECT_EQ(edit->Owner(), other);
  EXPECT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(GetParentForm(edit), form_);
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
  // The count falls by one only if the deleted edit also leaves the list of its owner, which is a
  // different form from the one showing it.
  int owned = other->ComponentCount();
  delete panel;  // a parent takes its controls with it, whoever owns them
  EXPECT_EQ(other->ComponentCount(), owned - 1);
  other->Free();
}

TEST_F(ControlsTest, FontAndColorFollowTheParentUntilSetOwnValues) {
  form_->Font()->SetName("SimSun");
  form_->SetColor(clInfoBk);
  auto* panel = Add<TPanel>(form_);
  auto* label = Add<TLabel>(panel);
  EXPECT_EQ(label->Font()->Name(), "SimSun");
  EXPECT_EQ(label->Color(), clInfoBk);
  form_->Font()->SetCharset(GB2312_CHARSET);  // changes reach the grandchildren
  EXPECT_EQ(label->Font()->Charset(), GB2312_CHARSET);
  EXPECT_TRUE(label->ParentFont());

  // Changing the label's font object directly is enough to end the following; no separate flag has
  // to be cleared first.
  label->Font()->SetName("Tahoma");
  EXPECT_FALSE(label->ParentFont());
  form_->Font()->SetName("Arial");
  EXPECT_EQ(label->Font()->Name(), "Tahoma");
  EXPECT_EQ(panel->Font()->Name(), "Arial");
  label->SetParentFont(true);
  EXPECT_EQ(label->Font()->Name(), "Arial");

  // The label still follows its parent's colour, so the panel's own red reaches it.
  panel->SetColor(clRed);
  EXPECT_FALSE(panel->ParentColor());
  EXPECT_EQ(label->Color(), clRed);
}

TEST_F(ControlsTest, EnabledIsEffectiveOnlyWithEnabledParents) {
  auto* outer = Add<TPanel>(form_);
  auto* inner = Add<TPanel>(outer);
  auto* edit = Add<TEdit>(inner);
  outer->SetEnabled(false);
  EXPECT_TRUE(edit->Enabled());
  EXPECT_FALSE(edit->EffectivelyEnabled());
  EXPECT_FALSE(edit->CanFocus());
  outer->SetEnabled(true);
  EXPECT_TRUE(edit->EffectivelyEnabled());
}

TEST_F(ControlsTest, BoundsChangesAreToldAsSizeAndMoveMessages) {
  auto* panel = Add<TPanel>(form_);
  std::vector<unsigned> seen;
  // The hook passes every message on to the procedure it replaced, so the panel goes on handling
  // them while the test listens.
  TWndMethod kept = panel->WindowProc();
  panel->SetWindowProc([&](TMessage& m) {
    if (m.Msg == WM_SIZE || m.Msg == WM_MOVE) seen.push_back(m.Msg);
    kept(m);
  });
  panel->SetBounds(panel->Left(), panel->Top(), 77, 33);
  panel->SetLeft(5);
  panel->SetBounds(5, panel->Top(), 77, 33);  // no change, no message
  EXPECT_EQ(seen, (std::vector<unsigned>{WM_SIZE, WM_MOVE}));
}

TEST_F(ControlsTest, HintsFollowTheParentsShowHint) {
  auto* panel = Add<TPanel>(form_);
  auto* edit = Add<TEdit>(panel);
  form_->SetShowHint(true);
  EXPECT_TRUE(edit->ShowHint());
  edit->SetShowHint(false);
  EXPECT_FALSE(edit->ParentShowHint());
  // Switching off and on again would leave a following edit at true, so false here proves that its
  // own value holds.
  form_->SetShowHint(false);
  form_->SetShowHint(true);
  EXPECT_FALSE(edit->ShowHint());
}

TEST(AcceleratorTest, TheCharacterAfterAnAmpersand) {
  struct Case {
    const char* Text;
    char Accel;
  };
  // Pairs are consumed from the left: in "a&&&b" the first two make a plain ampersand and the
  // third marks b. Results come back in upper case, and a trailing ampersand marks nothing.
  const Case cases[] = {{"&Yes", 'Y'}, {"N&o to All", 'O'}, {"a&&b", 0}, {"a&&&b", 'B'}, {"plain", 0}, {"end&", 0}};
  for (const Case& c : cases) EXPECT_EQ(AcceleratorOf(c.Text), c.Accel) << c.Text;
}

}  // namespace

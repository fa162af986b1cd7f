// The labelled data edits and the bound label.
#include "controls/QwlEdit.h"

#include <gtest/gtest.h>

#include "controls/Controls_testsupport.h"
#include "controls/DBLabel.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/text/Gb.h"
#include "platform/ui/DialogRecorder_testsupport.h"

namespace {

// Counts OnDialog calls as lines in the log.
class TDialogLog : public TEventLog {
 public:
  void Dialog(TObject*) { Add("dialog"); }
};

// Supplies a data set with one row and one string field whose display label differs from its name,
// so a test can tell which of the two became a caption.
class LabelledEditTest : public FormFixture, public ::testing::Test {
 protected:
  LabelledEditTest() : source(new TDataSource(form)), data(new TClientDataSet(form)) {
    TDataPacketBuilder packet;
    packet.AddField("TA001", ftString);
    packet.AddRow({Variant("A1")});
    data->SetData(packet.Build());
    data->FieldByName("TA001")->SetDisplayLabel("单别"_gb);
    source->SetDataSet(data);
  }
  template <class T>
  T* AddEdit() {
    T* edit = Add<T>();
    // The positions expected in the tests are computed from these bounds.
    edit->SetBounds(100, 50, 121, 21);
    return edit;
  }
  TDataSource* source;
  TClientDataSet* data;
};

TEST_F(LabelledEditTest, LabelStandsWhereItsPositionSays) {
  auto* edit = AddEdit<TQwDBEdit>();
  edit->SetLabelCaption("Name");  // 24 by 13
  EXPECT_EQ(edit->EditLabel()->Parent(), form);
  EXPECT_EQ(edit->EditLabel()->Name(), "EditLabel");
  struct Case {
    TLabelPosition position;
    int left, top;
  };
  // With spacing 4 the left position is 100 - 24 - 4 = 72, and the centred top is 50 + (21 - 13) /
  // 2 = 54. Above gives 50 - 13 - 4 = 33, below 50 + 21 + 4 = 75, and right 100 + 121 + 4 = 225.
  for (Case c : {Case{lpLeft, 72, 54}, Case{lpAbove, 100, 33}, Case{lpBelow, 100, 75}, Case{lpRight, 225, 54}}) {
    edit->SetLabelPosition(c.position);
    EXPECT_EQ(edit->EditLabel()->Left(), c.left) << c.position;
    EXPECT_EQ(edit->EditLabel()->Top(), c.top) << c.position;
  }
  edit->SetLabelPosition(lpLeft);
  // Must leave the spacing of 4 in force.
  edit->SetLabelSpacing(-1);
  EXPECT_EQ(edit->LabelSpacing(), 4);
  edit->SetLabelSpacing(0);
  // Without spacing the label touches the edit: 100 - 24.
  EXPECT_EQ(edit->EditLabel()->Left(), 76);
  edit->SetBounds(200, 10, 121, 21);  // the label follows the edit
  // The spacing is still 0, so 200 - 24 = 176, and the top is 10 + 4 = 14.
  EXPECT_EQ(edit->EditLabel()->Left(), 176);
  EXPECT_EQ(edit->EditLabel()->Top(), 14);
}

TEST_F(LabelledEditTest, WithoutItsLabelTheEditIgnoresLabelSettings) {
  auto* edit = AddEdit<TQwDBEdit>();
  edit->SetLabelCaption("Name");
  // Deleting the label directly must clear the edit's reference to it, so the setters below find
  // null rather than a dangling pointer.
  delete edit->EditLabel();
  EXPECT_EQ(edit->EditLabel(), nullptr);
  EXPECT_EQ(edit->LabelCaption(), "");
  edit->SetLabelCaption("Other");
  edit->SetLabelPosition(lpAbove);
  // The setter returned before storing lpAbove.
  EXPECT_EQ(edit->LabelPosition(), lpLeft);
  EXPECT_EQ(GetEditLabelCaption(edit), "");
}

TEST_F(LabelledEditTest, LabelFollowsEnabledAndVisible) {
  auto* edit = AddEdit<TQwDBEdit>();
  edit->SetEnabled(false);
  EXPECT_FALSE(edit->EditLabel()->Enabled());
  // The edit is already disabled here; visibility is carried over separately.
  edit->SetVisible(false);
  EXPECT_FALSE(edit->EditLabel()->Visible());
}

TEST_F(LabelledEditTest, DataFieldGivesTheCaptionOnlyInADesigner) {
  auto* edit = AddEdit<TQwDBEdit>();
  edit->SetLabelCaption("Kept");
  edit->SetDataSource(source);
  edit->SetDataField("TA001");
  // Outside a designer, binding the field leaves a caption set by hand alone.
  EXPECT_EQ(edit->LabelCaption(), "Kept");
  edit->SetDesigning(true);
  // The same name is set again because the caption is taken inside SetDataField, not when the
  // designing state changes.
  edit->SetDataField("TA001");
  EXPECT_EQ(edit->LabelCaption(), "单别"_gb);
  EXPECT_EQ(GetEditLabelCaption(edit), "单别"_gb);
  // A component that is not a labelled edit gives an empty caption.
  EXPECT_EQ(GetEditLabelCaption(source), "");
}

TEST_F(LabelledEditTest, ButtonEditPlacesItsButtonAndAsksForTheLookup) {
  auto* edit = AddEdit<TQwBtnDBEdit>();
  TGSpeedButton* button = edit->Button();
  EXPECT_EQ(button->Name(), "F2Button");
  EXPECT_EQ(button->GlyphIndex(), 8);
  EXPECT_TRUE(button->Flat());
  // Left is 100 + 121 + 2, and both sides equal the edit's height of 21.
  EXPECT_EQ(button->BoundsRect(), Bounds(223, 50, 21, 21));
  edit->SetButtonSpacing(6);
  // A new spacing moves the button at once: 221 + 6.
  EXPECT_EQ(button->Left(), 227);
  edit->SetGlyphIndex(39);
  EXPECT_EQ(button->GlyphIndex(), 39);
  edit->SetButtonHint("F2");
  EXPECT_EQ(button->Hint(), "F2");
  button->Click();
  ASSERT_EQ(form->Requests.size(), 1u);
  EXPECT_EQ(form->Requests[0].Control, edit);
  // The edit must have the focus by the time the request is sent.
  EXPECT_TRUE(form->Requests[0].Focused);
}

TEST_F(LabelledEditTest, OnDialogReplacesTheLookupRequest) {
  auto* edit = AddEdit<TQwBtnDBEdit>();
  TDialogLog log;
  edit->OnDialog = MakeMethod<&TDialogLog::Dialog>(&log);
  edit->Button()->Click();
  EXPECT_EQ(log.Lines.size(), 1u);
  // The handler takes the place of the request; it does not run in addition to it.
  EXPECT_TRUE(form->Requests.empty());
  edit->SetEnabled(false);
  EXPECT_FALSE(edit->Button()->Enabled());
  // The button edit's own FollowState must still run the base version, which handles the label.
  EXPECT_FALSE(edit->EditLabel()->Enabled());
}

// Adds a bound label to the data fixture, and a recorder through which a test can read the message
// a refused label shows.
class BoundLabelTest : public LabelledEditTest {
 protected:
  BoundLabelTest() : label(Add<TDBLabel>()) {}
  TDBLabel* label;
  TDialogRecorder dialogs;
};

TEST_F(BoundLabelTest, CreatedWithItsCaptionAndSettings) {
  EXPECT_EQ(label->Caption(), "挂靠标签"_gb);
  EXPECT_EQ(label->Gap(), 4);
  EXPECT_EQ(label->Pos(), psLeft);
  EXPECT_TRUE(label->AutoAlign());
  EXPECT_TRUE(label->AutoCaption());
}

TEST_F(BoundLabelTest, PlacesItselfBesideItsControl) {
  auto* edit = Add<TEdit>();
  edit->SetBounds(100, 8, 70, 21);
  // Keeps the label at 52 by 13, so the positions do not depend on the caption's text.
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 52, 13);
  label->SetFocusControl(edit);
  // Left is 100 - 52 - 4 = 44, and the top is 8 + (21 - 13) / 2 = 12.
  EXPECT_EQ(label->Left(), 44);
  EXPECT_EQ(label->Top(), 12);
  label->SetPos(psRight);
  // Right of the control: 100 + 70 + 4.
  EXPECT_EQ(label->Left(), 174);
  label->SetPos(psBottom);
  // Below the control: 8 + 21 + 4.
  EXPECT_EQ(label->Top(), 33);
  edit->SetTop(5);
  label->SetPos(psTop);  // 5 - 13 - 4 is clamped to 0
  EXPECT_EQ(label->Top(), 0);
  EXPECT_EQ(label->Left(), 100);
  edit->SetBounds(20, 30, 70, 13);
  label->SetPos(psLeft);  // the same height: the control's top
  EXPECT_EQ(label->Top(), 30);
  EXPECT_EQ(label->Left(), 0);  // 20 - 52 - 4 is clamped to 0
}

TEST_F(BoundLabelTest, TakesTheDisplayLabelOfTheControlsField) {
  auto* edit = Add<TDBEdit>();
  edit->SetDataSource(source);
  edit->SetDataField("TA001");
  label->SetFocusControl(edit);
  EXPECT_EQ(label->Caption(), "单别"_gb);
  // The label has also taken a new width along with the new caption.
  EXPECT_EQ(label->Width(), 22);

  auto* unknown = Add<TDBEdit>();
  unknown->SetDataSource(source);
  unknown->SetDataField("XX999");
  auto* other = Add<TDBLabel>();
  other->SetFocusControl(unknown);
  // A field name that the data set lacks leaves the caption a new label starts with.
  EXPECT_EQ(other->Caption(), "挂靠标签"_gb);

  auto* plain = Add<TEdit>();  // no DataSource property
  auto* third = Add<TDBLabel>();
  third->SetCaption("制表日期"_gb);
  third->SetFocusControl(plain);
  EXPECT_EQ(third->Caption(), "制表日期"_gb);
}

TEST_F(BoundLabelTest, ASecondLabelForTheSameControlIsRefused) {
  auto* edit = Add<TEdit>();
  auto* second = Add<TDBLabel>();
  label->SetFocusControl(edit);
  second->SetFocusControl(edit);
  // The refused label stays unbound, and the first one keeps the control.
  EXPECT_EQ(second->FocusControl(), nullptr);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Text, "不能同时有两个 DBLabel 指到同一个 Control."_gb);
  // Binding a label again to the control it already has is no conflict, so no second message
  // appears.
  label->SetFocusControl(edit);
  EXPECT_EQ(dialogs.Count(), 1);
  delete edit;
  // Deleting the control clears the label's reference to it.
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(BoundLabelTest, InADesignerTheLabelFollowsTheControl) {
  auto* edit = Add<TEdit>();
  edit->SetBounds(100, 8, 70, 21);
  label->SetDesigning(true);
  label->SetFocusControl(edit);
  // Moving the control is enough here; the label is not bound or positioned again by the test.
  edit->SetLeft(200);
  EXPECT_EQ(label->Left(), 200 - label->Width() - 4);
}

}  // namespace

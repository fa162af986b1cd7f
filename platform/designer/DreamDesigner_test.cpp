/*
 * Drives a designer placed on a real form with a report, a band and three labels, and checks what
 * its calls do to the controls. The fixture builds that tree and binds the designer's events to a
 * recorder whose log holds one text per event, so a test can compare the whole sequence and an
 * extra event fails too. Tests turn design on, select, edit, then look at bounds, properties, the
 * log or the exception. The load test at the end uses no fixture: it reads forms from text and
 * pumps the message queue itself.
 */
#include "platform/designer/DreamDesigner.h"

#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/qrep/QRCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/text/Gb.h"
#include "platform/ui/Input.h"

namespace {

// Counts how often the designer asks for its changes to be loaded, which tells an owned form from
// an ownerless one.
class TDesignForm : public TForm {
  QX_CLASS(TDesignForm, TForm)
  using TForm::TForm;
  void DreamDesigner1LoadChanges(TObject*, bool&) { ++loads; }
  int loads = 0;
};

// The form text of the load test names its handler by this string, so the two spellings must stay
// the same.
QX_PUBLISHED(TDesignForm) { p.Method<&TDesignForm::DreamDesigner1LoadChanges>("DreamDesigner1LoadChanges"); }

// The events a test sees, as methods the designer's events can be bound to.
struct TDesignerEvents : TObject {
  std::vector<std::string> log;
  // While this is empty, Over leaves the accept flag as the designer passed it in.
  std::function<void(TObject*, TComponent*, bool&)> over;
  bool abortSave = false;
  // Reads Active() while the event runs, so the entry shows the state the designer has already
  // switched to.
  void ActiveChanged(TObject* sender) { log.push_back(std::string("active=") + (static_cast<TDreamDesigner*>(sender)->Active() ? "1" : "0")); }
  void Save(TObject*, bool&) {
    // Logged before the throw, so an aborted attempt to leave design appears in the log as well.
    log.push_back("save");
    if (abortSave) throw EAbort("go on");
  }
  void Delete(TObject*, TComponent* c) { log.push_back("delete " + c->Name()); }
  void Show(TObject*, TComponent* c) { log.push_back("show " + c->Name()); }
  void Over(TObject*, TObject* source, TComponent* target, int, int, TDragState, bool& accept) {
    if (over) over(source, target, accept);
  }
  void Drop(TObject*, TObject*, TComponent* target, int x, int y) {
    log.push_back("drop on " + target->Name() + " at " + std::to_string(x) + "," + std::to_string(y));
  }
};

class DesignerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClasses({TDesignForm::StaticClass()}); }

  DesignerTest() {
    form_->SetName("frmDesign");
    report_->SetParent(form_.get());
    report_->SetName("QuickRep1");
    band_->SetParent(report_);
    band_->SetName("DetailBand1");
    band_->SetBounds(0, 0, 600, 100);
    for (int i = 0; i < 3; ++i) {
      auto* label = new TQRLabel(form_.get());
      label->SetName("lbl" + std::to_string(i));
      label->SetParent(band_);
      // Gives Rect(10, 10, 50, 26), Rect(110, 15, 160, 31) and Rect(210, 20, 270, 36). Lefts, tops
      // and widths all differ, so an alignment or sizing that skips a label shows up; the expected
      // tables below are worked out from these numbers.
      label->SetBounds(10 + 100 * i, 10 + 5 * i, 40 + 10 * i, 16);
      labels_.push_back(label);
    }
    designer_->SetName("DreamDesigner1");
    designer_->OnActiveChanged = MakeMethod<&TDesignerEvents::ActiveChanged>(&events_);
    designer_->OnSaveChanges = MakeMethod<&TDesignerEvents::Save>(&events_);
    designer_->OnDeleteComponent = MakeMethod<&TDesignerEvents::Delete>(&events_);
    designer_->OnShowProperty = MakeMethod<&TDesignerEvents::Show>(&events_);
    designer_->OnDragOver = MakeMethod<&TDesignerEvents::Over>(&events_);
    designer_->OnDragDrop = MakeMethod<&TDesignerEvents::Drop>(&events_);
  }
  // The first call replaces whatever was selected and the others add to it. labels_[0] is
  // therefore first in the selection, and the alignment cases expect the other labels to line up
  // with it.
  void SelectAll() {
    designer_->Select(labels_[0]);
    designer_->Select(labels_[1], true);
    designer_->Select(labels_[2], true);
  }
  std::vector<TRect> Bounds() const {
    std::vector<TRect> bounds;
    for (TQRLabel* l : labels_) bounds.push_back(l->BoundsRect());
    return bounds;
  }

  // Must stay the first member: the report, band and designer below take it as their owner in
  // their initialisers. The owner frees them, which is why they are held as plain pointers.
  std::unique_ptr<TDesignForm> form_ = std::make_unique<TDesignForm>(nullptr);
  TQuickRep* report_ = new TQuickRep(form_.get());
  TQRBand* band_ = new TQRBand(form_.get());
  std::vector<TQRLabel*> labels_;
  TDreamDesigner* designer_ = new TDreamDesigner(form_.get());
  TDesignerEvents events_;
};

TEST_F(DesignerTest, TheStartStopKeyTogglesDesignAndChangesAreOfferedForSavingOnTheWayOut) {
  // The key goes to the form and not to the designer, so this also covers the designer's hook into
  // the form's messages.
  PressKey(form_.get(), VK_F12, TShiftState{ssCtrl});
  EXPECT_TRUE(designer_->Active());
  PressKey(form_.get(), VK_F12);  // F12 alone is no shortcut
  EXPECT_TRUE(designer_->Active());
  PressKey(form_.get(), VK_F12, TShiftState{ssCtrl});  // nothing changed: no save
  EXPECT_FALSE(designer_->Active());
  EXPECT_EQ(events_.log, (std::vector<std::string>{"active=1", "active=0"}));

  events_.log.clear();
  designer_->SetActive(true);
  designer_->Select(labels_[0]);
  designer_->MoveSelection(5, 0);
  events_.abortSave = true;
  // The call has to return normally: the designer takes the EAbort itself, and a second attempt is
  // still possible because the changes remain marked as unsaved.
  designer_->SetActive(false);  // the handler aborts: design goes on
  EXPECT_TRUE(designer_->Active());
  EXPECT_TRUE(designer_->Modified());
  events_.abortSave = false;
  designer_->SetActive(false);
  EXPECT_FALSE(designer_->Active());
  // The first "save" is the aborted attempt and has no "active=0" after it; the second one goes
  // through.
  EXPECT_EQ(events_.log, (std::vector<std::string>{"active=1", "show lbl0", "save", "save", "active=0"}));
}

TEST_F(DesignerTest, EachCallNeedsDesignOnAndItsAction) {
  EXPECT_THROW(designer_->Select(labels_[0]), EDesignError);  // not active
  designer_->SetActive(true);
  // Select while it is still allowed, so the edits below have a target and cannot be refused for
  // an empty selection.
  designer_->Select(labels_[0]);
  struct Case {
    TAllowedAction Needed;
    std::function<void()> Call;
  };
  const Case cases[] = {
      {atMove, [&] { designer_->MoveSelection(1, 1); }},
      {atResize, [&] { designer_->ResizeSelection(1, 1); }},
      {atMove, [&] { designer_->AlignSelected(haLeft, vaNone); }},
      {atResize, [&] { designer_->ScaleSelection(100); }},
      {atDelete, [&] { designer_->DeleteSelectedComponents(); }},
      {atInsert, [&] { designer_->CreateComponent(TQRLabel::StaticClass(), band_, 0, 0, 10, 10); }},
      {atShow, [&] { designer_->ShowInspector(); }},
      {atEdit, [&] { designer_->SetPropertyText(labels_[0], "Caption", "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Needed));
    // Design stays on and the label stays selected, which leaves the missing action as the reason
    // for each refusal.
    designer_->SetAllowedActions(TAllowedActions{atSelect});
    EXPECT_THROW(c.Call(), EDesignError);
  }
  EXPECT_EQ(labels_[0]->BoundsRect(), Rect(10, 10, 50, 26));  // nothing moved
}

TEST_F(DesignerTest, MoveSizeAlignAndScaleTheSelectionButNeverTheForm) {
  struct Case {
    const char* Name;
    std::function<void(TDreamDesigner&)> Edit;
    std::vector<TRect> Expected;
  };
  // Traced from the fixture's bounds: centres puts a width of 50 around labels_[0]'s centre 30, so
  // 5 to 55; centre in window gives (600 - 40) / 2 = 280 in the band; grow takes the widest, 60,
  // and shrink the narrowest, 40. Scaling by half also scales positions and drops fractions, so
  // top 15 becomes 7. The grid of 8 rounds to the nearest line and a tie goes up: 110 becomes 112
  // and 20 becomes 24, while sizes stay as they are.
  const Case cases[] = {
      {"move", [](TDreamDesigner& d) { d.MoveSelection(3, -2); },
       {Rect(13, 8, 53, 24), Rect(113, 13, 163, 29), Rect(213, 18, 273, 34)}},
      {"lefts and bottoms", [](TDreamDesigner& d) { d.AlignSelected(haLeft, vaBottom); },
       {Rect(10, 10, 50, 26), Rect(10, 10, 60, 26), Rect(10, 10, 70, 26)}},
      {"centres", [](TDreamDesigner& d) { d.AlignSelected(haCenter, vaNone); },
       {Rect(10, 10, 50, 26), Rect(5, 15, 55, 31), Rect(0, 20, 60, 36)}},
      {"centre in window", [](TDreamDesigner& d) { d.AlignSelected(haCenterInWindow, vaNone); },
       {Rect(280, 10, 320, 26), Rect(275, 15, 325, 31), Rect(270, 20, 330, 36)}},
      {"grow widths, set heights", [](TDreamDesigner& d) { d.SizeSelection(smGrow, 0, smValue, 20); },
       {Rect(10, 10, 70, 30), Rect(110, 15, 170, 35), Rect(210, 20, 270, 40)}},
      {"shrink widths", [](TDreamDesigner& d) { d.SizeSelection(smShrink, 0, smNone, 0); },
       {Rect(10, 10, 50, 26), Rect(110, 15, 150, 31), Rect(210, 20, 250, 36)}},
      {"scale by half", [](TDreamDesigner& d) { d.ScaleSelection(50); },
       {Rect(5, 5, 25, 13), Rect(55, 7, 80, 15), Rect(105, 10, 135, 18)}},
      {"to the grid", [](TDreamDesigner& d) { d.AlignToGrid(); },
       {Rect(8, 8, 48, 24), Rect(112, 16, 162, 32), Rect(208, 24, 268, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undoes the previous case directly on the labels, so each case starts from the same numbers
    // whatever ran before it.
    for (int i = 0; i < 3; ++i) labels_[i]->SetBounds(10 + 100 * i, 10 + 5 * i, 40 + 10 * i, 16);
    designer_->SetActive(true);
    SelectAll();
    // Added last, so labels_[0] remains the reference for alignment while the form sits in the
    // selection and must be passed over.
    designer_->Select(form_.get(), true);
    c.Edit(*designer_);
    EXPECT_EQ(Bounds(), c.Expected);
    EXPECT_EQ(form_->Left(), 0);
    // Every case has left changes behind, so this fires the save handler, which does not abort
    // here and lets design end.
    designer_->SetActive(false);
  }
  // The extra parentheses make the comma expression a single macro argument. Scaling to 50 percent
  // passes in the table above, but 10 percent must be refused.
  EXPECT_THROW((designer_->SetActive(true), SelectAll(), designer_->ScaleSelection(10)), EDesignError);
}

TEST_F(DesignerTest, ZOrderDeleteAndCreateNamedAfterTheClass) {
  // Deleting and inserting are not in the default set. atShow is left out, yet the log below still
  // has "show" entries: selecting reports the control without needing that action.
  designer_->SetAllowedActions(TAllowedActions{atSelect, atMove, atDelete, atInsert});
  designer_->SetActive(true);
  designer_->Select(labels_[0]);
  designer_->BringToFront();
  // The front of the z-order is the last index of the parent's controls and the back is index 0.
  EXPECT_EQ(band_->Controls(band_->ControlCount() - 1), labels_[0]);
  designer_->SendToBack();
  EXPECT_EQ(band_->Controls(0), labels_[0]);

  designer_->Select(labels_[1], true);
  designer_->Select(form_.get(), true);
  designer_->DeleteSelectedComponents();
  // Looked up by name because labels_[0] and labels_[1] point to freed objects from here on.
  EXPECT_EQ(form_->FindComponent("lbl0"), nullptr);
  EXPECT_EQ(form_->FindComponent("lbl1"), nullptr);
  EXPECT_NE(form_->FindComponent("lbl2"), nullptr);
  EXPECT_TRUE(designer_->Selection().empty());

  TComponent* a = designer_->CreateComponent(TQRLabel::StaticClass(), band_, 30, 40, 100, 13);
  TComponent* b = designer_->CreateComponent(TQRLabel::StaticClass(), band_, 0, 0, 100, 13);
  // The name is the class name without its T plus a number counted from 1, so the second label
  // gets 2.
  EXPECT_EQ(a->Name(), "QRLabel1");
  EXPECT_EQ(b->Name(), "QRLabel2");
  EXPECT_EQ(static_cast<TControl*>(a)->Parent(), band_);
  EXPECT_EQ(static_cast<TControl*>(a)->BoundsRect(), Rect(30, 40, 130, 53));
  // Creating replaces the selection, so the first new label is no longer in it.
  EXPECT_EQ(designer_->Selection(), (std::vector<TControl*>{static_cast<TControl*>(b)}));
  // A plain component is not a control and has no parent or bounds to be given.
  EXPECT_THROW(designer_->CreateComponent(TComponent::StaticClass(), band_, 0, 0, 1, 1), EDesignError);
  // Deletions come in the order of selection, the form gets none, and the created labels add no
  // "show" entry although they become the selection.
  EXPECT_EQ(events_.log, (std::vector<std::string>{"active=1", "show lbl0", "show lbl1", "show frmDesign",
                                                   "delete lbl0", "delete lbl1"}));
}

TEST_F(DesignerTest, DropsNeedTheHandlersConsentAndSeeTheDraggedControl) {
  TDragObject drag(labels_[2]);
  // Unlike the edits, a drop outside design is answered with false and not with an exception.
  EXPECT_FALSE(designer_->DragDrop(&drag, band_, 5, 6));  // not designing
  designer_->SetActive(true);
  // With no consent function set, the accept flag must start as false for this to be refused.
  EXPECT_FALSE(designer_->DragDrop(&drag, band_, 5, 6));  // nobody accepts
  events_.over = [&](TObject* source, TComponent* target, bool& accept) {
    auto* carried = dynamic_cast<TDragObject*>(source);
    accept = carried != nullptr && carried->Control() == labels_[2] && target == band_;
  };
  EXPECT_FALSE(designer_->DragOver(&drag, report_, 5, 6));
  // The drop asks the drag-over handler again before it is delivered, so consent for one target
  // does not carry over to another.
  EXPECT_TRUE(designer_->DragDrop(&drag, band_, 5, 6));
  EXPECT_EQ(events_.log.back(), "drop on DetailBand1 at 5,6");
  // An accepted drop counts as a change even though this handler only writes to the log.
  EXPECT_TRUE(designer_->Modified());
}

TEST_F(DesignerTest, TheInspectorShowsPropertiesWithoutEventsAndEditsByText) {
  designer_->SetActive(true);
  const std::vector<TInspectorLine> lines = designer_->InspectorLines(labels_[0]);
  auto value = [&](const std::string& name) -> std::string {
    for (const TInspectorLine& line : lines)
      if (line.Name == name) return line.Value;
    // Tells a property that is missing from one whose value is an empty text.
    return "<none>";
  };
  EXPECT_EQ(value("Left"), "10");
  EXPECT_EQ(value("Alignment"), "taLeftJustify");
  EXPECT_EQ(value("AutoSize"), "True");
  // Sub-objects are flattened into dotted names; only the presence of the line is checked, not the
  // default size.
  EXPECT_NE(value("Font.Size"), "<none>");
  // Events stay out even though ShowEvents is true by default.
  EXPECT_EQ(value("OnPrint"), "<none>");

  struct Case {
    const char* Name;
    const char* Text;
    bool Ok;
  };
  // The bad texts for Left and Alignment come after the good ones, so the checks below also prove
  // that a failed edit keeps the earlier value: Left is still 25 after "x". Failures may be of
  // different exception types, hence the common base class.
  for (const Case& c : {Case{"Caption", "Price", true}, Case{"Left", "25", true}, Case{"Alignment", "taCenter", true},
                        Case{"Font.Size", "12", true}, Case{"Frame.DrawTop", "True", true},
                        Case{"Color", "clRed", true}, Case{"Left", "x", false}, Case{"Alignment", "taNowhere", false},
                        Case{"OnPrint", "Save", false}, Case{"Nothing", "1", false}, Case{"Font.Nothing", "1", false}}) {
    SCOPED_TRACE(c.Name);
    if (c.Ok) EXPECT_NO_THROW(designer_->SetPropertyText(labels_[0], c.Name, c.Text));
    else EXPECT_THROW(designer_->SetPropertyText(labels_[0], c.Name, c.Text), Exception);
  }
  EXPECT_EQ(labels_[0]->Caption(), "Price");
  EXPECT_EQ(labels_[0]->Left(), 25);
  EXPECT_EQ(labels_[0]->Alignment(), taCenter);
  EXPECT_EQ(labels_[0]->Font()->Size(), 12);
  EXPECT_TRUE(labels_[0]->Frame()->DrawTop);
  EXPECT_EQ(labels_[0]->Color(), clRed);
}

// A layout form read with an owner loads its format once the posted message arrives;
// one read without an owner (the ancestor of a save) never does.
TEST(DesignerLoadTest, OnlyAFormWithAnOwnerLoadsItsChanges) {
  const std::string text =
      "object frmDesign: TDesignForm\n"
      "  object DreamDesigner1: TDreamDesigner\n"
      "    AllowedActions = [atSelect, atMove, atResize, atShow, atEdit]\n"
      "    StartStopKey = 16507\n"
      "    OnLoadChanges = DreamDesigner1LoadChanges\n"
      "  end\n"
      "end\n";
  // Declared before the ownerless form and owns the other one, which it frees at the end of the
  // test.
  TComponent owner(nullptr);
  auto* owned = new TDesignForm(&owner);
  TDesignForm ownerless(nullptr);
  ReadComponentText(owned, text);
  ReadComponentText(&ownerless, text);
  EXPECT_EQ(owned->loads, 0);  // not before the message
  // Delivers the message posted during reading. The ownerless form is checked after this too, so
  // its zero does not merely mean that nothing was delivered yet.
  Application->ProcessMessages();
  EXPECT_EQ(owned->loads, 1);
  EXPECT_EQ(ownerless.loads, 0);
  auto* designer = dynamic_cast<TDreamDesigner*>(owned->FindComponent("DreamDesigner1"));
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->AllowedActions(), (TAllowedActions{atSelect, atMove, atResize, atShow, atEdit}));
  EXPECT_FALSE(designer->AllowedActions().Contains(atDelete));
}

}  // namespace

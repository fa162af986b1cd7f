/*
 * Drives real forms through showing, closing, focus moves, keys, messages and modal runs, and
 * compares what their handlers wrote down with an expected list. Tests make forms through the
 * fixture's NewForm, bind handlers of the form class to events and read the form's Log, so an
 * expectation fixes the order of events and also rules out extra ones. Destructions are recorded
 * outside the forms, whose own logs are gone by then. Screen, Application, the message queue and
 * the modal responder are shared by the tests, which is why leftovers are cleared in TearDown.
 */
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/DialogRecorder_testsupport.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Names of the forms whose OnDestroy ran, across forms.
std::vector<std::string>& Destroyed() {
  // Nothing empties this list between tests, and forms freed in TearDown may add to it, so a test
  // clears it just before the destruction it wants to watch.
  static std::vector<std::string> names;
  return names;
}

// A form whose handlers write what happened into Log.
class TLogForm : public TForm {
  QX_CLASS(TLogForm, TForm)
  explicit TLogForm(TComponent* owner) : TForm(owner) {}
  std::vector<std::string> Log;
  // FormClose hands this back as the close action, whatever action it was given.
  TCloseAction CloseAction = caHide;
  bool AllowClose = true;
  bool ZeroKeyDown = false;
  bool ZeroKeyPress = false;
  // Filled through the published field when the form resource has a child of that name; otherwise
  // it stays null.
  TEdit* Edit1 = nullptr;

  // Logging the edit's text shows whether the resource was read before OnCreate ran: "create from
  // resource" if so, "create -" if the field was still null.
  void FormCreate(TObject*) { Log.push_back(std::string("create ") + (Edit1 ? Edit1->GetText() : "-")); }
  void FormShow(TObject*) { Log.push_back("show"); }
  void FormHide(TObject*) { Log.push_back("hide"); }
  void FormDestroy(TObject*) { Destroyed().push_back(Name()); }
  void FormClose(TObject*, TCloseAction& action) {
    Log.push_back("close");
    action = CloseAction;
  }
  void FormCloseQuery(TObject*, bool& canClose) { canClose = AllowClose; }
  void Entered(TObject* sender) { Log.push_back("enter " + static_cast<TComponent*>(sender)->Name()); }
  void Exited(TObject* sender) { Log.push_back("exit " + static_cast<TComponent*>(sender)->Name()); }
  // The key comes by reference, and setting it to 0 consumes it. It is logged first, so the log
  // shows the code that arrived even when the key goes no further.
  void FormKeyDown(TObject*, Word& key, TShiftState) {
    Log.push_back("form down " + std::to_string(key));
    if (ZeroKeyDown) key = 0;
  }
  void FormKeyPress(TObject*, char& key) {
    Log.push_back("form press " + std::to_string(static_cast<int>(key)));
    if (ZeroKeyPress) key = 0;
  }
  void ControlKeyDown(TObject* sender, Word& key, TShiftState) {
    Log.push_back(static_cast<TComponent*>(sender)->Name() + " down " + std::to_string(key));
  }
  void ControlKeyPress(TObject* sender, char& key) {
    Log.push_back(static_cast<TComponent*>(sender)->Name() + " press " + std::to_string(static_cast<int>(key)));
  }
  void Clicked(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
};

// A form resource can bind by name what is listed here. The other handlers are assigned in code
// with MakeMethod and need no entry.
QX_PUBLISHED(TLogForm) {
  p.Method<&TLogForm::FormCreate>("FormCreate");
  p.Method<&TLogForm::FormShow>("FormShow");
  p.Method<&TLogForm::FormDestroy>("FormDestroy");
  p.Field("Edit1", &TLogForm::Edit1);
}

// Records the removals it hears of.
class TNotifiedForm : public TForm {
  QX_CLASS(TNotifiedForm, TForm)
  explicit TNotifiedForm(TComponent* owner) : TForm(owner) {}
  // The base class goes first, so the form has already handled the removal when it is recorded.
  // Removed is for comparing addresses only: the components may be deleted by the time a test
  // looks.
  void Notification(TComponent* component, TOperation operation) override {
    TForm::Notification(component, operation);
    if (operation == opRemove) Removed.push_back(component);
  }
  std::vector<TComponent*> Removed;
};

QX_PUBLISHED(TNotifiedForm) {}

// Owns the forms of a test; frees what is left and drains the queue.
class FormsTest : public ::testing::Test {
 protected:
  template <class T = TLogForm>
  T* NewForm(TComponent* owner = nullptr) {
    // A form with an owner is not kept in forms_, because its owner deletes it and TearDown would
    // free it a second time.
    auto* form = CreateForm<T>(owner);
    if (owner == nullptr) forms_.push_back(form);
    return form;
  }
  // Needed whenever a form goes before the end of the test, by Free or by a caFree close;
  // otherwise TearDown would call Free on a deleted form.
  void Forget(TCustomForm* form) { std::erase(forms_, form); }
  void TearDown() override {
    // Newest forms go first. The queue is drained after that, so messages still waiting for these
    // windows are dropped and cannot upset the exact message counts of a later test.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) (*it)->Free();
    Application->ProcessMessages();
    // Responders capture locals of the test body by reference, so none may stay installed for the
    // next test.
    SetModalResponder(nullptr);
  }

  // The form owns the control and so deletes it, while parent only decides where it sits. Enter
  // and exit logging is bound just for window controls; other kinds, which take no focus, skip
  // that block at compile time.
  template <class C>
  C* Add(TLogForm* form, TWinControl* parent, const std::string& name) {
    auto* control = new C(form);
    control->SetName(name);
    control->SetParent(parent);
    if constexpr (std::is_base_of_v<TWinControl, C>) {
      control->OnEnter = MakeMethod<&TLogForm::Entered>(form);
      control->OnExit = MakeMethod<&TLogForm::Exited>(form);
    }
    return control;
  }

 private:
  std::vector<TCustomForm*> forms_;
};

TEST_F(FormsTest, ResourceIsReadBeforeOnCreateAndHandlersBindByName) {
  // The resource is registered for the class, so it would apply to every TLogForm created from
  // here on, not just to this one.
  RegisterFormResource("TLogForm",
                       "object LogForm: TLogForm\n"
                       "  OnCreate = FormCreate\n"
                       "  OnShow = FormShow\n"
                       "  OnDestroy = FormDestroy\n"
                       "  object Edit1: TEdit\n"
                       "    Text = 'from resource'\n"
                       "  end\n"
                       "end\n");
  TLogForm* form = NewForm();
  ASSERT_NE(form->Edit1, nullptr);
  EXPECT_EQ(form->Edit1->Parent(), form);
  EXPECT_EQ(form->Edit1->Owner(), form);
  form->Show();
  EXPECT_EQ(form->Log, (std::vector<std::string>{"create from resource", "show"}));
  // A bare resource takes its place, so later forms of this class start with no edit and no bound
  // handlers.
  RegisterFormResource("TLogForm", "object LogForm: TLogForm\nend\n");
}

TEST_F(FormsTest, CloseActionsHideMinimizeOrFreeOnTheNextMessageRound) {
  // Each action gets a fresh form. The first three stay in the fixture's list and are freed in
  // TearDown; only the caFree form is followed to its end here.
  for (TCloseAction action : {caNone, caHide, caMinimize, caFree}) {
    TLogForm* form = NewForm();
    form->SetName("Closing");
    form->OnClose = MakeMethod<&TLogForm::FormClose>(form);
    form->OnDestroy = MakeMethod<&TLogForm::FormDestroy>(form);
    form->CloseAction = action;
    form->Show();
    form->Close();
    EXPECT_EQ(form->Log, std::vector<std::string>{"close"});
    // Only caHide hides the form at once. A minimised form still counts as visible, and so does a
    // caFree form until its release message is delivered.
    EXPECT_EQ(form->Visible(), action != caHide) << action;
    EXPECT_EQ(form->WindowState(), action == caMinimize ? wsMinimized : wsNormal);
    if (action != caFree) continue;
    // ProcessMessages will delete the form, so the fixture must let go of it first. The count is
    // taken while the form still exists, which is why it drops by exactly one.
    Forget(form);
    int before = Screen->FormCount();
    Destroyed().clear();
    EXPECT_EQ(PostedMessageCount(), 1);  // freed only when the queue runs
    Application->ProcessMessages();
    EXPECT_EQ(Destroyed(), std::vector<std::string>{"Closing"});
    EXPECT_EQ(Screen->FormCount(), before - 1);
  }
}

TEST_F(FormsTest, CloseQueryCanRefuse) {
  TLogForm* form = NewForm();
  form->OnClose = MakeMethod<&TLogForm::FormClose>(form);
  form->OnCloseQuery = MakeMethod<&TLogForm::FormCloseQuery>(form);
  form->AllowClose = false;
  form->Show();
  // A refusal stops the close before OnClose is asked: the log stays empty as well as the form
  // staying visible.
  form->Close();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(form->Log.empty());
}

TEST_F(FormsTest, AFormDeletedWithItsOwnerGetsOnDestroyToo) {
  TLogForm* owner = NewForm();
  owner->SetName("Owner");
  owner->OnDestroy = MakeMethod<&TLogForm::FormDestroy>(owner);
  // Made with CreateForm directly and left out of the fixture's list, since the owner takes this
  // form with it.
  auto* child = CreateForm<TLogForm>(owner);
  child->SetName("Child");
  child->OnDestroy = MakeMethod<&TLogForm::FormDestroy>(child);
  Destroyed().clear();
  Forget(owner);
  owner->Free();
  // The owner's handler runs in Free, before deletion starts; the child's runs during that
  // deletion. The child's handler belongs to the child itself, so it can still read its own name.
  EXPECT_EQ(Destroyed(), (std::vector<std::string>{"Owner", "Child"}));
}

TEST_F(FormsTest, TheMenuIsLetGoWhenReplacedAndForgottenWhenFreed) {
  auto* form = NewForm<TNotifiedForm>();
  // The menus have no owner, so the test deletes them itself and can choose whether menu or form
  // goes first.
  auto* first = new TMainMenu(nullptr);
  auto* second = new TMainMenu(nullptr);
  form->SetMenu(first);
  form->SetMenu(second);
  delete first;
  EXPECT_TRUE(form->Removed.empty()) << "a replaced menu no longer tells the form of its end";
  EXPECT_EQ(form->Menu(), second);
  delete second;  // the menu goes before the form
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->Removed, std::vector<TComponent*>{second});

  auto* gone = NewForm<TNotifiedForm>();
  auto* menu = new TMainMenu(nullptr);
  gone->SetMenu(menu);
  Forget(gone);
  gone->Free();
  // No expectation follows: if the menu still knew the form, this delete would call into freed
  // memory.
  delete menu;  // must not tell the freed form
}

TEST_F(FormsTest, ShowingFocusesTheFirstTabStopAndEntersItsContainers) {
  TLogForm* form = NewForm();
  auto* panel = Add<TPanel>(form, form, "Panel1");
  auto* first = Add<TEdit>(form, panel, "First");
  Add<TEdit>(form, panel, "Second");
  // Moves First behind Second, so tab order and creation order differ and the test can tell which
  // of them decides the focus.
  first->SetTabOrder(1);
  form->Show();
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(form->ActiveControl()->Name(), "Second");
  EXPECT_EQ(form->Log, (std::vector<std::string>{"enter Panel1", "enter Second"}));
  EXPECT_TRUE(form->ActiveControl()->Focused());
}

TEST_F(FormsTest, FocusMovesExitInnerFirstThenEnterOuterFirst) {
  TLogForm* form = NewForm();
  auto* left = Add<TPanel>(form, form, "Left");
  auto* a = Add<TEdit>(form, left, "A");
  auto* b = Add<TEdit>(form, left, "B");
  auto* right = Add<TPanel>(form, form, "Right");
  auto* inner = Add<TPanel>(form, right, "Inner");
  auto* c = Add<TEdit>(form, inner, "C");
  form->Show();
  a->SetFocus();
  form->Log.clear();
  // The expected lists follow from the nearest container that both controls share. For A to B that
  // is Left, so only the edits get events. For B to C it is the form: the exits climb from B
  // through Left, then the enters descend through Right and Inner to C.
  b->SetFocus();  // same container: no container events
  EXPECT_EQ(form->Log, (std::vector<std::string>{"exit A", "enter B"}));
  form->Log.clear();
  c->SetFocus();
  EXPECT_EQ(form->Log, (std::vector<std::string>{"exit B", "exit Left", "enter Right", "enter Inner", "enter C"}));
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(Screen->ActiveControl(), c);
}

// An exit check that keeps the focus where it is, as date fields do.
class TKeepForm : public TLogForm {
  QX_CLASS(TKeepForm, TLogForm)
  using TLogForm::TLogForm;
  TEdit* Keep = nullptr;
  // Calling SetFocus from inside an exit event starts a second focus change while the first one is
  // still under way.
  void KeepExit(TObject* sender) {
    Log.push_back("exit " + static_cast<TComponent*>(sender)->Name());
    Keep->SetFocus();
  }
};
QX_PUBLISHED(TKeepForm) {}

TEST_F(FormsTest, AnExitHandlerThatRefocusesEndsTheMove) {
  auto* form = NewForm<TKeepForm>();
  auto* a = Add<TEdit>(form, form, "A");
  auto* b = Add<TEdit>(form, form, "B");
  form->Keep = a;
  // Replaces the logging handler that Add bound to OnExit; OnEnter keeps its own.
  a->OnExit = MakeMethod<&TKeepForm::KeepExit>(form);
  form->Show();
  form->Log.clear();
  b->SetFocus();
  EXPECT_TRUE(a->Focused());
  // The nested change wins: A is entered again without a second exit, and the interrupted move
  // must not go on to enter B.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"exit A", "enter A"}));
}

TEST_F(FormsTest, SetFocusChecksVisibilityAndWaitsForAHiddenForm) {
  TLogForm* form = NewForm();
  auto* panel = Add<TPanel>(form, form, "Panel1");
  auto* edit = Add<TEdit>(form, panel, "Edit");
  // The form owns this edit, but it has no parent, and ownership alone does not let a control take
  // the focus.
  auto* orphan = new TEdit(form);
  EXPECT_THROW(orphan->SetFocus(), EInvalidOperation);  // no parent window
  // Disabling the panel blocks the edit inside it, although the edit's own enabled flag is
  // untouched.
  panel->SetEnabled(false);
  EXPECT_FALSE(edit->CanFocus());
  EXPECT_FALSE(edit->EffectivelyEnabled());
  EXPECT_THROW(edit->SetFocus(), EInvalidOperation);
  panel->SetEnabled(true);
  // On a hidden form the call succeeds but only sets ActiveControl; the real focus arrives with
  // Show.
  edit->SetFocus();  // the form is hidden: remembered
  EXPECT_FALSE(edit->Focused());
  EXPECT_EQ(form->ActiveControl(), edit);
  form->Show();
  EXPECT_TRUE(edit->Focused());
}

TEST_F(FormsTest, HidingTheFocusedControlMovesTheFocusToTheForm) {
  TLogForm* form = NewForm();
  auto* a = Add<TEdit>(form, form, "A");
  form->Show();
  ASSERT_TRUE(a->Focused());
  form->Log.clear();
  a->SetVisible(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // The edit gets its exit event, and no enter follows because no other control takes over.
  EXPECT_EQ(form->Log, std::vector<std::string>{"exit A"});
  delete a;  // and a deleted control leaves no trace
  EXPECT_EQ(Screen->ActiveControl(), nullptr);
}

TEST_F(FormsTest, TabWalksTheTabOrderAndWraps) {
  TLogForm* form = NewForm();
  auto* a = Add<TEdit>(form, form, "A");
  auto* panel = Add<TPanel>(form, form, "Panel1");
  auto* b = Add<TEdit>(form, panel, "B");
  auto* skipped = Add<TEdit>(form, form, "Skipped");
  skipped->SetTabStop(false);
  auto* c = Add<TButton>(form, form, "C");
  form->Show();
  std::vector<std::string> visited;
  // The name is noted before Tab is pressed, so four rounds record A, B, C, A and the last press
  // leaves the focus on B. The checks after the loop start from there: Shift+Tab goes to A, then
  // wraps back to C.
  for (int i = 0; i < 4; ++i) {
    visited.push_back(form->ActiveControl()->Name());
    PressKey(VK_TAB);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "C", "A"}));
  ASSERT_TRUE(b->Focused());
  PressKey(VK_TAB, {ssShift});
  EXPECT_TRUE(a->Focused());
  PressKey(VK_TAB, {ssShift});  // backwards it wraps too
  EXPECT_TRUE(c->Focused());
}

TEST_F(FormsTest, KeyPreviewSeesKeysFirstAndMayConsumeThem) {
  TLogForm* form = NewForm();
  form->OnKeyDown = MakeMethod<&TLogForm::FormKeyDown>(form);
  form->OnKeyPress = MakeMethod<&TLogForm::FormKeyPress>(form);
  auto* edit = Add<TEdit>(form, form, "Edit");
  edit->OnKeyDown = MakeMethod<&TLogForm::ControlKeyDown>(form);
  edit->OnKeyPress = MakeMethod<&TLogForm::ControlKeyPress>(form);
  form->Show();
  form->Log.clear();

  // Key down carries the key code, 65 for the A key, and key press carries the character: without
  // Shift that is 'a', 97. With Shift, as for B below, both are 66.
  PressKey('A');  // no preview: only the control
  EXPECT_EQ(form->Log, (std::vector<std::string>{"Edit down 65", "Edit press 97"}));
  EXPECT_EQ(edit->GetText(), "a");

  form->SetKeyPreview(true);
  form->Log.clear();
  PressKey('B', {ssShift});
  EXPECT_EQ(form->Log, (std::vector<std::string>{"form down 66", "Edit down 66", "form press 66", "Edit press 66"}));
  EXPECT_EQ(edit->GetText(), "aB");

  // Only the character is consumed here: the edit still sees key down 67, but 99 stops at the form
  // and the text stays "aB".
  form->ZeroKeyPress = true;
  form->Log.clear();
  PressKey('C');
  EXPECT_EQ(form->Log, (std::vector<std::string>{"form down 67", "Edit down 67", "form press 99"}));
  EXPECT_EQ(edit->GetText(), "aB");

  form->ZeroKeyDown = true;  // a key consumed on the way down makes no character
  form->Log.clear();
  PressKey('D');
  EXPECT_EQ(form->Log, std::vector<std::string>{"form down 68"});
}

TEST_F(FormsTest, EnterAndEscapeClickTheDefaultAndCancelButtons) {
  TLogForm* form = NewForm();
  auto* edit = Add<TEdit>(form, form, "Edit");
  auto* ok = Add<TButton>(form, form, "Ok");
  auto* cancel = Add<TButton>(form, form, "Cancel");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  ok->OnClick = MakeMethod<&TLogForm::Clicked>(form);
  cancel->OnClick = MakeMethod<&TLogForm::Clicked>(form);
  form->OnKeyPress = MakeMethod<&TLogForm::FormKeyPress>(form);
  form->SetKeyPreview(true);
  form->Show();
  edit->SetFocus();
  form->Log.clear();
  // The form previews keys and logs key presses, yet neither key shows up as a press: the buttons
  // take Enter and Escape before a character is made.
  PressKey(VK_RETURN);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"click Ok", "click Cancel"}));
  cancel->SetFocus();
  form->Log.clear();
  // Ok is still the default button at this point, so the click on Cancel shows that a focused
  // button comes before the default one.
  PressKey(VK_RETURN);  // a focused button is the one Enter clicks
  EXPECT_EQ(form->Log, std::vector<std::string>{"click Cancel"});
  ok->SetDefault(false);
  cancel->SetCancel(false);
  edit->SetFocus();
  form->Log.clear();
  PressKey(VK_RETURN);  // no default button: Enter reaches the key press handlers
  EXPECT_EQ(form->Log, std::vector<std::string>{"form press 13"});
}

TEST_F(FormsTest, AcceleratorsClickButtonsAndFocusLabelTargets) {
  TLogForm* form = NewForm();
  auto* edit = Add<TEdit>(form, form, "Edit");
  auto* other = Add<TEdit>(form, form, "Other");
  auto* label = Add<TLabel>(form, form, "Label");
  label->SetCaption("&Name");
  // A label cannot hold the focus itself, so its accelerator passes the focus on to this control.
  label->SetFocusControl(other);
  auto* button = Add<TButton>(form, form, "Go");
  button->SetCaption("&Go");
  button->OnClick = MakeMethod<&TLogForm::Clicked>(form);
  form->Show();
  edit->SetFocus();
  PressKey('N', {ssAlt});
  EXPECT_TRUE(other->Focused());
  form->Log.clear();
  PressKey('G', {ssAlt});
  // The click is the only entry: the accelerator fires the button without moving the focus to it,
  // so Other gets no exit event.
  EXPECT_EQ(form->Log, std::vector<std::string>{"click Go"});
}

class TPingForm : public TLogForm {
  QX_CLASS(TPingForm, TLogForm)
  using TLogForm::TLogForm;
  // Numbers from WM_USER upwards are free for a window class's own messages, so this cannot be
  // mistaken for a system message.
  static constexpr unsigned WM_PING = WM_USER + 10;
  bool Throw = false;

 protected:
  // Doubling LParam gives each ping a result that can be traced to it, 2 for 1 and 4 for 2. The
  // ping is logged before the throw, so a failing delivery still leaves a mark. Other messages
  // must go on to the base class, or the form would stop handling them.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_PING) {
      Log.push_back("ping " + std::to_string(message.LParam));
      message.Result = message.LParam * 2;
      if (Throw) throw Exception("ping failed");
      return;
    }
    TLogForm::WndProc(message);
  }
};
QX_PUBLISHED(TPingForm) {}

TEST_F(FormsTest, PerformAndSendDeliverAtOncePostWaitsForProcessMessages) {
  auto* form = NewForm<TPingForm>();
  EXPECT_EQ(form->Perform(TPingForm::WM_PING, 0, 1), 2);
  EXPECT_EQ(SendMessage(form->Handle(), TPingForm::WM_PING, 0, 2), 4);
  EXPECT_TRUE(PostMessage(form->Handle(), TPingForm::WM_PING, 0, 3));
  EXPECT_TRUE(PostMessage(form->Handle(), TPingForm::WM_PING, 0, 4));
  // The two posted pings are queued but not yet logged; ProcessMessages then delivers them in the
  // order they were posted.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"ping 1", "ping 2"}));
  Application->ProcessMessages();
  EXPECT_EQ(form->Log, (std::vector<std::string>{"ping 1", "ping 2", "ping 3", "ping 4"}));
  // No window has this handle: sending returns 0 and posting reports failure instead of queuing.
  EXPECT_EQ(SendMessage(987654, TPingForm::WM_PING, 0, 5), 0);
  EXPECT_FALSE(PostMessage(987654, TPingForm::WM_PING, 0, 5));
}

TEST_F(FormsTest, AWindowProcHookSeesMessagesFirstAndChains) {
  auto* form = NewForm<TPingForm>();
  // The hook replaces the window procedure, so it has to call the kept one itself; the result 42
  // for 21 shows that the ping still reached WndProc.
  TWndMethod kept = form->WindowProc();
  std::vector<unsigned> seen;
  form->SetWindowProc([&](TMessage& m) {
    seen.push_back(m.Msg);
    kept(m);
  });
  EXPECT_EQ(form->Perform(TPingForm::WM_PING, 0, 21), 42);
  // The hook refers to locals of this test, so it must be gone before TearDown frees the form. The
  // ping sent afterwards is not recorded, which leaves one entry in seen.
  form->SetWindowProc(kept);
  form->Perform(TPingForm::WM_PING, 0, 1);
  EXPECT_EQ(seen, std::vector<unsigned>{TPingForm::WM_PING});
}

TEST_F(FormsTest, MessagesForADestroyedWindowAreDroppedAndFailuresAreShown) {
  auto* gone = NewForm<TPingForm>();
  PostMessage(gone->Handle(), TPingForm::WM_PING, 0, 1);
  Forget(gone);
  gone->Free();
  auto* failing = NewForm<TPingForm>();
  failing->Throw = true;
  PostMessage(failing->Handle(), TPingForm::WM_PING, 0, 2);
  TDialogRecorder dialogs;
  // Freeing a form does not remove its messages from the queue, so both are still counted. The
  // first is dropped at delivery because its window no longer exists.
  EXPECT_EQ(PostedMessageCount(), 2);
  Application->ProcessMessages();
  EXPECT_EQ(PostedMessageCount(), 0);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().Type, mtError);
  // The exception stays inside ProcessMessages and becomes an error dialog, with the full stop
  // added to its text.
  EXPECT_EQ(dialogs.Last().Text, "ping failed.");
  EXPECT_EQ(failing->Log, std::vector<std::string>{"ping 2"});
}

TEST_F(FormsTest, ShowModalAsksTheResponderAndReturnsTheModalResult) {
  TLogForm* form = NewForm();
  form->OnShow = MakeMethod<&TLogForm::FormShow>(form);
  form->OnHide = MakeMethod<&TLogForm::FormHide>(form);
  form->OnClose = MakeMethod<&TLogForm::FormClose>(form);
  auto* edit = Add<TEdit>(form, form, "Edit");
  auto* ok = Add<TButton>(form, form, "Ok");
  ok->SetModalResult(mrOk);
  bool wasModal = false;
  // Runs inside ShowModal, while the form is on screen. The state is stored in wasModal and
  // checked after the call, when the form is no longer modal.
  SetModalResponder([&](TCustomForm& shown) {
    wasModal = shown.Modal() && shown.Visible() && Screen->ActiveForm() == &shown;
    edit->SetText("typed");
    // A failed ASSERT returns only from this lambda, not from the test, and it compiles here
    // because the lambda returns void.
    ASSERT_TRUE(MouseClick(ok));
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(edit->GetText(), "typed");
  // The click moved the focus to the button.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"show", "enter Edit", "exit Edit", "enter Ok", "close", "hide"}));
}

TEST_F(FormsTest, ShowModalWithoutAnAnswerClosesAsCancelled) {
  TLogForm* form = NewForm();
  EXPECT_EQ(form->ShowModal(), mrCancel);  // no responder
  SetModalResponder([](TCustomForm&) {});
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // Closing the form without setting a modal result counts as cancelling too.
  SetModalResponder([](TCustomForm& f) { f.Close(); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  form->Show();
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, ShowModalOfAFormThatNeverClosesFailsInsteadOfHanging) {
  TLogForm* form = NewForm();
  form->OnCloseQuery = MakeMethod<&TLogForm::FormCloseQuery>(form);
  form->AllowClose = false;
  // The responder gives an answer, but the close query refuses to let the form go. ShowModal must
  // then give up with an exception and still leave the form hidden and no longer modal.
  SetModalResponder([](TCustomForm& f) { f.SetModalResult(mrOk); });
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Modal());
}

TEST_F(FormsTest, AModalFormReturnsTheFocusToThePreviousForm) {
  TLogForm* main = NewForm();
  auto* edit = Add<TEdit>(main, main, "Edit");
  main->Show();
  TLogForm* dialog = NewForm();
  TCustomForm* activeDuring = nullptr;
  SetModalResponder([&](TCustomForm& f) {
    activeDuring = Screen->ActiveForm();
    f.SetModalResult(mrOk);
  });
  // Clears what showing the main form logged, so an empty log at the end proves that the dialog's
  // coming and going fired nothing on it.
  main->Log.clear();
  dialog->ShowModal();
  EXPECT_EQ(activeDuring, dialog);
  EXPECT_EQ(Screen->ActiveForm(), main);
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(main->Log.empty());  // switching forms fires no enter or exit
}

TEST_F(FormsTest, ExceptionsFromOnCreateAreShownNotPassedOn) {
  class TFailing : public TForm {
   public:
    using TForm::TForm;
    void Fail(TObject*) { throw Exception("cannot create"); }
  };
  TDialogRecorder dialogs;
  // Built by hand because OnCreate must be assigned before AfterConstruction runs it, whereas
  // CreateForm does both steps in one call. The fixture does not know this form, so the test frees
  // it.
  auto* form = new TFailing(nullptr);
  form->OnCreate = MakeMethod<&TFailing::Fail>(form);
  EXPECT_NO_THROW(form->AfterConstruction());
  EXPECT_EQ(dialogs.Last().Text, "cannot create.");
  form->Free();
}

TEST_F(FormsTest, ApplicationHintWindowIsMadeWithTheHintFontOfTheMoment) {
  ASSERT_TRUE(Application->ShowHint());
  std::string before = Application->HintWindowFont()->Name();
  // Changing the screen's font leaves the existing hint window as it was. Only switching hints
  // off, which drops the window's font, and on again picks up the new name.
  Screen->HintFont()->SetName("SimSun");
  EXPECT_EQ(Application->HintWindowFont()->Name(), before);
  Application->SetShowHint(false);
  EXPECT_EQ(Application->HintWindowFont(), nullptr);
  Application->SetShowHint(true);
  EXPECT_EQ(Application->HintWindowFont()->Name(), "SimSun");
  // Screen is shared by the tests, so its hint font gets its old name back.
  Screen->HintFont()->SetName(before);
}

TEST_F(FormsTest, ScreenCenterPlacesTheFormWhenFirstShown) {
  TLogForm* form = NewForm();
  form->SetBounds(0, 0, 400, 200);
  // SetPosition only stores the choice; Show moves the form. On the 1024 by 768 screen a 400 by
  // 200 form lands at left 312 and top 284.
  form->SetPosition(poScreenCenter);
  form->Show();
  EXPECT_EQ(form->Left(), (Screen->Width() - 400) / 2);
  EXPECT_EQ(form->Top(), (Screen->Height() - 200) / 2);
}

}  // namespace

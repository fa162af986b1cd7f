/*
 * Runs the life of forms: creating them from a class, showing, closing and destroying them, modal
 * execution, and moving the focus inside them. Forms register with Screen, which orders them by
 * latest activation and decides which one is active; activation comes back to the form and sets
 * its focus. Modal forms run without a user: posted messages are dispatched, then an installed
 * responder acts for the user. Exceptions from OnCreate and OnDestroy go to Application, which
 * shows them in a dialog that is itself a modal form. Event handlers can re-enter nearly any step
 * here, so state is set before they are called and checked again after.
 */
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/text/Dbcs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Publish.h"

namespace {

constexpr int kBorderWidth = 8;    // left and right frame of a form with a border
constexpr int kBorderHeight = 27;  // caption bar and frame
// How many times a modal form may refuse to close before RunModalLoop gives up with an exception.
constexpr int kMaxModalRounds = 10;

TModalResponder& ModalResponder() {
  // A local static is built on first use, so a responder can be set during static initialisation,
  // whatever the order of the source files.
  static TModalResponder responder;
  return responder;
}

}  // namespace

// Hands the previous responder to the caller, who can put it back by passing it in again.
TModalResponder SetModalResponder(TModalResponder responder) {
  TModalResponder previous = std::move(ModalResponder());
  ModalResponder() = std::move(responder);
  return previous;
}

bool ModalResponderInstalled() { return static_cast<bool>(ModalResponder()); }

QX_PUBLISHED(TCustomForm) {}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // The base version is called by name to set only the flag; the form's own SetVisible would run
  // the show and hide steps.
  TControl::SetVisible(false);
  SetParentFont(false);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  if (owner != nullptr) FreeNotification(owner);  // to run OnDestroy when the owner goes
  Screen->AddForm(this);
}

// Does not call DoDestroy: OnDestroy is fired by Free or by the owner's notification, while the
// form is still whole.
TCustomForm::~TCustomForm() {
  Destroying();
  Screen->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
  TClass root = ClassType()->InheritsFrom(TForm::StaticClass()) ? TForm::StaticClass() : TCustomForm::StaticClass();
  InitInheritedComponent(this, root);
  DoCreate();
  if (Visible()) {  // a resource that says Visible = True
    // Loading only set the flag, without showing anything. It is cleared first because SetVisible
    // returns at once when the value does not change, and the form is shown only after OnCreate
    // has run.
    TControl::SetVisible(false);
    Show();
  }
}

// Construction and AfterConstruction are separate steps, so that loading and OnCreate work on a
// finished object of the final class. If the second step throws, the form is deleted and the
// exception passed on.
TCustomForm* CreateForm(TClass formClass, TComponent* owner) {
  if (formClass == nullptr || !formClass->InheritsFrom(TCustomForm::StaticClass()))
    throw EInvalidOperation("CreateForm needs a form class");
  auto* form = dynamic_cast<TCustomForm*>(formClass->CreateComponent(owner));
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

void TCustomForm::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TCustomForm::DoDestroy() {
  if (destroyDone_) return;
  // Set before the handler runs, so OnDestroy fires at most once even if the handler leads back
  // here or both Free and the owner's notification arrive.
  destroyDone_ = true;
  try {
    OnDestroy(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TCustomForm::Free() {
  DoDestroy();
  delete this;
}

// Only posts a message; the form is freed when that is dispatched, so a handler of the form can
// call this and still finish.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  // The owner is going and will take this form along, so OnDestroy runs now, before any part of
  // the form is torn down.
  if (operation == opRemove && component == Owner() && Owner()->HasState(csDestroying)) DoDestroy();
  TWinControl::Notification(component, operation);
}

TMainMenu* TCustomForm::Menu() const { return menu_; }

void TCustomForm::SetMenu(TMainMenu* menu) { menu_ = menu; }

TRect TCustomForm::ClientRect() const {
  if (borderStyle_ == bsNone) return TWinControl::ClientRect();
  // A bordered form of 320 by 240 has a client area of 312 by 213; sizes smaller than the frame
  // give 0, not a negative extent.
  return Rect(0, 0, std::max(0, Width() - kBorderWidth), std::max(0, Height() - kBorderHeight));
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_RELEASE: return Free();  // nothing may touch the form after this
    case WM_CLOSE: return Close();
    case WM_NEXTDLGCTL:
      // With a nonzero LParam, WParam is the window to focus; otherwise it is a direction, 0
      // meaning forward.
      if (message.LParam != 0) {
        if (TWinControl* control = FindControl(static_cast<HWND>(message.WParam))) control->SetFocus();
      } else {
        SelectNext(activeControl_, message.WParam == 0, true);
      }
      return;
    case CM_DIALOGKEY:
      // LParam carries the shift state as bits. Tab moves forward and Shift+Tab backward, while
      // Ctrl+Tab is left to the base class. A Result of 1 marks the key as used.
      if (message.WParam == VK_TAB && !TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam)).Contains(ssCtrl)) {
        SelectNext(activeControl_, !TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam)).Contains(ssShift), true);
        message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TWinControl::WndProc(message);
}

// Showing and hiding.

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  // While loading only the flag changes; AfterConstruction does the real showing later.
  if (HasState(csLoading)) return TControl::SetVisible(visible);
  TControl::SetVisible(visible);
  if (visible) {
    ApplyPosition();
    DoShow();
    // DoShow may have hidden the form again, and a hidden form must not become the active one.
    if (Visible()) Screen->SetActiveForm(this);
  } else {
    DoHide();
    Screen->FormHidden(this);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // Also brings forward a form that was already visible, for which SetVisible did nothing.
  if (Visible()) Screen->SetActiveForm(this);
}

void TCustomForm::ApplyPosition() {
  // Placed on the first showing only, so a form that was moved stays where it is when shown again.
  if (positioned_) return;
  positioned_ = true;
  int areaLeft = 0, areaTop = 0, areaWidth = Screen->Width(), areaHeight = Screen->Height();
  if (position_ == poOwnerFormCenter || position_ == poMainFormCenter) {
    // An owner that is not a form leaves the screen as the area to centre in.
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) {
      areaLeft = owner->Left();
      areaTop = owner->Top();
      areaWidth = owner->Width();
      areaHeight = owner->Height();
    }
  } else if (position_ != poScreenCenter && position_ != poDesktopCenter) {
    return;
  }
  // A 320 by 240 form over an owner at 100, 50 of size 640 by 480 goes to 100 + 160 = 260 and 50 +
  // 120 = 170.
  SetBounds(areaLeft + (areaWidth - Width()) / 2, areaTop + (areaHeight - Height()) / 2, Width(), Height());
}

bool TCustomForm::CloseQuery() {
  // Closing is allowed unless a handler clears the flag.
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modal_) {
    // A modal form only notes the result here; the modal loop asks CloseQuery and picks the action
    // through CloseModal.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone: return;
    case caHide: return SetVisible(false);
    case caMinimize: windowState_ = wsMinimized; return;
    // Freed through a message, since Close may be running inside one of the form's own handlers.
    case caFree: return Release();
  }
}

void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  // Resetting the result is how a refusal is reported: RunModalLoop goes on for as long as it
  // finds mrNone.
  if (action == caNone) modalResult_ = mrNone;
  // The form outlives this call because Release only posts, so ShowModal can still hide it and
  // return its result.
  if (action == caFree) Release();
}

void TCustomForm::RunModalResponder() {
  if (ModalResponder()) {
    // Runs a copy, since replacing the stored function while it executes would destroy it under
    // its own feet.
    TModalResponder responder = ModalResponder();  // it may install another one
    responder(*this);
  }
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  try {
    Show();
    RunModalLoop();
  } catch (...) {
    // Cleared on failure too, or the form could never be shown modally again.
    modal_ = false;
    try {
      SetVisible(false);
    } catch (...) {  // the first failure is the one to report
    }
    throw;
  }
  modal_ = false;
  SetVisible(false);
  return modalResult_;
}

// Each round dispatches posted messages, lets the responder act if there is no result yet, and
// then tries to close. A form left without a result counts as cancelled, so the loop never waits
// for input.
void TCustomForm::RunModalLoop() {
  for (int round = 1;; ++round) {
    Application->ProcessMessages();
    if (modalResult_ == mrNone && Visible()) RunModalResponder();
    if (Application->Terminated() || modalResult_ == mrNone) modalResult_ = mrCancel;
    CloseModal();
    if (modalResult_ != mrNone) return;
    // A CloseQuery that keeps refusing would loop forever, as no user is there to change its mind.
    if (round == kMaxModalRounds) throw EInvalidOperation("The modal form " + Name() + " refuses to close");
  }
}

// Focus.

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // The control must lie on this form, and not be the form itself. During loading CanFocus is not
  // asked, since the control's state may not be complete yet.
  bool valid = control == nullptr ||
               (control != this && GetParentForm(control) == this && (HasState(csLoading) || control->CanFocus()));
  if (!valid) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  activeControl_ = control;
  // On an inactive form the control is only remembered; SetWindowFocus gives it the focus when the
  // form is activated.
  if (!HasState(csLoading) && active_) SetFocusedControl(control != nullptr ? control : this);
}

void TCustomForm::FocusControl(TWinControl* control) {
  // Read before SetActiveControl, which moves the focus itself on an active form. On an inactive
  // one SetFocus has to activate the form first.
  bool wasActive = active_;
  SetActiveControl(control);
  if (!wasActive && Visible()) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (!active_)
    Screen->SetActiveForm(this);
  else
    SetWindowFocus();
}

// The control (or the form) that gets the focus when the form becomes active.
void TCustomForm::SetWindowFocus() {
  // The remembered control may have been hidden or disabled since. A first control is looked up
  // only if nothing on the form has had the focus yet.
  if (activeControl_ != nullptr && !activeControl_->CanFocus()) activeControl_ = nullptr;
  if (activeControl_ == nullptr && focused_ == nullptr) activeControl_ = FindNextControl(nullptr, true, true, false);
  SetFocusedControl(activeControl_ != nullptr ? activeControl_ : this);
}

void TCustomForm::SetFocusedControl(TWinControl* control) {
  // Each call takes a new number. After every event the number is compared again, and a difference
  // means a handler moved the focus and the newer call has finished the job.
  unsigned change = ++focusChanges_;
  activeControl_ = control == this ? nullptr : control;
  if (focused_ == nullptr) focused_ = this;
  if (focused_ != control) {
    // Exit the focused control and its containers up to one that holds the new control,
    // then enter the containers down to it; a handler that moves the focus ends this run.
    while (focused_ != nullptr && !focused_->ContainsControl(control)) {
      TWinControl* leaving = focused_;
      // Moving from an edit in panel A to one in panel B exits the edit, then A, and then enters
      // B, then the other edit. focused_ is updated before each event, so a nested call starts
      // from the right place.
      focused_ = leaving->Parent();
      leaving->Perform(CM_EXIT);
      if (change != focusChanges_) return;
    }
    while (focused_ != control) {
      TWinControl* entering = control;
      while (entering->Parent() != focused_) entering = entering->Parent();
      focused_ = entering;
      entering->Perform(CM_ENTER);
      if (change != focusChanges_) return;
    }
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

// `control` became invisible or disabled: the focus moves to the form.
void TCustomForm::DefocusControl(TWinControl* control) {
  if (activeControl_ != nullptr && control->ContainsControl(activeControl_)) SetActiveControl(nullptr);
}

// `control` leaves the form (removed or deleted): no events, the focus stays with its
// parent.
void TCustomForm::ControlRemoving(TControl* control) {
  auto* windowed = dynamic_cast<TWinControl*>(control);
  if (windowed == nullptr) return;
  if (activeControl_ != nullptr && windowed->ContainsControl(activeControl_)) activeControl_ = nullptr;
  if (focused_ != nullptr && windowed->ContainsControl(focused_)) focused_ = windowed->Parent();
}

void TCustomForm::Activate() {
  active_ = true;
  OnActivate(this);
  // OnActivate may have activated another form, in which case the focus must not be taken back.
  if (active_) SetWindowFocus();
}

void TCustomForm::Deactivate() {
  active_ = false;
  OnDeactivate(this);
}

QX_PUBLISHED(TForm) {
  PublishStd(p, "Caption Color Enabled Font ParentFont ShowHint Visible");
  // Color, ParentFont and Visible are published again with the values that the form's constructor
  // sets.
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clBtnFace);
  p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
  p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(false);
  // The client size follows from Width and Height less the frame, so it is not stored on its own.
  p.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored(false);
  p.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored(false);
  p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  p.Property("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(true);
  p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder);
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  p.Property("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true);
  p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  p.Property("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
  p.Property("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight);
  p.Property("OnActivate", &TCustomForm::OnActivate);
  p.Property("OnClose", &TCustomForm::OnClose);
  p.Property("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Property("OnCreate", &TCustomForm::OnCreate);
  p.Property("OnDeactivate", &TCustomForm::OnDeactivate);
  p.Property("OnDestroy", &TCustomForm::OnDestroy);
  p.Property("OnHide", &TCustomForm::OnHide);
  p.Property("OnShow", &TCustomForm::OnShow);
  PublishStd(p, "OnClick OnDblClick OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

// The screen.

QX_PUBLISHED(TScreen) {}

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), iconFont_(std::make_unique<TFont>()), hintFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()) {
  // Lets lookups of global components by name find forms. The callback holds this, so the
  // destructor has to unregister it.
  formFinder_ = RegisterFindGlobalComponent([this](std::string_view name) { return FindForm(name); });
}

TScreen::~TScreen() { UnregisterFindGlobalComponent(formFinder_); }

TCustomForm* TScreen::FindForm(std::string_view name) const {
  for (TCustomForm* form : forms_)
    if (DbcsSameText(form->Name(), name)) return form;
  return nullptr;
}

// Activation moves a form to index 0, so an index does not stay with the same form.
TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return forms_[static_cast<std::size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  std::erase(forms_, form);
  if (activeForm_ != form) return;
  // Cleared first so that SetActiveForm does not call Deactivate on a form that is being
  // destroyed.
  activeForm_ = nullptr;
  // The list runs from the latest activated form back, so the first visible one takes over. The
  // loop must return at once because SetActiveForm reorders the list.
  for (TCustomForm* other : forms_)
    if (other->Visible()) return SetActiveForm(other);
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (form == activeForm_) return;
  std::erase(forms_, form);
  forms_.insert(forms_.begin(), form);
  TCustomForm* previous = activeForm_;
  // The new form is recorded before the old one is told. If its OnDeactivate activates a third
  // form, the check below skips the activation that is out of date.
  activeForm_ = form;
  if (previous != nullptr) previous->Deactivate();
  if (activeForm_ == form) form->Activate();
}

void TScreen::FormHidden(TCustomForm* form) {
  if (activeForm_ != form) return;
  // The hidden form stays in the list but is skipped in the search for a successor, even if a
  // handler has made it visible again.
  activeForm_ = nullptr;
  form->Deactivate();
  for (TCustomForm* other : forms_)
    if (other != form && other->Visible()) return SetActiveForm(other);
}

// The application.

QX_PUBLISHED(TApplication) {}

TApplication::TApplication(TComponent* owner) : TComponent(owner), handle_(AllocateWindowHandle(nullptr)) {
  SetShowHint(true);
}

TApplication::~TApplication() { ReleaseWindowHandle(handle_); }

void TApplication::ProcessMessages() { DispatchPostedMessages(); }

void TApplication::SetShowHint(bool value) {
  if (value == showHint_) return;
  showHint_ = value;
  if (!value) return hintWindowFont_.reset();
  hintWindowFont_ = std::make_unique<TFont>();
  // Made anew each time hints are switched on, so it starts from the screen's hint font of that
  // moment.
  hintWindowFont_->Assign(Screen->HintFont());
}

// Works only inside a catch block: it rethrows the current exception to sort it by type. EAbort
// ends silently, and OnException replaces the dialog if it is set. A thrown object that is none of
// these types passes on to the caller.
void TApplication::HandleException(TObject* sender) {
  if (!std::current_exception()) return;
  try {
    throw;
  } catch (const EAbort&) {
  } catch (Exception& e) {
    if (OnException) return OnException(sender, &e);
    ShowException(e);
  } catch (const std::exception& e) {
    // Lets handlers deal with one exception type. The wrapper lives only until the handler
    // returns, so its address must not be kept.
    Exception wrapped(e.what());
    if (OnException) return OnException(sender, &wrapped);
    ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& e) {
  std::string text = e.Message();
  // Letters and digits lie above '.', so "File not found" gets a period, while a text ending in
  // '.' or '!' stays as it is. The cast keeps bytes over 127 from counting as negative.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  TForm* dialog = CreateMessageDialog(text, mtError, {mbOK});
  dialog->SetCaption(title_);
  try {
    dialog->ShowModal();
  } catch (...) {
    // The dialog is freed here on both paths, also when ShowModal throws.
    dialog->Free();
    throw;
  }
  dialog->Free();
}

// Screen before Application: the application's hint window takes the screen's font.
TScreen* const Screen = new TScreen(nullptr);
TApplication* const Application = new TApplication(nullptr);

TTaskWindowList DisableTaskWindows(TCustomForm* keep) {
  TTaskWindowList disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    // Forms that are already disabled are left out of the list, so EnableTaskWindows does not
    // enable them later.
    if (form == keep || !form->Visible() || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled.push_back(form);
  }
  return disabled;
}

void EnableTaskWindows(const TTaskWindowList& windows) {
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    // Walks the screen's forms instead of the list: a form destroyed in the meantime is then only
    // a pointer that matches nothing and is not dereferenced.
    if (std::find(windows.begin(), windows.end(), form) != windows.end()) form->SetEnabled(true);
  }
}

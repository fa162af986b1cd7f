#pragma once
// Forms, the application and the screen. A form is created with CreateForm (which
// reads its form resources and then runs OnCreate) and destroyed with Free (which runs
// OnDestroy first); a form closed with caFree is freed by the next
// Application->ProcessMessages. ShowModal never blocks: it shows the form, asks the
// modal responder (installed by tests and the host program) and closes the form again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

QX_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize);
QX_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
using TBorderStyle = TFormBorderStyle;  // panels and edits use bsNone and bsSingle
QX_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
QX_SET(TBorderIcons, TBorderIcon);
QX_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
        poMainFormCenter, poOwnerFormCenter);
QX_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
QX_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);

QX_EVENT_TYPE(TCloseEvent, void(TObject* sender, TCloseAction& action));
QX_EVENT_TYPE(TCloseQueryEvent, void(TObject* sender, bool& canClose));
QX_EVENT_TYPE(TExceptionEvent, void(TObject* sender, Exception* e));

class TMainMenu;

class TCustomForm : public TWinControl {
  QX_CLASS(TCustomForm, TWinControl)
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Reads the form resources of the class chain below TForm, then runs OnCreate (an
  // exception from OnCreate goes to Application->HandleException); CreateForm calls it.
  virtual void AfterConstruction();
  // OnDestroy, then the form is deleted. A form deleted by its owner gets OnDestroy
  // too, while the owner is already going (its own fields are gone by then); one deleted
  // with `delete` gets none.
  void Free();
  // Frees the form when the posted release message is delivered.
  void Release();

  void Show();
  void Close();
  // EInvalidOperation when the form is visible or already modal.
  TModalResult ShowModal();
  bool CloseQuery();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }

  void SetVisible(bool visible) override;
  bool Showing() const override { return Visible(); }
  bool CanFocus() const override { return Visible() && Enabled(); }
  void SetFocus() override;
  TRect ClientRect() const override;

  // Focus within the form: ActiveControl is the control that has (or gets, when the form
  // is activated) the focus; FocusedControl the one that received the last enter event.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  TWinControl* FocusedControl() const { return focused_; }
  void FocusControl(TWinControl* control);
  bool Active() const { return active_; }

  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value) { borderIcons_ = value; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle value) { formStyle_ = value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value) { windowState_ = value; }
  TMainMenu* Menu() const;
  void SetMenu(TMainMenu* menu);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& message) override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow() { OnShow(this); }
  virtual void DoHide() { OnHide(this); }
  virtual void DoClose(TCloseAction& action) { OnClose(this, action); }
  // The modal question: the modal responder sees the form (nothing without one).
  virtual void RunModalResponder();

 private:
  friend class TWinControl;
  friend class TScreen;
  void SetFocusedControl(TWinControl* control);
  void SetWindowFocus();
  void ControlRemoving(TControl* control);
  void DefocusControl(TWinControl* control);
  void Activate();
  void Deactivate();
  void ApplyPosition();
  void RunModalLoop();
  void CloseModal();

  TWinControl* activeControl_ = nullptr;
  TWinControl* focused_ = nullptr;
  unsigned focusChanges_ = 0;  // tells a focus change that a handler started another
  bool active_ = false;
  bool modal_ = false;
  bool positioned_ = false;
  bool destroyDone_ = false;
  TModalResult modalResult_ = mrNone;
  bool keyPreview_ = false;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDesigned;
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  TComponentRef<TMainMenu> menu_{this};
};

class TForm : public TCustomForm {
  QX_CLASS(TForm, TCustomForm)
  explicit TForm(TComponent* owner);

  bool Scaled() const { return scaled_; }
  void SetScaled(bool value) { scaled_ = value; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }
  int TextHeight() const { return textHeight_; }
  void SetTextHeight(int value) { textHeight_ = value; }
  bool OldCreateOrder() const { return oldCreateOrder_; }
  void SetOldCreateOrder(bool value) { oldCreateOrder_ = value; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool value) { autoScroll_ = value; }

 private:
  bool scaled_ = true;
  int pixelsPerInch_ = ScreenPixelsPerInch;
  int textHeight_ = 13;
  bool oldCreateOrder_ = false;
  bool autoScroll_ = true;
};

// Creates a form the way the platform does: construct, read the resources, OnCreate.
// A failure while reading deletes the form and passes the exception on.
TCustomForm* CreateForm(TClass formClass, TComponent* owner);
template <class T>
T* CreateForm(TComponent* owner) {
  return static_cast<T*>(CreateForm(T::StaticClass(), owner));
}

// The modal responder: what a user would do with a modal form (set fields, set
// ModalResult, click buttons). With none installed, or when it leaves ModalResult at
// mrNone, the form closes as cancelled (mrCancel). Returns the previous responder.
using TModalResponder = std::function<void(TCustomForm& form)>;
TModalResponder SetModalResponder(TModalResponder responder);
bool ModalResponderInstalled();

class TScreen : public TComponent {
  QX_CLASS(TScreen, TComponent)
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  // The existing forms, the most recently activated first.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int index) const;
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  TFont* IconFont() const { return iconFont_.get(); }
  TFont* HintFont() const { return hintFont_.get(); }
  TFont* MenuFont() const { return menuFont_.get(); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  int Width() const { return 1024; }
  int Height() const { return 768; }
  int PixelsPerInch() const { return ScreenPixelsPerInch; }
  // The existing form of that name (ignoring case); null when there is none.
  TCustomForm* FindForm(std::string_view name) const;

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  void FormHidden(TCustomForm* form);

  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  std::unique_ptr<TFont> iconFont_, hintFont_, menuFont_;
  TCursor cursor_ = crDefault;
  int formFinder_ = 0;  // FindGlobalComponent's finder of forms by name
};

class TApplication : public TComponent {
  QX_CLASS(TApplication, TComponent)
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  HWND Handle() const { return handle_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  // Delivers the posted messages (also those posted meanwhile).
  void ProcessMessages();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Hints: the hint window exists while ShowHint is set and was made with the screen's
  // hint font as it was then.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  const TFont* HintWindowFont() const { return hintWindowFont_.get(); }
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms) { hintPause_ = ms; }
  int HintHidePause() const { return hintHidePause_; }
  void SetHintHidePause(int ms) { hintHidePause_ = ms; }

  // Inside a catch block: OnException when assigned, else ShowException; EAbort is silent.
  void HandleException(TObject* sender);
  // An error dialog with the message (a full stop added) and the application's title.
  void ShowException(const Exception& e);
  TExceptionEvent OnException;

 private:
  HWND handle_;
  std::string title_ = "QXTR17C";
  bool terminated_ = false;
  bool showHint_ = false;
  std::unique_ptr<TFont> hintWindowFont_;
  int hintPause_ = 500;
  int hintHidePause_ = 2500;
};

// The other windows of the task disabled while one works alone (a progress form, say):
// every visible, enabled form but `keep`. EnableTaskWindows enables again those of them
// that still exist.
using TTaskWindowList = std::vector<TCustomForm*>;
TTaskWindowList DisableTaskWindows(TCustomForm* keep);
void EnableTaskWindows(const TTaskWindowList& windows);

extern TScreen* const Screen;

// Frees a form however the scope holding it ends: std::unique_ptr<F, TFormFree>.
struct TFormFree {
  void operator()(TCustomForm* form) const { form->Free(); }
};

// The hourglass cursor while a scope runs; the cursor before it comes back however the
// scope ends.
class THourGlass {
 public:
  THourGlass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }
  ~THourGlass() { Screen->SetCursor(saved_); }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  TCursor saved_;
};
extern TApplication* const Application;

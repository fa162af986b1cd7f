#pragma once
// The headless controls: bounds and alignment, the parent tree (Parent/Controls, apart
// from the owner tree of components), visibility, enabling, colour, font, text, hints,
// numbered messages, mouse events as calls, and for windowed controls tab order, focus
// with enter/exit events, and keys. Nothing is ever drawn on a screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Messages.h"

QX_EXCEPTION(EInvalidOperation, Exception);  // focusing a hidden control, a second ShowModal, ...

QX_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
QX_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
QX_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle);

// Mouse cursors (published as TCursor with these identifiers).
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

QX_EVENT_TYPE(TKeyEvent, void(TObject* sender, Word& key, TShiftState shift));
QX_EVENT_TYPE(TKeyPressEvent, void(TObject* sender, char& key));
QX_EVENT_TYPE(TMouseEvent, void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y));
QX_EVENT_TYPE(TMouseMoveEvent, void(TObject* sender, TShiftState shift, int x, int y));

using TWndMethod = std::function<void(TMessage&)>;

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
  QX_CLASS(TControl, TComponent)
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // The parent tree. Setting a parent moves the control into its Controls; the parent
  // deletes its controls when it is deleted.
  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // Windowed controls are told WM_MOVE and WM_SIZE; the parent realigns its aligned
  // controls; OnResize-style reactions go through Resize.
  virtual void SetBounds(int left, int top, int width, int height);
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int value) { SetWidth(value + width_ - ClientWidth()); }
  void SetClientHeight(int value) { SetHeight(value + height_ - ClientHeight()); }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible with every parent up to a form that is visible itself.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Enabled together with every parent.
  bool EffectivelyEnabled() const;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_.FromParent; }
  void SetParentColor(bool value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* font) { font_->Assign(font); }
  bool ParentFont() const { return parentFont_.FromParent; }
  void SetParentFont(bool value);

  // Caption and Text are the same window text.
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& text);
  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& caption) { SetText(caption); }

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return parentShowHint_.FromParent; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value) { helpContext_ = value; }
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* menu);

  // Messages: Perform delivers through WindowProc, which is WndProc unless a hook was
  // installed (a hook keeps the previous WindowProc and calls it).
  LRESULT Perform(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  TWndMethod WindowProc();
  void SetWindowProc(TWndMethod proc) { windowProc_ = std::move(proc); }

  // Mouse input as calls (a click is mouse down, Click, mouse up; see Input.h).
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  void BringToFront();
  void SendToBack();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void Loaded() override;

 protected:
  virtual void WndProc(TMessage& message);
  virtual void Resize() { OnResize(this); }
  // A left button released over the control after it was pressed there (check boxes
  // toggle here); by default Click.
  virtual void MouseClicked() { Click(); }
  // Parent font, colour and hint flag follow the parent while their Parent* flag is set.
  void ApplyParentFont();
  void ApplyParentColor();
  void ApplyParentShowHint();

 private:
  friend class TWinControl;
  void FontChanged(TObject* sender);
  void RequestAlign();
  void BoundsChanged(bool moved, bool resized);

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clWindow;
  // An attribute that follows the parent's (font, colour, hint flag) while FromParent is
  // set. An own value ends that, except while loading: then Loaded ends it only when the
  // value read differs from the parent's (form text writes followed values too).
  struct TFollowed {
    bool FromParent = true;
    bool Read = false;
    void OwnValue(bool loading) {
      if (loading)
        Read = true;
      else
        FromParent = false;
    }
    void Settle(bool differs) {
      if (Read && differs) FromParent = false;
      Read = false;
    }
  };
  void SetFollowed(TFollowed& followed, bool fromParent, void (TControl::*apply)());

  TFollowed parentColor_;
  std::unique_ptr<TFont> font_;
  TFollowed parentFont_;
  bool applyingParent_ = false;  // font or colour taken from the parent, flags kept
  bool clicked_ = false;  // the left button went down on the control
  std::string text_;
  std::string hint_;
  bool showHint_ = false;
  TFollowed parentShowHint_;
  TCursor cursor_ = crDefault;
  int helpContext_ = 0;
  TComponentRef<TPopupMenu> popupMenu_{this};
  TWndMethod windowProc_;
};

class TWinControl : public TControl {
  QX_CLASS(TWinControl, TControl)
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;  // EListError outside 0..ControlCount-1
  // This control or one inside it.
  bool ContainsControl(const TControl* control) const;
  // Sends `message` to the controls in turn until one sets a result.
  void Broadcast(TMessage& message);

  // Position among the parent's windowed controls in tab order (-1 without parent).
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value) { tabStop_ = value; }
  // The windowed controls inside this one in tab order, depth first.
  std::vector<TWinControl*> TabOrderList() const;

  // Visible and enabled up to its form (the form's own state not counted).
  virtual bool CanFocus() const;
  // EInvalidOperation when the control cannot take the focus or has no form. On a form
  // that is not visible the control becomes its ActiveControl and gets the focus when the
  // form is shown.
  virtual void SetFocus();
  bool Focused() const;
  // The next (or previous) windowed control of the form from `current`, in tab order.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // Whether the control handles Tab, Enter or Escape itself rather than the form
  // treating them as dialog keys.
  virtual bool WantsKey(Word key) const;

  void Realign();
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void Loaded() override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

 protected:
  void WndProc(TMessage& message) override;
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }
  virtual void KeyDown(Word& key, TShiftState shift) { OnKeyDown(this, key, shift); }
  virtual void KeyPress(char& key) { OnKeyPress(this, key); }
  virtual void KeyUp(Word& key, TShiftState shift) { OnKeyUp(this, key, shift); }
  // What the control does with a character or a released key nobody consumed (edits
  // insert characters, buttons click on the space key).
  virtual void DefaultKeyPress(char) {}
  virtual void DefaultKeyUp(Word) {}
  // Controls that take the focus when the left button goes down on them.
  void SetFocusOnClick(bool value) { focusOnClick_ = value; }
  // Controls that take input: a window colour of their own, a tab stop, focus on click.
  void SetInputDefaults();
  virtual void AlignControls(TRect& rect);

 private:
  friend class TControl;
  friend class TCustomForm;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void FixupTabList();
  bool HandleKeyMessage(TMessage& message);
  bool DoKeyDown(Word& key, TShiftState shift);
  bool DoKeyPress(char& key);
  bool DoKeyUp(Word& key, TShiftState shift);

  HWND handle_ = 0;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  int loadedTabOrder_ = -1;  // the TabOrder read from form text, applied in Loaded
  bool tabStop_ = false;
  bool focusOnClick_ = false;
  bool aligning_ = false;
};

// Controls without a window: labels, speed buttons.
class TGraphicControl : public TControl {
  QX_CLASS(TGraphicControl, TControl)
  using TControl::TControl;
};

// Windowed controls that draw themselves: panels, group boxes.
class TCustomControl : public TWinControl {
  QX_CLASS(TCustomControl, TWinControl)
  using TWinControl::TWinControl;
};

// The form that holds `control` (its topmost parent when that is a form), or null.
TCustomForm* GetParentForm(const TControl* control);
// The same, but EInvalidOperation "Control 'X' has no parent window" instead of null.
TCustomForm* ValidParentForm(const TControl* control);

// The character `text` marks as accelerator with "&" ("&&" is a plain "&"); 0 when none.
char AcceleratorOf(const std::string& text);

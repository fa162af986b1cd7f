/*
 * Implements the shared behaviour of visual controls: bounds and alignment, values taken from the
 * parent, message dispatch, tab order, focus and keyboard routing. Setters typically drop
 * unchanged values, store the new one and send a message through Perform, which goes to an
 * installed hook or to WndProc. A windowed control turns its own font, colour and hint changes
 * into notices for its children, so a change travels down the tree until it meets controls that
 * keep their own value. Parent and child links change together in InsertControl and RemoveControl,
 * and layout and tab order are held back during loading and settled in Loaded.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Publish.h"

namespace {

TShiftState ShiftOf(WPARAM bits) { return TShiftState::FromBits(static_cast<std::uint32_t>(bits)); }
// The 16-bit cast keeps the sign: a low word of 0xFFFF reads as -1, so positions left of or above
// the origin survive the packing.
int LowWord(LPARAM v) { return static_cast<std::int16_t>(v & 0xFFFF); }
int HighWord(LPARAM v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace

QX_PUBLISHED(TControl) {
  // Cursor is published under the type name "TCursor", which must match the name its constants are
  // registered under here.
  RegisterUiIdents();
  p.Property("Left", &TControl::Left, &TControl::SetLeft);
  p.Property("Top", &TControl::Top, &TControl::SetTop);
  p.Property("Width", &TControl::Width, &TControl::SetWidth);
  p.Property("Height", &TControl::Height, &TControl::SetHeight);
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Type("TCursor").Default(crDefault);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint);
  p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Type("THelpContext").Default(0);
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  // Editing the font object directly also runs FontChanged, so no separate setter call is needed
  // for the control to notice.
  font_->OnChange = MakeMethod<&TControl::FontChanged>(this);
}

TControl::~TControl() {
  Destroying();
  // Without this the parent would keep a dangling pointer in its lists. A parent that is deleting
  // its children has already cleared parent_.
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Climbs from the new parent to the root. If A holds B, making B the parent of A meets A on the
  // way up and throws, before the old parent has been touched.
  for (const TControl* p = parent; p != nullptr; p = p->parent_)
    if (p == this) throw EInvalidOperation("A control cannot have itself or a child as its parent");
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  // A null or non-windowed parent is ignored, and the present parent stays.
  if (auto* control = dynamic_cast<TWinControl*>(parent)) SetParent(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Sizes are clamped before the comparison, so asking for -5 on a control of width 0 counts as no
  // change. Left and Top may be negative.
  width = std::max(0, width);
  height = std::max(0, height);
  bool moved = left != left_ || top != top_;
  bool resized = width != width_ || height != height_;
  if (!moved && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged(moved, resized);
}

void TControl::BoundsChanged(bool moved, bool resized) {
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    // The height goes in the high word and the width in the low one: 100 by 50 gives (50 << 16) |
    // 100 = 3276900. The mask matters most in the move message, where a negative Left would
    // otherwise overwrite the bits of Top.
    if (resized) Perform(WM_SIZE, 0, (height_ << 16) | (width_ & 0xFFFF));
    if (moved) Perform(WM_MOVE, 0, (top_ << 16) | (left_ & 0xFFFF));
    if (resized) self->Realign();
  }
  if (resized) Resize();
  // An aligned control may not keep bounds of its own choice, so the parent lays it out again. If
  // the parent is the one setting these bounds, its aligning_ flag ends the call at once.
  if (align_ != alNone) RequestAlign();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Needed for alNone as well, because the siblings can take the space that was given up.
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // The message goes out before realigning, so a windowed control gives up the focus first. The
  // realign is needed because AlignControls skips invisible controls.
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  if (align_ != alNone) RequestAlign();
}

bool TControl::Showing() const { return visible_ && parent_ != nullptr && parent_->Showing(); }

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

bool TControl::EffectivelyEnabled() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetFollowed(TFollowed& followed, bool fromParent, void (TControl::*apply)()) {
  // Apply does nothing when the flag is false, so switching off keeps the present value, while
  // switching on takes over the parent's value at once.
  if (fromParent == followed.FromParent) return;
  followed.FromParent = fromParent;
  (this->*apply)();
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // applyingParent_ tells a value handed down by the parent from one set on the control itself;
  // only the latter ends following. An equal colour returns above and leaves following as it was.
  if (!applyingParent_) parentColor_.OwnValue(HasState(csLoading));
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) { SetFollowed(parentColor_, value, &TControl::ApplyParentColor); }

void TControl::ApplyParentColor() {
  if (!parentColor_.FromParent || parent_ == nullptr) return;
  applyingParent_ = true;
  SetColor(parent_->Color());
  applyingParent_ = false;
}

void TControl::FontChanged(TObject*) {
  if (!applyingParent_) parentFont_.OwnValue(HasState(csLoading));
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) { SetFollowed(parentFont_, value, &TControl::ApplyParentFont); }

void TControl::ApplyParentFont() {
  if (!parentFont_.FromParent || parent_ == nullptr) return;
  applyingParent_ = true;
  // Assign comes back through FontChanged, which reads applyingParent_ to know that this is not
  // the control's own font.
  font_->Assign(parent_->Font());
  applyingParent_ = false;
}

void TControl::SetShowHint(bool value) {
  // Comes before the comparison, so setting ShowHint to the value it already has still makes it
  // the control's own.
  parentShowHint_.OwnValue(HasState(csLoading));
  if (value == showHint_) return;
  showHint_ = value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  SetFollowed(parentShowHint_, value, &TControl::ApplyParentShowHint);
}

void TControl::ApplyParentShowHint() {
  if (!parentShowHint_.FromParent || parent_ == nullptr || parent_->ShowHint() == showHint_) return;
  // Writes the field directly, because SetShowHint would mark the value as the control's own and
  // end following.
  showHint_ = parent_->ShowHint();
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Perform(CM_TEXTCHANGED);
}

TPopupMenu* TControl::PopupMenu() const { return popupMenu_; }

void TControl::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

void TControl::Loaded() {
  TComponent::Loaded();
  // Read fonts and colours that differ from the parent's end following the parent.
  parentFont_.Settle(parent_ != nullptr && !font_->SameAs(*parent_->Font()));
  parentColor_.Settle(parent_ != nullptr && color_ != parent_->Color());
  parentShowHint_.Settle(parent_ != nullptr && showHint_ != parent_->ShowHint());
  // Has to come after the comparisons above. Applying first would overwrite the values just read
  // and hide that they differ from the parent's.
  ApplyParentFont();
  ApplyParentColor();
  ApplyParentShowHint();
}

// Runs synchronously and returns the Result left by the handlers, which is 0 when nobody sets it.
LRESULT TControl::Perform(unsigned msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  if (windowProc_) {
    TWndMethod proc = windowProc_;  // the hook may replace itself while it runs
    proc(message);
  } else {
    WndProc(message);
  }
  return message.Result;
}

TWndMethod TControl::WindowProc() {
  if (windowProc_) return windowProc_;
  // Gives a new hook something to save and forward to. It calls WndProc directly, since going
  // through Perform would enter the hook again. It captures this, so it must not outlive the
  // control.
  return [this](TMessage& message) { WndProc(message); };
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_PARENTFONTCHANGED: return ApplyParentFont();
    case CM_PARENTCOLORCHANGED: return ApplyParentColor();
    case CM_PARENTSHOWHINTCHANGED: return ApplyParentShowHint();
    case WM_LBUTTONDOWN:
      clicked_ = true;
      return MouseDown(mbLeft, ShiftOf(message.WParam), LowWord(message.LParam), HighWord(message.LParam));
    case WM_RBUTTONDOWN:
      return MouseDown(mbRight, ShiftOf(message.WParam), LowWord(message.LParam), HighWord(message.LParam));
    case WM_LBUTTONUP: {
      // A click needs a button press seen earlier by this control. The flag is cleared before the
      // call, so messages handled during the click find none pending, and the click comes before
      // MouseUp.
      bool clicked = clicked_;
      clicked_ = false;
      if (clicked) MouseClicked();
      return MouseUp(mbLeft, ShiftOf(message.WParam), LowWord(message.LParam), HighWord(message.LParam));
    }
    case WM_RBUTTONUP:
      return MouseUp(mbRight, ShiftOf(message.WParam), LowWord(message.LParam), HighWord(message.LParam));
    case WM_MOUSEMOVE:
      return MouseMove(ShiftOf(message.WParam), LowWord(message.LParam), HighWord(message.LParam));
    case WM_LBUTTONDBLCLK: return DblClick();
    default: break;
  }
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::BringToFront() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  // The end of controls_ is the front and its beginning the back. The tab order lives in a
  // separate list and does not change.
  list.push_back(this);
}

void TControl::SendToBack() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.insert(list.begin(), this);
}

// Windowed controls.

QX_PUBLISHED(TWinControl) {}

TWinControl::TWinControl(TComponent* owner) : TControl(owner), handle_(AllocateWindowHandle(this)) {}

TWinControl::~TWinControl() {
  // Marks the control as being destroyed first, which keeps RemoveControl from realigning the
  // remaining children after each removal.
  Destroying();
  while (!controls_.empty()) {
    TControl* control = controls_.back();
    // Detaching first shortens the list, which ends the loop, and leaves the child without a
    // parent to call back from its own destructor. Children are deleted whoever owns them.
    RemoveControl(control);
    delete control;
  }
  ReleaseWindowHandle(handle_);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<std::size_t>(index)];
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::Broadcast(TMessage& message) {
  std::vector<TControl*> controls = controls_;  // a handler may add or remove controls
  for (TControl* control : controls) {
    // A control removed by an earlier handler may already be deleted, so the pointer is looked up
    // before it is used. Controls added meanwhile are not visited.
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) continue;
    message.Result = control->Perform(message.Msg, message.WParam, message.LParam);
    // The first nonzero result ends the round and stays in the message, which is how one child
    // claims a dialog key.
    if (message.Result != 0) return;
  }
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) tabList_.push_back(windowed);
  // Must be set before the Apply calls, which read the parent's values through it and do nothing
  // without it.
  control->parent_ = this;
  control->ApplyParentFont();
  control->ApplyParentColor();
  control->ApplyParentShowHint();
  if (control->align_ != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // The form is told while the control is still linked into the tree, before the lists and parent_
  // change.
  if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(control);
  std::erase(controls_, control);
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) std::erase(tabList_, windowed);
  control->parent_ = nullptr;
  if (control->align_ != alNone && !HasState(csDestroying)) Realign();
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (HasState(csLoading) || Parent() == nullptr) {
    // While loading, the siblings may not all exist yet, so the number is only kept for
    // FixupTabList.
    loadedTabOrder_ = order;
    return;
  }
  auto& list = Parent()->tabList_;
  std::erase(list, this);
  // The control is already out of the list, so size() is the last valid place. With a, b, c,
  // moving a to 9 clamps to 2 and gives b, c, a.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

// Controls read with a TabOrder take that place; the others fill the free places in
// their present order.
void TWinControl::FixupTabList() {
  // Example: A asks for 2, B for nothing and C for 0. The slots become C, empty, A, and B fills
  // the gap: C, B, A. A duplicate or too large number joins rest. Each control goes either into a
  // slot or into rest, so the empty slots match rest in number and next cannot run past the end.
  std::vector<TWinControl*> slots(tabList_.size(), nullptr);
  std::vector<TWinControl*> rest;
  for (TWinControl* c : tabList_) {
    auto order = static_cast<std::size_t>(c->loadedTabOrder_);
    if (c->loadedTabOrder_ >= 0 && order < slots.size() && slots[order] == nullptr)
      slots[order] = c;
    else
      rest.push_back(c);
    // Resetting this makes the siblings' own Loaded calls skip the fixup.
    c->loadedTabOrder_ = -1;
  }
  auto next = rest.begin();
  for (TWinControl*& slot : slots)
    if (slot == nullptr) slot = *next++;
  tabList_ = std::move(slots);
}

// Lists each control directly before its own descendants. Hidden and disabled ones are included;
// FindNextControl filters them.
std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> list;
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    std::vector<TWinControl*> inner = c->TabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // The loop stops short of the form, so a control can be chosen for focus while its form is still
  // hidden.
  for (const TControl* c = this; c != nullptr && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() { ValidParentForm(this)->FocusControl(this); }

bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  return form != nullptr && form->Active() && form->FocusedControl() == this;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list = TabOrderList();
  auto n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // An unknown or null current starts just outside the list: forward, n - 1 steps to 0; backward,
  // 0 steps to n - 1.
  if (start == n) start = goForward ? n - 1 : 0;
  // n steps visit each entry once and wrap at the ends. With three entries and current at 2, going
  // forward tries 0, then 1, then current itself, which is skipped, and the result is null.
  for (int step = 1, i = start; step <= n; ++step) {
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if (c == current) continue;
    if (checkTabStop && !c->TabStop()) continue;
    if (checkParent && c->Parent() != this) continue;
    if (c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // With tab stops the search covers the whole subtree; without them it is limited to direct
  // children. If nothing qualifies, the focus stays.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

// An override that returns true keeps Tab, Enter or Escape for the control instead of passing it
// to the form as a dialog key.
bool TWinControl::WantsKey(Word) const { return false; }

void TWinControl::SetInputDefaults() {
  // Following is switched off explicitly, because SetColor returns early, without ending it, if
  // the colour is already clWindow.
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetFocusOnClick(true);
}

void TWinControl::Realign() {
  // Placing a child makes it ask for alignment again, and aligning_ cuts that recursion. Loaded
  // makes up for the calls dropped during loading.
  if (aligning_ || HasState(csLoading) || HasState(csDestroying)) return;
  aligning_ = true;
  try {
    TRect rect = ClientRect();
    AlignControls(rect);
  } catch (...) {
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::AlignControls(TRect& rect) {
  // The order of kinds decides who gets the corners: top and bottom bars span the full width,
  // sides fit between them, and client takes what is left. In a 200 by 100 area, a top bar of 20
  // and a left bar of 50 leave the client 150 by 80 at (50, 20).
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->align_ == align && c->visible_) list.push_back(c);
    // Bars stack by their present position, from the edge inwards. The sort is stable, so equal
    // positions keep their order in controls_.
    std::stable_sort(list.begin(), list.end(), [align](const TControl* a, const TControl* b) {
      switch (align) {
        case alTop: return a->top_ < b->top_;
        case alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft: return a->left_ < b->left_;
        case alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    for (TControl* c : list) {
      // Bars can use up more than there is: two top bars of 20 in a height of 30 leave -10, which
      // counts as 0 here. Several client controls get the same rectangle.
      int w = std::max(0, rect.Width()), h = std::max(0, rect.Height());
      switch (align) {
        case alTop: c->SetBounds(rect.Left, rect.Top, w, c->height_); rect.Top += c->height_; break;
        case alBottom: c->SetBounds(rect.Left, rect.Bottom - c->height_, w, c->height_); rect.Bottom -= c->height_; break;
        case alLeft: c->SetBounds(rect.Left, rect.Top, c->width_, h); rect.Left += c->width_; break;
        case alRight: c->SetBounds(rect.Right - c->width_, rect.Top, c->width_, h); rect.Right -= c->width_; break;
        default: c->SetBounds(rect.Left, rect.Top, w, h); break;
      }
    }
  }
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  for (TControl* c : controls_)
    if (c->Owner() == root) proc(c);
  TControl::GetChildren(proc, root);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The first sibling that arrives here with a stored order settles the list for all of them.
  if (loadedTabOrder_ >= 0 && Parent() != nullptr) Parent()->FixupTabList();
  loadedTabOrder_ = -1;
  Realign();
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_SHOWHINTCHANGED: {
      // A child that follows its parent takes the value and sends the same change message itself,
      // so the notice goes on down. A child with its own value stops it there.
      unsigned notice = message.Msg == CM_FONTCHANGED    ? CM_PARENTFONTCHANGED
                        : message.Msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED
                                                         : CM_PARENTSHOWHINTCHANGED;
      TMessage inner{notice, 0, 0, 0};
      Broadcast(inner);
      return;
    }
    case CM_ENTER: return DoEnter();
    case CM_EXIT: return DoExit();
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      if (!Visible() || !Enabled())
        if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->DefocusControl(this);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      return Broadcast(message);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      HandleKeyMessage(message);
      return;
    case WM_LBUTTONDOWN:
      // Focus moves before the MouseDown event, which is still raised by the inherited handler
      // after the break.
      if (focusOnClick_ && CanFocus() && !Focused()) SetFocus();
      break;
    default: break;
  }
  TControl::WndProc(message);
}

bool TWinControl::HandleKeyMessage(TMessage& message) {
  // Key messages carry the shift state in LParam, while mouse messages carry it in WParam.
  TShiftState shift = ShiftOf(static_cast<WPARAM>(message.LParam));
  switch (message.Msg) {
    case WM_KEYDOWN: {
      Word key = static_cast<Word>(message.WParam);
      // A key goes to the form's shortcuts first, then to the key handlers, and last to dialog
      // handling. Whoever takes it sets Result to 1 and ends the chain.
      if (TCustomForm* form = GetParentForm(this);
          form != nullptr && form->Perform(CM_SHORTCUT, key, static_cast<LPARAM>(shift.Bits())) != 0)
        return message.Result = 1, true;
      if (DoKeyDown(key, shift)) return message.Result = 1, true;
      // Tested after DoKeyDown, which takes key by reference, so a handler that changes Enter to
      // Tab gets the Tab behaviour.
      bool dialogKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
      if (dialogKey && !WantsKey(key))
        if (TCustomForm* form = GetParentForm(this))
          if (form->Perform(CM_DIALOGKEY, key, static_cast<LPARAM>(shift.Bits())) != 0) message.Result = 1;
      return true;
    }
    case WM_CHAR: {
      char c = static_cast<char>(message.WParam);
      if (!DoKeyPress(c)) DefaultKeyPress(c);
      return true;
    }
    case WM_SYSCHAR:
      if (TCustomForm* form = GetParentForm(this)) message.Result = form->Perform(CM_DIALOGCHAR, message.WParam);
      return true;
    default: {
      Word key = static_cast<Word>(message.WParam);
      if (!DoKeyUp(key, shift)) DefaultKeyUp(key);
      return true;
    }
  }
}

// Each returns true when the key was consumed (set to 0); the form sees it first when it
// has KeyPreview.
bool TWinControl::DoKeyDown(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  // The form != this test keeps a focused form from handling its own key twice.
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyDown(key, shift)) return true;
  KeyDown(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(key)) return true;
  KeyPress(key);
  return key == 0;
}

bool TWinControl::DoKeyUp(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUp(key, shift)) return true;
  KeyUp(key, shift);
  return key == 0;
}

QX_PUBLISHED(TGraphicControl) {}
QX_PUBLISHED(TCustomControl) {}

TCustomForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* top = control;
  while (top->Parent() != nullptr) top = top->Parent();
  // Only the topmost control is tested, so a tree whose root is not a form gives null. The same
  // happens while a form's base destructor removes the children: its form part is already gone and
  // the cast fails.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

TCustomForm* ValidParentForm(const TControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (form == nullptr) throw EInvalidOperation("Control '" + control->Name() + "' has no parent window");
  return form;
}

char AcceleratorOf(const std::string& text) {
  // Steps by whole characters, so the second byte of a double-byte character is not taken for '&'.
  // A single '&' at the very end is ignored.
  for (std::size_t i = 0; i + 1 < text.size(); i += DbcsCharLen(text, i)) {
    if (text[i] != '&') continue;
    // "&&" stands for a literal ampersand. In "Save && E&xit" the pair is skipped and the result
    // is 'X'.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = text[i + 1];
    // Only ASCII letters are raised to upper case; other characters are returned unchanged.
    return static_cast<unsigned char>(c) < 0x80 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return 0;
}

void RegisterUiIdents() {
  static const TIdentMapEntry cursors[] = {
      {crDefault, "crDefault"},   {crNone, "crNone"},         {crArrow, "crArrow"},
      {crCross, "crCross"},       {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},     {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
      {crAppStart, "crAppStart"}, {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"},
  };
  // The graphics names are registered along with the cursors, so a single call covers both.
  RegisterGraphicsIdents();
  RegisterIntegerConsts("TCursor", cursors);
}

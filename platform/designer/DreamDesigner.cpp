/*
 * Lets a running form be edited: controls are selected, moved, sized, created and deleted, and
 * their properties read and set as text. The designer hooks its owner form's window procedure to
 * catch the start and stop key and a load message it posts to itself. Selecting, editing and
 * showing the inspector first pass Require, which wants an active designer and the matching
 * allowed action. Edits work on selection_ without the form itself and end in Changed(); SetActive
 * offers modified work for saving before it switches off.
 */
#include "platform/designer/DreamDesigner.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

namespace {

// Posted to the form once the designer is loaded; LParam is the designer.
constexpr unsigned CM_DESIGNERLOAD = CM_BASE + 41;

constexpr int kInspectorDepth = 2;  // "Font.Size", but not deeper

// An integer with a registered identifier shows that name; one without falls through to plain
// digits.
std::string OrdinalText(const TPropInfo& prop, std::int64_t value) {
  if (prop.Kind == tkEnumeration && prop.EnumType) return GetEnumName(*prop.EnumType, value);
  if (prop.Kind == tkSet && prop.EnumType) return SetToString(*prop.EnumType, static_cast<std::uint32_t>(value));
  if (prop.Kind == tkChar) return std::string(1, static_cast<char>(value));
  std::string ident;
  if (prop.Kind == tkInteger && IntToIdent(prop.TypeName(), static_cast<int>(value), ident)) return ident;
  return std::to_string(value);
}

// The way back from OrdinalText. For integers an identifier is tried first and digits second;
// enumerations take only their names, so digits do not stand in for one.
std::int64_t OrdinalValue(const TPropInfo& prop, const std::string& text) {
  if (prop.Kind == tkEnumeration && prop.EnumType) {
    const int value = GetEnumValue(*prop.EnumType, text);
    if (value < 0) throw EPropertyConvertError("'" + text + "' is not a value of " + prop.TypeName());
    return value;
  }
  if (prop.Kind == tkSet && prop.EnumType) return StringToSet(*prop.EnumType, text);
  if (prop.Kind == tkChar) {
    if (text.size() != 1) throw EPropertyConvertError("'" + text + "' is not one character");
    // Through unsigned char, so that a byte of 0xC4 gives 196 and not a negative ordinal.
    return static_cast<unsigned char>(text[0]);
  }
  int ident = 0;
  if (prop.Kind == tkInteger && IdentToInt(prop.TypeName(), text, ident)) return ident;
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value)) throw EPropertyConvertError("'" + text + "' is not a number");
  return value;
}

// Walks the published properties and collects name and text pairs. A component is shown by its
// name and not opened, a null object gives an empty line, and any other object gives no line of
// its own but one for each of its shown properties. With a limit of 2, the objects of the instance
// are opened (0 + 1 < 2), but objects inside those are left out (1 + 1 is not below 2).
void AddLines(TObject* instance, const std::string& prefix, int depth, std::vector<TInspectorLine>& lines) {
  for (const TPropInfo* prop : instance->ClassType()->Properties()) {
    const std::string name = prefix + prop->Name;
    switch (prop->Kind) {
      case tkMethod: break;
      case tkFloat: lines.push_back({name, FloatToStr(GetFloatProp(instance, *prop))}); break;
      case tkString: lines.push_back({name, GetStrProp(instance, *prop)}); break;
      case tkClass: {
        TObject* value = GetObjectProp(instance, *prop);
        if (auto* component = dynamic_cast<TComponent*>(value)) lines.push_back({name, component->Name()});
        else if (value == nullptr) lines.push_back({name, ""});
        else if (depth + 1 < kInspectorDepth) AddLines(value, name + ".", depth + 1, lines);
        break;
      }
      default:
        if (IsOrdinalKind(prop->Kind) || prop->Kind == tkInt64)
          lines.push_back({name, OrdinalText(*prop, GetOrdProp(instance, *prop))});
        break;
    }
  }
}

}  // namespace

QX_PUBLISHED(TDragObject) {}

QX_PUBLISHED(TDreamDesigner) {
  p.Property("AllowedActions", &TDreamDesigner::AllowedActions, &TDreamDesigner::SetAllowedActions);
  p.Property("PopupMenu", &TDreamDesigner::PopupMenu, &TDreamDesigner::SetPopupMenu);
  p.Property("ShowEvents", &TDreamDesigner::ShowEvents, &TDreamDesigner::SetShowEvents).Default(true);
  p.Property("SnapToGrid", &TDreamDesigner::SnapToGrid, &TDreamDesigner::SetSnapToGrid).Default(false);
  p.Property("GridSize", &TDreamDesigner::GridSize, &TDreamDesigner::SetGridSize).Default(8);
  p.Property("StartStopKey", &TDreamDesigner::StartStopKey, &TDreamDesigner::SetStartStopKey)
      .Default(scCtrl | VK_F12);
  p.Property("StoreChanges", &TDreamDesigner::StoreChanges, &TDreamDesigner::SetStoreChanges).Default(false);
  p.Property("OnActiveChanged", &TDreamDesigner::OnActiveChanged);
  p.Property("OnDeleteComponent", &TDreamDesigner::OnDeleteComponent);
  p.Property("OnShowProperty", &TDreamDesigner::OnShowProperty);
  p.Property("OnDragOver", &TDreamDesigner::OnDragOver);
  p.Property("OnDragDrop", &TDreamDesigner::OnDragDrop);
  p.Property("OnSaveChanges", &TDreamDesigner::OnSaveChanges);
  p.Property("OnLoadChanges", &TDreamDesigner::OnLoadChanges);
}

TDreamDesigner::TDreamDesigner(TComponent* owner) : TComponent(owner) { HookForm(); }

// Puts the saved procedure back, since the hook captures this designer and must not be called
// after it is gone.
TDreamDesigner::~TDreamDesigner() {
  Destroying();
  // A form being freed takes its window procedure with it.
  if (hooked_ != nullptr && !hooked_->HasState(csDestroying)) hooked_->SetWindowProc(formProc_);
}

// The form's messages pass here first: the start and stop key and the posted load.
void TDreamDesigner::HookForm() {
  // With an owner that is no form, hooked_ stays null: there is no start key and no posted load.
  hooked_ = dynamic_cast<TCustomForm*>(Owner());
  if (hooked_ == nullptr) return;
  formProc_ = hooked_->WindowProc();
  hooked_->SetWindowProc([this](TMessage& message) {
    if (!FormMessage(message)) formProc_(message);
  });
}

bool TDreamDesigner::FormMessage(TMessage& message) {
  if (message.Msg == CM_SHORTCUT) {
    // A key that is not the designer's goes on to the form's own procedure; a Result of 1 reports
    // it as taken.
    if (!HandleShortCut(static_cast<Word>(message.WParam), TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam)))) return false;
    message.Result = 1;
    return true;
  }
  // LParam is compared with this designer because several may hook one form; a message meant for
  // another is passed along.
  if (message.Msg == CM_DESIGNERLOAD && message.LParam == reinterpret_cast<LPARAM>(this)) {
    LoadChanges();
    return true;
  }
  return false;
}

void TDreamDesigner::Loaded() {
  TComponent::Loaded();
  // Posted, not called, so that OnLoadChanges runs when the form next handles its messages and not
  // in the middle of loading.
  if (hooked_ != nullptr && hooked_->Owner() != nullptr)
    PostMessage(hooked_->Handle(), CM_DESIGNERLOAD, 0, reinterpret_cast<LPARAM>(this));
}

void TDreamDesigner::LoadChanges() {
  bool handled = false;
  OnLoadChanges(this, handled);
}

void TDreamDesigner::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Drops a control being destroyed, so that selection_ keeps no dangling pointer. Select and
  // CreateComponent ask for the notification that leads here.
  std::erase(selection_, component);
  if (component == popupMenu_) popupMenu_ = nullptr;
}

bool TDreamDesigner::HandleShortCut(Word key, TShiftState shift) {
  // Builds the value startStopKey_ is stored in: F12 with Ctrl held becomes scCtrl | VK_F12, the
  // published default. A key of 0 turns the shortcut off.
  int value = key;
  if (shift.Contains(ssShift)) value |= scShift;
  if (shift.Contains(ssCtrl)) value |= scCtrl;
  if (shift.Contains(ssAlt)) value |= scAlt;
  if (startStopKey_ == 0 || value != startStopKey_) return false;
  SetActive(!active_);
  return true;
}

// Saving comes first, while the designer is still active, so an exception from OnSaveChanges
// leaves the state untouched; EAbort is swallowed and others reach the caller. Both starting and
// stopping clear the selection and the modified mark. OnActiveChanged comes last, so handlers see
// the new state.
void TDreamDesigner::SetActive(bool value) {
  if (value == active_) return;
  if (!value && modified_) {
    bool handled = false;
    try {
      OnSaveChanges(this, handled);
    } catch (const EAbort&) {
      return;  // the user chose to go on designing
    }
  }
  active_ = value;
  modified_ = false;
  selection_.clear();
  if (!value) inspectorVisible_ = false;
  OnActiveChanged(this);
}

// `what` completes the message, as in "Cannot move: not allowed". Inactivity is reported before a
// missing right.
void TDreamDesigner::Require(TAllowedAction action, const char* what) const {
  if (!active_) throw EDesignError(std::string("Cannot ") + what + ": the designer is not active");
  if (!allowed_.Contains(action)) throw EDesignError(std::string("Cannot ") + what + ": not allowed");
}

// --- Selection -----------------------------------------------------------------------

void TDreamDesigner::Select(TControl* control, bool add) {
  Require(atSelect, "select");
  // Selecting null without `add` empties the selection; with `add` it changes nothing.
  if (!add) selection_.clear();
  if (control == nullptr) return;
  // A control is held once, or an edit such as a move would be applied to it twice. OnShowProperty
  // is still raised when it was selected already.
  if (std::find(selection_.begin(), selection_.end(), control) == selection_.end()) {
    selection_.push_back(control);
    FreeNotification(control);
  }
  OnShowProperty(this, control);
}

// Unlike Select, this needs no active designer and raises no event.
void TDreamDesigner::ClearSelection() { selection_.clear(); }

// The form may be selected to show its properties, but edits of the selection must not move or
// delete it. The order of selection is kept, as aligning and sizing take the first control as
// their reference.
std::vector<TControl*> TDreamDesigner::Edited() const {
  std::vector<TControl*> edited;
  for (TControl* c : selection_)
    if (c != Owner()) edited.push_back(c);
  return edited;
}

// --- Edits ---------------------------------------------------------------------------

void TDreamDesigner::MoveSelection(int dx, int dy) {
  Require(atMove, "move");
  for (TControl* c : Edited()) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  Changed();
}

void TDreamDesigner::ResizeSelection(int dw, int dh) {
  Require(atResize, "resize");
  // Shrinking stops at 0: a width of 10 changed by -25 becomes 0, not -15.
  for (TControl* c : Edited())
    c->SetBounds(c->Left(), c->Top(), std::max(0, c->Width() + dw), std::max(0, c->Height() + dh));
  Changed();
}

namespace {

// The first control is the anchor; "space equally" spreads the others between the
// outermost ones in their present order; "centre in window" centres in the parent.
void AlignAxis(std::vector<TControl*> controls, int mode, bool horizontal) {
  auto pos = [&](TControl* c) { return horizontal ? c->Left() : c->Top(); };
  auto size = [&](TControl* c) { return horizontal ? c->Width() : c->Height(); };
  auto place = [&](TControl* c, int v) {
    if (horizontal) c->SetBounds(v, c->Top(), c->Width(), c->Height());
    else c->SetBounds(c->Left(), v, c->Width(), c->Height());
  };
  // `mode` is the number of a horizontal or a vertical alignment, so both enumerations must keep
  // the same order; 0 leaves the axis alone.
  if (controls.empty() || mode == 0) return;
  TControl* anchor = controls.front();
  switch (mode) {
    case 1: for (TControl* c : controls) place(c, pos(anchor)); break;
    // For an anchor at 10 of size 100 and a control of size 40, this gives 10 + (100 - 40) / 2 =
    // 40; the next case, matching the far edges, gives 10 + 100 - 40 = 70.
    case 2: for (TControl* c : controls) place(c, pos(anchor) + (size(anchor) - size(c)) / 2); break;
    case 3: for (TControl* c : controls) place(c, pos(anchor) + size(anchor) - size(c)); break;
    case 4: {
      // With fewer than three controls none lies between the outermost two.
      if (controls.size() < 3) return;
      // Sorts this function's own copy, so the selection keeps its order and its anchor.
      std::sort(controls.begin(), controls.end(), [&](TControl* a, TControl* b) { return pos(a) < pos(b); });
      const int first = pos(controls.front()), last = pos(controls.back());
      const int n = static_cast<int>(controls.size()) - 1;
      // The left or top edges are spaced evenly, whatever the sizes: edges at 0, 10 and 90 become
      // 0, 0 + 90 * 1 / 2 = 45 and 90.
      for (int i = 1; i < n; ++i) place(controls[static_cast<std::size_t>(i)], first + (last - first) * i / n);
      break;
    }
    case 5:
      for (TControl* c : controls) {
        const TWinControl* parent = c->Parent();
        if (parent == nullptr) continue;
        // Each control is centred by itself: one of size 50 in a client area of 200 goes to 75.
        place(c, ((horizontal ? parent->ClientWidth() : parent->ClientHeight()) - size(c)) / 2);
      }
      break;
    default: break;
  }
}

}  // namespace

void TDreamDesigner::AlignSelected(THorzAlignment horizontal, TVertAlignment vertical) {
  Require(atMove, "align");
  AlignAxis(Edited(), horizontal, true);
  AlignAxis(Edited(), vertical, false);
  Changed();
}

void TDreamDesigner::SizeSelection(TSizeMode widthMode, int width, TSizeMode heightMode, int height) {
  Require(atResize, "size");
  const std::vector<TControl*> edited = Edited();
  // Returns before the first control is read below, and without reporting a change.
  if (edited.empty()) return;
  // One common size per axis: widths of 40, 70 and 55 give 40 when shrinking and 70 when growing.
  // A given value is raised to at least 0. For smNone the result goes unused, as each control
  // keeps its own size.
  auto target = [&](TSizeMode mode, int value, bool horizontal) {
    auto size = [&](TControl* c) { return horizontal ? c->Width() : c->Height(); };
    int t = size(edited.front());
    for (TControl* c : edited) {
      if (mode == smShrink) t = std::min(t, size(c));
      if (mode == smGrow) t = std::max(t, size(c));
    }
    return mode == smValue ? std::max(0, value) : t;
  };
  // Both targets are worked out before any control is resized, so all sizes compared are the old
  // ones.
  const int w = target(widthMode, width, true), h = target(heightMode, height, false);
  for (TControl* c : edited)
    c->SetBounds(c->Left(), c->Top(), widthMode == smNone ? c->Width() : w, heightMode == smNone ? c->Height() : h);
  Changed();
}

void TDreamDesigner::ScaleSelection(int percent) {
  Require(atResize, "scale");
  if (percent < 25 || percent > 400) throw EDesignError("The scale factor must lie between 25 and 400");
  // Positions scale along with sizes, and fractions are cut off: 15 at 150 percent becomes 2250 /
  // 100 = 22.
  auto scale = [percent](int v) { return v * percent / 100; };
  for (TControl* c : Edited()) c->SetBounds(scale(c->Left()), scale(c->Top()), scale(c->Width()), scale(c->Height()));
  Changed();
}

void TDreamDesigner::AlignToGrid() {
  Require(atMove, "align to the grid");
  // Rounds to the nearest grid line: with a grid of 8, 11 gives 15 / 8 * 8 = 8 and 12 gives 16 / 8
  // * 8 = 16.
  auto snap = [this](int v) { return (v + gridSize_ / 2) / gridSize_ * gridSize_; };
  for (TControl* c : Edited()) c->SetBounds(snap(c->Left()), snap(c->Top()), c->Width(), c->Height());
  Changed();
}

void TDreamDesigner::BringToFront() {
  Require(atMove, "bring to front");
  for (TControl* c : Edited()) c->BringToFront();
  Changed();
}

void TDreamDesigner::SendToBack() {
  Require(atMove, "send to back");
  for (TControl* c : Edited()) c->SendToBack();
  Changed();
}

void TDreamDesigner::DeleteSelectedComponents() {
  Require(atDelete, "delete");
  const std::vector<TControl*> doomed = Edited();
  // Emptied before the loop, so handlers of OnDeleteComponent meet no selection of doomed
  // controls. The event precedes each delete, while the control can still be read.
  selection_.clear();
  for (TControl* c : doomed) {
    OnDeleteComponent(this, c);
    delete c;
  }
  if (!doomed.empty()) Changed();
}

TComponent* TDreamDesigner::CreateComponent(TClass cls, TWinControl* parent, int x, int y, int width, int height) {
  Require(atInsert, "insert");
  // Only registered controls: what a stored format can read back.
  if (cls == nullptr || GetClass(cls->Name()) != cls || !cls->InheritsFrom(TControl::StaticClass()) ||
      !cls->CanCreateComponent())
    throw EDesignError("Cannot insert: not a registered control class");
  TComponent* form = Owner();
  TComponent* component = cls->CreateComponent(form);
  // TEdit gives the stem Edit, and the loop takes the first free name of Edit1, Edit2 and so on,
  // since the form finds its components by name.
  const std::string stem = cls->Name().size() > 1 && cls->Name()[0] == 'T' ? cls->Name().substr(1) : cls->Name();
  for (int n = 1;; ++n) {
    const std::string name = stem + std::to_string(n);
    if (form == nullptr || form->FindComponent(name) == nullptr) {
      component->SetName(name);
      break;
    }
  }
  if (auto* control = dynamic_cast<TControl*>(component)) {
    control->SetParent(parent);
    control->SetBounds(x, y, width, height);
    // The new control becomes the whole selection directly, so inserting does not also need the
    // right to select and raises no OnShowProperty.
    selection_.assign({control});
    FreeNotification(control);
  }
  Changed();
  return component;
}

// --- Drag and drop -------------------------------------------------------------------

bool TDreamDesigner::DragOver(TObject* source, TComponent* target, int x, int y, TDragState state) {
  // An inactive designer refuses quietly instead of raising. `accept` starts false, so without a
  // handler that sets it nothing can be dropped.
  if (!active_) return false;
  bool accept = false;
  OnDragOver(this, source, target, x, y, state, accept);
  return accept;
}

bool TDreamDesigner::DragDrop(TObject* source, TComponent* target, int x, int y) {
  // Asks OnDragOver once more for the drop position, so OnDragDrop is raised only where the target
  // accepts.
  if (!DragOver(source, target, x, y, dsDragMove)) return false;
  OnDragDrop(this, source, target, x, y);
  Changed();
  return true;
}

// --- Inspector -----------------------------------------------------------------------

void TDreamDesigner::ShowInspector() {
  Require(atShow, "show the inspector");
  inspectorVisible_ = true;
}

// Reading needs neither an active designer nor a right; a null instance gives no lines.
std::vector<TInspectorLine> TDreamDesigner::InspectorLines(TObject* instance) const {
  std::vector<TInspectorLine> lines;
  if (instance != nullptr) AddLines(instance, "", 0, lines);
  return lines;
}

// A property by its inspector name ("Font.Size"); events and references to components
// outside the form are refused.
void TDreamDesigner::SetPropertyText(TComponent* component, const std::string& name, const std::string& text) {
  Require(atEdit, "edit");
  TObject* instance = component;
  std::string rest = name;
  // Each round steps into one sub-object: for "Font.Size" the instance becomes the Font object and
  // `rest` becomes "Size". Paths through a component are refused, so a reference cannot be used to
  // edit another component.
  for (std::size_t dot; (dot = DbcsFind(rest, ".")) != std::string::npos;) {
    const TPropInfo* sub = GetPropInfo(instance, rest.substr(0, dot));
    if (sub == nullptr || sub->Kind != tkClass || dynamic_cast<TComponent*>(GetObjectProp(instance, *sub)))
      throw EPropertyConvertError("No property " + name);
    instance = GetObjectProp(instance, *sub);
    if (instance == nullptr) throw EPropertyConvertError("No property " + name);
    rest = rest.substr(dot + 1);
  }
  const TPropInfo* prop = GetPropInfo(instance, rest);
  // Errors carry the full name as given, not just the part that failed.
  if (prop == nullptr || prop->Kind == tkMethod || !prop->Writable()) throw EPropertyConvertError("No property " + name);
  switch (prop->Kind) {
    case tkString: SetStrProp(instance, *prop, text); break;
    case tkFloat: SetFloatProp(instance, *prop, StrToFloat(text)); break;
    case tkClass: {
      TComponent* form = Owner();
      // Empty text clears the reference; a name the form does not know raises before anything is
      // set.
      TComponent* value = text.empty() || form == nullptr ? nullptr : form->FindComponent(text);
      if (!text.empty() && value == nullptr) throw EPropertyConvertError("No component " + text);
      SetObjectProp(instance, *prop, value);
      break;
    }
    default:
      if (!IsOrdinalKind(prop->Kind) && prop->Kind != tkInt64) throw EPropertyConvertError("No property " + name);
      SetOrdProp(instance, *prop, OrdinalValue(*prop, text));
  }
  // Reached only when the text was converted and set; every refusal above leaves by an exception.
  Changed();
}

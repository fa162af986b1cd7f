/*
 * Gives the standard controls their behaviour: labels, edits, memos, buttons, combo boxes, list
 * boxes and group boxes. Accelerators and dialog keys come in through WndProc, where a control
 * that acts on one sets Result to 1 and returns, and otherwise leaves the message to its base
 * class; plain keys come in through the DefaultKey methods. Text changes are announced with
 * CM_TEXTCHANGED, which an edit or memo turns into Change. Combo and list boxes hold a
 * TItemStrings, which reports insertions and deletions back so that their selection stays on the
 * same items.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/text/Dbcs.h"
#include "platform/ui/Publish.h"

namespace {

// The text without its last character (a double-byte character counts as one).
std::string WithoutLastChar(const std::string& text) {
  // Walks from the front, since in double-byte text a byte cannot be classed by looking at it
  // alone. `last` ends at the start of the final character: a one-byte and then a two-byte
  // character start at 0 and 1, so one byte is left. Empty text stays empty.
  std::size_t last = 0;
  for (std::size_t i = 0; i < text.size(); i += DbcsCharLen(text, i)) last = i;
  return text.substr(0, last);
}

// The cast matters where char is signed: bytes from 0x80 up, such as the halves of a double-byte
// character, would otherwise compare below a blank and be refused.
bool IsTypable(char key) { return static_cast<unsigned char>(key) >= ' ' && key != 0x7F; }

char InCase(char key, TEditCharCase charCase) {
  if (charCase == ecUpperCase && key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  if (charCase == ecLowerCase && key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
  return key;
}

// The key is raised to upper case before it is compared, so 'f' and 'F' count as the same
// accelerator. The test for 0 keeps a key of 0 from matching a caption for which AcceleratorOf
// gives 0.
bool IsAccelFor(const TControl* control, WPARAM key) {
  char c = static_cast<char>(key);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  char accel = AcceleratorOf(control->Caption());
  return accel != 0 && accel == c;
}

}  // namespace

// Item lists.

QX_PUBLISHED(TItemStrings) {}

// The counts are compared because an Add that stores nothing must not shift the owner's indexes.
// The shift uses the index the list returned, which need not be the end.
int TItemStrings::Add(const std::string& text) {
  int before = Count();
  int index = TStringList::Add(text);
  if (Count() > before) shift_(index, +1);
  return index;
}

// The list changes first; if it throws for a bad index, shift_ is not reached and the owner's
// selection stays in step with the items.
void TItemStrings::Insert(int index, const std::string& text) {
  TStringList::Insert(index, text);
  shift_(index, +1);
}

void TItemStrings::Delete(int index) {
  TStringList::Delete(index);
  shift_(index, -1);
}

void TItemStrings::Clear() {
  TStringList::Clear();
  // A delta of 0 stands for all items gone; the index of -1 then has no meaning.
  shift_(-1, 0);
}

// Gives the new place of a selected item after a change at `index`. With 3 selected, an insertion
// at 1 or 3 gives 4 and one at 5 leaves 3; a deletion at 1 gives 2, and a deletion at 3 itself
// gives -1. No selection (-1) stays as it is.
int ShiftedIndex(int selected, int index, int delta) {
  if (delta == 0) return -1;
  if (selected < 0 || index > selected) return selected;
  if (delta > 0) return selected + 1;
  return index == selected ? -1 : selected - 1;
}

// Labels.

QX_PUBLISHED(TCustomLabel) {}

QX_PUBLISHED(TLabel) {
  PublishStd(p, "Align Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible");
  p.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
  p.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  p.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  p.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  p.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(false);
  p.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  PublishStd(p, "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 17); }

void TCustomLabel::SetFocusControl(TWinControl* control) { focusControl_ = control; }

void TCustomLabel::WndProc(TMessage& message) {
  // The label passes the focus on to its FocusControl. When that control cannot take the focus,
  // the message is not consumed and goes to the base class like others.
  if (message.Msg == CM_DIALOGCHAR && showAccelChar_ && focusControl_ != nullptr && IsAccelFor(this, message.WParam) &&
      focusControl_->CanFocus()) {
    focusControl_->SetFocus();
    message.Result = 1;
    return;
  }
  TGraphicControl::WndProc(message);
}

// Edits.

QX_PUBLISHED(TCustomEdit) {}

QX_PUBLISHED(TEdit) {
  PublishStd(p, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Text Visible");
  // Has to follow PublishStd, as it publishes Color, ParentColor and TabStop a second time with
  // the defaults of an input control.
  PublishInputDefaults(p);
  p.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(true);
  p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  p.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  p.Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName).Type("TImeName");
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  p.Property("OnChange", &TCustomEdit::OnChange);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetInputDefaults();
}

void TCustomEdit::WndProc(TMessage& message) {
  TWinControl::WndProc(message);
  // Runs after the base class has handled the message. The memo gets here too, since LinesChanged
  // performs CM_TEXTCHANGED.
  if (message.Msg == CM_TEXTCHANGED) Change();
}

void TCustomEdit::DefaultKeyPress(char key) {
  // Read-only is tested here alone; Type does not look at it, and neither does setting the text
  // from code.
  if (!readOnly_) Type(key);
}

// Works at the end of the text. MaxLength counts bytes, so a double-byte character uses up two,
// and 0 or less sets no limit: with a limit of 3, "abc" takes no further character, though
// Backspace still works.
void TCustomEdit::Type(char key) {
  std::string text = GetText();
  if (key == '\b') {
    if (!text.empty()) SetText(WithoutLastChar(text));
  } else if (IsTypable(key) && (maxLength_ <= 0 || static_cast<int>(text.size()) < maxLength_)) {
    SetText(text + InCase(key, charCase_));
  } else {
    // Other control keys, and typing into a full edit, leave modified_ as it was.
    return;
  }
  modified_ = true;
}

QX_PUBLISHED(TCustomMemo) {}

QX_PUBLISHED(TMemo) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishInputDefaults(p);
  p.Property("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment).Default(taLeftJustify);
  p.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  p.Property("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName).Type("TImeName");
  p.Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  p.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  p.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
  p.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
  p.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  p.Property("OnChange", &TCustomEdit::OnChange);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
  // Ties the memo to its list, so that a change made directly through Lines takes the same path as
  // typing or SetText.
  lines_->OnChange = MakeMethod<&TCustomMemo::LinesChanged>(this);
  SetBounds(0, 0, 185, 89);
}

// The list is destroyed only after this body, when the memo is already partly gone, so its handler
// must be unhooked first.
TCustomMemo::~TCustomMemo() { lines_->OnChange = nullptr; }

void TCustomMemo::LinesChanged(TObject*) {
  // A change from outside puts the caret at the end of the text: lines "ab" and "cde" give (3, 1).
  // While a key is being typed, TypeAtCaret sets the caret itself.
  if (!typing_) {
    int last = lines_->Count() - 1;
    caret_ = last < 0 ? Point(0, 0) : Point(static_cast<int>(lines_->Strings(last).size()), last);
  }
  Perform(CM_TEXTCHANGED);
}

// Line breaks go between lines and not after the last, so "a" and "b" give "a\r\nb". A memo with
// no lines and one with a single empty line both give empty text.
std::string TCustomMemo::GetText() const {
  std::string text;
  for (int i = 0; i < lines_->Count(); ++i) text += (i > 0 ? "\r\n" : "") + lines_->Strings(i);
  return text;
}

void TCustomMemo::SetText(const std::string& text) {
  // Setting the same text again changes nothing: the caret stays and no change is announced.
  if (text != GetText()) lines_->SetText(text);
}

// Tests the same two flags as TypeAtCaret, so Enter and Tab are claimed just when they would type
// something.
bool TCustomMemo::WantsKey(Word key) const {
  return (key == VK_RETURN && wantReturns_) || (key == VK_TAB && wantTabs_);
}

TPoint TCustomMemo::CaretPos() const {
  int lines = lines_->Count();
  if (lines == 0) return Point(0, 0);
  // caret_ may be out of date, because the lines can change after it was stored, so it is bounded
  // at each reading: (10, 5) in the lines "ab" and "cde" reads as (3, 1). The loop below then
  // steps back from the middle of a double-byte character to its start.
  int y = std::clamp(caret_.Y, 0, lines - 1);
  const std::string& line = lines_->Strings(y);
  int x = std::clamp(caret_.X, 0, static_cast<int>(line.size()));
  while (x > 0 && !DbcsIsCharStart(line, static_cast<std::size_t>(x))) --x;
  return Point(x, y);
}

void TCustomMemo::SetCaretPos(TPoint pos) {
  caret_ = pos;
  // CaretPos reads the raw position just stored and returns it bounded, and that is what is kept.
  caret_ = CaretPos();
}

void TCustomMemo::Type(char key) {
  // Tells LinesChanged to leave the caret alone. It has to be reset on an exception as well, or
  // later changes from outside would no longer move the caret.
  typing_ = true;
  try {
    TypeAtCaret(key);
  } catch (...) {
    typing_ = false;
    throw;
  }
  typing_ = false;
}

void TCustomMemo::TypeAtCaret(char key) {
  // Tab lies below the blank and so fails IsTypable; it needs a test of its own.
  bool typable = IsTypable(key) || (key == '\t' && wantTabs_);
  if (key == '\r' && !wantReturns_) return;
  if (key != '\b' && key != '\r' && !typable) return;
  // The editing below needs an existing line, so typing into an empty memo first adds one, while
  // Backspace has nothing to remove.
  if (lines_->Count() == 0) {
    if (key == '\b') return;
    caret_ = Point(0, 0);
    lines_->Add("");
    if (key == '\r') return;  // an empty memo's first line
  }
  TPoint at = CaretPos();
  std::string line = lines_->Strings(at.Y);
  auto x = static_cast<std::size_t>(at.X);
  if (key == '\r') {
    // Enter at (2, 0) in "abcd" leaves "ab", inserts "cd" below it and puts the caret at (0, 1).
    lines_->SetStrings(at.Y, line.substr(0, x));
    lines_->Insert(at.Y + 1, line.substr(x));
    caret_ = Point(0, at.Y + 1);
  } else if (key == '\b') {
    if (x == 0) {
      if (at.Y == 0) return;
      // Backspace at the start of a line joins it to the one above: "ab" and "cd" become "abcd"
      // with the caret at (2, 0). The upper line is copied first, because its old length gives the
      // caret's place.
      std::string previous = lines_->Strings(at.Y - 1);
      lines_->SetStrings(at.Y - 1, previous + line);
      lines_->Delete(at.Y);
      caret_ = Point(static_cast<int>(previous.size()), at.Y - 1);
    } else {
      // The start of the character before the caret, so that a double-byte character is removed
      // whole: with x at 3 after a one-byte and a two-byte character, start is 1 and two bytes go.
      std::size_t start = WithoutLastChar(line.substr(0, x)).size();
      lines_->SetStrings(at.Y, line.erase(start, x - start));
      caret_ = Point(static_cast<int>(start), at.Y);
    }
  } else {
    std::string typed(1, InCase(key, CharCase()));
    lines_->SetStrings(at.Y, line.insert(x, typed));
    caret_ = Point(at.X + static_cast<int>(typed.size()), at.Y);
  }
}

// Buttons.

QX_PUBLISHED(TButtonControl) {}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetFocusOnClick(true);
}

QX_PUBLISHED(TButton) {
  PublishStd(p, "Caption Enabled Font ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Type("TModalResult").Default(0);
  PublishStd(p, "OnClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  // Set before the base class's Click, so that a handler run from there can still replace the
  // form's result. A button whose ModalResult is 0 writes that 0 too.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

// Enter clicks the focused button, or the default button when the focus is elsewhere.
bool TButton::ActsAsDefault() const {
  TCustomForm* form = GetParentForm(this);
  // A focused TButton takes Enter away from the default button. The cast matches TButton and not
  // other button controls, so with the focus on a check box Enter still goes to the default
  // button.
  if (form != nullptr && dynamic_cast<TButton*>(form->ActiveControl()) != nullptr) return form->ActiveControl() == this;
  return default_;
}

void TButton::WndProc(TMessage& message) {
  // For a dialog key LParam holds the shift state, so Enter or Escape together with Shift, Ctrl or
  // Alt does not click. The accelerator test further down does not ask for this.
  bool plain = message.LParam == 0;
  if (message.Msg == CM_DIALOGKEY && plain && CanFocus() &&
      ((message.WParam == VK_RETURN && ActsAsDefault()) || (message.WParam == VK_ESCAPE && cancel_))) {
    Click();
    message.Result = 1;
    return;
  }
  if (message.Msg == CM_DIALOGCHAR && IsAccelFor(this, message.WParam) && CanFocus()) {
    Click();
    message.Result = 1;
    return;
  }
  TButtonControl::WndProc(message);
}

void TButton::DefaultKeyUp(Word key) {
  // Space clicks when it is released; Enter takes the CM_DIALOGKEY path in WndProc instead.
  if (key == VK_SPACE) Click();
}

QX_PUBLISHED(TCustomCheckBox) {}

QX_PUBLISHED(TCheckBox) {
  PublishStd(p, "Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).Type("TLeftRight").Default(taRightJustify);
  p.Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
  p.Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
  p.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
  PublishStd(p, "OnClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetState(TCheckBoxState state) {
  // A change of state clicks, even when it is made from code. This test keeps an unchanged value
  // quiet and stops a click handler that sets the same state again from recursing; the state is
  // stored before Click, so the handler reads the new one.
  if (state == state_) return;
  state_ = state;
  Click();
}

void TCustomCheckBox::Toggle() {
  // With AllowGrayed the order is unchecked, grayed, checked and back to unchecked. Without it the
  // box alternates between unchecked and checked, and a box grayed from code goes to checked.
  switch (state_) {
    case cbUnchecked: return SetState(allowGrayed_ ? cbGrayed : cbChecked);
    case cbChecked: return SetState(cbUnchecked);
    case cbGrayed: return SetState(cbChecked);
  }
}

void TCustomCheckBox::DefaultKeyUp(Word key) {
  if (key == VK_SPACE) Toggle();
}

void TCustomCheckBox::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccelFor(this, message.WParam) && CanFocus()) {
    SetFocus();
    // The focus may not have arrived, for instance when a handler moved it elsewhere, and then the
    // state is left alone. The accelerator counts as consumed either way.
    if (Focused()) Toggle();
    message.Result = 1;
    return;
  }
  TButtonControl::WndProc(message);
}

QX_PUBLISHED(TRadioButton) {
  PublishStd(p, "Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Type("TLeftRight").Default(taRightJustify);
  p.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  // Takes back the tab stop that TButtonControl's constructor has just turned on.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool value) {
  // Click runs only when SetRadioChecked returns true.
  if (SetRadioChecked(this, checked_, value)) Click();
}

void TRadioButton::DefaultKeyUp(Word key) {
  // Space and the accelerator both pass true, so neither can uncheck a button that is already
  // checked.
  if (key == VK_SPACE) SetChecked(true);
}

void TRadioButton::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccelFor(this, message.WParam) && CanFocus()) {
    SetFocus();
    if (Focused()) SetChecked(true);
    message.Result = 1;
    return;
  }
  TButtonControl::WndProc(message);
}

// Combo boxes.

QX_PUBLISHED(TCustomComboBox) {}

QX_PUBLISHED(TComboBox) {
  PublishStd(p, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Text Visible");
  // Follows PublishStd for the same reason as in TEdit: the input defaults replace the standard
  // ones.
  PublishInputDefaults(p);
  p.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  p.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  p.Property("ImeName", &TCustomComboBox::ImeName, &TCustomComboBox::SetImeName).Type("TImeName");
  p.Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
  p.Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  p.Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(false);
  p.Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  p.Property("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
  p.Property("OnChange", &TCustomComboBox::OnChange);
  p.Property("OnDropDown", &TCustomComboBox::OnDropDown);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp");
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TItemStrings>([this](int index, int delta) {
        // Only the index follows the items here; the text of a combo box with an edit stays as it
        // is.
        itemIndex_ = ShiftedIndex(itemIndex_, index, delta);
      })) {
  SetBounds(0, 0, 145, 21);
  SetInputDefaults();
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::SetItemIndex(int index) {
  if (HasState(csLoading)) loadedItemIndex_ = index;  // the items may come later
  // An index out of range means no selection and is not an error. The raw value was remembered
  // before this line, since bounding would lose it.
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  // No selection empties an edit, as the platform's combo does; not while loading, where
  // the items and the text may come later.
  if (HasEdit() && index >= 0)
    TWinControl::SetText(items_->Strings(index));
  else if (HasEdit() && !HasState(csLoading))
    TWinControl::SetText("");
}

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  // Applies an index that came before its items: 2 set on an empty list was bounded to -1, and now
  // selects the third item and, with an edit, shows its text. An index that already took effect is
  // not set again.
  if (loadedItemIndex_ >= 0 && itemIndex_ < 0) SetItemIndex(loadedItemIndex_);
  // Cleared so that an old index cannot come back with a later call.
  loadedItemIndex_ = -1;
}

std::string TCustomComboBox::GetText() const {
  if (HasEdit()) return TWinControl::GetText();
  // Without an edit the text is that of the selected item, or empty when there is none.
  return itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string();
}

void TCustomComboBox::SetText(const std::string& text) {
  if (HasEdit()) return TWinControl::SetText(text);
  // Without an edit, setting the text selects the item with that text, and a text not in the list
  // leaves nothing selected. The change is announced here because the base class's SetText is not
  // called.
  itemIndex_ = items_->IndexOf(text);
  Perform(CM_TEXTCHANGED);
}

void TCustomComboBox::SelectByUser(int index) {
  // SetItemIndex calls neither Click nor Change itself, so a selection made from code does not
  // raise the events of a user's choice.
  SetItemIndex(index);
  Click();
  Change();
}

void TCustomComboBox::DefaultKeyPress(char key) {
  // Without an edit there is nothing to type into. Otherwise keys work at the end of the text, and
  // Change runs only for a key that was accepted: Backspace on empty text is not typable and ends
  // in the return below.
  if (!HasEdit()) return;
  std::string text = GetText();
  if (key == '\b' && !text.empty())
    SetText(WithoutLastChar(text));
  else if (IsTypable(key) && (maxLength_ <= 0 || static_cast<int>(text.size()) < maxLength_))
    SetText(text + key);
  else
    return;
  Change();
}

// List boxes.

QX_PUBLISHED(TCustomListBox) {}

QX_PUBLISHED(TListBox) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishInputDefaults(p);
  p.Property("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns).Default(0);
  p.Property("ImeName", &TCustomListBox::ImeName, &TCustomListBox::SetImeName).Type("TImeName");
  p.Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  p.Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  p.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
  p.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
  p.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<TItemStrings>([this](int index, int delta) { ItemsShifted(index, delta); })) {
  SetBounds(0, 0, 121, 97);
  SetInputDefaults();
}

TCustomListBox::~TCustomListBox() = default;

// Keeps selected_ at exactly one flag per item, which the indexing elsewhere relies on. A new item
// starts unselected: flags (true, false) become (false, true, false) after an insertion at 0. A
// delta of 0 has to be handled first, as its index of -1 must not be used as an offset.
void TCustomListBox::ItemsShifted(int index, int delta) {
  itemIndex_ = ShiftedIndex(itemIndex_, index, delta);
  if (delta == 0)
    selected_.clear();
  else if (delta > 0)
    selected_.insert(selected_.begin() + index, false);
  else
    selected_.erase(selected_.begin() + index);
}

void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  // With MultiSelect the other items keep their flags and the new one is added; otherwise one flag
  // at most stays set, and -1 clears them all.
  if (!multiSelect_) std::fill(selected_.begin(), selected_.end(), false);
  if (index >= 0) selected_[static_cast<std::size_t>(index)] = true;
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= items_->Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return selected_[static_cast<std::size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
  Selected(index);  // checks the index
  // With MultiSelect only the flag changes and ItemIndex stays. In single selection the work goes
  // through SetItemIndex, so that flag and index agree, and unselecting an item that is not the
  // current one does nothing.
  if (multiSelect_)
    selected_[static_cast<std::size_t>(index)] = value;
  else if (value)
    SetItemIndex(index);
  else if (index == itemIndex_)
    SetItemIndex(-1);
}

int TCustomListBox::SelCount() const {
  // Single selection answers -1, not 0 or 1, so a caller must not take the result as a plain
  // count.
  if (!multiSelect_) return -1;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

// Group boxes.

QX_PUBLISHED(TCustomGroupBox) {}

QX_PUBLISHED(TGroupBox) {
  PublishStd(p, "Align Caption Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp");
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

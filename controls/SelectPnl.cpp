// The query-condition panel: its parts, properties, layouts and events. The exit rules
// and the value list are in SelectPnlValues.cpp.
#include "controls/SelectPnl.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/text/Gb.h"
#include "platform/ui/LabelSize.h"
#include "platform/ui/Publish.h"

namespace {

constexpr int kButtonSize = 23;

void CopyLines(TStringList& list, std::initializer_list<const char*> utf8Lines) {
  for (const char* line : utf8Lines) list.Add(Gb(line));
}

}  // namespace

QX_PUBLISHED(THaxCheckBox) {}
QX_PUBLISHED(THaxMaskEdit) {}

// SetEditMask raises the flag while it rewrites the text for its own purposes, so that no change
// is reported.
void THaxMaskEdit::Change() {
  if (!SuppressChange) TMaskEdit::Change();
}

// A property with a default can be left out of the form text while it holds that value, so each
// default has to agree with what a newly built panel starts with.
QX_PUBLISHED(TSelectPanel) {
  p.Property("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite).Default(true);
  p.Property("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
  p.Property("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize).Default(true);
  p.Property("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin).Default(true);
  p.Property("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate).Default(cd_None);
  p.Property("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
  p.Property("ColumnCaptions", &TSelectPanel::ColumnCaptions, &TSelectPanel::SetColumnCaptions);
  p.Property("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns);
  p.Property("DateType", &TSelectPanel::DateType).Default(dt_NoneCare);
  p.Property("DateSign", &TSelectPanel::DateSign).Default("/");
  p.Property("Discard", &TSelectPanel::Discard);
  p.Property("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
  p.Property("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
  p.Property("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex).Default(8);
  p.Property("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
  p.Property("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection).Default(false);
  p.Property("Items", &TSelectPanel::Items, &TSelectPanel::SetItems);
  p.Property("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight).Default(105);
  p.Property("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth).Default(200);
  p.Property("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader).Default(false);
  p.Property("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox).Default(false);
  // Published ahead of UserChoice and UseVertical, whose setters do nothing unless the style
  // already suits them.
  p.Property("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle).Default(sp_Range);
  p.Property("UseDiscard", &TSelectPanel::UseDiscard).Default(false);
  // No default: always written, so that a panel read back checks its toggle again.
  p.Property("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice);
  p.Property("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical).Default(false);
  p.Property("ValueType", &TSelectPanel::ValueType).Default(vt_String);
  p.Property("OnOpenWinClick", &TSelectPanel::OnOpenWinClick);
  p.Property("OnClearClick", &TSelectPanel::OnClearClick);
  p.Property("OnDeleteClick", &TSelectPanel::OnDeleteClick);
  p.Property("OnTypeClick", &TSelectPanel::OnTypeClick);
  p.Property("OnStyleChanging", &TSelectPanel::OnStyleChanging);
  p.Property("OnStyleChange", &TSelectPanel::OnStyleChange);
  p.Property("OnItemSelect", &TSelectPanel::OnItemSelect);
  p.Property("OnItemChange", &TSelectPanel::OnItemChange);
  p.Property("OnItemChanging", &TSelectPanel::OnItemChanging);
  PublishStd(p, "OnKeyDown OnKeyUp OnKeyPress");
}

TSelectPanel::TSelectPanel(TComponent* owner)
    : TGroupBox(owner), beginWords_(std::make_unique<TStringList>()), finalWords_(std::make_unique<TStringList>()),
      childHints_(std::make_unique<TStringList>()), columnCaptions_(std::make_unique<TStringList>()) {
  // A size message caused here does no harm: Relayout returns at once until partsReady_ is set at
  // the end of this constructor.
  SetBounds(Left(), Top(), 353, 45);
  // Set before CreateParts, which uses it as the toggle's caption and takes its labels from the
  // word lists.
  hintWord_ = "区间选择"_gb;
  CopyLines(*beginWords_, {"起", "起"});
  CopyLines(*finalWords_, {"止", "止"});
  CopyLines(*childHints_, {"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗", "区间选择-截止信息",
                           "区间选择-截止信息开窗", "多选-己选择的信息", "多选-信息开窗", "多选-删除一笔信息",
                           "多选-删除己选信息"});
  // The parts are created before they are wired, so setting them up, such as checking the toggle
  // in a designer, does not run the panel's handlers. The lists get their handlers last, after
  // their default lines are in.
  CreateParts();
  WireParts();
  childHints_->OnChange = MakeMethod<&TSelectPanel::ApplyChildHints>(this);
  beginWords_->OnChange = MakeMethod<&TSelectPanel::WordsChange>(this);
  finalWords_->OnChange = MakeMethod<&TSelectPanel::WordsChange>(this);
  partsReady_ = true;
}

TSelectPanel::~TSelectPanel() {
  // Keeps a late size or font message from laying out parts that are being destroyed.
  partsReady_ = false;
  // The list view tells its panel about rows going with it.
  listView_->OnChange = nullptr;
  listView_->OnChanging = nullptr;
  listView_->OnSelectItem = nullptr;
}

// The panel owns each part, whichever inner panel is its parent. Loops over Components therefore
// reach the nested parts too.
template <class T>
T* TSelectPanel::AddPart(TWinControl* parent) {
  T* part = new T(this);
  part->SetParent(parent);
  return part;
}

void TSelectPanel::CreateParts() {
  checkBox_ = AddPart<THaxCheckBox>(this);
  checkBox_->SetBounds(16, 17, checkBox_->Width(), checkBox_->Height());
  checkBox_->SetCaption(hintWord_);
  checkBox_->SetShowHint(ShowHint());
  if (Designing()) checkBox_->SetChecked(true);
  // Both inner panels start with the same provisional bounds; the layout methods replace them once
  // the style is applied.
  for (TPanel** panel : {&rangePanel_, &listPanel_}) {
    *panel = AddPart<TPanel>(this);
    (*panel)->SetBevelInner(bvNone);
    (*panel)->SetBevelOuter(bvNone);
    (*panel)->SetCaption(" ");
    int bevel = (*panel)->BevelWidth();
    (*panel)->SetBounds(0, 0, Width() - bevel - 2, Height() - bevel - 2);
  }
  // Shared by the begin and final edits, so the two start out alike.
  auto edit = [this] {
    auto* e = AddPart<THaxMaskEdit>(rangePanel_);
    e->SetHeight(24);
    e->SetShowHint(ShowHint());
    return e;
  };
  // Builds the three lookup buttons alike except for parent and automatic alignment. SetBounds
  // keeps the position and fixes only the size; the layout methods do the placing.
  auto lookupButton = [this](TWinControl* parent, bool autoAlign) {
    auto* b = AddPart<TF2Button>(parent);
    b->SetAutoAlign(autoAlign);
    b->SetGlyphIndex(glyphIndex_);
    b->SetNumGlyphs(1);
    b->SetBounds(b->Left(), b->Top(), kButtonSize, kButtonSize);
    return b;
  };
  beginLabel_ = AddPart<TLabel>(rangePanel_);
  // Only a starting caption: each range layout sets both label captions again from the entry it
  // uses.
  SetLabelCaption(beginLabel_, WordAt(*beginWords_, 1));
  beginEdit_ = edit();
  beginButton_ = lookupButton(rangePanel_, true);
  finalLabel_ = AddPart<TLabel>(rangePanel_);
  SetLabelCaption(finalLabel_, WordAt(*finalWords_, 1));
  finalEdit_ = edit();
  finalEdit_->SetHeight(beginEdit_->Height());
  finalButton_ = lookupButton(rangePanel_, true);
  listView_ = AddPart<THaxListView>(listPanel_);
  listView_->SetHeight(listPanel_->Height());
  listView_->SetShowHint(ShowHint());
  listButton_ = lookupButton(listPanel_, false);
  deleteButton_ = AddPart<TGSpeedButton>(listPanel_);
  deleteButton_->SetGlyphIndex(47);
  deleteButton_->SetNumGlyphs(1);
  clearButton_ = AddPart<TGSpeedButton>(listPanel_);
  clearButton_->SetGlyphIndex(4);
  clearButton_->SetNumGlyphs(2);
  for (TGSpeedButton* b : {deleteButton_, clearButton_}) {
    b->SetFlat(true);
    b->SetBounds(b->Left(), b->Top(), kButtonSize, kButtonSize);
  }
}

void TSelectPanel::WireParts() {
  // These parts just pass their clicks on. The toggle and the buttons are left out because their
  // clicks have handlers of their own below.
  for (TControl* part : std::initializer_list<TControl*>{rangePanel_, listPanel_, beginLabel_, finalLabel_,
                                                         beginEdit_, finalEdit_, listView_}) {
    part->OnClick = MakeMethod<&TSelectPanel::PartClick>(this);
    part->OnDblClick = MakeMethod<&TSelectPanel::PartDblClick>(this);
  }
  checkBox_->OnClick = MakeMethod<&TSelectPanel::ToggleClick>(this);
  checkBox_->OnDblClick = MakeMethod<&TSelectPanel::PartDblClick>(this);
  for (TWinControl* part : {static_cast<TWinControl*>(checkBox_), static_cast<TWinControl*>(beginEdit_),
                            static_cast<TWinControl*>(finalEdit_), static_cast<TWinControl*>(listView_)})
    WireKeys(part);
  // Also covers the parts nested in the two inner panels, since the panel owns them all.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* part = dynamic_cast<TControl*>(Components(i))) WireMouse(part);
  // One handler serves all three buttons and tells them apart by the sender.
  for (TF2Button* b : {beginButton_, finalButton_, listButton_}) b->OnClick = MakeMethod<&TSelectPanel::LookupClick>(this);
  deleteButton_->OnClick = MakeMethod<&TSelectPanel::DeleteClick>(this);
  clearButton_->OnClick = MakeMethod<&TSelectPanel::ClearClick>(this);
  listView_->OnColumnClick = MakeMethod<&TSelectPanel::ColumnClick>(this);
  listView_->OnSelectItem = MakeMethod<&TSelectPanel::ListSelectItem>(this);
  listView_->OnChange = MakeMethod<&TSelectPanel::ListChange>(this);
  listView_->OnChanging = MakeMethod<&TSelectPanel::ListChanging>(this);
  // The list view asks the panel to compare two rows, so the ordering rule stays in CompareRows.
  listView_->RowOrder = [this](const TListItem* a, const TListItem* b) { return CompareRows(a, b); };
}

void TSelectPanel::WireMouse(TControl* part) {
  part->OnMouseDown = MakeMethod<&TSelectPanel::PartMouseDown>(this);
  part->OnMouseMove = MakeMethod<&TSelectPanel::PartMouseMove>(this);
  part->OnMouseUp = MakeMethod<&TSelectPanel::PartMouseUp>(this);
}

void TSelectPanel::WireKeys(TWinControl* part) {
  part->OnKeyDown = MakeMethod<&TSelectPanel::PartKeyDown>(this);
  part->OnKeyUp = MakeMethod<&TSelectPanel::PartKeyUp>(this);
  part->OnKeyPress = MakeMethod<&TSelectPanel::PartKeyPress>(this);
}

// Properties.

bool TSelectPanel::IsRangeMode() const {
  // With a user-chosen style the toggle decides: checked means range, unchecked means list.
  return style_ == sp_Range || (style_ == sp_UserChoice && checkBox_->Checked());
}

// Asks for consent first, then changes visibility, size and layout, and stores the style last.
// Until then style_ holds the old value, which is why the helpers take the new style as an
// argument. An OnStyleChange handler gets both styles as arguments, but reading Style inside it
// still gives the old one.
void TSelectPanel::SetStyle(TSelectStyle style) {
  bool accept = true;
  if (!Designing()) OnStyleChanging(this, style_, style, accept);
  if (!accept) return;
  UpdateVisibility(style);
  // The horizontal range layout uses one size and the other layouts share a second. A swap is due
  // only when the change enters or leaves sp_Range: going from sp_Discrete to sp_UserChoice keeps
  // the size, and so does leaving a vertical range, which has already swapped.
  bool swaps = style != style_ && (style == sp_Range || style_ == sp_Range) && !useVertical_;
  if (swaps && !HasState(csLoading)) SwapOtherSize();
  // Comes after the swap, since a size message sent by the swap lays the panel out for the old
  // style.
  LayoutStyle(style);
  if (!Designing()) OnStyleChange(this, style_, style);
  style_ = style;
}

// Exchanges the current size with the stored one, so a second call restores the first. A panel of
// 353 by 45 with 200 by 105 stored becomes 200 by 105 and stores 353 by 45.
void TSelectPanel::SwapOtherSize() {
  // While the parent is being read the bounds are left as they are.
  if (Parent() != nullptr && Parent()->HasState(csReading)) return;
  // Saved before SetBounds overwrites them.
  int width = Width(), height = Height();
  SetBounds(Left(), Top(), otherWidth_, otherHeight_);
  otherWidth_ = width;
  otherHeight_ = height;
}

void TSelectPanel::SetUserChoice(bool value) {
  if (style_ != sp_UserChoice) return;
  checkBox_->SetChecked(value);
  // Called directly so that the layout follows the value whether or not setting the check raised a
  // click.
  ToggleClick(checkBox_);
}

void TSelectPanel::SetHintWord(const std::string& word) {
  checkBox_->SetCaption(word);
  // The toggle's width is measured from its caption, so it is resized after the caption changes.
  SizeToggle();
  hintWord_ = word;
}

// Takes at most two words and ignores the rest. A null or empty source clears the list and leaves
// the label and layout alone.
void TSelectPanel::SetWords(TStringList& list, TStrings* words, TLabel* label) {
  // Copied out first, because the source may be the very list that is cleared below.
  std::vector<std::string> given;
  for (int i = 0; words != nullptr && i < words->Count() && i < 2; ++i) given.push_back(words->Strings(i));
  list.Clear();
  if (given.empty()) return;
  // Groups the two additions, so that WordsChange is told about the completed list.
  list.BeginUpdate();
  for (const std::string& word : given) list.Add(word);
  list.EndUpdate();
  // The second word belongs to the vertical layout used with sp_UserChoice; with only one word
  // given, entry 0 serves there as well.
  SetLabelCaption(label, WordAt(list, list.Count() > 1 && style_ == sp_UserChoice ? 1 : 0));
  Relayout();
}

// A list shorter than a layout reads gives its entry 0, then nothing.
std::string TSelectPanel::WordAt(const TStringList& words, int index) const {
  if (index < words.Count()) return words.Strings(index);
  return words.Count() > 0 ? words.Strings(0) : std::string();
}

void TSelectPanel::SetLabelCaption(TLabel* label, const std::string& caption) {
  label->SetCaption(caption);
  AdjustLabelSize(*label);
}

void TSelectPanel::WordsChange(TObject* sender) {
  // A list that is being cleared or has just one line is passed over; the layout waits until both
  // entries are there.
  if (static_cast<TStrings*>(sender)->Count() >= 2) Relayout();
}

void TSelectPanel::SetChildHints(TStrings* hints) {
  // Assigning the list to itself is skipped.
  if (hints != nullptr && hints != childHints_.get()) childHints_->Assign(hints);
}

void TSelectPanel::ApplyChildHints(TObject*) {
  // The order of this array ties each hint line to its part and has to match the order of the
  // default lines in the constructor.
  TControl* parts[] = {checkBox_,   beginEdit_,  beginButton_,  finalEdit_,  finalButton_,
                       listView_,   listButton_, deleteButton_, clearButton_};
  // With fewer than nine lines the remaining parts keep the hints they have; lines past the ninth
  // are ignored.
  for (int i = 0; i < 9 && i < childHints_->Count(); ++i) parts[i]->SetHint(childHints_->Strings(i));
}

// Sets the mask on both edits and learns what an empty masked edit reads as. The begin edit is
// blanked, given the mask and read back into emptyMaskText_, then gets its old text again. Its
// change event is held back meanwhile, because the blanking is not an entry by the user.
void TSelectPanel::SetEditMask(const std::string& mask) {
  editMask_ = mask;
  std::string kept = beginEdit_->GetText();
  beginEdit_->SuppressChange = true;
  beginEdit_->SetText("");
  beginEdit_->SetEditMask(mask);
  finalEdit_->SetEditMask(mask);
  emptyMaskText_ = beginEdit_->GetText();
  beginEdit_->SetText(kept);
  beginEdit_->SuppressChange = false;
}

void TSelectPanel::SetCanOpenWin(bool value) {
  if (value == canOpenWin_) return;
  canOpenWin_ = value;
  for (TF2Button* b : {beginButton_, finalButton_, listButton_}) b->SetVisible(value);
  // The edits give up width to the buttons, so showing or hiding the buttons changes the edits'
  // widths as well.
  Relayout();
}

void TSelectPanel::SetGlyphIndex(int index) {
  if (index == glyphIndex_) return;
  try {
    beginButton_->SetGlyphIndex(index);
    // Copies the index that the first button reports after being set, so the three buttons show
    // the same glyph.
    finalButton_->SetGlyphIndex(beginButton_->GlyphIndex());
    listButton_->SetGlyphIndex(beginButton_->GlyphIndex());
    glyphIndex_ = index;
  } catch (const std::exception&) {
    // On failure all three fall back to glyph 0, while glyphIndex_ keeps its earlier value because
    // the assignment above was not reached.
    for (TF2Button* b : {beginButton_, finalButton_, listButton_}) b->SetGlyphIndex(0);
  }
}

void TSelectPanel::SetUseVertical(bool value) {
  // Applies to sp_Range alone; with other styles the request is dropped and not remembered.
  if (value == useVertical_ || style_ != sp_Range) return;
  useVertical_ = value;
  // The two orientations use different sizes. During loading the stored sizes are left alone.
  if (!HasState(csLoading)) SwapOtherSize();
  Relayout();
}

void TSelectPanel::SetEnabled(bool enabled) {
  TGroupBox::SetEnabled(enabled);
  enabled_ = enabled;
  // Passes the state to each control the panel owns, including those inside the inner panels.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* part = dynamic_cast<TControl*>(Components(i))) part->SetEnabled(enabled);
}

void TSelectPanel::SetFocus() {
  TGroupBox::SetFocus();
  // When the list is in use the focus moves on to it, provided it can take it.
  if (!IsRangeMode() && listView_->CanFocus()) listView_->SetFocus();
}

void TSelectPanel::WndProc(TMessage& message) {
  TGroupBox::WndProc(message);
  // Runs after the base call, so the layout measures the new size and font.
  if (message.Msg == WM_SIZE || message.Msg == CM_FONTCHANGED) Relayout();
}

// Layout.

int TSelectPanel::CaptionHeight() const { return TextHeight(*Font(), Caption()); }

void TSelectPanel::Relayout() {
  if (!partsReady_) return;
  // The toggle is sized first, since ArrangeUserChoice keeps the width and height it finds.
  SizeToggle();
  LayoutStyle(style_);
}

void TSelectPanel::SizeToggle() {
  TTextExtent extent = TextMetrics().TextExtent(*checkBox_->Font(), checkBox_->Caption());
  checkBox_->SetBounds(checkBox_->Left(), checkBox_->Top(), extent.Width + 24, extent.Height + 2);
}

// In each case the inner panels are arranged before their contents, because the layout methods
// measure the panel they fill. The style is a parameter so that SetStyle can lay out for a style
// it has not stored yet.
void TSelectPanel::LayoutStyle(TSelectStyle style) {
  switch (style) {
    case sp_Range:
      checkBox_->SetVisible(false);
      ArrangeRange();
      if (useVertical_)
        LayoutVertical();
      else
        LayoutHorizontal();
      break;
    case sp_Discrete:
      checkBox_->SetVisible(false);
      ArrangeList();
      LayoutList();
      break;
    // Both panels are filled, although one covers the other, so that flipping the toggle only has
    // to swap which is in front.
    case sp_UserChoice:
      checkBox_->SetVisible(true);
      ArrangeUserChoice();
      LayoutVertical();
      LayoutList();
      break;
  }
}

// `front` goes to the front at `top` below the caption, `back` behind it with the same
// bounds; `bevel` is taken off the width and height besides the margins.
void TSelectPanel::PlaceBack(TPanel* front, TPanel* back, int top, int bevel) {
  front->BringToFront();
  back->SendToBack();
  // With `top` at 16, a panel 353 by 45 and a bevel of 1, the width is 353 - 5 = 348 and the
  // height 45 - 16 - 3 = 26.
  front->SetBounds(2, top, Width() - 2 - bevel - 2, Height() - top - bevel - 2);
  back->SetBounds(front->Left(), front->Top(), front->Width(), front->Height());
}

void TSelectPanel::ArrangeRange() {
  checkBox_->SendToBack();
  PlaceBack(rangePanel_, listPanel_, CaptionHeight() + 3, rangePanel_->BevelWidth());
}

void TSelectPanel::ArrangeList() {
  checkBox_->SendToBack();
  PlaceBack(listPanel_, rangePanel_, CaptionHeight() + 3, listPanel_->BevelWidth());
}

// Puts the toggle under the caption and the panels under the toggle. If both texts are 13 high,
// the toggle is at 14 and the panels start at 14 + 13 + 2 = 29. The front panel is picked by
// userChoice_, so ToggleClick updates that before calling here.
void TSelectPanel::ArrangeUserChoice() {
  checkBox_->BringToFront();
  checkBox_->SetBounds(16, CaptionHeight() + 1, checkBox_->Width(), checkBox_->Height());
  int top = checkBox_->Top() + TextHeight(*checkBox_->Font(), checkBox_->Caption()) + 2;
  if (userChoice_)
    PlaceBack(rangePanel_, listPanel_, top, 0);
  else
    PlaceBack(listPanel_, rangePanel_, top, 0);
}

// Sets label, edit and button twice in one row and gives both edits the same share of the width
// that is left. The begin label gets its caption first, because its width decides where everything
// to its right starts.
void TSelectPanel::LayoutHorizontal() {
  TPanel* rp = rangePanel_;
  TLabel *bl = beginLabel_, *fl = finalLabel_;
  SetLabelCaption(bl, WordAt(*beginWords_, 0));
  // Centres the edits vertically; labels and buttons use the same top.
  int top = (rp->Height() - beginEdit_->Height()) / 2;
  bl->SetLeft(2);
  bl->SetTop(top);
  int editLeft = bl->Left() + bl->Width() + 1;
  int editWidth, finalLeft;
  if (canOpenWin_) {
    // In a panel 348 wide with labels of 12 and buttons of 23, 268 pixels remain and each edit
    // gets 268 / 2 - 1 = 133. The begin edit is at 15, its button at 150, the final label at 175,
    // the final edit at 189 and its button at 324, ending at 347.
    editWidth = (rp->Width() - bl->Left() - bl->Width() - beginButton_->Width() - fl->Width() -
                 finalButton_->Width() - 8) / 2 - 1;
    beginButton_->SetBounds(editLeft + editWidth + 2, top, beginButton_->Width(), beginButton_->Height());
    finalLeft = beginButton_->Left() + beginButton_->Width() + 2;
  } else {
    editWidth = (rp->Width() - bl->Left() - bl->Width() - fl->Width() - 4) / 2 - 1;
    finalLeft = editLeft + editWidth + 4;
  }
  beginEdit_->SetBounds(editLeft, top, editWidth, beginEdit_->Height());
  SetLabelCaption(fl, WordAt(*finalWords_, 0));
  fl->SetLeft(finalLeft);
  fl->SetTop(top);
  finalEdit_->SetBounds(fl->Left() + fl->Width() + 2, top, editWidth, finalEdit_->Height());
  if (canOpenWin_)
    finalButton_->SetBounds(finalEdit_->Left() + editWidth + 2, top, finalButton_->Width(), finalButton_->Height());
}

// Stacks the two rows, using the second word of each list. The vertical space is split into three
// gaps: with a panel height of 100 and edits of 24, the gap is 52 / 3 = 17, so the rows start at
// 17 and 58.
void TSelectPanel::LayoutVertical() {
  TPanel* rp = rangePanel_;
  TLabel *bl = beginLabel_, *fl = finalLabel_;
  SetLabelCaption(bl, WordAt(*beginWords_, 1));
  int gap = (rp->Height() - beginEdit_->Height() - finalEdit_->Height()) / 3;
  bl->SetLeft(2);
  bl->SetTop(gap);
  // Both edits use this left edge, taken from the begin label, so the two fields line up whatever
  // the width of the final label.
  int editLeft = bl->Left() + bl->Width() + 2;
  int editWidth;
  if (canOpenWin_) {
    // A panel 196 wide with a label of 12 and a button of 23 leaves 155 for the edit at 16; the
    // button then starts at 172.
    editWidth = rp->Width() - bl->Left() - bl->Width() - beginButton_->Width() - 4;
    beginButton_->SetBounds(editLeft + editWidth + 1, gap, beginButton_->Width(), beginButton_->Height());
  } else {
    editWidth = rp->Width() - bl->Left() - bl->Width() - 2;
  }
  beginEdit_->SetBounds(editLeft, gap, editWidth, beginEdit_->Height());
  SetLabelCaption(fl, WordAt(*finalWords_, 1));
  int finalTop = gap + gap + beginEdit_->Height();
  fl->SetLeft(bl->Left());
  fl->SetTop(finalTop);
  finalEdit_->SetBounds(editLeft, finalTop, editWidth, finalEdit_->Height());
  if (canOpenWin_)
    finalButton_->SetBounds(beginButton_->Left(), finalTop, finalButton_->Width(), finalButton_->Height());
}

// Gives the list the panel's height and stacks the lookup, delete and clear buttons to its right.
// With a panel width of 196, a button width of 23 and the list at left 0, the list is 170 wide and
// the buttons stand at 172, with tops 0, 23 and 46.
void TSelectPanel::LayoutList() {
  TListView* lv = listView_;
  lv->SetBounds(lv->Left(), 0, listPanel_->Width() - lv->Left() - listButton_->Width() - 3, listPanel_->Height());
  listButton_->SetBounds(lv->Width() + 2, lv->Top(), listButton_->Width(), listButton_->Height());
  deleteButton_->SetBounds(listButton_->Left(), listButton_->Top() + listButton_->Height(), deleteButton_->Width(),
                           deleteButton_->Height());
  clearButton_->SetBounds(listButton_->Left(), deleteButton_->Top() + deleteButton_->Height(), clearButton_->Width(),
                          clearButton_->Height());
}

void TSelectPanel::UpdateVisibility(TSelectStyle style) {
  // In a designer visibility is left alone, and the panel brought to the front covers the other.
  if (Designing()) return;
  checkBox_->SetVisible(style == sp_UserChoice);
  // Works from the style passed in and the toggle's visibility set just above, not from
  // IsRangeMode, because SetStyle calls this while style_ is still the old one.
  bool range = style == sp_Range || (checkBox_->Visible() && checkBox_->Checked());
  rangePanel_->SetVisible(range);
  listPanel_->SetVisible(!range);
}

// Part events.

TObject* TSelectPanel::SenderFor(TObject* part) {
  // The list and the two edits appear as themselves in the panel's events; for any other part the
  // panel is named as sender.
  return part == listView_ || part == beginEdit_ || part == finalEdit_ ? part : this;
}

// Adds up the offsets of the part and its parents until it reaches the panel. A point (3, 4) on a
// button at (150, 5) inside an inner panel at (2, 16) becomes (155, 25).
TPoint TSelectPanel::PanelPoint(TObject* part, int x, int y) const {
  for (auto* c = dynamic_cast<TControl*>(part); c != nullptr && c != this; c = c->Parent()) {
    x += c->Left();
    y += c->Top();
  }
  return Point(x, y);
}

void TSelectPanel::PartClick(TObject* sender) { OnClick(SenderFor(sender)); }

void TSelectPanel::PartDblClick(TObject* sender) { OnDblClick(SenderFor(sender)); }

void TSelectPanel::PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  TObject* as = SenderFor(sender);
  // Coordinates have to belong to the sender that is reported: panel coordinates when the panel
  // stands in, the part's own otherwise.
  TPoint p = as == this ? PanelPoint(sender, x, y) : Point(x, y);
  OnMouseDown(as, button, shift, p.X, p.Y);
}

void TSelectPanel::PartMouseMove(TObject* sender, TShiftState shift, int x, int y) {
  TObject* as = SenderFor(sender);
  TPoint p = as == this ? PanelPoint(sender, x, y) : Point(x, y);
  OnMouseMove(as, shift, p.X, p.Y);
}

void TSelectPanel::PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  TObject* as = SenderFor(sender);
  TPoint p = as == this ? PanelPoint(sender, x, y) : Point(x, y);
  OnMouseUp(as, button, shift, p.X, p.Y);
}

// Unlike the mouse events, key events name the real part as sender, the toggle included. The key
// is passed by reference, so a handler can alter it.
void TSelectPanel::PartKeyDown(TObject* sender, Word& key, TShiftState shift) { OnKeyDown(sender, key, shift); }

void TSelectPanel::PartKeyUp(TObject* sender, Word& key, TShiftState shift) { OnKeyUp(sender, key, shift); }

void TSelectPanel::PartKeyPress(TObject* sender, char& key) { OnKeyPress(sender, key); }

void TSelectPanel::ToggleClick(TObject*) {
  if (style_ != sp_UserChoice) return;
  // Stored first, since ArrangeUserChoice reads it to decide which panel goes in front.
  // OnTypeClick comes last and finds the new layout in place.
  userChoice_ = checkBox_->Checked();
  ArrangeUserChoice();
  UpdateVisibility(style_);
  if (!Designing()) OnTypeClick(this);
}

void TSelectPanel::LookupClick(TObject* sender) {
  if (Designing()) return;
  // Matches each lookup button with the control it serves; a sender that is neither range button
  // means the list.
  TWinControl* target = sender == beginButton_ ? static_cast<TWinControl*>(beginEdit_)
                        : sender == finalButton_ ? static_cast<TWinControl*>(finalEdit_)
                                                 : static_cast<TWinControl*>(listView_);
  if (target->CanFocus()) target->SetFocus();
  // The focus is offered to the target before the request, and the panel's own event follows the
  // request rather than replacing it.
  SendLookupRequest(Owner(), target);
  OnOpenWinClick(this, target);
}

void TSelectPanel::DeleteClick(TObject*) {
  // Accepted unless a handler clears it, so a panel without a handler deletes directly.
  bool accept = true;
  if (!Designing()) OnDeleteClick(deleteButton_, accept);
  if (!accept) return;
  // Runs from the end, so that deleting a row does not shift the rows still to be checked.
  for (int i = Items()->Count() - 1; i >= 0; --i)
    if (Items()->Item(i)->Focused()) Items()->Delete(i);
}

void TSelectPanel::ClearClick(TObject*) {
  // Unlike DeleteClick this cannot be refused: the rows are gone before the handler is called.
  listView_->ClearRows();
  if (listView_->CanFocus()) listView_->SetFocus();
  if (!Designing()) OnClearClick(clearButton_);
}

void TSelectPanel::ListSelectItem(TObject* sender, TListItem* item, bool selected) {
  // A null item is reported with index -1.
  OnItemSelect(sender, item, item ? item->Index() : -1, selected);
}

void TSelectPanel::ListChange(TObject* sender, TListItem* item, TItemChange change) {
  // The list view hears of a text change before the panel's handler runs.
  if (change == ctText) listView_->RowTextChanged();
  OnItemChange(sender, item, change);
}

void TSelectPanel::ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow) {
  // `allow` is passed on by reference, so a handler's refusal gets back to the list view.
  OnItemChanging(sender, item, change, allow);
}

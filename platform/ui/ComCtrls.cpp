/*
 * Holds the state and events of list views, tree views, status bars, page controls and progress
 * bars; nothing here paints. List and tree views own collections, which own their items or nodes
 * as raw pointers. A list item goes back through its collection to the view to ask leave for a
 * change, to report it and to have the list sorted again. Page controls keep plain pointers to
 * sheets that enter and leave through SetParent and their destructor. Clicks and keys switch pages
 * through ClickTab, which asks and reports, while setting the active page from code does neither.
 */
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/ui/Publish.h"

namespace {

[[noreturn]] void IndexOutOfBounds(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// List view columns.

QX_PUBLISHED(TListColumn) {
  p.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  p.Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize).Default(false);
  p.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption).Type("TCaption");
  p.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Type("TWidth").Default(50);
}

TListColumn::TListColumn(TCollection* collection) : TCollectionItem(collection) {}

void TListColumn::Assign(TPersistent* source) {
  auto* column = dynamic_cast<TListColumn*>(source);
  if (column == nullptr) return TCollectionItem::Assign(source);
  caption_ = column->caption_;
  width_ = column->width_;
  alignment_ = column->alignment_;
  autoSize_ = column->autoSize_;
}

QX_PUBLISHED(TListColumns) {}

TListColumns::TListColumns(TListView* owner) : TCollection(TListColumn::StaticClass(), owner), owner_(owner) {}

// List items.

QX_PUBLISHED(TListItem) {}

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {}

TListItem::~TListItem() = default;

TListView* TListItem::ListView() const { return owner_ ? owner_->Owner() : nullptr; }

int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

// The answer starts as true, so only an OnChanging handler that clears it blocks the change. An
// item without a view may always change.
bool TListItem::AllowChange(TItemChange change) {
  bool allow = true;
  if (TListView* view = ListView()) view->OnChanging(view, this, change, allow);
  return allow;
}

void TListItem::Changed(TItemChange change) {
  if (TListView* view = ListView()) view->OnChange(view, this, change);
}

// The field is set before the event, so a handler sees the new text. CaptionChanged comes last
// because it may sort the list and so change this item's Index(). OnChanging is not asked here.
void TListItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(ctText);
  if (TListView* view = ListView()) view->CaptionChanged();
}

// Without MultiSelect the other items are cleared before this one is set, each through its own
// SetSelected and so with its own events. Selecting item 2 while 0 is selected runs OnChanging for
// 2, then OnChanging, OnChange and OnSelectItem for 0, then OnChange and OnSelectItem for 2. The
// inner calls pass false, so they do not go through the list again.
void TListItem::SetSelected(bool value) {
  if (value == selected_ || !AllowChange(ctState)) return;
  TListView* view = ListView();
  if (value && view != nullptr && !view->MultiSelect())
    for (TListItem* other : owner_->items_)
      if (other != this && other->selected_) other->SetSelected(false);
  selected_ = value;
  Changed(ctState);
  if (view != nullptr) view->OnSelectItem(view, this, value);
}

// At most one item keeps the focus. Unlike selection, the others lose their flag silently: no
// events are sent for them.
void TListItem::SetFocused(bool value) {
  if (value == focused_ || !AllowChange(ctState)) return;
  if (value && owner_ != nullptr)
    for (TListItem* other : owner_->items_) other->focused_ = false;
  focused_ = value;
  Changed(ctState);
}

// The list frees the item here, so nothing may use it after this call.
void TListItem::Delete() { owner_->Delete(Index()); }

// Selection and focus are not copied. The fields are written directly, so no change event is sent
// and a sorted view is not sorted again.
void TListItem::Assign(TPersistent* source) {
  auto* item = dynamic_cast<TListItem*>(source);
  if (item == nullptr) return TPersistent::Assign(source);
  caption_ = item->caption_;
  subItems_->Assign(item->subItems_.get());
  checked_ = item->checked_;
  imageIndex_ = item->imageIndex_;
  data_ = item->data_;
}

QX_PUBLISHED(TListItems) {}

TListItems::TListItems(TListView* owner) : owner_(owner) {}

TListItems::~TListItems() {
  for (TListItem* item : items_) delete item;
}

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) IndexOutOfBounds(index);
  return items_[static_cast<std::size_t>(index)];
}

TListItem* TListItems::Add() { return Insert(Count()); }

// An index equal to Count() is allowed and appends, which Add relies on. The list owns the new
// item.
TListItem* TListItems::Insert(int index) {
  if (index < 0 || index > Count()) IndexOutOfBounds(index);
  auto* item = new TListItem(this);
  items_.insert(items_.begin() + index, item);
  return item;
}

// Item() checks the range first, so the -1 that Index() gives for an unlisted item throws instead
// of reaching erase. The pointer leaves the list before the item is freed.
void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  items_.erase(items_.begin() + index);
  delete item;
}

void TListItems::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TListItems::IndexOf(const TListItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TListItems::Sort(const std::function<bool(const TListItem*, const TListItem*)>& less) {
  std::stable_sort(items_.begin(), items_.end(), less);
}

void TListItems::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TListItems*>(source);
  if (other == nullptr) return TPersistent::Assign(source);
  // Without this test, Clear would empty the source before it is copied.
  if (other == this) return;
  Clear();
  for (TListItem* item : other->items_) Add()->Assign(item);
}

TPersistent* TListItems::GetOwner() const { return owner_; }

// List views.

QX_PUBLISHED(TCustomListView) {}

TCustomListView::TCustomListView(TComponent* owner) : TWinControl(owner) {}
TCustomListView::~TCustomListView() = default;

QX_PUBLISHED(TListView) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishInputDefaults(p);
  p.Property("Columns", &TListView::Columns, &TListView::SetColumns);
  p.Property("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick).Default(true);
  p.Property("GridLines", &TListView::GridLines, &TListView::SetGridLines).Default(false);
  p.Property("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection).Default(true);
  p.Property("IconOptions", &TListView::IconOptions, &TListView::SetIconOptions);
  p.Property("Items", &TListView::Items, &TListView::SetItems);
  p.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  p.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  p.Property("SortType", &TListView::SortType, &TListView::SetSortType).Default(stNone);
  p.Property("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(false);
  p.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(false);
  p.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(false);
  p.Property("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders).Default(true);
  p.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(vsIcon);
  p.Property("OnChange", &TListView::OnChange);
  p.Property("OnChanging", &TListView::OnChanging);
  p.Property("OnColumnClick", &TListView::OnColumnClick);
  p.Property("OnEdited", &TListView::OnEdited);
  p.Property("OnEditing", &TListView::OnEditing);
  p.Property("OnSelectItem", &TListView::OnSelectItem);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TListView::TListView(TComponent* owner)
    : TCustomListView(owner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)),
      iconOptions_(std::make_unique<TIconOptions>()) {
  SetBounds(0, 0, 250, 150);
  SetInputDefaults();
}

TListView::~TListView() {
  // The items would tell a half-destroyed view about their changes.
  OnChange = nullptr;
  OnChanging = nullptr;
  OnSelectItem = nullptr;
  OnEdited = nullptr;
  OnEditing = nullptr;
}

TListItem* TListView::Selected() const {
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Item(i)->Selected()) return items_->Item(i);
  return nullptr;
}

// The other items are cleared even when MultiSelect is on, and null clears the whole selection.
// Each item that changes asks and reports for itself.
void TListView::SetSelected(TListItem* item) {
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Item(i) != item) items_->Item(i)->SetSelected(false);
  if (item != nullptr) item->SetSelected(true);
}

int TListView::SelCount() const {
  int count = 0;
  for (int i = 0; i < items_->Count(); ++i) count += items_->Item(i)->Selected() ? 1 : 0;
  return count;
}

TListItem* TListView::ItemFocused() const {
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Item(i)->Focused()) return items_->Item(i);
  return nullptr;
}

void TListView::SetItemFocused(TListItem* item) {
  if (item != nullptr) return item->SetFocused(true);
  if (TListItem* focused = ItemFocused()) focused->SetFocused(false);
}

void TListView::ClickColumn(int index) {
  TListColumn* column = columns_->Items(index);
  if (columnClick_) OnColumnClick(this, column);
}

// Turns a three-way result into the less-than the sort wants: -1 puts a first, and 0 leaves both
// in their present order because the sort is stable. The order is not remembered: with stText or
// stBoth the next caption change sorts by caption again.
void TListView::CustomSort(const std::function<int(const TListItem*, const TListItem*)>& compare) {
  items_->Sort([&compare](const TListItem* a, const TListItem* b) { return compare(a, b) < 0; });
}

void TListView::AlphaSort() {
  // Compares the bytes of the captions, so case counts and "B" (42 hex) comes before "a" (61 hex).
  items_->Sort([](const TListItem* a, const TListItem* b) { return a->Caption() < b->Caption(); });
}

void TListView::SetSortType(TSortType value) {
  sortType_ = value;
  CaptionChanged();
}

// Runs after SetCaption and SetSortType, so choosing stText or stBoth sorts at once. Other sort
// types leave the order as it is.
void TListView::CaptionChanged() {
  if (sortType_ == stText || sortType_ == stBoth) AlphaSort();
}

// Refuses a null item, an item of another view and a read-only view before any event is sent.
// OnEditing can then veto, and OnEdited receives a copy it may rewrite; that copy becomes the
// caption. The result is true even when the caption ends up the same.
bool TListView::EditCaption(TListItem* item, const std::string& text) {
  if (item == nullptr || item->ListView() != this || readOnly_) return false;
  bool allow = true;
  OnEditing(this, item, allow);
  if (!allow) return false;
  std::string s = text;
  OnEdited(this, item, s);
  item->SetCaption(s);
  return true;
}

QX_PUBLISHED(TIconOptions) {
  p.Property("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement).Default(iaTop);
  p.Property("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange).Default(false);
  p.Property("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText).Default(true);
}

void TIconOptions::Assign(TPersistent* source) {
  auto* options = dynamic_cast<TIconOptions*>(source);
  if (options == nullptr) return TPersistent::Assign(source);
  arrangement_ = options->arrangement_;
  autoArrange_ = options->autoArrange_;
  wrapText_ = options->wrapText_;
}

// Tree nodes.

QX_PUBLISHED(TTreeNode) {}

TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent) : owner_(owner), parent_(parent) {}

// Frees the whole subtree but does not take the node out of its parent's list, so a single node
// has to go through TTreeNodes::Delete, which unlinks it first.
TTreeNode::~TTreeNode() {
  for (TTreeNode* child : children_) delete child;
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) IndexOutOfBounds(index);
  return children_[static_cast<std::size_t>(index)];
}

int TTreeNode::Index() const {
  const auto& siblings = parent_ ? parent_->children_ : owner_->roots_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::AbsoluteIndex() const {
  std::vector<TTreeNode*> all = owner_->Flatten();
  return static_cast<int>(std::find(all.begin(), all.end(), this) - all.begin());
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

void TTreeNode::Delete() { owner_->Delete(this); }

QX_PUBLISHED(TTreeNodes) {}

TTreeNodes::TTreeNodes(TTreeView* owner) : owner_(owner) {}

TTreeNodes::~TTreeNodes() {
  for (TTreeNode* node : roots_) delete node;
}

// Lists each node before its children: roots A (with children B and C) and D give A, B, C, D, so D
// has absolute index 3. The list is built anew for each Count, Item and AbsoluteIndex, so a loop
// over Item(i) visits the whole tree at every step.
std::vector<TTreeNode*> TTreeNodes::Flatten() const {
  std::vector<TTreeNode*> all;
  std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& nodes) {
    for (TTreeNode* node : nodes) {
      all.push_back(node);
      walk(node->children_);
    }
  };
  walk(roots_);
  return all;
}

int TTreeNodes::Count() const { return static_cast<int>(Flatten().size()); }

TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
  std::vector<TTreeNode*> all = Flatten();
  if (absoluteIndex < 0 || absoluteIndex >= static_cast<int>(all.size())) IndexOutOfBounds(absoluteIndex);
  return all[static_cast<std::size_t>(absoluteIndex)];
}

// Appends at the end of the list the sibling is in, not right behind the sibling. A null sibling
// gives a new root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const std::string& text) {
  return AddChild(sibling != nullptr ? sibling->parent_ : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const std::string& text) {
  auto* node = new TTreeNode(this, parent);
  node->text_ = text;
  (parent != nullptr ? parent->children_ : roots_).push_back(node);
  return node;
}

void TTreeNodes::Unlink(TTreeNode* node) {
  auto& siblings = node->parent_ ? node->parent_->children_ : roots_;
  std::erase(siblings, node);
  // Walks from the selected node up to its root. If the removed node is on that path, the
  // selection lies inside the subtree about to be freed and is dropped, without OnChange. This
  // reads parent_, so it must run before the delete.
  for (TTreeNode* s = owner_ ? owner_->selected_ : nullptr; s != nullptr; s = s->parent_)
    if (s == node) owner_->selected_ = nullptr;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node == nullptr || node->owner_ != this) return;
  Unlink(node);
  delete node;
}

void TTreeNodes::Clear() {
  if (owner_ != nullptr) owner_->selected_ = nullptr;
  for (TTreeNode* node : roots_) delete node;
  roots_.clear();
}

TPersistent* TTreeNodes::GetOwner() const { return owner_; }

QX_PUBLISHED(TTreeView) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishInputDefaults(p);
  p.Property("Items", &TTreeView::Items);
  p.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(false);
  p.Property("OnChange", &TTreeView::OnChange);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TTreeView::TTreeView(TComponent* owner) : TCustomTreeView(owner), items_(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  SetInputDefaults();
}

TTreeView::~TTreeView() { items_.reset(); }

void TTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_) return;
  selected_ = node;
  OnChange(this, node);
}

QX_PUBLISHED(TCustomTreeView) {}

// Status bars.

QX_PUBLISHED(TStatusPanel) {
  p.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Default(50);
}

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::Assign(TPersistent* source) {
  auto* panel = dynamic_cast<TStatusPanel*>(source);
  if (panel == nullptr) return TCollectionItem::Assign(source);
  text_ = panel->text_;
  width_ = panel->width_;
  alignment_ = panel->alignment_;
}

QX_PUBLISHED(TStatusPanels) {}

TStatusPanels::TStatusPanels(TStatusBar* owner) : TCollection(TStatusPanel::StaticClass(), owner) {}

QX_PUBLISHED(TStatusBar) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible");
  // Align and Color are in the list above too; here they get defaults that match the constructor,
  // alBottom and clBtnFace.
  p.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alBottom);
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clBtnFace);
  p.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  p.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  p.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  p.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  PublishStd(p, "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
  SetBounds(0, 0, 150, 19);
  SetColor(clBtnFace);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

// Tab sheets and page controls.

QX_PUBLISHED(TTabSheet) {
  PublishStd(p, "Caption Enabled Font ParentFont ParentShowHint PopupMenu ShowHint");
  p.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Type("TImageIndex").Default(0);
  p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  p.Property("OnHide", &TTabSheet::OnHide);
  p.Property("OnShow", &TTabSheet::OnShow);
  PublishStd(p, "OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnResize");
}

// A sheet starts hidden and is shown when its page control makes it the active page.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { TControl::SetVisible(false); }

// The page control is told before the sheet goes, so it keeps no pointer to it. The link is
// already null when the control itself is being destroyed.
TTabSheet::~TTabSheet() {
  Destroying();
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) { SetParent(control); }

// The old page control lets go before the parent changes, and the new one lists the sheet once it
// is the parent. The early return keeps a sheet from being listed twice. Under a parent that is no
// page control, pageControl_ stays null.
void TTabSheet::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
  TWinControl::SetParent(parent);
  if (auto* pages = dynamic_cast<TPageControl*>(parent)) pages->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (pageControl_ == nullptr) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (pageControl_ == nullptr) return;
  auto& pages = pageControl_->pages_;
  std::erase(pages, this);
  // The sheet is out of the list by now, so the limit is the number of the others and the index is
  // its final place. With A, B, C, moving A to 2 gives B, C, A; 9 gives the same.
  index = std::clamp(index, 0, static_cast<int>(pages.size()));
  pages.insert(pages.begin() + index, this);
}

// Counts only pages with a visible tab: with A, a hidden B and C, C has PageIndex 2 but TabIndex
// 1, and B has -1.
int TTabSheet::TabIndex() const {
  if (pageControl_ == nullptr || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) return index;
    if (page->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::WndProc(TMessage& message) {
  TWinControl::WndProc(message);
  if (message.Msg == CM_VISIBLECHANGED) {
    if (Visible())
      OnShow(this);
    else
      OnHide(this);
  }
}

QX_PUBLISHED(TPageControl) {
  PublishStd(p, "Align Enabled Font ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  p.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(false);
  p.Property("OnChange", &TPageControl::OnChange);
  p.Property("OnChanging", &TPageControl::OnChanging);
  PublishStd(p, "OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnResize");
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetFocusOnClick(true);
}

// Clearing each sheet's link keeps its destructor, which runs later, from calling RemovePage on a
// control whose own members are already gone.
TPageControl::~TPageControl() {
  Destroying();
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;  // the sheets go with the base class
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) IndexOutOfBounds(index);
  return pages_[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  // Has to be set before SetActivePage, which refuses a page that belongs to another control.
  page->pageControl_ = this;
  Realign();
  if (activePage_ == nullptr) SetActivePage(page);
}

// Every page, shown or not, covers the client area.
void TPageControl::AlignControls(TRect& rect) {
  for (TTabSheet* page : pages_) page->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  TWinControl::AlignControls(rect);
}

void TPageControl::RemovePage(TTabSheet* page) {
  std::erase(pages_, page);
  page->pageControl_ = nullptr;
  // When the active page leaves, the first remaining one takes over without OnChanging or
  // OnChange: from A, B, C with C active, removing C shows A. A control being destroyed picks
  // none.
  if (activePage_ == page) activePage_ = pages_.empty() || HasState(csDestroying) ? nullptr : pages_.front();
  if (activePage_ != nullptr) activePage_->SetVisible(true);
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

int TPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }

// The focus leaves the old page first (its handlers may keep it there), then the new page
// shows and gets the focus when the old one had it.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page == activePage_ || (page != nullptr && page->pageControl_ != this)) return;
  TTabSheet* old = activePage_;
  TCustomForm* form = GetParentForm(this);
  bool hadFocus = form != nullptr && old != nullptr && old->ContainsControl(form->ActiveControl());
  if (hadFocus && old->CanFocus()) {
    // Moving the focus to the page itself takes it from the control inside. If the focus does not
    // arrive there, the switch is dropped and the old page stays active and visible.
    form->SetActiveControl(old);
    if (form->ActiveControl() != old) return;
  }
  activePage_ = page;
  if (page != nullptr) page->SetVisible(true);
  if (old != nullptr) old->SetVisible(false);
  // If the active page changed again while the two pages were shown and hidden, the focus is left
  // alone.
  if (!hadFocus || page == nullptr || activePage_ != page) return;
  if (TWinControl* first = page->FindNextControl(nullptr, true, true, false))
    first->SetFocus();
  else if (page->CanFocus())
    page->SetFocus();
}

// Unlike SetActivePage, this asks OnChanging and reports through OnChange; a click on the active
// tab succeeds without either. Pages without a visible tab have TabIndex -1, so the test for
// tabIndex >= 0 keeps -1 from picking one of them.
bool TPageControl::ClickTab(int tabIndex) {
  TTabSheet* target = nullptr;
  for (TTabSheet* page : pages_)
    if (page->TabIndex() == tabIndex && tabIndex >= 0) target = page;
  if (target == nullptr) return false;
  if (target == activePage_) return true;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(target);
  OnChange(this);
  return true;
}

void TPageControl::WndProc(TMessage& message) {
  TShiftState shift = TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam));
  TCustomForm* form = GetParentForm(this);
  // Ctrl+Tab, with Shift for backwards, is taken only while the form's active control is inside
  // this one. The inherited handling is then skipped.
  if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB && shift.Contains(ssCtrl) && form != nullptr &&
      ContainsControl(form->ActiveControl())) {
    SelectNextPage(!shift.Contains(ssShift));
    message.Result = 1;
    return;
  }
  TWinControl::WndProc(message);
}

void TPageControl::SelectNextPage(bool goForward) {
  std::vector<TTabSheet*> tabs;
  for (TTabSheet* page : pages_)
    if (page->TabVisible()) tabs.push_back(page);
  if (tabs.empty()) return;
  auto n = static_cast<int>(tabs.size());
  int current = static_cast<int>(std::find(tabs.begin(), tabs.end(), activePage_) - tabs.begin());
  // The active page may be missing from the visible tabs, and find then gives n. Starting from the
  // last tab when going forward, or from the first when going back, makes the step below wrap to
  // the first or last tab.
  if (current == n) current = goForward ? n - 1 : 0;
  // Adding n keeps the remainder from going negative: with 3 tabs, back from 0 gives (0 - 1 + 3) %
  // 3 = 2, and forward from 2 gives 0. The place in tabs can serve as a tab index because both
  // count visible tabs in page order.
  ClickTab(goForward ? (current + 1) % n : (current - 1 + n) % n);
}

// Progress bars.

QX_PUBLISHED(TProgressBar) {
  PublishStd(p, "Align Enabled ParentShowHint PopupMenu ShowHint Visible");
  p.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  p.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  // SetPosition limits the value to the current range, so Min and Max have to be set first: 150
  // would become 100 under the default Max.
  p.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  p.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
  p.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  PublishStd(p, "TabOrder TabStop OnMouseDown OnMouseMove OnMouseUp");
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

// Max is pulled up before the position is set again, because std::clamp needs its lower bound not
// to exceed the upper one. From 0 to 100 at position 30, a Min of 150 leaves all three at 150.
// SetMax mirrors this by pulling Min down.
void TProgressBar::SetMin(int value) {
  min_ = value;
  if (max_ < min_) max_ = min_;
  SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
  max_ = value;
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
}

void TProgressBar::SetPosition(int value) { position_ = std::clamp(value, min_, max_); }

// An empty range gives 0 instead of dividing by zero. The product is 64-bit, as 100 times a
// position of 30,000,000 does not fit an int. The result is cut, not rounded: 2 of 3 gives 66.
int TProgressBar::Percent() const {
  if (max_ == min_) return 0;
  return static_cast<int>(100LL * (position_ - min_) / (static_cast<long long>(max_) - min_));
}

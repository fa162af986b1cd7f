#pragma once
// Common controls: list views (report style), tree views, status bars, page controls
// with their tab sheets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/ComponentRef.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"

class TListView;
class TListItems;

class TListColumn : public TCollectionItem {
  QX_CLASS(TListColumn, TCollectionItem)
  explicit TListColumn(TCollection* collection);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  // -1 asks for the width of the widest text (kept as -1 here, there are no metrics).
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  void Assign(TPersistent* source) override;
  std::string DisplayName() const override { return caption_.empty() ? ClassName() : caption_; }

 private:
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = false;
};

class TListColumns : public TCollection {
  QX_CLASS(TListColumns, TCollection)
  explicit TListColumns(TListView* owner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }
  TListView* Owner() const { return owner_; }

 private:
  TListView* owner_;
};

QX_ENUM(TItemChange, ctText, ctImage, ctState);

class TListItem : public TPersistent {
  QX_CLASS(TListItem, TPersistent)
  explicit TListItem(TListItems* owner);
  ~TListItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TStrings* SubItems() const { return subItems_.get(); }
  void SetSubItems(TStrings* items) { subItems_->Assign(items); }
  // Selecting in a list without MultiSelect deselects the other items.
  bool Selected() const { return selected_; }
  void SetSelected(bool value);
  // At most one item of a list holds the focus.
  bool Focused() const { return focused_; }
  void SetFocused(bool value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  int Index() const;
  TListItems* Owner() const { return owner_; }
  TListView* ListView() const;
  void Delete();  // removes and deletes the item
  void Assign(TPersistent* source) override;

 private:
  friend class TListItems;
  bool AllowChange(TItemChange change);
  void Changed(TItemChange change);
  TListItems* owner_;
  std::string caption_;
  std::unique_ptr<TStringList> subItems_;
  bool selected_ = false;
  bool focused_ = false;
  bool checked_ = false;
  int imageIndex_ = -1;
  void* data_ = nullptr;
};

class TListItems : public TPersistent {
  QX_CLASS(TListItems, TPersistent)
  explicit TListItems(TListView* owner);
  ~TListItems() override;

  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;  // EListError outside 0..Count-1
  TListItem* operator[](int index) const { return Item(index); }
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() { --updateCount_; }
  TListView* Owner() const { return owner_; }
  // Items in the order `less` gives (stable).
  void Sort(const std::function<bool(const TListItem*, const TListItem*)>& less);
  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() const override;

 private:
  friend class TListItem;
  TListView* owner_;
  std::vector<TListItem*> items_;
  int updateCount_ = 0;
};

QX_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);
QX_EVENT_TYPE(TLVSelectItemEvent, void(TObject* sender, TListItem* item, bool selected));
QX_EVENT_TYPE(TLVChangeEvent, void(TObject* sender, TListItem* item, TItemChange change));
QX_EVENT_TYPE(TLVChangingEvent, void(TObject* sender, TListItem* item, TItemChange change, bool& allowChange));
QX_EVENT_TYPE(TLVColumnClickEvent, void(TObject* sender, TListColumn* column));
QX_EVENT_TYPE(TLVEditingEvent, void(TObject* sender, TListItem* item, bool& allowEdit));
QX_EVENT_TYPE(TLVEditedEvent, void(TObject* sender, TListItem* item, std::string& s));
// stText and stBoth keep the items in the order of their captions.
QX_ENUM(TSortType, stNone, stData, stText, stBoth);
QX_ENUM(TIconArrangement, iaTop, iaLeft);

class TIconOptions : public TPersistent {
  QX_CLASS(TIconOptions, TPersistent)
  TIconOptions() = default;
  TIconArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(TIconArrangement value) { arrangement_ = value; }
  bool AutoArrange() const { return autoArrange_; }
  void SetAutoArrange(bool value) { autoArrange_ = value; }
  bool WrapText() const { return wrapText_; }
  void SetWrapText(bool value) { wrapText_ = value; }
  void Assign(TPersistent* source) override;

 private:
  TIconArrangement arrangement_ = iaTop;
  bool autoArrange_ = false;
  bool wrapText_ = true;
};

class TCustomListView : public TWinControl {
  QX_CLASS(TCustomListView, TWinControl)
  explicit TCustomListView(TComponent* owner);
  ~TCustomListView() override;
};

class TListView : public TCustomListView {
  QX_CLASS(TListView, TCustomListView)
  explicit TListView(TComponent* owner);
  ~TListView() override;

  TListColumns* Columns() const { return columns_.get(); }
  void SetColumns(TListColumns* columns) { columns_->Assign(columns); }
  TListItems* Items() const { return items_.get(); }
  void SetItems(TListItems* items) { items_->Assign(items); }
  // The first selected item; setting selects that item alone (null: none).
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int SelCount() const;
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* item);
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle value) { viewStyle_ = value; }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value) { multiSelect_ = value; }
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool value) { rowSelect_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool value) { showColumnHeaders_ = value; }
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool value) { columnClick_ = value; }
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool value) { gridLines_ = value; }
  // A click on the header of column `index` (when ColumnClick): OnColumnClick.
  void ClickColumn(int index);
  // Items in the order of `compare` (< 0: first before second).
  void CustomSort(const std::function<int(const TListItem*, const TListItem*)>& compare);
  // Items in the order of their captions (byte order, stable).
  void AlphaSort();
  TSortType SortType() const { return sortType_; }
  void SetSortType(TSortType value);
  TIconOptions* IconOptions() const { return iconOptions_.get(); }
  void SetIconOptions(TIconOptions* options) { iconOptions_->Assign(options); }
  TCustomImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TCustomImageList* images) { largeImages_ = images; }
  TCustomImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(TCustomImageList* images) { smallImages_ = images; }
  // The user edited the caption of `item` in place to `text`: OnEditing may refuse it
  // (false, nothing changes); OnEdited may change the text, and the item keeps the text
  // it gives back. False also for a read-only list or an item of another list.
  bool EditCaption(TListItem* item, const std::string& text);

  TLVSelectItemEvent OnSelectItem;
  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVColumnClickEvent OnColumnClick;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;

 private:
  friend class TListItem;
  void CaptionChanged();
  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListItems> items_;
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false;
  bool rowSelect_ = false;
  bool readOnly_ = false;
  bool hideSelection_ = true;
  bool showColumnHeaders_ = true;
  bool columnClick_ = true;
  bool gridLines_ = false;
  std::unique_ptr<TIconOptions> iconOptions_;
  TComponentRef<TCustomImageList> largeImages_{this};
  TComponentRef<TCustomImageList> smallImages_{this};
  TSortType sortType_ = stNone;
};

class TTreeNodes;

class TTreeNode : public TPersistent {
  QX_CLASS(TTreeNode, TPersistent)
  TTreeNode(TTreeNodes* owner, TTreeNode* parent);
  ~TTreeNode() override;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const;  // EListError outside 0..Count-1
  int Index() const;                 // among its siblings
  int AbsoluteIndex() const;         // in the whole tree, depth first
  int Level() const;
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }
  TTreeNodes* Owner() const { return owner_; }
  void Delete();  // removes and deletes the node with its children

 private:
  friend class TTreeNodes;
  TTreeNodes* owner_;
  TTreeNode* parent_;
  std::string text_;
  void* data_ = nullptr;
  bool expanded_ = false;
  std::vector<TTreeNode*> children_;
};

class TTreeView;

class TTreeNodes : public TPersistent {
  QX_CLASS(TTreeNodes, TPersistent)
  explicit TTreeNodes(TTreeView* owner);
  ~TTreeNodes() override;

  // All nodes of the tree, depth first.
  int Count() const;
  TTreeNode* Item(int absoluteIndex) const;  // EListError outside 0..Count-1
  TTreeNode* operator[](int absoluteIndex) const { return Item(absoluteIndex); }
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front(); }
  // A node after the last sibling of `sibling` (a top node when null).
  TTreeNode* Add(TTreeNode* sibling, const std::string& text);
  // A node after the last child of `parent` (a top node when null).
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
  void Delete(TTreeNode* node);
  void Clear();
  TTreeView* Owner() const { return owner_; }
  TPersistent* GetOwner() const override;

 private:
  friend class TTreeNode;
  void Unlink(TTreeNode* node);
  std::vector<TTreeNode*> Flatten() const;
  TTreeView* owner_;
  std::vector<TTreeNode*> roots_;
};

QX_EVENT_TYPE(TTVChangedEvent, void(TObject* sender, TTreeNode* node));

class TCustomTreeView : public TWinControl {
  QX_CLASS(TCustomTreeView, TWinControl)
  using TWinControl::TWinControl;
};

class TTreeView : public TCustomTreeView {
  QX_CLASS(TTreeView, TCustomTreeView)
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return items_.get(); }
  TTreeNode* Selected() const { return selected_; }
  // A change fires OnChange.
  void SetSelected(TTreeNode* node);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TTVChangedEvent OnChange;

 private:
  friend class TTreeNodes;
  std::unique_ptr<TTreeNodes> items_;
  TTreeNode* selected_ = nullptr;
  bool readOnly_ = false;
};

class TStatusBar;

class TStatusPanel : public TCollectionItem {
  QX_CLASS(TStatusPanel, TCollectionItem)
  explicit TStatusPanel(TCollection* collection);

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  void Assign(TPersistent* source) override;
  std::string DisplayName() const override { return text_.empty() ? ClassName() : text_; }

 private:
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
};

class TStatusPanels : public TCollection {
  QX_CLASS(TStatusPanels, TCollection)
  explicit TStatusPanels(TStatusBar* owner);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
};

class TStatusBar : public TWinControl {
  QX_CLASS(TStatusBar, TWinControl)
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return panels_.get(); }
  void SetPanels(TStatusPanels* panels) { panels_->Assign(panels); }
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool value) { simplePanel_ = value; }
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& text) { simpleText_ = text; }
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool value) { sizeGrip_ = value; }

 private:
  std::unique_ptr<TStatusPanels> panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
  bool sizeGrip_ = true;
};

class TPageControl;

// A page of a page control; its parent is the page control.
class TTabSheet : public TWinControl {
  QX_CLASS(TTabSheet, TWinControl)
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* control);
  int PageIndex() const;
  void SetPageIndex(int index);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value) { tabVisible_ = value; }
  // The position among the visible tabs, -1 when the tab is hidden.
  int TabIndex() const;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { imageIndex_ = value; }
  void SetParent(TWinControl* parent) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void WndProc(TMessage& message) override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = 0;
};

QX_EVENT_TYPE(TTabChangingEvent, void(TObject* sender, bool& allowChange));

class TPageControl : public TWinControl {
  QX_CLASS(TPageControl, TWinControl)
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;  // EListError outside 0..PageCount-1
  // Only the active page is visible; the first page added becomes active.
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The active page's position among the visible tabs.
  int TabIndex() const;
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value) { multiLine_ = value; }
  // What a click on visible tab `tabIndex` does: OnChanging may refuse, then the page
  // becomes active and OnChange fires. False when refused or there is no such tab.
  bool ClickTab(int tabIndex);
  // The next (or previous) page with a visible tab, wrapping, through ClickTab.
  void SelectNextPage(bool goForward);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void AlignControls(TRect& rect) override;
  // Ctrl+Tab (with Shift: backwards) selects the next page while the focus is inside.
  void WndProc(TMessage& message) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  bool multiLine_ = false;
};

// Progress from Min to Max; Position stays inside them.
class TProgressBar : public TWinControl {
  QX_CLASS(TProgressBar, TWinControl)
  explicit TProgressBar(TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  void SetPosition(int value);
  int Step() const { return step_; }
  void SetStep(int value) { step_ = value; }
  void StepIt() { SetPosition(position_ + step_); }
  void StepBy(int delta) { SetPosition(position_ + delta); }
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool value) { smooth_ = value; }
  // The share of the way from Min to Max, 0 to 100.
  int Percent() const;

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
  bool smooth_ = false;
};

#pragma once
// Unit SelectPnl: the query-condition panel. A group box that asks for one condition,
// either as a range (from and to edits with lookup buttons) or as a list of chosen
// values (a list view filled through the lookup window), or, in the user-choice style,
// either of the two as a check box decides. It builds and lays out its parts itself,
// forwards their events as its own, sends the lookup request to its owner form and
// puts the range bounds in order when the focus leaves it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "foundation/LibStrsDate.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"

template <>
struct TEnumTraits<TDateType> {
  static constexpr const char* TypeName = "TDateType";
  static constexpr const char* Idents = "dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD";
};

QX_ENUM(TCheckDuplicate, cd_None, cd_CheckCase, cd_CaseInsensitive);
QX_ENUM(TSelectStyle, sp_Range, sp_Discrete, sp_UserChoice);
QX_ENUM(TValueType, vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask);

QX_EVENT_TYPE(TOpenWinClickEvent, void(TObject* senderParent, TObject* sender));
QX_EVENT_TYPE(TDeleteClickEvent, void(TObject* sender, bool& accept));
QX_EVENT_TYPE(TStyleChangingEvent, void(TObject* sender, TSelectStyle nowStyle, TSelectStyle& newStyle, bool& accept));
QX_EVENT_TYPE(TStyleChangeEvent, void(TObject* sender, TSelectStyle oldStyle, TSelectStyle newStyle));
QX_EVENT_TYPE(TListViewSelectItemEvent, void(TObject* sender, TListItem* xItem, int xIndex, bool xIsSelect));
QX_EVENT_TYPE(TListViewDataChangeEvent, void(TObject* sender, TListItem* item, TItemChange change));
QX_EVENT_TYPE(TListViewDataChangingEvent,
              void(TObject* sender, TListItem* item, TItemChange change, bool& allowChange));

class TSelectPanel;
struct TFormConvertContext;

// The panel's texts from GB2312 into Big5 under a Big5 interface: child hints, the
// range labels' words, the toggle's caption, then the list view's texts.
void ConvertSelectPanelTexts(TSelectPanel& panel, const TFormConvertContext& context);

// The user-choice toggle.
class THaxCheckBox : public TBitCheckBox {
  QX_CLASS(THaxCheckBox, TBitCheckBox)
  using TBitCheckBox::TBitCheckBox;
};

// A range edit whose change notification can be held back.
class THaxMaskEdit : public TMaskEdit {
  QX_CLASS(THaxMaskEdit, TMaskEdit)
  using TMaskEdit::TMaskEdit;
  bool SuppressChange = false;

 protected:
  void Change() override;
};

// The list of chosen values: one row per value, further columns for what the lookup
// brings with it.
class THaxListView : public TListView {
  QX_CLASS(THaxListView, TListView)
  explicit THaxListView(TComponent* owner);

  bool ColumnsAutoSize() const { return columnsAutoSize_; }
  void SetColumnsAutoSize(bool value) { columnsAutoSize_ = value; }
  // Rows stay in the order of RowOrder as their captions are set.
  bool SortedByText() const { return sortedByText_; }
  void SetSortedByText(bool value);
  std::function<int(const TListItem*, const TListItem*)> RowOrder;

  // One row: caption values[0], sub-items the rest; columns "Data<n>" are added while
  // there are fewer columns than values. False (nothing added) for no values or a
  // failure.
  bool AddRow(const std::vector<std::string>& values);
  void ClearRows() { Items()->Clear(); }
  // Each column as wide as "W" times the longest text in it (its caption included).
  void AutoSizeColumns();
  // A row's caption changed: re-sorts when sorted by text.
  void RowTextChanged();

 protected:
  // The view takes the focus first and handles a press only when it then holds it.
  void WndProc(TMessage& message) override;

 private:
  void PadSubItems();
  bool columnsAutoSize_ = true;
  bool sortedByText_ = false;
};

class TSelectPanel : public TGroupBox {
  QX_CLASS(TSelectPanel, TGroupBox)
  explicit TSelectPanel(TComponent* owner);
  ~TSelectPanel() override;

  // The parts.
  THaxCheckBox* CheckBox() const { return checkBox_; }
  TPanel* RangePanel() const { return rangePanel_; }
  TLabel* BeginLabel() const { return beginLabel_; }
  THaxMaskEdit* BeginEdit() const { return beginEdit_; }
  TF2Button* BeginButton() const { return beginButton_; }
  TLabel* FinalLabel() const { return finalLabel_; }
  THaxMaskEdit* FinalEdit() const { return finalEdit_; }
  TF2Button* FinalButton() const { return finalButton_; }
  TPanel* ListPanel() const { return listPanel_; }
  THaxListView* ListView() const { return listView_; }
  TF2Button* ListButton() const { return listButton_; }
  TGSpeedButton* DeleteButton() const { return deleteButton_; }
  TGSpeedButton* ClearButton() const { return clearButton_; }

  TSelectStyle Style() const { return style_; }
  void SetStyle(TSelectStyle style);
  bool UserChoice() const { return userChoice_; }
  void SetUserChoice(bool value);
  // The range parts are in use.
  bool IsRangeMode() const;

  const std::string& HintWord() const { return hintWord_; }
  void SetHintWord(const std::string& word);
  TStrings* BeginWords() const { return beginWords_.get(); }
  void SetBeginWords(TStrings* words) { SetWords(*beginWords_, words, beginLabel_); }
  TStrings* FinalWords() const { return finalWords_.get(); }
  void SetFinalWords(TStrings* words) { SetWords(*finalWords_, words, finalLabel_); }
  TStrings* ChildHints() const { return childHints_.get(); }
  void SetChildHints(TStrings* hints);
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(const std::string& mask);
  const std::string& EmptyMaskText() const { return emptyMaskText_; }
  bool CanOpenWin() const { return canOpenWin_; }
  void SetCanOpenWin(bool value);
  int GlyphIndex() const { return glyphIndex_; }
  void SetGlyphIndex(int index);
  bool UseVertical() const { return useVertical_; }
  void SetUseVertical(bool value);
  int OtherWidth() const { return otherWidth_; }
  void SetOtherWidth(int value) { otherWidth_ = value; }
  int OtherHeight() const { return otherHeight_; }
  void SetOtherHeight(int value) { otherHeight_ = value; }

  // Read by the exit rules.
  bool AutoChangeDateSite = true;
  TDateType DateType = dt_NoneCare;
  std::string DateSign = "/";
  std::string Discard;
  bool UseDiscard = false;
  TValueType ValueType = vt_String;

  // The value list.
  TListItems* Items() const { return listView_->Items(); }
  void SetItems(TListItems* items) { listView_->SetItems(items); }
  TListColumns* Columns() const { return listView_->Columns(); }
  void SetColumns(TListColumns* columns) { listView_->SetColumns(columns); }
  // Refilled with the column captions on every read.
  TStrings* ColumnCaptions() const;
  // One column per entry, as wide as its widest text.
  void SetColumnCaptions(TStrings* captions);
  bool ColumnsAutoSize() const { return listView_->ColumnsAutoSize(); }
  void SetColumnsAutoSize(bool value) { listView_->SetColumnsAutoSize(value); }
  bool ShowColumnHeader() const { return listView_->ShowColumnHeaders(); }
  void SetShowColumnHeader(bool value) { listView_->SetShowColumnHeaders(value); }
  bool HideSelection() const { return listView_->HideSelection(); }
  void SetHideSelection(bool value) { listView_->SetHideSelection(value); }
  bool SortListBox() const { return sortListBox_; }
  void SetSortListBox(bool value);
  TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
  void SetCheckDuplicate(TCheckDuplicate value);
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }
  // Removes every row whose caption equals an earlier row's (by CheckDuplicate).
  void RemoveDuplicates();
  // <0, 0, >0: by SortColumn, ties by the next columns, reversed when descending.
  int CompareRows(const TListItem* row1, const TListItem* row2) const;

  // The layout of the current style and size.
  void Relayout();
  // Exchanges (Width, Height) with (OtherWidth, OtherHeight).
  void SwapOtherSize();
  // The date a bound text stands for under DateType and DateSign; 0 when none.
  TDateTime DateTextValue(const std::string& text) const;

  void SetEnabled(bool enabled) override;
  void SetFocus() override;

  TOpenWinClickEvent OnOpenWinClick;
  TNotifyEvent OnClearClick;
  TDeleteClickEvent OnDeleteClick;
  TNotifyEvent OnTypeClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;

 protected:
  void WndProc(TMessage& message) override;
  // The exit rules, then OnExit.
  void DoExit() override;

 private:
  bool Designing() const { return HasState(csDesigning); }
  void CreateParts();
  template <class T>
  T* AddPart(TWinControl* parent);
  void WireParts();
  void WireMouse(TControl* part);
  void WireKeys(TWinControl* part);
  void SetWords(TStringList& list, TStrings* words, TLabel* label);
  std::string WordAt(const TStringList& words, int index) const;
  void SetLabelCaption(TLabel* label, const std::string& caption);

  // Layout.
  void SizeToggle();
  void LayoutStyle(TSelectStyle style);
  void PlaceBack(TPanel* front, TPanel* back, int top, int bevel);
  void ArrangeRange();
  void ArrangeList();
  void ArrangeUserChoice();
  void LayoutHorizontal();
  void LayoutVertical();
  void LayoutList();
  void UpdateVisibility(TSelectStyle style);
  int CaptionHeight() const;

  // Part events.
  TObject* SenderFor(TObject* part);
  TPoint PanelPoint(TObject* part, int x, int y) const;
  void PartClick(TObject* sender);
  void PartDblClick(TObject* sender);
  void PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PartMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PartKeyDown(TObject* sender, Word& key, TShiftState shift);
  void PartKeyUp(TObject* sender, Word& key, TShiftState shift);
  void PartKeyPress(TObject* sender, char& key);
  void ToggleClick(TObject* sender);
  void LookupClick(TObject* sender);
  void DeleteClick(TObject* sender);
  void ClearClick(TObject* sender);
  void ColumnClick(TObject* sender, TListColumn* column);
  void ListSelectItem(TObject* sender, TListItem* item, bool selected);
  void ListChange(TObject* sender, TListItem* item, TItemChange change);
  void ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow);
  void WordsChange(TObject* sender);
  void ApplyChildHints(TObject* sender);

  // Exit rules.
  void TrimBounds();
  bool ExemptFromOrder(const std::string& from, const std::string& to) const;
  bool FromIsGreater(const std::string& from, const std::string& to);
  void Exchange(const std::string& from, const std::string& to);
  static std::string FloatBound(const std::string& text);

  THaxCheckBox* checkBox_ = nullptr;
  TPanel* rangePanel_ = nullptr;
  TLabel* beginLabel_ = nullptr;
  THaxMaskEdit* beginEdit_ = nullptr;
  TF2Button* beginButton_ = nullptr;
  TLabel* finalLabel_ = nullptr;
  THaxMaskEdit* finalEdit_ = nullptr;
  TF2Button* finalButton_ = nullptr;
  TPanel* listPanel_ = nullptr;
  THaxListView* listView_ = nullptr;
  TF2Button* listButton_ = nullptr;
  TGSpeedButton* deleteButton_ = nullptr;
  TGSpeedButton* clearButton_ = nullptr;

  TSelectStyle style_ = sp_Range;
  bool userChoice_ = true;
  std::string hintWord_;
  std::unique_ptr<TStringList> beginWords_, finalWords_, childHints_, columnCaptions_;
  std::string editMask_;
  std::string emptyMaskText_;
  bool canOpenWin_ = true;
  int glyphIndex_ = 8;
  bool useVertical_ = false;
  int otherWidth_ = 200;
  int otherHeight_ = 105;
  bool sortListBox_ = false;
  TCheckDuplicate checkDuplicate_ = cd_None;
  int sortColumn_ = 0;
  bool sortAscending_ = true;
  bool enabled_ = true;
  bool partsReady_ = false;
};

// The query-condition panel's values: the exit rules that tidy and order the range
// bounds, and the value list (rows, columns, sorting, duplicates).
#include "controls/SelectPnl.h"

#include <algorithm>

#include "platform/graphics/TextMetrics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"

namespace {

// Empty or non-numeric text counts as 0, so callers cannot tell it from a real zero.
std::int64_t IntegerOrZero(const std::string& text) {
  std::int64_t value = 0;
  return TryStrToInt64(text, value) ? value : 0;
}

double FloatOrZero(const std::string& text) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

// Needs a non-empty sign, because the search moves on by the sign's length after each hit.
// DateTextValue rejects an empty one before calling.
int CountOf(const std::string& text, const std::string& sign) {
  int count = 0;
  for (std::size_t at = DbcsFind(text, sign); at != std::string::npos; at = DbcsFind(text, sign, at + sign.size()))
    ++count;
  return count;
}

// The three parts of a date text cut at `sign`, each trimmed.
std::vector<std::string> DateParts(const std::string& text, const std::string& sign) {
  // Empty pieces are kept, so n signs always give n + 1 parts: "2020//01" becomes "2020", "" and
  // "01".
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = DbcsFind(text, sign); at != std::string::npos; at = DbcsFind(text, sign, start)) {
    parts.push_back(Trim(text.substr(start, at - start)));
    start = at + sign.size();
  }
  parts.push_back(Trim(text.substr(start)));
  return parts;
}

// A year and a month only: the first of the month filled in.
std::string WithFirstOfMonth(const std::string& text, TDateType type, const std::string& sign) {
  switch (type) {
    // The day goes between the month and the year, which counts on a two-digit month and a
    // one-character sign: "05/2020" is cut into "05" and "/2020" and gives "05/01/2020".
    case dt_MMDDYYYY: return text.substr(0, 2) + sign + "01" + (text.size() > 2 ? text.substr(2, 5) : "");
    case dt_DDMMYYYY: return "01" + sign + text;
    default: return text + sign + "01";
  }
}

// Column 0 is the caption, column k sub-item k - 1 (empty when the row has none).
std::string ColumnText(const TListItem* row, int column) {
  if (column == 0) return row->Caption();
  return column - 1 < row->SubItems()->Count() ? row->SubItems()->Strings(column - 1) : std::string();
}

}  // namespace

// The value list.

QX_PUBLISHED(THaxListView) {}

THaxListView::THaxListView(TComponent* owner) : TListView(owner) {
  SetCursor(crHandPoint);
  SetMultiSelect(true);
  SetRowSelect(true);
  SetShowColumnHeaders(false);
  SetViewStyle(vsReport);
  SetReadOnly(true);
  SetHideSelection(false);
}

void THaxListView::WndProc(TMessage& message) {
  if (message.Msg == WM_LBUTTONDOWN) {
    if (CanFocus() && !Focused()) SetFocus();
    // If the focus could not be taken, the press is dropped here and never reaches the inherited
    // handling.
    if (!Focused()) return;
  }
  TListView::WndProc(message);
}

void THaxListView::SetSortedByText(bool value) {
  sortedByText_ = value;
  RowTextChanged();
}

// Does nothing until RowOrder is assigned. Switching the sorting off also leaves the rows in their
// present order.
void THaxListView::RowTextChanged() {
  if (sortedByText_ && RowOrder) CustomSort(RowOrder);
}

bool THaxListView::AddRow(const std::vector<std::string>& values) {
  if (values.empty()) return false;
  try {
    // Missing columns are named by their position: three values in a list with one column add
    // "Data2" and "Data3".
    while (Columns()->Count() < static_cast<int>(values.size())) {
      std::string caption = "Data" + std::to_string(Columns()->Count() + 1);
      Columns()->Add()->SetCaption(caption);
    }
    TListItem* row = Items()->Add();
    row->SetCaption(values[0]);
    for (std::size_t i = 1; i < values.size(); ++i) row->SubItems()->Add(values[i]);
    PadSubItems();
    // The new row itself may be deleted here as a duplicate, so row must not be used afterwards;
    // the result is still true. Doing this before the sizing keeps a removed row from widening the
    // columns.
    if (auto* panel = dynamic_cast<TSelectPanel*>(Owner())) panel->RemoveDuplicates();
    if (columnsAutoSize_) AutoSizeColumns();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Brings all rows, old and new, up to the sub-item count of the longest one, so a wider new row
// also extends the earlier rows with empty texts.
void THaxListView::PadSubItems() {
  int most = 0;
  for (int i = 0; i < Items()->Count(); ++i) most = std::max(most, Items()->Item(i)->SubItems()->Count());
  for (int i = 0; i < Items()->Count(); ++i)
    while (Items()->Item(i)->SubItems()->Count() < most) Items()->Item(i)->SubItems()->Add("");
}

void THaxListView::AutoSizeColumns() {
  int w = TextWidth(*Font(), "W");
  for (int c = 0; c < Columns()->Count(); ++c) {
    // Lengths are in bytes, so a two-byte character counts as two "W". With a "W" of 9 pixels and
    // a longest text of 5 bytes the column becomes 45 wide.
    std::size_t longest = Columns()->Items(c)->Caption().size();
    for (int i = 0; i < Items()->Count(); ++i) longest = std::max(longest, ColumnText(Items()->Item(i), c).size());
    Columns()->Items(c)->SetWidth(w * static_cast<int>(longest));
  }
}

TStrings* TSelectPanel::ColumnCaptions() const {
  // The panel keeps ownership of this one list, so a pointer held by a caller sees its contents
  // replaced at the next read.
  columnCaptions_->Clear();
  for (int c = 0; c < Columns()->Count(); ++c) columnCaptions_->Add(Columns()->Items(c)->Caption());
  return columnCaptions_.get();
}

void TSelectPanel::SetColumnCaptions(TStrings* captions) {
  // The captions are copied before the columns are cleared, so the result does not depend on the
  // given list staying unchanged meanwhile. A null list just removes the columns.
  std::vector<std::string> given;
  for (int i = 0; captions != nullptr && i < captions->Count(); ++i) given.push_back(captions->Strings(i));
  Columns()->Clear();
  for (const std::string& caption : given) {
    TListColumn* column = Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(-1);
  }
}

void TSelectPanel::SetSortListBox(bool value) {
  sortListBox_ = value;
  listView_->SetSortedByText(value);
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
  // Checking for duplicates switches sorting on, but going back to cd_None does not switch it off
  // again.
  if (value != cd_None) SetSortListBox(true);
  checkDuplicate_ = value;
  if (!IsRangeMode()) RemoveDuplicates();
}

void TSelectPanel::RemoveDuplicates() {
  if (checkDuplicate_ == cd_None) return;
  auto same = [this](const std::string& a, const std::string& b) {
    return checkDuplicate_ == cd_CaseInsensitive ? DbcsSameText(a, b) : a == b;
  };
  // Going from the last row upwards keeps the indexes still to be visited valid after a deletion,
  // and the earliest of equal rows survives. Only captions count: ignoring case, "A", "b", "a"
  // leaves "A", "b", whatever the sub-items hold.
  for (int i = Items()->Count() - 1; i >= 1; --i)
    for (int j = 0; j < i; ++j)
      if (same(Items()->Item(i)->Caption(), Items()->Item(j)->Caption())) {
        Items()->Delete(i);
        break;
      }
}

void TSelectPanel::ColumnClick(TObject*, TListColumn* column) {
  int clicked = column->Index();
  // Sorting starts out as column 0 ascending, so a first click on column 0 already turns the order
  // to descending.
  if (clicked == sortColumn_) {
    sortAscending_ = !sortAscending_;
  } else {
    sortColumn_ = clicked;
    sortAscending_ = true;
  }
  listView_->CustomSort([this](const TListItem* a, const TListItem* b) { return CompareRows(a, b); });
}

int TSelectPanel::CompareRows(const TListItem* row1, const TListItem* row2) const {
  // The clicked column leads, then the caption and the first sub-item break ties without repeating
  // a column: column 0 gives 0, 1; column 1 gives 1, 0; column 3 gives 3, 0, 1.
  std::vector<int> keys{sortColumn_};
  if (sortColumn_ == 0) keys.push_back(1);
  if (sortColumn_ >= 1) keys.push_back(0);
  if (sortColumn_ >= 2) keys.push_back(1);
  int result = 0;
  for (int column : keys) {
    result = DbcsCompareText(ColumnText(row1, column), ColumnText(row2, column));
    if (result != 0) break;
  }
  return sortAscending_ ? result : -result;
}

// The exit rules.

void TSelectPanel::DoExit() {
  // Trimming comes first so that a bound of blanks counts as empty and skips the ordering. OnExit
  // comes last, so its handler sees the final bounds.
  TrimBounds();
  std::string from = beginEdit_->GetText(), to = finalEdit_->GetText();
  // The comparison may rewrite the bounds (floating-point numbers), so they are read again.
  if (!from.empty() && !to.empty() && FromIsGreater(from, to)) Exchange(beginEdit_->GetText(), finalEdit_->GetText());
  OnExit(this);
}

void TSelectPanel::TrimBounds() {
  // Under such a mask the bounds keep their blanks, and the comparisons that follow see them.
  if (editMask_.starts_with("!")) return;
  beginEdit_->SetText(Trim(beginEdit_->GetText()));
  finalEdit_->SetText(Trim(finalEdit_->GetText()));
}

bool TSelectPanel::ExemptFromOrder(const std::string& from, const std::string& to) const {
  // The empty mask is compared with the untrimmed bound, the Discard word with the trimmed one.
  // One matching bound is enough to leave both in place.
  if (from == emptyMaskText_ || to == emptyMaskText_) return true;
  return UseDiscard && (Trim(from) == Discard || Trim(to) == Discard);
}

bool TSelectPanel::FromIsGreater(const std::string& from, const std::string& to) {
  switch (ValueType) {
    case vt_String:
    // This compares text, not quantities: "9" is greater than "10", so a range from 9 to 10 is
    // exchanged under vt_String.
    case vt_Time: return !ExemptFromOrder(from, to) && from > to;
    case vt_Number: return IntegerOrZero(from) > IntegerOrZero(to);
    case vt_Date:
      if (!AutoChangeDateSite || ExemptFromOrder(from, to)) return false;
      if (DateType == dt_NoneCare) return from > to;
      return DateTextValue(from) > DateTextValue(to);
    case vt_Float: {
      std::string f = FloatBound(from), t = FloatBound(to);
      // Both edits receive the tidied numbers even when their order is already right, which is why
      // DoExit reads them again before exchanging.
      beginEdit_->SetText(f);
      finalEdit_->SetText(t);
      return FloatOrZero(f) > FloatOrZero(t);
    }
    case vt_OtherMask: return false;
  }
  return false;
}

void TSelectPanel::Exchange(const std::string& from, const std::string& to) {
  beginEdit_->SetText(to);
  finalEdit_->SetText(from);
}

// The integer part without blanks (0 when it is no integer), then "." and the digits
// that follow it; a bound without "." keeps its integer part only.
std::string TSelectPanel::FloatBound(const std::string& text) {
  std::size_t dot = DbcsFind(text, ".");
  std::string whole = Trim(text.substr(0, dot));
  std::string result = IntToStr(IntegerOrZero(whole));
  // The integer value loses the sign of a zero, so it is put back: "-0.5" stays "-0.5" instead of
  // becoming "0.5".
  if (result == "0" && whole.starts_with("-")) result = "-0";
  if (dot == std::string::npos) return result;
  std::string fraction = Trim(text.substr(dot + 1));
  std::size_t digits = 0;
  while (digits < fraction.size() && fraction[digits] >= '0' && fraction[digits] <= '9') ++digits;
  // Anything after the first non-digit is dropped, and a bare point gets a zero: "12.3x4" gives
  // "12.3", "7." gives "7.0".
  return result + "." + (digits == 0 ? std::string("0") : fraction.substr(0, digits));
}

TDateTime TSelectPanel::DateTextValue(const std::string& text) const {
  std::string date = Trim(text);
  if (date.empty() || date == Trim(emptyMaskText_) || DateSign.empty()) return TDateTime();
  int signs = CountOf(date, DateSign);
  if (signs != 1 && signs != 2) return TDateTime();
  // One sign means that the day is missing: "2020/05" under dt_YYYYMMDD is read as "2020/05/01".
  if (signs == 1) date = WithFirstOfMonth(date, DateType, DateSign);
  std::vector<std::string> parts = DateParts(date, DateSign);
  if (parts.size() != 3) return TDateTime();
  std::int64_t n[3];
  for (int i = 0; i < 3; ++i)
    if (!TryStrToInt64(parts[static_cast<std::size_t>(i)], n[i])) return TDateTime();
  std::int64_t year = 0, month = 0, day = 0;
  switch (DateType) {
    case dt_YYYYMMDD: year = n[0], month = n[1], day = n[2]; break;
    case dt_MMDDYYYY: year = n[2], month = n[0], day = n[1]; break;
    case dt_DDMMYYYY: year = n[2], month = n[1], day = n[0]; break;
    case dt_YYMMDD:
    // These years count from 1911, so 109 stands for 2020.
    case dt_YYYMMDD: year = n[0] + 1911, month = n[1], day = n[2]; break;
    case dt_NoneCare: return TDateTime();
  }
  TDateTime value;
  // The limits are checked on the 64-bit values, so the casts to int below cannot cut off a huge
  // number. Days such as 31 April pass here and are left to TryEncodeDate.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return TDateTime();
  if (!TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), value)) return TDateTime();
  return value;
}

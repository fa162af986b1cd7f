/*
 * Keeps the rows of an opened data set in memory and gives fields access to the current one.
 * Opening turns the packet from OpenCursor into fields, rows and a view order; the cursor is a
 * position in that order, not a row number, so sorting moves no row. A field holds only its column
 * and asks its data set for the value, which comes from the edit buffer during an edit and from
 * the row otherwise. Edit copies the row, Post writes it back and lets descendants reorder, and
 * moving the cursor posts a pending edit first.
 */
#include "platform/db/DB.h"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "platform/db/DataPacket.h"
#include "platform/text/Dbcs.h"

namespace {

bool IsBlank(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

bool IsNumericType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency: return true;
    default: return false;
  }
}

// Null first, numbers by value, everything else by its text's bytes.
int CompareValues(const Variant& a, const Variant& b) {
  const bool aBlank = IsBlank(a), bBlank = IsBlank(b);
  // Two blanks are equal and a blank sorts before a value, so the numeric and text comparisons
  // below never see one.
  if (aBlank || bBlank) return aBlank == bBlank ? 0 : aBlank ? -1 : 1;
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.AsDouble(), y = b.AsDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return a.AsString().compare(b.AsString());
}

// The trimmed, non-empty parts of "A;B".
std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // For "A; B" the parts start at 0 and 2, and the last step sets the start to 5, past the length
  // of 4, which ends the loop. An empty text makes one pass and yields nothing.
  while (start <= names.size()) {
    std::size_t end = DbcsFind(names, ";", start);
    if (end == std::string_view::npos) end = names.size();
    std::string part = Trim(names.substr(start, end - start));
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

}  // namespace

// ---- TField ----

TField::TField(TComponent* owner) : TComponent(owner) {}
TField::~TField() = default;

Variant TField::Value() const {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  return dataSet_->FieldValue(index_);
}

void TField::SetValue(const Variant& value) {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  dataSet_->SetFieldValue(index_, value);
}

// Read in place: a report reads every field of every row it prints.
const Variant& TField::CurrentValue() const {
  if (!dataSet_) throw EDatabaseError("Field '" + fieldName_ + "' has no data set");
  return dataSet_->FieldValueRef(index_);
}

bool TField::IsNull() const { return IsBlank(CurrentValue()); }

std::string TField::AsString() const { return VarToStr(CurrentValue()); }

void TField::SetAsString(const std::string& text) {
  // Other fields take the text as it is, even when blank; blank text means Null for numeric fields
  // alone.
  if (!IsNumericType(dataType_)) return SetValue(Variant(text));
  if (Trim(text).empty()) return SetValue(Variant::Null());
  switch (dataType_) {
    case ftFloat:
    case ftCurrency: return SetValue(Variant(StrToFloat(text)));
    case ftLargeint: return SetValue(Variant(StrToInt64(text)));
    default: return SetValue(Variant(StrToInt(text)));
  }
}

int TField::AsInteger() const {
  const Variant v = Value();
  return IsBlank(v) ? 0 : v.AsInteger();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return IsBlank(v) ? 0.0 : v.AsDouble();
}

std::string TField::GetText(bool displayText) const {
  if (!OnGetText) return AsString();
  std::string text;
  // The handler starts from an empty text and must fill it. The cast is needed because handlers
  // receive a non-const sender.
  OnGetText(const_cast<TField*>(this), text, displayText);
  return text;
}

void TField::SetText(const std::string& text) {
  if (OnSetText)
    OnSetText(this, text);
  else
    SetAsString(text);
}

QX_PUBLISHED(TField) {
  p.Property("FieldName", &TField::fieldName_);
  // Reads the stored label and not DisplayLabel(), which would return the field name where no
  // label was set.
  p.Property("DisplayLabel", &TField::StoredDisplayLabel, &TField::SetDisplayLabelProp);
  p.Property("OnGetText", &TField::OnGetText);
  p.Property("OnSetText", &TField::OnSetText);
}

// ---- TFields ----

TField* TFields::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return fields_[static_cast<std::size_t>(index)];
}

TField* TFields::FindField(std::string_view name) const {
  for (TField* f : fields_)
    if (DbcsSameText(f->FieldName(), name)) return f;
  return nullptr;
}

// ---- TDataSet ----

namespace {
std::uint64_t NextFieldsGeneration() {
  // One counter serves all data sets, so no two of them share a number; it is atomic so that this
  // also holds across threads.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), fieldsGeneration_(NextFieldsGeneration()) {}

TDataSet::~TDataSet() { DestroyFields(); }

void TDataSet::Error(const std::string& message) const {
  throw EDatabaseError(Name().empty() ? message : Name() + ": " + message);
}

void TDataSet::CheckActive() const {
  if (!Active()) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::SetActive(bool active) {
  // When Keep takes the value, nothing opens or closes now. Setting the state the data set already
  // has does nothing either, so a second Open does not reload rows.
  if (streamedActive_.Keep(active) || active == Active()) return;
  active ? DoOpen() : DoClose();
}

void TDataSet::DoOpen() {
  // Runs before the try block: if the cursor cannot be opened, no fields or rows exist yet and
  // DoClose is not called.
  const TDataPacketReader packet(OpenCursor());
  try {
    CreateFields(packet);
    rows_.assign(static_cast<std::size_t>(packet.RowCount()), {});
    for (int r = 0; r < packet.RowCount(); ++r) {
      auto& row = rows_[static_cast<std::size_t>(r)];
      row.reserve(static_cast<std::size_t>(packet.FieldCount()));
      for (int c = 0; c < packet.FieldCount(); ++c) row.push_back(packet.Value(r, c));
    }
    order_.resize(rows_.size());
    // The view starts in packet order: three rows give 0, 1, 2.
    std::iota(order_.begin(), order_.end(), 0);
    // Set before RowsLoaded, so that a descendant's hook already finds the data set active.
    state_ = dsBrowse;
    RowsLoaded();
  } catch (...) {
    // Drops whatever was built so far, so a failed opening leaves a closed data set and not a
    // half-filled one.
    DoClose();
    throw;
  }
  // Comes after RowsLoaded, because the first row is only known once the order is settled.
  First();
}

void TDataSet::DoClose() {
  // The state changes before CloseCursor, so descendants see a closed data set there. A pending
  // edit is dropped, not posted.
  state_ = dsInactive;
  CloseCursor();
  DestroyFields();
  rows_.clear();
  order_.clear();
  editBuffer_.clear();
  cursor_ = 0;
  eof_ = bof_ = true;
}

void TDataSet::CreateFields(const TDataPacketReader& packet) {
  for (int c = 0; c < packet.FieldCount(); ++c) {
    auto* field = new TField(this);
    field->fieldName_ = packet.FieldName(c);
    field->dataType_ = packet.FieldType(c);
    field->dataSet_ = this;
    field->index_ = c;
    fields_.fields_.push_back(field);
  }
  fieldsGeneration_ = NextFieldsGeneration();
}

void TDataSet::DestroyFields() {
  std::vector<TField*> fields;
  // The list is emptied and the generation changed before the first delete, so no lookup can find
  // a field that is being destroyed.
  fields.swap(fields_.fields_);
  fieldsGeneration_ = NextFieldsGeneration();
  for (TField* f : fields) delete f;
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // The navigation methods and Locate pass through here, so the edit buffer always belongs to the
  // row under the cursor.
  if (state_ == dsEdit) Post();
}

void TDataSet::First() {
  CheckBrowseMode();
  cursor_ = 0;
  bof_ = true;
  eof_ = order_.empty();
}

void TDataSet::Next() {
  CheckBrowseMode();
  // At the end the cursor stays on the last row and only Eof changes. With 3 rows, Next at
  // position 2 keeps position 2, so a loop until Eof visits each row once.
  if (cursor_ + 1 < RecordCount()) {
    ++cursor_;
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (cursor_ > 0) {
    --cursor_;
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

void TDataSet::Last() {
  CheckBrowseMode();
  // An empty view would give -1; the cursor stays at 0 instead.
  cursor_ = std::max(RecordCount() - 1, 0);
  eof_ = true;
  bof_ = order_.empty();
}

TField* TDataSet::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (!field) Error("Field '" + std::string(name) + "' not found");
  return field;
}

Variant TDataSet::FieldValue(int column) const { return FieldValueRef(column); }

const Variant& TDataSet::FieldValueRef(int column) const {
  // The function returns a reference, so the Null for an empty data set needs an object that
  // outlives the call.
  static const Variant null = Variant::Null();
  CheckActive();
  if (state_ == dsEdit) return editBuffer_[static_cast<std::size_t>(column)];
  if (order_.empty()) return null;
  return rows_[static_cast<std::size_t>(CurrentRow())][static_cast<std::size_t>(column)];
}

void TDataSet::SetFieldValue(int column, const Variant& value) {
  CheckActive();
  if (state_ != dsEdit) Error("Dataset not in edit or insert mode");
  editBuffer_[static_cast<std::size_t>(column)] = value;
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit) return;
  if (IsEmpty()) Error("Cannot edit an empty dataset");
  // Works on a copy, which is why Cancel only has to drop the buffer.
  editBuffer_ = rows_[static_cast<std::size_t>(CurrentRow())];
  state_ = dsEdit;
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit) Error("Dataset not in edit or insert mode");
  // The row number is kept because RowsLoaded may reorder the view. If row 4 moves from position 1
  // to position 3, GotoRow sets the cursor to 3 and the edited row stays current.
  const int row = CurrentRow();
  rows_[static_cast<std::size_t>(row)] = std::move(editBuffer_);
  editBuffer_.clear();
  state_ = dsBrowse;
  RowsLoaded();
  GotoRow(row);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit) return;
  editBuffer_.clear();
  state_ = dsBrowse;
}

void TDataSet::SortBy(const std::vector<int>& columns) {
  // Sorts row numbers and leaves the rows in place. The cursor is not adjusted, so a caller that
  // wants to stay on its row must remember it and use GotoRow afterwards.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    for (int c : columns) {
      const int cmp = CompareValues(rows_[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)],
                                    rows_[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)]);
      // Later columns count only while the earlier ones are equal; with no difference at all, the
      // stable sort keeps the existing order.
      if (cmp != 0) return cmp < 0;
    }
    return false;
  });
}

void TDataSet::GotoRow(int row) {
  auto it = std::find(order_.begin(), order_.end(), row);
  // A row that is not in the view leaves the cursor and both end flags as they were.
  if (it == order_.end()) return;
  cursor_ = static_cast<int>(it - order_.begin());
  bof_ = eof_ = false;
}

std::vector<int> TDataSet::ColumnsOf(std::string_view fieldNames) const {
  std::vector<int> columns;
  for (const std::string& name : SplitNames(fieldNames)) columns.push_back(FieldByName(name)->Index());
  if (columns.empty()) Error("No field names given");
  return columns;
}

bool TDataSet::Matches(int row, int column, const Variant& key, TLocateOptions options) const {
  const Variant& value = rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  // Null matches Null and nothing else, whatever the options say.
  if (IsBlank(key) || IsBlank(value)) return IsBlank(key) && IsBlank(value);
  if (value.IsNumeric() && key.IsNumeric()) return value.AsDouble() == key.AsDouble();
  std::string text = value.AsString();
  const std::string wanted = key.AsString();
  // Cuts the value to the key's length in bytes: "Newton" matches the key "New". A value shorter
  // than the key stays shorter and fails.
  if (options.Contains(loPartialKey)) text = text.substr(0, wanted.size());
  return options.Contains(loCaseInsensitive) ? DbcsSameText(text, wanted) : text == wanted;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options) {
  // Posts a pending edit before searching, so that edit is stored even when no row is found.
  CheckBrowseMode();
  const std::vector<int> columns = ColumnsOf(keyFields);
  std::vector<Variant> keys;
  if (keyValues.IsArray() && keyValues.DimCount() == 1) {
    // Uses the array's own bounds, so it need not start at 0.
    for (std::int64_t i = keyValues.LowBound(1); i <= keyValues.HighBound(1); ++i) keys.push_back(keyValues[static_cast<int>(i)]);
  } else {
    keys.push_back(keyValues);
  }
  // One key is needed for each column, since the loop below pairs them by index.
  if (keys.size() != columns.size())
    Error(std::to_string(keys.size()) + " key values for " + std::to_string(columns.size()) + " fields");
  for (std::size_t pos = 0; pos < order_.size(); ++pos) {
    bool all = true;
    for (std::size_t k = 0; k < keys.size() && all; ++k) all = Matches(order_[pos], columns[k], keys[k], options);
    if (all) {
      GotoRow(order_[pos]);
      return true;
    }
  }
  return false;
}

QX_PUBLISHED(TDataSet) { p.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false); }

// ---- TParam, TParams ----

TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

QX_PUBLISHED(TParam) { p.Property("Name", &TParam::name_); }

TParams::TParams(TPersistent* owner) : TCollection(TParam::StaticClass(), owner) {}

TParam* TParams::CreateParam(std::string name, Variant value) {
  // The cast relies on the constructor, which names TParam as the item class of the collection.
  auto* param = static_cast<TParam*>(Add());
  param->SetName(std::move(name));
  param->SetValue(std::move(value));
  return param;
}

TParam* TParams::FindParam(std::string_view name) const { return FindNamedItem(*this, name); }

TParam* TParams::ParamByName(std::string_view name) const {
  TParam* param = FindParam(name);
  if (!param) throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return param;
}

Variant TParams::ToVariant() const {
  // Without parameters the result is an empty variant, not an array with the bounds 0 and -1.
  if (Count() == 0) return Variant();
  Variant list = Variant::CreateArray({0, Count() - 1});
  // A single parameter Id with the value 7 gives [["Id", 7]].
  for (int i = 0; i < Count(); ++i) list[i] = VarArrayOf({Variant(Items(i)->Name()), Items(i)->Value()});
  return list;
}

QX_PUBLISHED(TParams) {}

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}
TDataSource::~TDataSource() = default;

QX_PUBLISHED(TDataSource) { p.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet); }

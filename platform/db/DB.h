#pragma once
// Data sets and fields: the rows of a data set are held in memory; a field reads and
// writes the value of its column in the current row.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/ComponentRef.h"
#include "platform/classes/Method.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/text/Dbcs.h"

QX_EXCEPTION(EDatabaseError, Exception);

// Field types with the platform's ordinal values (they travel in data packets).
enum TFieldType : int {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftDate = 9,
  ftDateTime = 11,
  ftBlob = 15,
  ftMemo = 16,
  ftWideString = 24,
  ftLargeint = 25,
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

class TDataSet;
class TDataPacketReader;
class TField;

QX_EVENT_TYPE(TFieldGetTextEvent, void(TField* sender, std::string& text, bool displayText));
QX_EVENT_TYPE(TFieldSetTextEvent, void(TField* sender, const std::string& text));

// One column of a data set. Null reads as '' and 0.
class TField : public TComponent {
  QX_CLASS(TField, TComponent)
  explicit TField(TComponent* owner);
  ~TField() override;

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name) { fieldName_ = std::move(name); }
  TFieldType DataType() const { return dataType_; }
  TDataSet* DataSet() const { return dataSet_; }
  int Index() const { return index_; }  // column in the data set; -1 when unbound
  // The field name until a label is set.
  std::string DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }

  Variant Value() const;
  void SetValue(const Variant& value);  // EDatabaseError unless the data set is in edit state
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& value) { SetValue(value); }
  bool IsNull() const;
  std::string AsString() const;
  // Numeric fields convert the text (EConvertError when it is no number; '' is Null).
  void SetAsString(const std::string& text);
  int AsInteger() const;
  void SetAsInteger(int value) { SetValue(Variant(value)); }
  double AsFloat() const;
  void SetAsFloat(double value) { SetValue(Variant(value)); }

  // Through OnGetText when assigned, else AsString.
  std::string Text() const { return GetText(false); }
  std::string DisplayText() const { return GetText(true); }
  // Through OnSetText when assigned, else SetAsString.
  void SetText(const std::string& text);

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

 private:
  friend class TDataSet;
  std::string GetText(bool displayText) const;
  const Variant& CurrentValue() const;
  void SetDisplayLabelProp(const std::string& label) { displayLabel_ = label; }
  std::string StoredDisplayLabel() const { return displayLabel_; }
  std::string fieldName_;
  TFieldType dataType_ = ftUnknown;
  TDataSet* dataSet_ = nullptr;
  int index_ = -1;
  std::string displayLabel_;
};

// The fields of a data set in column order.
class TFields {
 public:
  int Count() const { return static_cast<int>(fields_.size()); }
  TField* operator[](int index) const;  // EListError outside 0..Count-1
  TField* FindField(std::string_view name) const;  // ignoring case; null when none

 private:
  friend class TDataSet;
  std::vector<TField*> fields_;
};

// A data set over rows held in memory; descendants say where the rows come from
// (OpenCursor). Navigating posts a pending edit; closing drops the rows.
class TDataSet : public TComponent {
  QX_CLASS(TDataSet, TComponent)
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return order_.empty(); }
  int RecordCount() const { return static_cast<int>(order_.size()); }
  int RecNo() const { return IsEmpty() ? 0 : cursor_ + 1; }  // 1-based

  const TFields& Fields() const { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  // Changes whenever the fields are made or dropped, and is never the same for two data
  // sets: a field found by name stays valid while this stays the same.
  std::uint64_t FieldsGeneration() const { return fieldsGeneration_; }
  TField* FieldByName(std::string_view name) const;  // EDatabaseError "Field 'X' not found"

  // Moves to the first row (in the current order) whose fields, named "A;B", hold the
  // values (one value, or an array with one per field). False leaves the row as it was.
  bool Locate(std::string_view keyFields, const Variant& keyValues, TLocateOptions options = {});

  // Local editing of the current row; nothing goes back to a provider.
  void Edit();    // EDatabaseError on a closed or empty data set
  void Post();
  void Cancel();

  void DisableControls() { ++disableCount_; }
  void EnableControls() { disableCount_ = disableCount_ > 0 ? disableCount_ - 1 : 0; }
  bool ControlsDisabled() const { return disableCount_ > 0; }

 protected:
  // Gives the packet (DataPacket.h) whose fields and rows the data set opens with.
  virtual Variant OpenCursor() = 0;
  virtual void CloseCursor() {}
  // The order of the rows changed (after opening and posting): descendants reorder.
  virtual void RowsLoaded() {}
  [[noreturn]] void Error(const std::string& message) const;
  void CheckActive() const;

  // Rows by column; order_ lists the row numbers in view order.
  std::vector<std::vector<Variant>> rows_;
  std::vector<int> order_;
  // Sorts the view by the columns (stable; Null first, numbers by value, texts by bytes).
  void SortBy(const std::vector<int>& columns);
  int CurrentRow() const { return order_.empty() ? -1 : order_[static_cast<std::size_t>(cursor_)]; }
  void GotoRow(int row);  // makes the view position of `row` current
  // The columns of "A;B" (EDatabaseError for an unknown field).
  std::vector<int> ColumnsOf(std::string_view fieldNames) const;
  // Does the value of `column` in `row` match `key`?
  bool Matches(int row, int column, const Variant& key, TLocateOptions options) const;

 private:
  friend class TField;
  Variant FieldValue(int column) const;
  const Variant& FieldValueRef(int column) const;  // valid until the data set changes
  void SetFieldValue(int column, const Variant& value);
  void DoOpen();
  void DoClose();
  void CheckBrowseMode();
  void CreateFields(const TDataPacketReader& packet);
  void DestroyFields();

  TDataSetState state_ = dsInactive;
  TFields fields_;
  std::uint64_t fieldsGeneration_;
  int cursor_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  TStreamedSwitch streamedActive_{this, [this] { SetActive(true); }};
  int disableCount_ = 0;
  std::vector<Variant> editBuffer_;
};

// The item of a collection of named items (TParams, TIndexDefs) whose name equals
// `name`, ignoring case; null when none.
template <class Collection>
auto FindNamedItem(const Collection& items, std::string_view name) -> decltype(items.Items(0)) {
  for (int i = 0; i < items.Count(); ++i)
    if (DbcsSameText(items.Items(i)->Name(), name)) return items.Items(i);
  return nullptr;
}

// A named value sent with a provider request.
class TParam : public TCollectionItem {
  QX_CLASS(TParam, TCollectionItem)
  explicit TParam(TCollection* collection);
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const Variant& Value() const { return value_; }
  void SetValue(Variant value) { value_ = std::move(value); }
  std::string AsString() const { return VarToStr(value_); }
  void SetAsString(const std::string& text) { value_ = Variant(text); }
  std::string DisplayName() const override { return name_; }

 private:
  std::string name_;
  Variant value_;
};

class TParams : public TCollection {
  QX_CLASS(TParams, TCollection)
  explicit TParams(TPersistent* owner = nullptr);
  TParam* Items(int index) const { return static_cast<TParam*>(TCollection::Items(index)); }
  TParam* CreateParam(std::string name, Variant value = Variant());
  TParam* FindParam(std::string_view name) const;  // ignoring case
  TParam* ParamByName(std::string_view name) const;  // EDatabaseError "Parameter 'X' not found"
  // Empty without parameters, else an array of [name, value] pairs.
  Variant ToVariant() const;
};

// Links data-aware consumers to a data set.
class TDataSource : public TComponent {
  QX_CLASS(TDataSource, TComponent)
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { dataSet_ = dataSet; }

 private:
  TComponentRef<TDataSet> dataSet_{this};
};

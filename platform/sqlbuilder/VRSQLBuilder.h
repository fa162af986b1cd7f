#pragma once
// The SQL builder of a layout: further tables related to the report's main table by
// column pairs, whose fields the layout may print as extension fields. It extends the
// report's SQL with them when the report runs: their columns after the select list
// (aliased "RT<n>_<column>"), outer joins in the report's dialect, and the same columns
// in GROUP BY when the report groups.
//
// Everything stored (tables, column pairs, fields, component names) is a plain
// identifier, never SQL text: a setter refuses anything else (so a format that holds
// one does not read), and the extension checks again before it writes SQL.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Collection.h"

class TForm;

// The sub-items of the window's list items: the control or field name, the caption,
// the relation table's index, the field's index.
inline constexpr int kBuilderSubName = 0, kBuilderSubCaption = 1, kBuilderSubTable = 2, kBuilderSubField = 3;

// Whether `text` is a plain identifier (letters, digits, '_', not starting with a digit,
// at most 64 bytes); with `qualified` also "alias.column".
bool IsSqlIdentifier(const std::string& text, bool qualified = false);

// A field of a related table: kind 1 prints as a barcode, others as a data text.
class TVRFieldProp : public TCollectionItem {
  QX_CLASS(TVRFieldProp, TCollectionItem)
  explicit TVRFieldProp(TCollection* collection);
  int TableIndex() const { return tableIndex_; }
  void SetTableIndex(int value) { tableIndex_ = value; }
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { caption_ = value; }
  int Kind() const { return kind_; }
  void SetKind(int value) { kind_ = value; }
  int Placed() const { return placed_; }
  void SetPlaced(int value) { placed_ = value; }
  // The component that prints the field; '' when none.
  const std::string& ComName() const { return comName_; }
  void SetComName(const std::string& value);
  // The field under a table alias: "RT1.MH002" for the select list and joins, its
  // column alias "RT1_MH002" (also usable in a component name) with `asAlias`.
  std::string GetAsField(const std::string& alias, bool asAlias = true) const;
  void Assign(TPersistent* source) override;

 private:
  int tableIndex_ = 0;
  std::string fieldName_;
  std::string caption_;
  int kind_ = 0;
  int placed_ = 0;
  std::string comName_;
};

// A related table (alias "RT<its index + 1>") and its column pairs, "A.TA004=MA001"
// (the main side as the report's SQL names it, then the table's column), one per line.
class TVRRelationTable : public TCollectionItem {
  QX_CLASS(TVRRelationTable, TCollectionItem)
  explicit TVRRelationTable(TCollection* collection);
  ~TVRRelationTable() override;
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& value);
  TStrings* Links() const { return links_.get(); }
  void SetLinks(TStrings* links);
  // Switched off when the join designer found it does not run.
  bool Active() const { return active_; }
  void SetActive(bool value) { active_ = value; }
  std::string Alias() const { return "RT" + std::to_string(Index() + 1); }
  void Assign(TPersistent* source) override;

 private:
  std::string tableName_;
  std::unique_ptr<TStrings> links_;
  bool active_ = true;
};

class TVRSQLBuilder : public TComponent {
  QX_CLASS(TVRSQLBuilder, TComponent)
  explicit TVRSQLBuilder(TComponent* owner);
  ~TVRSQLBuilder() override;

  const std::string& OwnerFmtClass() const { return ownerFmtClass_; }
  void SetOwnerFmtClass(const std::string& value) { ownerFmtClass_ = value; }
  // Grows with every extension component made, so a deleted one's name is not given again.
  int MaxComponentNum() const { return maxComponentNum_; }
  void SetMaxComponentNum(int value) { maxComponentNum_ = value; }
  int SQLType() const { return sqlType_; }  // 0: JOIN syntax; 1: "(+)" marks
  void SetSQLType(int value) { sqlType_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  TCollection* RelationTables() const { return tables_.get(); }
  void SetRelationTables(TCollection* tables) { tables_->Assign(tables); }
  TCollection* FieldProps() const { return fields_.get(); }
  void SetFieldProps(TCollection* fields) { fields_->Assign(fields); }

  TVRRelationTable* GetRelationTable(int index) const;  // null outside the list
  // The field-th field of that table, or null.
  TVRFieldProp* GetFieldProp(int tableIndex, int fieldIndex) const;
  TVRFieldProp* FindFieldByComName(const std::string& name) const;

  // The run's values and the report's field list (data field #3 hint #3 ...).
  void InitVRInfo(const std::string& programId, const std::string& userId, const std::string& mainTable,
                  const std::string& database, const std::string& companyId);
  const std::string& MainTable() const { return mainTable_; }
  const std::string& FieldListText() const { return fieldList_; }
  void SetFieldListText(const std::string& text);

  // The report's SQL parts: those of the design (`design` True) or of the run.
  void SetSQLInfo(const std::string& select, const std::string& from, const std::string& join,
                  const std::string& where, const std::string& groupBy, const std::string& orderBy, bool design);
  // True when a run's parts differ from those the layout was designed on (the join
  // designer then checks the relations again).
  bool CheckSQLInfo(const std::string& select, const std::string& from, const std::string& join,
                    const std::string& where, const std::string& groupBy, const std::string& orderBy) const;
  bool IsSQLNull() const { return select_.empty(); }
  // Enabled with at least one placed field of an active table.
  bool InUse() const;

  // The report's SQL with the placed fields: each part replaced once at the outer
  // statement (select and join parts at their first occurrence, group and order at
  // their last); an empty part is never searched for. EConvertError when a stored
  // name is not an identifier.
  std::string ApplyExtendedSQL(const std::string& sql) const;
  std::string GetExtendedSelect() const;
  std::string GetExtendedJoin() const;
  std::string GetExtendedGroup() const;
  const std::string& GetSQLGroup() const { return groupBy_; }
  const std::string& GetSQLOrder() const { return orderBy_; }

  // The builder's window: the report's field list ("lvFields", the control names in
  // sub-item 1), the placeable fields ("lvExtending": sub-items field, caption, table
  // index, field index) and the label button "tbLabel".
  TForm* Window();

  void Loaded() override;

 private:
  void ExtendJoin(std::string& tables, std::string& conditions) const;
  std::vector<const TVRFieldProp*> PlacedFields() const;
  void FillWindow();

  std::string ownerFmtClass_;
  int maxComponentNum_ = 0;
  int sqlType_ = 0;
  bool enabled_ = true;
  std::unique_ptr<TCollection> tables_;
  std::unique_ptr<TCollection> fields_;
  std::string programId_, userId_, mainTable_, database_, companyId_;
  std::string fieldList_;
  std::string select_, from_, join_, where_, groupBy_, orderBy_;
  std::unique_ptr<TForm> window_;
};

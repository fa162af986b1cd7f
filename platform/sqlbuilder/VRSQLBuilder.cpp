/*
 * Adds columns of related tables to a report's SQL by text replacement. Setters and a check after
 * loading accept only plain identifiers, and SetSQLInfo stores the parts of the report's
 * statement. ApplyExtendedSQL then gathers the placed fields, builds longer select, table and
 * group parts from them, and puts each in place of the stored part it finds in the statement. The
 * parts have to be set before that call, since they are the search anchors. The same tables and
 * fields fill a window that lists the report's own fields beside those still without a component.
 */
#include "platform/sqlbuilder/VRSQLBuilder.h"

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/Dbcs.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ToolBar.h"

namespace {

constexpr std::size_t kMaxIdentifier = 64;

// Throws EConvertError unless the text passes IsSqlIdentifier; `what` only opens the message.
// `emptyOk` is for names that may be missing, such as the component of a field not yet on the
// layout.
void CheckIdentifier(const std::string& text, const char* what, bool qualified = false, bool emptyOk = false) {
  if (emptyOk && text.empty()) return;
  if (!IsSqlIdentifier(text, qualified))
    throw EConvertError(std::string(what) + " '" + text + "' is not a plain identifier");
}

// `sql` with `part` (trimmed; never empty) replaced once, at its first or last occurrence.
std::string ReplaceOnce(const std::string& sql, const std::string& part, const std::string& by, bool last) {
  // The part is searched for without its outer blanks, so the blanks around it in `sql` survive.
  // An empty part, or one that is not found, leaves the SQL as it is.
  const std::string anchor = Trim(part);
  if (anchor.empty() || anchor == by) return sql;
  const std::size_t at = last ? DbcsFindLast(sql, anchor) : DbcsFind(sql, anchor);
  if (at == std::string::npos) return sql;
  return sql.substr(0, at) + by + sql.substr(at + anchor.size());
}

// "A.TA004=MA001" into its two sides, both checked.
std::pair<std::string, std::string> LinkSides(const std::string& link) {
  // The first '=' splits the pair, so a later one falls into the right side and fails the
  // identifier check: "A.TA004=MA001 OR 1=1" leaves "MA001 OR 1=1" there.
  const std::size_t eq = DbcsFind(link, "=");
  if (eq == std::string::npos) throw EConvertError("The column pair '" + link + "' has no '='");
  std::pair<std::string, std::string> sides{Trim(link.substr(0, eq)), Trim(link.substr(eq + 1))};
  // Only the main side may carry an alias. The other must be a bare column, because ExtendJoin
  // puts the related table's own alias in front of it.
  CheckIdentifier(sides.first, "The column", true);
  CheckIdentifier(sides.second, "The column");
  return sides;
}

// The parts of a text packed with #3 after each.
std::vector<std::string> SplitPacked(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each part ends at its separator, so empty parts are kept and text after the last separator is
  // dropped. "TA001#3Type#3TA002#3#3" gives TA001, Type, TA002 and an empty part.
  for (std::size_t at; (at = DbcsFind(text, "\x03", start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  return parts;
}

}  // namespace

bool IsSqlIdentifier(const std::string& text, bool qualified) {
  // The limit covers the whole text, so alias, dot and column share the 64 bytes of a qualified
  // name.
  if (text.size() > kMaxIdentifier) return false;
  // Only the first dot splits. A second one, as in "A..TA004", stays in the column half, where
  // IsValidIdent refuses it.
  const std::size_t dot = qualified ? text.find('.') : std::string::npos;
  if (dot == std::string::npos) return IsValidIdent(text);
  return IsValidIdent(std::string_view(text).substr(0, dot)) && IsValidIdent(std::string_view(text).substr(dot + 1));
}

// --- Fields and tables ---------------------------------------------------------------

QX_PUBLISHED(TVRFieldProp) {
  // The defaults equal the member initialisers, so an item whose text omits TableIndex, Kind or
  // Placed still reads as 0. Change both together.
  p.Property("TableIndex", &TVRFieldProp::TableIndex, &TVRFieldProp::SetTableIndex).Default(0);
  p.Property("FieldName", &TVRFieldProp::FieldName, &TVRFieldProp::SetFieldName);
  p.Property("Caption", &TVRFieldProp::Caption, &TVRFieldProp::SetCaption);
  p.Property("Kind", &TVRFieldProp::Kind, &TVRFieldProp::SetKind).Default(0);
  p.Property("Placed", &TVRFieldProp::Placed, &TVRFieldProp::SetPlaced).Default(0);
  p.Property("ComName", &TVRFieldProp::ComName, &TVRFieldProp::SetComName);
}

TVRFieldProp::TVRFieldProp(TCollection* collection) : TCollectionItem(collection) {}

void TVRFieldProp::SetFieldName(const std::string& value) {
  CheckIdentifier(value, "The field");
  fieldName_ = value;
}

void TVRFieldProp::SetComName(const std::string& value) {
  CheckIdentifier(value, "The component", false, true);
  comName_ = value;
}

std::string TVRFieldProp::GetAsField(const std::string& alias, bool asAlias) const {
  return alias + (asAlias ? "_" : ".") + fieldName_;
}

void TVRFieldProp::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TVRFieldProp*>(source);
  if (other == nullptr) return TCollectionItem::Assign(source);
  // The members are copied one by one, so a new property has to be added here too or copies would
  // lose it.
  tableIndex_ = other->tableIndex_;
  fieldName_ = other->fieldName_;
  caption_ = other->caption_;
  kind_ = other->kind_;
  placed_ = other->placed_;
  comName_ = other->comName_;
}

QX_PUBLISHED(TVRRelationTable) {
  p.Property("TableName", &TVRRelationTable::TableName, &TVRRelationTable::SetTableName);
  p.Property("Links", &TVRRelationTable::Links, &TVRRelationTable::SetLinks);
  p.Property("Active", &TVRRelationTable::Active, &TVRRelationTable::SetActive).Default(true);
}

TVRRelationTable::TVRRelationTable(TCollection* collection)
    : TCollectionItem(collection), links_(std::make_unique<TStringList>()) {}

TVRRelationTable::~TVRRelationTable() = default;

void TVRRelationTable::SetTableName(const std::string& value) {
  CheckIdentifier(value, "The table");
  tableName_ = value;
}

void TVRRelationTable::SetLinks(TStrings* links) {
  // The pairs are all checked before the list is replaced, so a bad line throws and leaves the old
  // list in place.
  for (int i = 0; i < links->Count(); ++i) LinkSides(links->Strings(i));
  links_->Assign(links);
}

void TVRRelationTable::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TVRRelationTable*>(source);
  if (other == nullptr) return TCollectionItem::Assign(source);
  tableName_ = other->tableName_;
  // Copies the lines into this item's own list. The alias is not copied: it comes from Index() and
  // so follows the position in the collection that holds the copy.
  links_->Assign(other->links_.get());
  active_ = other->active_;
}

// --- The builder ---------------------------------------------------------------------

QX_PUBLISHED(TVRSQLBuilder) {
  p.Property("OwnerFmtClass", &TVRSQLBuilder::OwnerFmtClass, &TVRSQLBuilder::SetOwnerFmtClass);
  p.Property("MaxComponentNum", &TVRSQLBuilder::MaxComponentNum, &TVRSQLBuilder::SetMaxComponentNum).Default(0);
  p.Property("SQLType", &TVRSQLBuilder::SQLType, &TVRSQLBuilder::SetSQLType).Default(0);
  p.Property("Enabled", &TVRSQLBuilder::Enabled, &TVRSQLBuilder::SetEnabled).Default(true);
  p.Property("RelationTables", &TVRSQLBuilder::RelationTables, &TVRSQLBuilder::SetRelationTables);
  p.Property("FieldProps", &TVRSQLBuilder::FieldProps, &TVRSQLBuilder::SetFieldProps);
}

// The item class given to each collection is what the static_casts on Items() in this class rely
// on.
TVRSQLBuilder::TVRSQLBuilder(TComponent* owner)
    : TComponent(owner),
      tables_(std::make_unique<TCollection>(TVRRelationTable::StaticClass(), this)),
      fields_(std::make_unique<TCollection>(TVRFieldProp::StaticClass(), this)) {}

// Defined here because the header only forward declares TForm, and destroying the unique_ptr needs
// the complete type.
TVRSQLBuilder::~TVRSQLBuilder() = default;

// Column pairs read from form text arrive line by line, past the setter.
void TVRSQLBuilder::Loaded() {
  TComponent::Loaded();
  for (int t = 0; t < tables_->Count(); ++t) {
    // LinkSides is called for its exception alone; a bad pair makes the load fail.
    const TStrings* links = GetRelationTable(t)->Links();
    for (int i = 0; i < links->Count(); ++i) LinkSides(links->Strings(i));
  }
}

TVRRelationTable* TVRSQLBuilder::GetRelationTable(int index) const {
  if (index < 0 || index >= tables_->Count()) return nullptr;
  return static_cast<TVRRelationTable*>(tables_->Items(index));
}

TVRFieldProp* TVRSQLBuilder::GetFieldProp(int tableIndex, int fieldIndex) const {
  if (GetRelationTable(tableIndex) == nullptr) return nullptr;
  // `n` counts only fields of this table, because && skips the increment for the others. With
  // fields of tables 0, 1 and 0, the call (0, 1) returns the third. An index that is negative or
  // too large ends in null.
  int n = 0;
  for (int i = 0; i < fields_->Count(); ++i) {
    auto* field = static_cast<TVRFieldProp*>(fields_->Items(i));
    if (field->TableIndex() == tableIndex && n++ == fieldIndex) return field;
  }
  return nullptr;
}

TVRFieldProp* TVRSQLBuilder::FindFieldByComName(const std::string& name) const {
  // Fields without a component hold an empty ComName, so an empty search would otherwise hit the
  // first of them.
  if (name.empty()) return nullptr;
  for (int i = 0; i < fields_->Count(); ++i)
    if (auto* field = static_cast<TVRFieldProp*>(fields_->Items(i)); DbcsSameText(field->ComName(), name)) return field;
  return nullptr;
}

void TVRSQLBuilder::InitVRInfo(const std::string& programId, const std::string& userId, const std::string& mainTable,
                               const std::string& database, const std::string& companyId) {
  programId_ = programId;
  userId_ = userId;
  mainTable_ = mainTable;
  database_ = database;
  companyId_ = companyId;
}

void TVRSQLBuilder::SetFieldListText(const std::string& text) {
  fieldList_ = text;
  // Before the window exists there is nothing to refresh; Window() fills it from this text when it
  // is opened.
  if (window_) FillWindow();
}

// ApplyExtendedSQL later looks for these parts as literal text, so each must be spelled as in the
// final statement, including a keyword such as FROM. Only blanks at either end are forgiven.
void TVRSQLBuilder::SetSQLInfo(const std::string& select, const std::string& from, const std::string& join,
                               const std::string& where, const std::string& groupBy, const std::string& orderBy,
                               bool) {
  select_ = select;
  from_ = from;
  join_ = join;
  where_ = where;
  groupBy_ = groupBy;
  orderBy_ = orderBy;
}

bool TVRSQLBuilder::CheckSQLInfo(const std::string& select, const std::string& from, const std::string& join,
                                 const std::string& where, const std::string& groupBy,
                                 const std::string& orderBy) const {
  // This is a plain text comparison, so even a change in spacing counts as a difference.
  return select != select_ || from != from_ || join != join_ || where != where_ || groupBy != groupBy_ ||
         orderBy != orderBy_;
}

// The result holds pointers into fields_, in collection order, and must not be kept across a
// change to that collection.
std::vector<const TVRFieldProp*> TVRSQLBuilder::PlacedFields() const {
  std::vector<const TVRFieldProp*> placed;
  if (!enabled_) return placed;
  for (int i = 0; i < fields_->Count(); ++i) {
    auto* field = static_cast<const TVRFieldProp*>(fields_->Items(i));
    // A field counts only while its table exists and is active. The callers rely on this: they
    // dereference GetRelationTable and index by TableIndex without testing again.
    const TVRRelationTable* table = GetRelationTable(field->TableIndex());
    if (field->Placed() != 0 && table != nullptr && table->Active()) placed.push_back(field);
  }
  return placed;
}

bool TVRSQLBuilder::InUse() const { return !PlacedFields().empty(); }

std::string TVRSQLBuilder::GetExtendedSelect() const {
  // The select part may end in a comma, which would double up with the one added per field.
  // "TA001,TA002," is cut to "TA001,TA002" and then grows to "TA001,TA002,RT1.MA003 AS RT1_MA003".
  std::string select = Trim(select_);
  while (!select.empty() && select.back() == ',') select.pop_back();
  for (const TVRFieldProp* field : PlacedFields()) {
    // An item whose text never named a field still holds the initial empty string, which no setter
    // has seen.
    CheckIdentifier(field->FieldName(), "The field");
    const std::string alias = GetRelationTable(field->TableIndex())->Alias();
    select += (select.empty() ? "" : ",") + field->GetAsField(alias, false) + " AS " + field->GetAsField(alias);
  }
  return select;
}

// Each table with a placed field, once, in table order: joined after the join part (or
// the FROM part) in dialect 0; in dialect 1 added to the FROM list, its "(+)" pairs in
// `conditions`.
void TVRSQLBuilder::ExtendJoin(std::string& tables, std::string& conditions) const {
  // One flag per table, so several placed fields of the same table give a single join.
  std::vector<bool> joined(static_cast<std::size_t>(tables_->Count()));
  for (const TVRFieldProp* field : PlacedFields()) joined[static_cast<std::size_t>(field->TableIndex())] = true;
  // This must pick the same part that ApplyExtendedSQL replaces, or the extended text would land
  // on the wrong anchor.
  tables = Trim(sqlType_ == 1 || join_.empty() ? from_ : join_);
  conditions.clear();
  for (int t = 0; t < tables_->Count(); ++t) {
    if (!joined[static_cast<std::size_t>(t)]) continue;
    const TVRRelationTable* table = GetRelationTable(t);
    CheckIdentifier(table->TableName(), "The table");
    std::string on;
    for (int i = 0; i < table->Links()->Count(); ++i) {
      // For "A.TA004=MA001" on the first table, dialect 1 writes "A.TA004=RT1.MA001(+)" and
      // dialect 0 "RT1.MA001=A.TA004". The "(+)" stands on the related table's side, so report
      // rows without a match are kept.
      const auto [main, column] = LinkSides(table->Links()->Strings(i));
      const std::string pair = sqlType_ == 1 ? main + "=" + table->Alias() + "." + column + "(+)"
                                             : table->Alias() + "." + column + "=" + main;
      on += (on.empty() ? "" : " AND ") + pair;
    }
    // Without a pair, dialect 0 would have nothing to write after ON, and dialect 1 would combine
    // the table's rows with every report row.
    if (on.empty()) throw EConvertError("The table " + table->TableName() + " has no column pair");
    if (sqlType_ == 1) {
      tables += "," + table->TableName() + " " + table->Alias();
      conditions += (conditions.empty() ? "" : " AND ") + on;
    } else {
      tables += " LEFT JOIN " + table->TableName() + " " + table->Alias() + " ON " + on;
    }
  }
}

std::string TVRSQLBuilder::GetExtendedJoin() const {
  std::string tables, conditions;
  // In dialect 1 the "(+)" pairs are not part of this result; ApplyExtendedSQL places them itself.
  ExtendJoin(tables, conditions);
  return tables;
}

std::string TVRSQLBuilder::GetExtendedGroup() const {
  std::string group = Trim(groupBy_);
  // A report that does not group must stay that way; added columns alone would make it a grouped
  // one.
  if (group.empty()) return group;
  // SQL wants the plain columns of a grouped select in GROUP BY as well, so each field follows as
  // "RT1.MA003", without its select alias.
  for (const TVRFieldProp* field : PlacedFields())
    group += "," + field->GetAsField(GetRelationTable(field->TableIndex())->Alias(), false);
  return group;
}

std::string TVRSQLBuilder::ApplyExtendedSQL(const std::string& sql) const {
  // With nothing to add, the statement goes back untouched and no stored name is checked.
  if (!InUse()) return sql;
  std::string text = ReplaceOnce(sql, select_, GetExtendedSelect(), false);
  std::string tables, conditions;
  ExtendJoin(tables, conditions);
  text = ReplaceOnce(text, sqlType_ == 1 || join_.empty() ? from_ : join_, tables, false);
  // The "(+)" pairs join the WHERE part, or make one after the FROM list.
  if (!conditions.empty()) {
    // When there is no WHERE part, the anchor is the FROM list just extended, so this step has to
    // follow the table replacement. "FROM RMATA A,COPMA RT1" then gains " WHERE
    // A.TA004=RT1.MA001(+)".
    const std::string where = Trim(where_);
    text = where.empty() ? ReplaceOnce(text, tables, tables + " WHERE " + conditions, false)
                         : ReplaceOnce(text, where, where + " AND " + conditions, false);
  }
  // The last occurrence is taken because a subquery may hold the same GROUP BY text earlier. An
  // ungrouped report has an empty part, which ReplaceOnce skips.
  return ReplaceOnce(text, groupBy_, GetExtendedGroup(), true);
}

// --- The window ----------------------------------------------------------------------

TForm* TVRSQLBuilder::Window() {
  if (!window_) {
    // The form has no owner and belongs to window_, while the controls are owned by the form and
    // go with it.
    window_ = std::make_unique<TForm>(nullptr);
    window_->SetName("frmVRSQLBuilder");
    for (const char* name : {"lvFields", "lvExtending"}) {
      auto* list = new TListView(window_.get());
      list->SetName(name);
      list->SetParent(window_.get());
    }
    auto* bar = new TToolBar(window_.get());
    bar->SetName("ToolBar1");
    bar->SetParent(window_.get());
    auto* label = new TToolButton(window_.get());
    label->SetName("tbLabel");
    label->SetParent(bar);
  }
  // Refilled on every call, as fields may have gained or lost a component since the last one.
  FillWindow();
  return window_.get();
}

void TVRSQLBuilder::FillWindow() {
  // These names must match those given in Window(), as the results are cast and used without a
  // test.
  auto* fields = static_cast<TListView*>(window_->FindComponent("lvFields"));
  auto* extending = static_cast<TListView*>(window_->FindComponent("lvExtending"));
  fields->Items()->Clear();
  extending->Items()->Clear();
  // The report's own data texts: the field list pairs name a data field and a hint.
  const std::vector<std::string> parts = SplitPacked(fieldList_);
  // Names and hints alternate; a last name without its hint is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    // Stays the data field's own name when no component of the owner has a matching DataField.
    std::string control = parts[i];
    if (TComponent* form = Owner())
      for (int c = 0; c < form->ComponentCount(); ++c) {
        TComponent* component = form->Components(c);
        // Any component with a string property called DataField qualifies, whatever its class, and
        // the first match wins. The kind is tested before GetStrProp reads the value.
        if (const TPropInfo* prop = GetPropInfo(component, "DataField");
            prop != nullptr && prop->Kind == tkString && DbcsSameText(GetStrProp(component, *prop), parts[i])) {
          control = component->Name();
          break;
        }
      }
    TListItem* item = fields->Items()->Add();
    item->SetCaption(parts[i + 1].empty() ? parts[i] : parts[i + 1]);
    item->SubItems()->Add(control);
    item->SubItems()->Add(parts[i + 1]);
  }
  // `f` also counts the fields skipped below, so the stored table and field indexes can be handed
  // back to GetFieldProp, whose null ends the inner loop.
  for (int t = 0; t < tables_->Count(); ++t)
    for (int f = 0; TVRFieldProp* field = GetFieldProp(t, f); ++f) {
      if (!field->ComName().empty()) continue;  // already on the layout
      TListItem* item = extending->Items()->Add();
      item->SetCaption(field->Caption().empty() ? field->FieldName() : field->Caption());
      // The order has to match the kBuilderSub constants, by which readers pick a sub-item.
      for (const std::string& sub : {field->FieldName(), field->Caption(), std::to_string(t), std::to_string(f)})
        item->SubItems()->Add(sub);
    }
}

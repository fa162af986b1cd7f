/*
 * Supplies the rows of a client data set, either from a packet handed in or by calling a provider
 * on the application server, and orders and searches them by an index. SetData stores the packet
 * and opens; OpenCursor returns that packet when there is one and otherwise makes the provider
 * call with the object ServerObject returns. RowsLoaded sorts by whatever IndexColumns resolves,
 * and FindKey searches along the same columns.
 */
#include "platform/db/DBClient.h"

#include "platform/automation/Automation.h"
#include "platform/db/ProviderProtocol.h"

// ---- TIndexDefs ----

TIndexDefs::TIndexDefs(TPersistent* owner) : TCollection(TIndexDef::StaticClass(), owner) {}

TIndexDef* TIndexDefs::AddIndexDef(std::string name, std::string fields) {
  auto* def = static_cast<TIndexDef*>(Add());
  def->SetName(std::move(name));
  def->SetFields(std::move(fields));
  return def;
}

TIndexDef* TIndexDefs::Find(std::string_view name) const { return FindNamedItem(*this, name); }

QX_PUBLISHED(TIndexDef) {
  p.Property("Name", &TIndexDef::name_);
  p.Property("Fields", &TIndexDef::fields_);
}

QX_PUBLISHED(TIndexDefs) {}

// ---- TClientDataSet ----

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner), params_(this), indexDefs_(this) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::SetIndexName(std::string name) {
  indexName_ = std::move(name);
  indexFieldNames_.clear();
  // While the set is closed the name is only stored, so an undefined index goes unnoticed until
  // the rows are loaded; on an open set it throws here.
  if (Active()) RowsLoaded();
}

void TClientDataSet::SetIndexFieldNames(std::string names) {
  indexFieldNames_ = std::move(names);
  indexName_.clear();
  if (Active()) RowsLoaded();
}

// An empty result means that no index is chosen. The field list is looked at first; a name goes
// through IndexDefs, so "Index1" defined on "A;B" gives the columns of A and B, in that order.
std::vector<int> TClientDataSet::IndexColumns() const {
  if (!indexFieldNames_.empty()) return ColumnsOf(indexFieldNames_);
  if (indexName_.empty()) return {};
  const TIndexDef* def = indexDefs_.Find(indexName_);
  if (!def) Error("Index '" + indexName_ + "' not found");
  return ColumnsOf(def->Fields());
}

void TClientDataSet::RowsLoaded() {
  // Taken before sorting, because the sort changes the positions. GotoRow takes a row as held in
  // order_, not a position, so the same record stays current.
  const int row = CurrentRow();
  const std::vector<int> columns = IndexColumns();
  if (columns.empty()) return;
  SortBy(columns);
  if (row >= 0) GotoRow(row);
}

bool TClientDataSet::FindKey(const std::vector<Variant>& keys) {
  CheckActive();
  // Posting can move the edited row within the index, so it has to happen before the walk over
  // order_ begins.
  if (State() == dsEdit) Post();
  const std::vector<int> columns = IndexColumns();
  if (columns.empty()) Error("No index currently active");
  // Leading fields alone are enough: an index of three fields takes one to three keys, while none
  // or four are refused.
  if (keys.empty() || keys.size() > columns.size())
    Error(std::to_string(keys.size()) + " key values for an index of " + std::to_string(columns.size()) + " fields");
  for (int row : order_) {
    bool all = true;
    for (std::size_t k = 0; k < keys.size() && all; ++k) all = Matches(row, columns[k], keys[k], {});
    if (all) {
      GotoRow(row);
      return true;
    }
  }
  return false;
}

void TClientDataSet::SetData(const Variant& packet) {
  // Close has to come first: closing empties data_, which would lose a packet stored before it.
  Close();
  data_ = packet;
  try {
    Open();
  } catch (...) {
    // Drops the refused packet, so that a later Open does not try it again.
    data_ = Variant();
    throw;
  }
}

Variant TClientDataSet::ServerObject() {
  if (providerName_.empty()) Error("Missing data provider or data packet");
  if (!remoteServer_) Error("No remote server assigned");
  return remoteServer_->AppServer();
}

Variant TClientDataSet::OpenCursor() {
  // A given packet wins over the provider; the server, command text and parameters are then not
  // touched.
  if (!VarIsEmpty(data_)) return data_;
  Variant server = ServerObject();
  return OleCall(server, kGetRecordsMethod, {Variant(providerName_), Variant(commandText_), params_.ToVariant()});
}

void TClientDataSet::CloseCursor() { data_ = Variant(); }

Variant TClientDataSet::DataRequest(const Variant& data) {
  Variant server = ServerObject();
  return OleCall(server, kDataRequestMethod, {Variant(providerName_), data});
}

QX_PUBLISHED(TClientDataSet) {
  p.Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
  p.Property("ProviderName", &TClientDataSet::providerName_);
  p.Property("CommandText", &TClientDataSet::commandText_);
  p.Property("Params", [](TClientDataSet* self) { return &self->params_; });
  p.Property("IndexDefs", [](TClientDataSet* self) { return &self->indexDefs_; });
  p.Property("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName);
  p.Property("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames);
}

#pragma once
// TClientDataSet: a data set whose rows a provider of the application server delivers
// (ProviderProtocol.h), or that is given a data packet directly (SetData).
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/SConnect.h"

class TIndexDef : public TCollectionItem {
  QX_CLASS(TIndexDef, TCollectionItem)
  explicit TIndexDef(TCollection* collection) : TCollectionItem(collection) {}
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Fields() const { return fields_; }  // "A;B"
  void SetFields(std::string fields) { fields_ = std::move(fields); }
  std::string DisplayName() const override { return name_; }

 private:
  std::string name_;
  std::string fields_;
};

class TIndexDefs : public TCollection {
  QX_CLASS(TIndexDefs, TCollection)
  explicit TIndexDefs(TPersistent* owner = nullptr);
  TIndexDef* Items(int index) const { return static_cast<TIndexDef*>(TCollection::Items(index)); }
  TIndexDef* AddIndexDef(std::string name, std::string fields);
  TIndexDef* Find(std::string_view name) const;  // ignoring case; null when none
};

class TClientDataSet : public TDataSet {
  QX_CLASS(TClientDataSet, TDataSet)
  explicit TClientDataSet(TComponent* owner);
  ~TClientDataSet() override;

  TSocketConnection* RemoteServer() const { return remoteServer_; }
  void SetRemoteServer(TSocketConnection* server) { remoteServer_ = server; }
  const std::string& ProviderName() const { return providerName_; }
  void SetProviderName(std::string name) { providerName_ = std::move(name); }
  // SQL for the provider; '' lets it use its own.
  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string text) { commandText_ = std::move(text); }
  TParams& Params() { return params_; }
  TIndexDefs& IndexDefs() { return indexDefs_; }

  // The order of the rows: the index named (from IndexDefs) or the fields "A;B"; setting
  // one clears the other. EDatabaseError on opening with an index that is not defined.
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(std::string name);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(std::string names);
  // Moves to the first row whose index fields equal the keys (the first keys.size()
  // of them); false leaves the row as it was.
  bool FindKey(const std::vector<Variant>& keys);

  // Opens on this packet instead of asking a provider.
  void SetData(const Variant& packet);
  // Hands the provider data of the caller's choosing (a report provider takes the SQL to
  // run); the provider's reply.
  Variant DataRequest(const Variant& data);

 protected:
  Variant OpenCursor() override;
  void CloseCursor() override;
  void RowsLoaded() override;

 private:
  Variant ServerObject();
  std::vector<int> IndexColumns() const;

  TComponentRef<TSocketConnection> remoteServer_{this};
  std::string providerName_;
  std::string commandText_;
  TParams params_;
  TIndexDefs indexDefs_;
  std::string indexName_;
  std::string indexFieldNames_;
  Variant data_;  // given by SetData, until closed
};

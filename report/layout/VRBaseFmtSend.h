#pragma once
// The send registry of the print-format form: one line per receiver, in the order the
// receivers first appear, as key "=" e-mail "|" fax number "|" entries, each entry
// page "," table ";" count column ";" condition ";". Beside the lines the list keeps
// each receiver as a record, which the send-out reads: nothing is parsed back from
// the text, so no key, address or condition can be split wrongly by the separators
// it holds.
#include <string>
#include <vector>

#include "platform/classes/Strings.h"

struct TSendEntry {
  int Page = 0;
  std::string Table, CountColumn, Condition;
};

struct TSendReceiver {
  std::string Key, Email, FaxNumber;
  std::vector<TSendEntry> Entries;
  int Line = 0;  // its line in the list
};

class TSendRegistry : public TStringList {
  QX_CLASS(TSendRegistry, TStringList)
  TSendRegistry() = default;

  // Adds the page under `key` (compared exactly): a new receiver gets a line, a known
  // one's line grows by the entry.
  void AddPage(const std::string& key, const std::string& email, const std::string& faxNumber,
               const TSendEntry& entry);
  const std::vector<TSendReceiver>& Receivers() const { return receivers_; }
  // Lines and records.
  void Clear() override;

  static std::string EntryText(const TSendEntry& entry);

 private:
  std::vector<TSendReceiver> receivers_;
};

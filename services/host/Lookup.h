#pragma once
// The host's lookup window without a person in front of it: a responder makes the
// choice (by default the first row, the start date, the first phrase), and every
// request is recorded with its answer.
#include <deque>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"
#include "services/host/HostQueries.h"

struct TLookupRequest {
  std::string Table, Code;
  Variant Keys;
  bool MultiSelect = false;
  std::string Condition;
  Variant Request;  // the whole request array as the plug-in sent it
};

class TLookupResponder {
 public:
  virtual ~TLookupResponder() = default;
  // The indexes of the rows picked from `rows`; none for Cancel. Default: row 0.
  virtual std::vector<int> PickRows(const TLookupRequest& request, const THostRows& rows);
  // The picked date as YYYYMMDD, '' for Cancel (a scripted '' too). Default: the start date.
  virtual std::string PickDate(bool rocCalendar, const std::string& start);
  // The picked phrase, '' for Cancel. Default: the first one.
  virtual std::string PickPhrase(const std::string& user, const std::vector<std::string>& phrases);
};

// Answers from a queue of choices (for scripts and tests); the default choice when
// the queue is empty.
class TScriptedLookup : public TLookupResponder {
 public:
  void PushRows(std::vector<int> rows) { rows_.push_back(std::move(rows)); }
  void PushCancel() { rows_.push_back({}); }
  void PushDate(std::string date) { dates_.push_back(std::move(date)); }
  void PushPhrase(std::string phrase) { phrases_.push_back(std::move(phrase)); }

  std::vector<int> PickRows(const TLookupRequest& request, const THostRows& rows) override;
  std::string PickDate(bool rocCalendar, const std::string& start) override;
  std::string PickPhrase(const std::string& user, const std::vector<std::string>& phrases) override;

 private:
  std::deque<std::vector<int>> rows_;
  std::deque<std::string> dates_, phrases_;
};

// One request to the lookup window and what it answered.
struct TLookupRecord {
  enum TKind { Rows, Date, Phrase } Kind = Rows;
  // Rows: the query. Date: Condition holds the start. Phrase: Condition holds the user,
  // Request the arguments [user, database, window handle].
  TLookupRequest Request;
  Variant Answer;          // what the plug-in received
};

/*
 * Stands in for the user at the lookup, date and phrase windows: the base responder gives the
 * first row, the start date or the first phrase, and the scripted one plays back queued answers.
 */
#include "services/host/Lookup.h"

std::vector<int> TLookupResponder::PickRows(const TLookupRequest&, const THostRows& rows) {
  return rows.empty() ? std::vector<int>{} : std::vector<int>{0};
}

std::string TLookupResponder::PickDate(bool, const std::string& start) { return start; }

std::string TLookupResponder::PickPhrase(const std::string&, const std::vector<std::string>& phrases) {
  return phrases.empty() ? std::string() : phrases.front();
}

std::vector<int> TScriptedLookup::PickRows(const TLookupRequest& request, const THostRows& rows) {
  // Only an empty queue falls back to the base; a queued empty pick is a cancel.
  if (rows_.empty()) return TLookupResponder::PickRows(request, rows);
  // Moved out before pop_front destroys the element.
  std::vector<int> pick = std::move(rows_.front());
  rows_.pop_front();
  return pick;
}

std::string TScriptedLookup::PickDate(bool rocCalendar, const std::string& start) {
  if (dates_.empty()) return TLookupResponder::PickDate(rocCalendar, start);
  std::string date = std::move(dates_.front());
  dates_.pop_front();
  return date;
}

std::string TScriptedLookup::PickPhrase(const std::string& user, const std::vector<std::string>& phrases) {
  if (phrases_.empty()) return TLookupResponder::PickPhrase(user, phrases);
  std::string phrase = std::move(phrases_.front());
  phrases_.pop_front();
  return phrase;
}

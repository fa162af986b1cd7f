#pragma once
// Workflow sign-off of the voucher layout: the request that names every document of a
// run (a FormSet text), and the two forms of reply read into an index once per run,
// so that no reply, however broken, raises out of a print event.
//
// Web-service route: XML text, Form elements under FormSet with wfFormType and
// wfSheetNo; the content is the sign-off lines separated by "||", the final result last.
// Array route: [n, entry 1, ..., entry n]; an entry's plain elements 1 to 4 are its
// keys, an element that is an array is a sign-off table [column 0..12, row].
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"

inline constexpr int kSignOffColumns = 13;
inline constexpr int kSignOffKeys = 4;  // form type, sheet number, two parameters

// One document's element of the request; keys beyond the fourth are not sent.
std::string SignOffFormElement(const std::vector<std::string>& keys);
// The request of a run from its documents' keys, each document once.
std::string SignOffRequest(const std::vector<std::vector<std::string>>& documents);

// The web-service reply: the content of the first Form under a FormSet for each form
// type and sheet number, in code page 936. Fault tells why a reply could not be read.
struct TSignOffXmlIndex {
  std::map<std::pair<std::string, std::string>, std::string> Contents;
  std::string Fault;
};
// `reply` is 8-bit text in GB2312 without a prolog; the declaration is put in front.
TSignOffXmlIndex IndexSignOffXml(const std::string& reply);

// The array reply: its sign-off tables in reply order, each with the keys its entry
// gave before it. Tables of another shape and entries that are no arrays are left
// out and named in Fault.
struct TSignOffTable {
  std::array<std::string, kSignOffKeys> Keys;
  std::vector<std::array<std::string, kSignOffColumns>> Rows;
};
struct TSignOffArrayIndex {
  std::vector<TSignOffTable> Tables;
  std::string Fault;  // the first one found
};
TSignOffArrayIndex IndexSignOffArray(const Variant& reply);

// Both indexes of a run's reply; only the route's own is filled.
struct TSignOffReplies {
  TSignOffXmlIndex Xml;
  TSignOffArrayIndex Array;
};

// A signing time that StrToDateTime cannot read, rebuilt from its fixed positions
// (year 1-4, month 6-7, day 9-10) in date style `style`. False when the year of a
// Minguo style is no number: the time then stays as received.
bool RebuildSignOffDate(const std::string& time, int style, const std::string& separator, std::string& date);

// Workflow sign-off block of TfrmVRFormat: the gate, the request of all documents of a
// run, the one server call and the lookup of each document in the stored reply.
#include "report/layout/VRFormatSignOff.h"

#include <algorithm>

#include "foundation/LibStrs.h"
#include "platform/automation/Automation.h"
#include "platform/text/CodePage.h"
#include "platform/text/Dbcs.h"
#include "platform/text/Gb.h"
#include "platform/xml/DOMDocument.h"
#include "report/layout/VRFormatF.h"

namespace {

// Decides whether a voucher run needs workflow sign-off, asks the server once for all its
// documents and picks each document's lines out of the answer. RequestSignOffData has to run
// before the pages: it forgets the last reply, asks the gate, walks the data set, calls the server
// and indexes the reply. LoadSignOff then takes the keys of the current row, and GetSignOffInfo
// looks them up on the XML or the array route. Both halves share the stored reply, its index and
// the cached texts, and both choose the route from Sys060 and Sys174, so these settings have to
// stay the same in between.
constexpr const char* kLangPackage = "TfrmVRFormat";
constexpr const char* kRequestLog = "QVWebservice";
constexpr const char* kReplyLog = "Quorvane_ReturnValue";
// Offsets into a row that ReadTable has already moved to base 0, whatever lower bound the table
// had.
constexpr int kColumnTitle = 12, kColumnName = 10, kColumnSigned = 5;
// One width for title, name and time, so that a step stands in the same place on all three lines.
constexpr int kPadWidth = 14;

// sDefine0 to sDefine26 (UTF-8 here).
constexpr const char* kDefaults[TfrmVRFormat::kSignOffTextCount] = {
    "无法Create GetQVData取得Quorvane 的签核资料,可能後端未更新,请更新SlipHost.exe!!",
    "无法做执行StrToDateTime(mDate),改用固定位数解法!!",
    "签核时间为空",
    "0:关号=",
    "1:支号=",
    "2:流水号=",
    "3:流程角色=",
    "4:收件时间=",
    "5:签核时间=",
    "6:签核状态=",
    "7:收件人ID=",
    "8:收件人姓名=",
    "9:签核人ID=",
    "10:签核人姓名=",
    "11:部门职位代号=",
    "12:签核人职称=",
    "职      称:",
    "签核人姓名:",
    "签核  时间:",
    "关号",
    "支号",
    "签核人",
    "职称",
    "签核结果",
    "签核日期",
    "签核意见",
    "签核最终结果:",
};
// First indexes of the groups in kDefaults: 3 to 15 label the 13 table columns in the log, 16 to
// 18 caption the three array-route lines, 19 to 25 form the web-service header. Moving a text
// there shifts these numbers.
constexpr int kColumnLabels = 3, kArrayCaptions = 16, kHeaderFirst = 19, kHeaderLast = 25, kFinalResult = 26;

void Log(const char* name, const std::string& line) { WriteAlertLog(name, line, "D"); }

// Attribute values as XML writes them; the escaped characters are never trail bytes.
std::string EscapedAttribute(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size();) {
    // Steps by whole characters; a double-byte one is mapped to '\0' below and so copied unchanged
    // by the default branch.
    const std::size_t len = DbcsCharLen(value, i);
    switch (len == 1 ? value[i] : '\0') {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out.append(value, i, len);
    }
    i += len;
  }
  return out;
}

std::string Attribute(const char* name, const std::string& value) {
  // The value stands in single quotes, which is why EscapedAttribute must replace the apostrophe.
  // The blanks on both sides keep neighbouring attributes apart.
  return " " + std::string(name) + "='" + EscapedAttribute(value) + "' ";
}

// The text of a cell or key; False for arrays and objects.
bool CellText(const Variant& value, std::string& text) {
  // Cleared first, so that a caller who ignores False, as GetSignOffInfo does, goes on with ''.
  text.clear();
  if (value.IsArray() || (value.VarType() & varTypeMask) == varDispatch) return false;
  // Empty and null count as blank text, not as a fault; a table row with such a cell is merely
  // incomplete.
  if (value.IsEmpty() || value.IsNull()) return true;
  try {
    text = VarToStr(value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool EntryCount(const Variant& value, int& count) {
  std::string text;
  if (!CellText(value, text)) return false;
  std::int64_t n = 0;
  if (!TryStrToInt64(Trim(text), n)) return false;
  // Clamped before the cast, so that a huge count cannot wrap into a plausible one: 4294967297
  // would become 1, but here gives 2147483647, which IndexSignOffArray then finds to be past the
  // list. Negative counts become -1.
  count = static_cast<int>(std::clamp<std::int64_t>(n, -1, INT32_MAX));
  return true;
}

// A sign-off table [column, row] into rows; the reason when it has another shape.
std::string ReadTable(const Variant& table, std::vector<std::array<std::string, kSignOffColumns>>& rows) {
  if (table.DimCount() != 2) return "a sign-off table that is not two-dimensional";
  // The first dimension holds the columns, the second the rows; both may start at another bound
  // than 0.
  const int first = table.LowBound(1), columns = table.HighBound(1) - first + 1;
  if (columns != kSignOffColumns) return "a sign-off table of " + IntToStr(columns) + " columns";
  for (int r = table.LowBound(2); r <= table.HighBound(2); ++r) {
    std::array<std::string, kSignOffColumns> row;
    for (int c = 0; c < kSignOffColumns; ++c)
      if (!CellText(table.At(first + c, r), row[static_cast<std::size_t>(c)]))
        return "a sign-off table with a cell that is no text";
    // Rows read before a bad cell stay in `rows`, but the caller then drops the whole table.
    rows.push_back(std::move(row));
  }
  return {};
}

void IndexEntry(const Variant& entry, int e, TSignOffArrayIndex& index) {
  auto fault = [&](const std::string& why) {
    // The first fault wins, including one IndexSignOffArray set before the entries; later faults
    // do not replace it.
    if (index.Fault.empty()) index.Fault = "entry " + IntToStr(e) + ": " + why;
  };
  if (!entry.IsArray() || entry.DimCount() != 1) return fault("not a list");
  std::array<std::string, kSignOffKeys> keys;  // each entry names its own document
  for (int j = entry.LowBound(); j <= entry.HighBound(); ++j) {
    const Variant& element = entry[j];
    if (element.IsArray()) {
      // Takes a copy of the keys read so far, so an entry's keys must stand before its table. A
      // key that follows changes only the tables after it.
      TSignOffTable table{keys, {}};
      if (std::string why = ReadTable(element, table.Rows); !why.empty()) fault(why);
      else index.Tables.push_back(std::move(table));
    } else if (j >= 1 && j <= kSignOffKeys && !CellText(element, keys[static_cast<std::size_t>(j - 1)])) {
      // CellText has left this key '' and the entry is read on. Plain elements at position 0 or
      // past the fourth key are passed over without a fault.
      fault("a key that is no text");
    }
  }
}

bool IsNumber(const std::string& text) {
  // The test for empty text is needed because all_of is true for no characters. With digits alone
  // and at most four of them, std::stoi in RebuildSignOffDate cannot raise.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Positions counted from 1; '' beyond the text.
std::string Part(const std::string& text, std::size_t from, std::size_t length) {
  // The comparison keeps substr from raising on short text: for "2024" and position 6, 5 is not
  // below 4 and the result is ''.
  return from - 1 < text.size() ? text.substr(from - 1, length) : std::string();
}

// The first character of the company's separator, '' when it has none.
std::string FirstCharacter(const std::string& text) {
  // A double-byte separator is kept whole instead of being cut after its lead byte.
  return text.empty() ? std::string() : text.substr(0, DbcsCharLen(text, 0));
}

}  // namespace

// ---- request and replies ------------------------------------------------------------

std::string SignOffFormElement(const std::vector<std::string>& keys) {
  // With fewer than four grouping fields the remaining attributes are sent empty, not left out.
  auto key = [&](std::size_t k) { return k < keys.size() ? keys[k] : std::string(); };
  return " <Form wfProgramID='' " + Attribute("wfFormType", key(0)) + " wfSheetNo ='" + EscapedAttribute(key(1)) +
         "' " + Attribute("wfParameter3", key(2)) + Attribute("wfParameter4", key(3)) + "/> \r\n";
}

std::string SignOffRequest(const std::vector<std::vector<std::string>>& documents) {
  // Without documents the result is still "<FormSet> </FormSet> ", so it cannot be told from a
  // real request by testing for ''.
  std::string request = "<FormSet> ";
  for (const auto& keys : documents) request += SignOffFormElement(keys);
  return request + "</FormSet> ";
}

TSignOffXmlIndex IndexSignOffXml(const std::string& reply) {
  TSignOffXmlIndex index;
  TDOMDocument doc;
  // The declaration tells the parser how to decode the bytes. A reply that brings its own ends up
  // with two and is refused.
  if (!doc.loadXMLBytes("<?xml version=\"1.0\" encoding=\"GB2312\"?>" + reply) || !doc.documentElement()) {
    index.Fault = EncodeCP(doc.parseError().reason, 936);
    // Fault must not stay '' here, since LookUpXml takes an empty Fault for a reply that was read.
    if (index.Fault.empty()) index.Fault = "the reply has no document element";
    return index;
  }
  // The reply format has no document type; one that declares entities is refused.
  for (const TDOMNode& node : doc.node().childNodes())
    if (node.nodeType() == NODE_DOCUMENT_TYPE) {
      index.Fault = "the reply declares a document type";
      return index;
    }
  // Document order, as a search for the first matching Form would find them; the
  // parser bounds the depth.
  std::vector<TDOMNode> pending = {doc.documentElement()};
  // An explicit stack takes the place of recursion, so a deeply nested reply does not use up the
  // call stack.
  while (!pending.empty()) {
    TDOMNode node = pending.back();
    pending.pop_back();
    if (node.nodeName() == u"Form" && node.parentNode().nodeName() == u"FormSet") {
      // Converted to code page 936 because the keys searched for are the layout's own texts,
      // compared byte by byte.
      auto key = std::make_pair(EncodeCP(node.getAttribute(u"wfFormType"), 936), EncodeCP(node.getAttribute(u"wfSheetNo"), 936));
      // emplace does not overwrite, so of two Form elements with the same type and number the
      // first keeps its content.
      index.Contents.emplace(std::move(key), EncodeCP(node.text(), 936));
    }
    std::vector<TDOMNode> children = node.childNodes();
    // Pushed in reverse because the last one pushed is popped first: children A, B, C go on as C,
    // B, A and come off as A, B, C.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if (child->nodeType() == NODE_ELEMENT) pending.push_back(*child);
  }
  return index;
}

TSignOffArrayIndex IndexSignOffArray(const Variant& reply) {
  TSignOffArrayIndex index;
  // No reply, as after a failed call, gives an empty index without a fault, so nothing is logged
  // for it.
  if (reply.IsEmpty() || reply.IsNull()) return index;
  // Element 0 must exist, because it is read as the count next.
  if (!reply.IsArray() || reply.DimCount() != 1 || reply.LowBound() > 0 || reply.HighBound() < 0) {
    index.Fault = "the reply is not a list that starts with its entry count";
    return index;
  }
  int count = 0;
  if (!EntryCount(reply[0], count) || count < 0) {
    index.Fault = "the entry count is not a number";
    return index;
  }
  // Element 0 is the count, so the highest index is also the number of entries sent.
  const int high = reply.HighBound();
  // The entries that did arrive are still read: [5, entry 1] gives a fault and a count of 1.
  if (count > high) {
    index.Fault = "the entry count " + IntToStr(count) + " is past the " + IntToStr(high) + " entries sent";
    count = high;
  }
  for (int e = std::max(1, reply.LowBound()); e <= count; ++e) IndexEntry(reply[e], e, index);
  return index;
}

bool RebuildSignOffDate(const std::string& time, int style, const std::string& separator, std::string& date) {
  // The characters at 5 and 8 are skipped unseen, so "2024.03.05" and "2024-03-05" give the same
  // parts.
  const std::string yearText = Part(time, 1, 4), monthText = Part(time, 6, 2), dayText = Part(time, 9, 2);
  const bool hasYear = IsNumber(yearText);
  // Unreadable parts fall back to 1949, month 10, day 1: "abcd.ef.gh" in style 1 with "/" gives
  // "1949/10/01". Each part falls back by itself, so "2024" keeps its year.
  const int month = IsNumber(monthText) ? std::stoi(monthText) : 10, day = IsNumber(dayText) ? std::stoi(dayText) : 1;
  const int year = hasYear ? std::stoi(yearText) : 1949;
  const std::string sep = FirstCharacter(separator), mm = IntToZeroStr(2, month), dd = IntToZeroStr(2, day);
  switch (style) {
    case 1: date = IntToZeroStr(4, year) + sep + mm + sep + dd; return true;
    case 2: date = mm + sep + dd + sep + IntToZeroStr(4, year); return true;
    case 3: date = dd + sep + mm + sep + IntToZeroStr(4, year); return true;
    case 4:
    case 5:
      date = time;
      // The Minguo styles do not use the fallback year; `date` already holds the time as received.
      if (!hasYear) return false;
      // Style 4 pads the year to two digits and style 5 to three: 1990 - 1911 = 79 gives "79" or
      // "079", while 2024 gives "113" in both.
      date = IntToZeroStr(style == 4 ? 2 : 3, year - 1911) + sep + mm + sep + dd;
      return true;
    default: date = time; return true;
  }
}

// ---- the layout's part --------------------------------------------------------------

bool TfrmVRFormat::SysYes(const char* name) const {
  std::string value;
  GetParamValue(name, value);
  // Just the exact text "Y" switches a setting on.
  return value == "Y";
}

// Read again at each call, not stored with the reply. If the settings change between request and
// print, the look-up goes to a reply that was not fetched.
bool TfrmVRFormat::WebServiceRoute() const { return SysYes("Sys060") && SysYes("Sys174"); }

const std::string& TfrmVRFormat::SignOffText(int k) {
  // All texts are read at the first use and kept until RequestSignOffData clears the flag, so a
  // change of language takes effect with the next run. `k` is not checked and must be below
  // kSignOffTextCount.
  if (!signOffTextsRead_) {
    for (int i = 0; i < kSignOffTextCount; ++i)
      GetLangMsg(kLangPackage, "sDefine" + IntToStr(i), signOffTexts_[static_cast<std::size_t>(i)], false,
                 Gb(kDefaults[i]));
    signOffTextsRead_ = true;
  }
  return signOffTexts_[static_cast<std::size_t>(k)];
}

std::vector<std::string> TfrmVRFormat::SignOffKeyFields(const std::string& expression) {
  // "ClientDataSet1.TA001 + ClientDataSet1. TA002" gives "TA001" and "TA002": split at "+", then
  // the part after the dot, trimmed.
  std::vector<std::string> fields;
  for (int k = 1, n = GetTokenCount(expression, "+"); k <= n; ++k)
    fields.push_back(Trim(GetToken(GetToken(expression, "+", k), ".", 2)));
  return fields;
}

std::vector<std::string> TfrmVRFormat::RowKeys(const std::vector<std::string>& fields) {
  std::vector<std::string> keys;
  // Reads the row the data set stands on, so the caller decides which document is meant.
  for (const std::string& field : fields) keys.push_back(QuickRep1->DataSet()->FieldByName(field)->AsString());
  return keys;
}

// Documents are runs of rows with equal keys; one is named when it has a type and a number.
std::vector<std::vector<std::string>> TfrmVRFormat::SignOffDocuments(const std::vector<std::string>& fields) {
  std::vector<std::vector<std::string>> documents;
  auto add = [&](const std::vector<std::string>& keys) {
    if (keys.size() >= 2 && !keys[0].empty() && !keys[1].empty()) documents.push_back(keys);
  };
  TDataSet* data = QuickRep1->DataSet();
  std::vector<std::string> current;
  // The first row has no run before it, so its keys must not close one.
  bool first = true;
  // Leaves the data set at its end; RequestSignOffData puts it back on the first row.
  for (data->First(); !data->Eof(); data->Next()) {
    std::vector<std::string> keys = RowKeys(fields);
    // A change of keys closes the run before it. The rows must be sorted by the keys, or a
    // document is named once for each of its runs.
    if (!first && keys != current) add(current);
    current = std::move(keys);
    first = false;
  }
  // The last run has no change of keys after it and is added here.
  if (!first) add(current);
  return documents;
}

void TfrmVRFormat::RequestSignOffData(const std::string& programId, const std::string&) {
  // Everything from the last run is dropped before the first return, so a run that stops early
  // cannot print an older reply.
  SignOffApplies = false;
  SignOffReplyText.clear();
  SignOffReply = Variant();
  signOffIndex_.reset();
  signOffTextsRead_ = false;
  if (!SysYes("Sys060")) return;
  if (!DocType.empty()) {
    const std::string table = SysYes("Sys174") ? "QVSMC WHERE MC002=" : "ADMMQ WHERE MQ002=";
    // The gate is open when the document type has at least one row in the table of the route. The
    // flag stays set even if a later check ends the request without a call.
    SignOffApplies = RunFreeSQL("SELECT * FROM " + std::string(TablePrefixMark) + table + QuotedStr(DocType)) > 0;
  }
  TDataSet* data = QuickRep1->DataSet();
  if (!SignOffApplies || data == nullptr) return;
  const std::string expression = QRGroup->Expression();
  std::string request;
  if (!expression.empty()) {
    // A document needs a type and a number, so fewer than two grouping fields cannot name one.
    // This returns before the data set is moved.
    if (GetTokenCount(expression, "+") < 2) return;
    request = SignOffRequest(SignOffDocuments(SignOffKeyFields(expression)));
  }
  // Must come before the next return too, since SignOffDocuments has left the cursor at the end.
  data->First();
  // The request is '' just for a report without a group expression; a FormSet without documents is
  // still sent.
  if (request.empty() || data->IsEmpty()) return;
  Log(kRequestLog, "mPara:" + request);
  try {
    FetchSignOffReply(request, programId);
  } catch (const std::exception&) {
    SignOffReplyText.clear();
    SignOffReply = Variant();
    // A failed call does not stop the run: either button goes on, and the documents find nothing
    // in the empty reply.
    MessageDlg(ConvertText(SignOffText(0)), mtWarning, {mbYes, mbNo});
  }
  // Outside the try, because an unreadable reply becomes a logged Fault and not this warning.
  IndexSignOffReply();
}

void TfrmVRFormat::FetchSignOffReply(const std::string& request, const std::string& programId) {
  if (WebServiceRoute()) {
    std::vector<Variant> args = {Variant(request), Variant(programId)};
    // Just the web-service call passes the program id; the Form elements leave wfProgramID empty
    // on both routes.
    SignOffReplyText = VarToStr(OleCall(ServerObject(), "GetWebserviceQVData", args));
  } else {
    std::vector<Variant> args = {Variant(request)};
    SignOffReply = OleCall(ServerObject(), "GetQVData", args);
  }
}

// Once per reply: a reply that cannot be read is logged here, not for each document.
const TSignOffReplies& TfrmVRFormat::IndexSignOffReply() {
  if (signOffIndex_) return *signOffIndex_;
  // Stored before the reply is read, so later calls return this index and neither parse nor log
  // again.
  signOffIndex_ = std::make_unique<TSignOffReplies>();
  if (WebServiceRoute()) {
    if (SignOffReplyText.empty()) return *signOffIndex_;
    signOffIndex_->Xml = IndexSignOffXml(SignOffReplyText);
    if (!signOffIndex_->Xml.Fault.empty()) {
      Log(kRequestLog, "c_QVWebserviceData:" + SignOffReplyText);
      Log(kRequestLog, "GetQVSignin Error:" + signOffIndex_->Xml.Fault);
    }
  } else {
    signOffIndex_->Array = IndexSignOffArray(SignOffReply);
    if (!signOffIndex_->Array.Fault.empty()) Log(kReplyLog, "GetQVData reply: " + signOffIndex_->Array.Fault);
  }
  return *signOffIndex_;
}

void TfrmVRFormat::LoadSignOff(const std::string& expression) {
  // Without workflow sign-off the lines already set stay as they are.
  if (!SysYes("Sys060")) return;
  // The lines the option form set are not this document's.
  SetSignOffLines(*EmptyLines);
  const std::vector<std::string> fields = SignOffKeyFields(expression);
  if (fields.size() <= 1) return;
  // GetSignOffInfo takes its keys as [n, key 1, ..., key n], so two fields give [2, type, number].
  std::vector<Variant> keys = {Variant(static_cast<int>(fields.size()))};
  for (const std::string& key : RowKeys(fields)) keys.emplace_back(key);
  Variant info;
  GetSignOffInfo(Variant::Of(std::move(keys)), info);
  // 0 means not found, and the lines stay empty. The captions GetSignOffInfo adds on the array
  // route are then ignored.
  if (info[0].AsInteger() != 0) {
    TStringList lines;
    for (int i = 1; i <= 3; ++i) lines.Add(VarToStr(info[i]));
    SetSignOffLines(lines);
  }
}

void TfrmVRFormat::GetSignOffInfo(const Variant& keys, Variant& info) {
  // Set before any check, so that callers can read info[0] to info[3] whatever the keys or the
  // reply are.
  info = Variant::Of({0, "", "", ""});
  std::vector<std::string> wanted;
  int n = 0;
  if (keys.IsArray() && keys.DimCount() == 1 && keys.LowBound() == 0 && EntryCount(keys[0], n))
    for (int k = 1; k <= std::min(n, keys.HighBound()); ++k) {
      std::string text;
      // The result is ignored on purpose of position: a key that is no text counts as '' and the
      // later keys keep their places.
      CellText(keys[k], text);
      wanted.push_back(text);
    }
  const bool web = WebServiceRoute();
  if (wanted.size() >= 2 && !wanted[0].empty() && !wanted[1].empty()) {
    if (web && !SignOffReplyText.empty())
      LookUpXml(wanted, info);
    else if (!web)
      LookUpArray(wanted, info);
  }
  if (!web)
    for (int i = 1; i <= 3; ++i) info[i] = SignOffText(kArrayCaptions + i - 1) + VarToStr(info[i]);
}

void TfrmVRFormat::LookUpXml(const std::vector<std::string>& keys, Variant& info) {
  const TSignOffXmlIndex& index = IndexSignOffReply().Xml;
  if (!index.Fault.empty()) return;
  const auto found = index.Contents.find({keys[0], keys[1]});
  // A document absent from the reply still counts as found and prints the header and an empty
  // final result.
  const std::string content = found == index.Contents.end() ? std::string() : found->second;
  // "a||b||c" has three parts: "a" and "b" become lines of their own and "c" follows the
  // final-result text. Content without "||" is one part and is taken as the final result.
  const int parts = GetTokenCount(content, "||");
  std::string detail;
  for (int p = 1; p < parts; ++p) detail += GetToken(content, "||", p) + "\r\n";
  detail += SignOffText(kFinalResult) + (parts > 0 ? GetToken(content, "||", parts) : std::string());
  std::string header;
  for (int k = kHeaderFirst; k <= kHeaderLast; ++k) header += (k > kHeaderFirst ? "  " : "") + SignOffText(k);
  info[1] = ConvertText(header);
  info[2] = ConvertText(detail);
  info[0] = 1;
}

void TfrmVRFormat::LookUpArray(const std::vector<std::string>& keys, Variant& info) {
  // Five grouping fields compare four keys and two compare two; the table's remaining keys then do
  // not matter.
  const std::size_t compared = std::min<std::size_t>(keys.size(), kSignOffKeys);
  for (const TSignOffTable& table : IndexSignOffReply().Array.Tables) {
    if (!std::equal(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(compared), table.Keys.begin())) continue;
    // Set for a matching table even if none of its rows is complete, in which case the captions
    // print alone. Further matching tables add to the same lines.
    info[0] = 1;
    bool keysLogged = false;
    for (const auto& row : table.Rows) {
      const std::string& title = row[kColumnTitle];
      const std::string& name = row[kColumnName];
      const std::string time = SignOffDate(row[kColumnSigned]);
      if (!title.empty() && !name.empty() && !time.empty()) {
        // Each step goes in front of the earlier ones, so rows T1, T2 print as T2, T1. All three
        // lines must grow together to keep the columns matched.
        info[1] = PadLeft(title, {kPadWidth}) + VarToStr(info[1]);
        info[2] = PadLeft(name, {kPadWidth}) + VarToStr(info[2]);
        info[3] = PadLeft(time, {kPadWidth}) + VarToStr(info[3]);
        continue;
      }
      // The keys are logged once per table, before its first incomplete row; each such row then
      // logs its 13 cells.
      if (!keysLogged)
        for (std::size_t k = 0; k < compared; ++k) Log(kReplyLog, "Key " + IntToStr(int(k) + 1) + "=" + table.Keys[k]);
      keysLogged = true;
      for (int c = 0; c < kSignOffColumns; ++c)
        Log(kReplyLog, SignOffText(kColumnLabels + c) + row[static_cast<std::size_t>(c)]);
    }
  }
}

// The signing time as a date in the company's style.
std::string TfrmVRFormat::SignOffDate(const std::string& time) {
  if (Trim(time).empty()) {
    Log(kReplyLog, "Warrning:" + SignOffText(2));
    // An empty date marks the step as incomplete in LookUpArray.
    return {};
  }
  TDateTime moment;
  if (TryStrToDateTime(time, moment)) return FormatDateByType(DateType, DateSeparator, moment);
  Log(kReplyLog, "Warrning:" + SignOffText(1));
  std::string date;
  // The result can be ignored because `date` is set in each case; a time that cannot be rebuilt
  // prints as received.
  RebuildSignOffDate(time, DateType, DateSeparator, date);
  return date;
}

// Workflow sign-off data: the documents of a FormSet request and their sign-off
// history (table QVSLG), as XML text or as a nested array.
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/text/Gb.h"
#include "platform/xml/DOMDocument.h"
#include "services/appserver/SlipHost.h"
#include "services/sqlite/SqliteDb.h"

namespace {

struct TSignOffForm {
  std::string Keys[4];  // form type, sheet number, parameters 3 and 4
};

constexpr int kColumns = 13;  // level ... signer's title

std::string Attribute(const TDOMNode& node, const char16_t* name) {
  return EncodeCP(node.getAttribute(name), kDbCodePage);
}

std::vector<TSignOffForm> ParseRequest(const std::string& request) {
  TDOMDocument doc;
  if (!doc.loadXML(DecodeCP(request, kDbCodePage)) || !doc.documentElement())
    throw Exception("Invalid sign-off request: " + WideToUtf8(doc.parseError().reason));
  std::vector<TSignOffForm> forms;
  for (const TDOMNode& node : doc.documentElement().childNodes()) {
    if (node.nodeType() != NODE_ELEMENT || node.nodeName() != u"Form") continue;
    forms.push_back({{Attribute(node, u"wfFormType"), Attribute(node, u"wfSheetNo"), Attribute(node, u"wfParameter3"),
                      Attribute(node, u"wfParameter4")}});
  }
  return forms;
}

// The steps of a document in the order of the table's columns 0 to 12, then the opinion.
std::vector<std::vector<Variant>> Steps(TSqliteDb& db, const TSignOffForm& form) {
  std::vector<Variant> keys = {form.Keys[0], form.Keys[1]};
  return db.Query("SELECT LG003, LG004, LG005, LG006, LG007, LG008, LG009, LG010, LG011, LG012, LG013, LG014, LG015, "
                  "LG016 FROM QVSLG WHERE LG001 = ? AND LG002 = ? ORDER BY LG003, LG004, LG005",
                  keys);
}

// One line per step in the columns of the printed header (level, branch, signer,
// title, result, date, opinion), then the final result.
std::string StepsText(const std::vector<std::vector<Variant>>& steps) {
  std::string text;
  bool pending = false;
  for (const auto& s : steps) {
    std::string signedAt = VarToStr(s[5]);
    pending = pending || signedAt.empty();
    text += VarToStr(s[0]) + "  " + VarToStr(s[1]) + "  " + VarToStr(s[10]) + "  " + VarToStr(s[12]) + "  " +
            VarToStr(s[6]) + "  " + signedAt.substr(0, 10) + "  " + VarToStr(s[13]) + "||";
  }
  return text + (pending ? "签核中"_gb : "已核准"_gb);
}

Variant StepsTable(const std::vector<std::vector<Variant>>& steps) {
  Variant table = Variant::CreateArray({0, kColumns - 1, 0, static_cast<int>(steps.size()) - 1});
  for (std::size_t r = 0; r < steps.size(); ++r)
    for (int c = 0; c < kColumns; ++c) table.At(c, static_cast<int>(r)) = Variant(VarToStr(steps[r][static_cast<std::size_t>(c)]));
  return table;
}

}  // namespace

std::string TSlipHost::GetWebserviceQVData(const Variant& request, const Variant& programId) {
  Login();
  (void)programId;  // the request names the documents; the program does not narrow them
  std::vector<std::pair<const TSignOffForm*, std::string>> found;
  std::vector<TSignOffForm> forms = ParseRequest(DbText(request));
  for (const TSignOffForm& form : forms) {
    auto steps = Steps(*db_, form);
    if (!steps.empty()) found.emplace_back(&form, StepsText(steps));
  }
  // The DOM writes the reply, so keys and texts are escaped as XML needs.
  std::string skeleton = "<FormSet>";
  for (std::size_t i = 0; i < found.size(); ++i) skeleton += "<Form/>";
  TDOMDocument reply;
  reply.loadXMLUtf8(skeleton + "</FormSet>");
  for (std::size_t i = 0; i < found.size(); ++i) {
    TDOMNode node = reply.selectSingleNodeUtf8("/FormSet/Form[" + std::to_string(i + 1) + "]");
    node.setAttribute(u"wfFormType", DecodeCP(found[i].first->Keys[0], kDbCodePage));
    node.setAttribute(u"wfSheetNo", DecodeCP(found[i].first->Keys[1], kDbCodePage));
    node.setText(DecodeCP(found[i].second, kDbCodePage));
  }
  return EncodeCP(reply.xml(), kDbCodePage);
}

// [n, entry 1, ..., entry n]; an entry is ['', form type, sheet number, parameter 3,
// parameter 4] followed by its sign-off table [column, row] when it has steps.
Variant TSlipHost::GetQVData(const Variant& request) {
  Login();
  std::vector<TSignOffForm> forms = ParseRequest(DbText(request));
  Variant reply = Variant::CreateArray({0, static_cast<int>(forms.size())});
  reply[0] = static_cast<int>(forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const TSignOffForm& f = forms[i];
    auto steps = Steps(*db_, f);
    Variant entry = Variant::CreateArray({0, steps.empty() ? 4 : 5});
    entry[0] = std::string();
    for (int k = 0; k < 4; ++k) entry[k + 1] = f.Keys[k];
    if (!steps.empty()) entry[5] = StepsTable(steps);
    reply[static_cast<int>(i) + 1] = entry;
  }
  return reply;
}

#include "platform/xml/DOMDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/rtl/SysUtils.h"
#include "platform/sys/Paths.h"
#include "platform/text/CodePage.h"

// One parsed tree. Nodes taken out of it by an edit are kept until the tree goes,
// because handles may still point at them.
struct TDOMTree {
  xmlDocPtr doc = nullptr;
  std::vector<xmlNodePtr> detached;

  explicit TDOMTree(xmlDocPtr d) : doc(d) {}
  TDOMTree(const TDOMTree&) = delete;
  TDOMTree& operator=(const TDOMTree&) = delete;
  ~TDOMTree() {
    for (xmlNodePtr node : detached) xmlFreeNode(node);
    xmlFreeDoc(doc);
  }
};

struct TDOMDocumentState {
  std::shared_ptr<TDOMTree> tree;
  TDOMDocument::TParseError parseError;
};

namespace {

void SilentError(void*, const char*, ...) {}
void SilentStructuredError(void*, xmlErrorPtr) {}

// No external entity, DTD or file is ever fetched by the parser itself.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// libxml2's error reporting is per thread; the entity loader and aliases per process.
void SetUpLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    // GB2312 and Big5 texts of this system are code pages 936 and 950.
    xmlAddEncodingAlias("GBK", "GB2312");
    xmlAddEncodingAlias("CP950", "BIG5");
  });
  thread_local bool silenced = false;
  if (!silenced) {
    xmlSetGenericErrorFunc(nullptr, SilentError);
    xmlSetStructuredErrorFunc(nullptr, SilentStructuredError);
    silenced = true;
  }
}

xmlNodePtr AsNode(void* p) { return static_cast<xmlNodePtr>(p); }
const xmlChar* Xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string Utf8(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

std::u16string ErrorReason(const xmlError* error, const char* fallback) {
  std::string message = error && error->message ? std::string(error->message) : std::string(fallback);
  return Utf8ToWide(Trim(message));
}

bool HoldsText(xmlNodePtr node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; }

// Text of the descendants; entity references add nothing (entities are never expanded).
void AppendText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr child = node->children; child; child = child->next) {
    if (HoldsText(child)) out += Utf8(child->content);
    else if (child->type == XML_ELEMENT_NODE) AppendText(child, out);
  }
}

std::string QualifiedName(xmlNodePtr node) {
  std::string name = Utf8(node->name);
  if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns && node->ns->prefix)
    return Utf8(node->ns->prefix) + ":" + name;
  return name;
}

std::string Serialize(xmlDocPtr doc, xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
  std::string out;
  if (save) {
    if (node->type == XML_DOCUMENT_NODE) xmlSaveDoc(save, doc);
    else xmlSaveTree(save, node);
    xmlSaveClose(save);
    out = Utf8(xmlBufferContent(buffer));
  }
  xmlBufferFree(buffer);
  if (node->type == XML_ATTRIBUTE_NODE) return Trim(out);
  if (!out.empty() && out.back() == '\n' && node->type == XML_DOCUMENT_NODE) out.pop_back();
  return out;
}

xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name) {
  for (xmlAttrPtr attr = element->properties; attr; attr = attr->next)
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(attr)) == name) return attr;
  return nullptr;
}

}  // namespace

// ---- TDOMNode -------------------------------------------------------------

void TDOMNode::RequireNode(const char* operation) const {
  if (!node_) throw EOleError(std::string(operation) + ": the node is empty");
}

TDOMNodeType TDOMNode::nodeType() const {
  if (!node_) return NODE_INVALID;
  xmlElementType type = AsNode(node_)->type;
  if (type == XML_DTD_NODE) return NODE_DOCUMENT_TYPE;
  if (type == XML_HTML_DOCUMENT_NODE) return NODE_DOCUMENT;
  return type <= XML_DOCUMENT_TYPE_NODE ? static_cast<TDOMNodeType>(type) : NODE_INVALID;
}

std::string TDOMNode::nodeNameUtf8() const {
  RequireNode("nodeName");
  switch (AsNode(node_)->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    default: return QualifiedName(AsNode(node_));
  }
}

std::u16string TDOMNode::nodeName() const { return Utf8ToWide(nodeNameUtf8()); }

std::string TDOMNode::textUtf8() const {
  RequireNode("text");
  xmlNodePtr node = AsNode(node_);
  switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return Utf8(node->content);
    default: {
      std::string out;
      AppendText(node, out);
      return out;
    }
  }
}

std::u16string TDOMNode::text() const { return Utf8ToWide(textUtf8()); }

void TDOMNode::setTextUtf8(std::string_view text) {
  RequireNode("text");
  xmlNodePtr node = AsNode(node_);
  std::string value(text);
  if (HoldsText(node) || node->type == XML_COMMENT_NODE) {
    xmlNodeSetContentLen(node, Xml(value), static_cast<int>(value.size()));
    return;
  }
  if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
    throw EOleError("text: this node holds no text");
  while (xmlNodePtr child = node->children) {
    xmlUnlinkNode(child);
    tree_->detached.push_back(child);
  }
  xmlAddChild(node, xmlNewDocTextLen(tree_->doc, Xml(value), static_cast<int>(value.size())));
}

void TDOMNode::setText(std::u16string_view text) { setTextUtf8(WideToUtf8(text)); }

std::u16string TDOMNode::xml() const {
  RequireNode("xml");
  return Utf8ToWide(Serialize(tree_->doc, AsNode(node_)));
}

TDOMNode TDOMNode::parentNode() const {
  RequireNode("parentNode");
  xmlNodePtr node = AsNode(node_);
  if (node->type == XML_ATTRIBUTE_NODE || !node->parent) return {};
  return TDOMNode(tree_, node->parent);
}

std::vector<TDOMNode> TDOMNode::childNodes() const {
  RequireNode("childNodes");
  std::vector<TDOMNode> nodes;
  xmlNodePtr node = AsNode(node_);
  if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE) return nodes;
  for (xmlNodePtr child = node->children; child; child = child->next) nodes.push_back(TDOMNode(tree_, child));
  return nodes;
}

std::vector<TDOMNode> TDOMNode::attributes() const {
  RequireNode("attributes");
  std::vector<TDOMNode> nodes;
  xmlNodePtr node = AsNode(node_);
  if (node->type != XML_ELEMENT_NODE) return nodes;
  for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) nodes.push_back(TDOMNode(tree_, attr));
  return nodes;
}

std::string TDOMNode::getAttributeUtf8(std::string_view name) const {
  RequireNode("getAttribute");
  xmlNodePtr node = AsNode(node_);
  if (node->type != XML_ELEMENT_NODE) return {};
  xmlAttrPtr attr = FindAttribute(node, std::string(name));
  return attr ? TDOMNode(tree_, attr).textUtf8() : std::string();
}

std::u16string TDOMNode::getAttribute(std::u16string_view name) const {
  return Utf8ToWide(getAttributeUtf8(WideToUtf8(name)));
}

bool TDOMNode::hasAttribute(std::u16string_view name) const {
  RequireNode("hasAttribute");
  xmlNodePtr node = AsNode(node_);
  return node->type == XML_ELEMENT_NODE && FindAttribute(node, WideToUtf8(name)) != nullptr;
}

void TDOMNode::setAttributeUtf8(std::string_view name, std::string_view value) {
  RequireNode("setAttribute");
  xmlNodePtr node = AsNode(node_);
  if (node->type != XML_ELEMENT_NODE) throw EOleError("setAttribute: the node is no element");
  std::string key(name);
  if (xmlValidateName(Xml(key), 0) != 0) throw EOleError("setAttribute: \"" + key + "\" is no XML name");
  xmlAttrPtr attr = FindAttribute(node, key);
  if (!attr) attr = xmlNewProp(node, Xml(key), nullptr);
  TDOMNode(tree_, attr).setTextUtf8(value);
}

void TDOMNode::setAttribute(std::u16string_view name, std::u16string_view value) {
  setAttributeUtf8(WideToUtf8(name), WideToUtf8(value));
}

TDOMNode TDOMNode::selectSingleNodeUtf8(std::string_view xpath) const {
  RequireNode("selectSingleNode");
  SetUpLibxml();
  xmlXPathContextPtr context = xmlXPathNewContext(tree_->doc);
  if (!context) throw EOleError("selectSingleNode: out of memory");
  context->node = AsNode(node_);
  context->error = SilentStructuredError;
  std::string expression(xpath);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(Xml(expression), context);
  std::u16string reason = ErrorReason(&context->lastError, "the XPath expression is invalid");
  xmlXPathFreeContext(context);
  if (!result) throw EOleError("selectSingleNode: " + WideToUtf8(reason) + " in \"" + expression + "\"");
  bool isNodeSet = result->type == XPATH_NODESET;
  xmlNodePtr found = nullptr;
  if (isNodeSet && result->nodesetval && result->nodesetval->nodeNr > 0) found = result->nodesetval->nodeTab[0];
  xmlXPathFreeObject(result);
  if (!isNodeSet) throw EOleError("selectSingleNode: \"" + expression + "\" does not select nodes");
  if (!found || found->type == XML_NAMESPACE_DECL) return {};
  return TDOMNode(tree_, found);
}

TDOMNode TDOMNode::selectSingleNode(std::u16string_view xpath) const {
  return selectSingleNodeUtf8(WideToUtf8(xpath));
}

// ---- TDOMDocument ---------------------------------------------------------

namespace {
std::shared_ptr<TDOMTree> EmptyTree() { return std::make_shared<TDOMTree>(xmlNewDoc(BAD_CAST "1.0")); }
}  // namespace

TDOMDocument::TDOMDocument() : state_(std::make_shared<TDOMDocumentState>()) {
  SetUpLibxml();
  state_->tree = EmptyTree();
}

void TDOMDocument::setValidateOnParse(bool validate) {
  if (validate) throw EOleError("validateOnParse: validation is not supported");
}

const TDOMDocument::TParseError& TDOMDocument::parseError() const { return state_->parseError; }

void TDOMDocument::Fail(int errorCode, std::u16string reason, int line) {
  state_->tree = EmptyTree();
  state_->parseError = {errorCode, std::move(reason), line};
}

bool TDOMDocument::Parse(std::string_view bytes, const std::string& url, bool isUtf8Text) {
  SetUpLibxml();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    Fail(XML_ERR_NO_MEMORY, u"the text is too long");
    return false;
  }
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (!context) {
    Fail(XML_ERR_NO_MEMORY, u"out of memory");
    return false;
  }
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (isUtf8Text ? XML_PARSE_IGNORE_ENC : 0);
  xmlDocPtr doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), url.empty() ? nullptr : url.c_str(),
                                    isUtf8Text ? "UTF-8" : nullptr, options);
  const xmlError* error = xmlCtxtGetLastError(context);
  int code = error ? error->code : XML_ERR_INTERNAL_ERROR;
  TParseError failure{code == 0 ? XML_ERR_INTERNAL_ERROR : code, ErrorReason(error, "the text is no XML document"),
                      error ? error->line : 0};
  bool wellFormed = doc && context->wellFormed;
  xmlFreeParserCtxt(context);
  if (!wellFormed) {
    xmlFreeDoc(doc);
    Fail(failure.errorCode, failure.reason, failure.line);
    return false;
  }
  state_->tree = std::make_shared<TDOMTree>(doc);
  state_->parseError = {};
  return true;
}

bool TDOMDocument::loadXMLUtf8(std::string_view text) { return Parse(text, {}, true); }

bool TDOMDocument::loadXML(std::u16string_view text) { return loadXMLUtf8(WideToUtf8(text)); }

bool TDOMDocument::loadXMLBytes(std::string_view bytes) { return Parse(bytes, {}, false); }

bool TDOMDocument::load(std::string_view path) {
  std::string local = ToLocalPath(path);
  std::ifstream in(local, std::ios::binary);
  if (!in) {
    Fail(XML_IO_LOAD_ERROR, Utf8ToWide("cannot open the file \"" + local + "\""));
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes, local, false);
}

TDOMNode TDOMDocument::node() const { return TDOMNode(state_->tree, state_->tree->doc); }

TDOMNode TDOMDocument::documentElement() const {
  xmlNodePtr root = xmlDocGetRootElement(state_->tree->doc);
  return root ? TDOMNode(state_->tree, root) : TDOMNode();
}

TDOMNode TDOMDocument::selectSingleNode(std::u16string_view xpath) const { return node().selectSingleNode(xpath); }

TDOMNode TDOMDocument::selectSingleNodeUtf8(std::string_view xpath) const { return node().selectSingleNodeUtf8(xpath); }

std::u16string TDOMDocument::xml() const { return node().xml(); }

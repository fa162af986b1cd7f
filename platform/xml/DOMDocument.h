#pragma once
// The XML DOM: TDOMDocument and TDOMNode, modelled on the COM DOM document (names in
// its lowerCamel style). Texts go in and out as wide text, with UTF-8 overloads.
// Nodes are handles that keep their tree alive, so a node stays valid after its
// document is loaded anew or destroyed.
//
// Parsing never fails with an exception and never prints: bad input leaves a document
// without a root element, with a parse error code (libxml2's error number, 0 when the
// load succeeded) and reason. The network and external entities are never loaded,
// no DTD is read and entities declared in a document's DTD are not expanded (their
// references add no text). The DOM does not validate. A bad XPath raises EOleError.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Node types with the DOM's numbers.
enum TDOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
};

struct TDOMTree;
struct TDOMDocumentState;

class TDOMNode {
 public:
  TDOMNode() = default;  // the null node
  explicit operator bool() const { return node_ != nullptr; }

  TDOMNodeType nodeType() const;
  std::u16string nodeName() const;  // "#text", "#document", … as the DOM names them
  // The text of the node and its descendants (attribute: its value).
  std::u16string text() const;
  void setText(std::u16string_view text);  // replaces the content by one text
  std::u16string xml() const;              // the node serialized

  TDOMNode parentNode() const;
  std::vector<TDOMNode> childNodes() const;
  std::vector<TDOMNode> attributes() const;  // attribute nodes of an element, in order
  bool hasAttribute(std::u16string_view name) const;
  std::u16string getAttribute(std::u16string_view name) const;  // '' when missing
  void setAttribute(std::u16string_view name, std::u16string_view value);

  // First node in document order that `xpath` selects from this node; null when none.
  TDOMNode selectSingleNode(std::u16string_view xpath) const;

  // UTF-8 convenience.
  std::string nodeNameUtf8() const;
  std::string textUtf8() const;
  std::string getAttributeUtf8(std::string_view name) const;
  void setTextUtf8(std::string_view text);
  void setAttributeUtf8(std::string_view name, std::string_view value);
  TDOMNode selectSingleNodeUtf8(std::string_view xpath) const;

  friend bool operator==(const TDOMNode& a, const TDOMNode& b) { return a.node_ == b.node_; }

 private:
  friend class TDOMDocument;
  TDOMNode(std::shared_ptr<TDOMTree> tree, void* node) : tree_(std::move(tree)), node_(node) {}
  void RequireNode(const char* operation) const;

  std::shared_ptr<TDOMTree> tree_;
  void* node_ = nullptr;  // xmlNode or xmlDoc of tree_
};

// A handle like the COM interface: copies refer to the same document.
class TDOMDocument {
 public:
  TDOMDocument();  // an empty document

  // Always false: the DOM does not validate; setting true raises EOleError.
  bool validateOnParse() const { return false; }
  void setValidateOnParse(bool validate);

  bool loadXML(std::u16string_view text);  // true when the text parsed
  bool loadXMLUtf8(std::string_view text);
  bool load(std::string_view path);  // a file; Windows-form paths are mapped
  // 8-bit text read as a file is: by the encoding its declaration names, else UTF-8.
  bool loadXMLBytes(std::string_view bytes);

  TDOMNode documentElement() const;  // null when there is no root element
  TDOMNode node() const;             // the document node itself
  TDOMNode selectSingleNode(std::u16string_view xpath) const;
  TDOMNode selectSingleNodeUtf8(std::string_view xpath) const;
  std::u16string xml() const;  // the document's nodes serialized, without declaration

  struct TParseError {
    int errorCode = 0;
    std::u16string reason;
    int line = 0;
  };
  const TParseError& parseError() const;

 private:
  bool Parse(std::string_view bytes, const std::string& url, bool isUtf8Text);
  void Fail(int errorCode, std::u16string reason, int line = 0);

  std::shared_ptr<TDOMDocumentState> state_;
};

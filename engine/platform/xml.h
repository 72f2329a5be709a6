#pragma once
// XML documents (libxml2) with namespace-aware XPath queries. Parsing never throws: a malformed
// document is an error result. Documents with a DOCTYPE are refused, so no entity can expand or
// reach outside the document, and nothing is fetched from the network.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace eng {

class XmlDocument;

// A view of one element; valid while its document lives.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return _node != nullptr; }

  std::string name() const;          // local name
  std::string namespaceUri() const;  // empty when none
  // All text inside the element, children included.
  std::string text() const;
  // An attribute by local name and namespace URI (empty: an attribute without namespace).
  std::optional<std::string> attribute(std::string_view localName, std::string_view namespaceUri = {}) const;
  // Child elements, optionally only those of one local name and namespace.
  std::vector<XmlNode> children() const;
  std::vector<XmlNode> children(std::string_view localName, std::string_view namespaceUri) const;
  XmlNode firstChild(std::string_view localName, std::string_view namespaceUri) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(xmlNode* n) : _node(n) {}
  xmlNode* _node = nullptr;
};

struct XmlQuery {
  std::vector<XmlNode> nodes;
  std::string error;  // empty on success (also when nothing matched)
  explicit operator bool() const { return error.empty(); }
};

class XmlDocument {
 public:
  struct Parse;
  // Parses `text`; `name` is used in error messages.
  static Parse parse(std::string_view text, std::string_view name = "document");
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  XmlNode root() const;
  // Prefixes for queries; a document's own prefixes mean nothing to XPath.
  void registerNamespace(std::string prefix, std::string uri);
  // Element nodes matching an XPath expression, from `context` (the document when empty).
  XmlQuery select(std::string_view xpath, XmlNode context = {}) const;

 private:
  explicit XmlDocument(xmlDoc* doc) : _doc(doc) {}
  xmlDoc* _doc;
  std::vector<std::pair<std::string, std::string>> _namespaces;
};

struct XmlDocument::Parse {
  std::unique_ptr<XmlDocument> document;
  std::string error;
  explicit operator bool() const { return document != nullptr; }
};

}  // namespace eng

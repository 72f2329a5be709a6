/*
 * Wraps libxml2 behind value types and error strings. parse() builds the tree and hands it to an
 * XmlDocument, which frees it when destroyed; select() and the XmlNode methods return views into
 * that tree or copies of its strings. An empty XmlNode answers with empty results, so lookups can
 * be chained without a test after each step.
 */
#include "engine/platform/xml.h"

#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <mutex>

namespace eng {

namespace {
// The pointer lasts only as long as s is alive and unchanged, so callers pass strings that outlive
// the libxml2 call.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
std::string S(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// For strings that libxml2 allocated for the caller: copies the text, then frees the original.
// Null gives an empty string.
std::string takeString(xmlChar* s) {
  std::string out = S(s);
  xmlFree(s);
  return out;
}

std::string trimMessage(const char* msg) {
  std::string m = msg ? msg : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// Collects the first structured error of a query instead of printing it.
void collectError(void* user, const xmlError* e) {
  auto* out = static_cast<std::string*>(user);
  if (out->empty() && e) *out = trimMessage(e->message);
}
void collectErrorLegacy(void* user, xmlErrorPtr e) { collectError(user, e); }
}  // namespace

XmlDocument::Parse XmlDocument::parse(std::string_view text, std::string_view name) {
  initOnce();
  // libxml2 takes the length as an int, so a longer text would not survive the cast below.
  if (text.size() > size_t(INT_MAX)) return {nullptr, fmt::format("{}: too large", name)};
  // A plain text search, so the same characters inside a comment or a CDATA section are refused
  // too.
  if (text.find("<!DOCTYPE") != std::string_view::npos)
    return {nullptr, fmt::format("{}: document type declarations are not accepted", name)};
  xmlParserCtxtPtr ctx = xmlNewParserCtxt();
  if (!ctx) return {nullptr, fmt::format("{}: out of memory", name)};
  // No network, no entity substitution, no noise on stderr; errors are read back below.
  int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  // Read as UTF-8 whatever the document declares, so the DOCTYPE check above sees the real bytes.
  xmlDocPtr doc = xmlCtxtReadMemory(ctx, text.data(), int(text.size()), nullptr, "UTF-8", options);
  std::string error;
  if (doc && (doc->intSubset || doc->extSubset)) {
    error = fmt::format("{}: document type declarations are not accepted", name);
    xmlFreeDoc(doc);
    doc = nullptr;
  } else if (!doc || !ctx->wellFormed) {
    // The error belongs to ctx, so the message is built before ctx is freed. A failing branch
    // leaves doc freed and null, for the single test at the end.
    const xmlError* e = xmlCtxtGetLastError(ctx);
    error = fmt::format("{}: malformed XML{}{}", name, e ? ": " : "",
                        e ? fmt::format("{} (line {})", trimMessage(e->message), e->line) : "");
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  } else if (!xmlDocGetRootElement(doc)) {
    error = fmt::format("{}: no root element", name);
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  xmlFreeParserCtxt(ctx);
  if (!doc) return {nullptr, error};
  return {std::unique_ptr<XmlDocument>(new XmlDocument(doc)), {}};
}

XmlDocument::~XmlDocument() { xmlFreeDoc(_doc); }

XmlNode XmlDocument::root() const { return XmlNode(xmlDocGetRootElement(_doc)); }

void XmlDocument::registerNamespace(std::string prefix, std::string uri) {
  for (auto& [p, u] : _namespaces)
    if (p == prefix) {
      u = std::move(uri);
      return;
    }
  _namespaces.emplace_back(std::move(prefix), std::move(uri));
}

XmlQuery XmlDocument::select(std::string_view xpath, XmlNode context) const {
  XmlQuery out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(_doc);
  if (!ctx) return out.error = "out of memory", out;
  std::string error;
  ctx->error = collectErrorLegacy;
  ctx->userData = &error;
  // XPath 1.0 matches an unprefixed name only to elements without a namespace, so elements under a
  // default xmlns need a prefix registered here.
  for (auto& [p, u] : _namespaces) xmlXPathRegisterNs(ctx, X(p), X(u));
  // From the document node a relative path starts at the root element: a/b finds the b children of
  // a root named a.
  ctx->node = context ? context._node : reinterpret_cast<xmlNodePtr>(_doc);
  std::string expr(xpath);
  xmlXPathObjectPtr result = xmlXPathEvalExpression(X(expr), ctx);
  if (!result) {
    out.error = fmt::format("XPath '{}': {}", expr, error.empty() ? "cannot be evaluated" : error);
  } else if (result->type != XPATH_NODESET) {
    // For example count(//a), which gives a number.
    out.error = fmt::format("XPath '{}': does not select nodes", expr);
  } else if (result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr n = result->nodesetval->nodeTab[i];
      // Attributes and text nodes are passed over without an error: //a/@id succeeds with no
      // nodes.
      if (n && n->type == XML_ELEMENT_NODE) out.nodes.push_back(XmlNode(n));
    }
  }
  // Frees the list but not the elements, which belong to _doc, so the collected XmlNodes stay
  // usable.
  if (result) xmlXPathFreeObject(result);
  xmlXPathFreeContext(ctx);
  return out;
}

std::string XmlNode::name() const { return _node ? S(_node->name) : std::string(); }

std::string XmlNode::namespaceUri() const { return _node && _node->ns ? S(_node->ns->href) : std::string(); }

std::string XmlNode::text() const { return _node ? takeString(xmlNodeGetContent(_node)) : std::string(); }

std::optional<std::string> XmlNode::attribute(std::string_view localName, std::string_view namespaceUri) const {
  if (!_node) return std::nullopt;
  std::string n(localName), ns(namespaceUri);
  // An empty URI finds just attributes without a namespace, even if a namespaced one has the same
  // local name. An attribute that is present but empty gives an empty string, not nullopt.
  xmlChar* v = ns.empty() ? xmlGetNoNsProp(_node, X(n)) : xmlGetNsProp(_node, X(n), X(ns));
  if (!v) return std::nullopt;
  return takeString(v);
}

std::vector<XmlNode> XmlNode::children() const {
  std::vector<XmlNode> out;
  if (!_node) return out;
  for (xmlNodePtr c = _node->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) out.push_back(XmlNode(c));
  return out;
}

std::vector<XmlNode> XmlNode::children(std::string_view localName, std::string_view namespaceUri) const {
  std::vector<XmlNode> out;
  // An empty namespaceUri selects elements without a namespace; it does not mean any namespace.
  for (XmlNode c : children())
    if (c.name() == localName && c.namespaceUri() == namespaceUri) out.push_back(c);
  return out;
}

XmlNode XmlNode::firstChild(std::string_view localName, std::string_view namespaceUri) const {
  // The first match in document order, or an empty node when there is none.
  for (XmlNode c : children())
    if (c.name() == localName && c.namespaceUri() == namespaceUri) return c;
  return {};
}

}  // namespace eng

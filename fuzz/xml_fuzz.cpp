// The XML reader on arbitrary text, walked the way the localization table is read.
#include "engine/platform/xml.h"

#include <cstddef>
#include <cstdint>

// Reads spreadsheet rows, cells and their data from the text, or returns early when the parser
// refuses it. The prefixes must be registered before the selects, since both paths use ss. What is
// read is dropped, so a run exercises only the reading itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* kSS = "urn:schemas-microsoft-com:office:spreadsheet";
  auto p = eng::XmlDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!p) return 0;
  auto& doc = *p.document;
  doc.registerNamespace("o", "urn:schemas-microsoft-com:office:office");
  doc.registerNamespace("x", "urn:schemas-microsoft-com:office:excel");
  doc.registerNamespace("ss", kSS);
  auto rows = doc.select("//ss:Worksheet/ss:Table/ss:Row", doc.root());
  for (const auto& row : rows.nodes)
    for (const auto& cell : row.children("Cell", kSS)) {
      (void)cell.attribute("Index", kSS);
      (void)cell.firstChild("Data", kSS).text();
    }
  (void)doc.select("//*[@ss:Index]");
  (void)doc.root().text();
  return 0;
}

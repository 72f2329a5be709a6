/*
 * Checks XML parsing, XPath queries and namespace-aware access to nodes. parse() and select() both
 * return a result that tests as true or false and carries an error text; on success the first
 * holds the document and the second a list of nodes. A query's prefixes have to be registered on
 * the document before select() runs. Two tests query the same small spreadsheet, and the last
 * feeds in texts that must be refused.
 */
#include "engine/platform/xml.h"

#include <gtest/gtest.h>

using eng::XmlDocument;

namespace {
// Names match by this URI, not by prefix, so the same constant serves to register "ss" and to look
// up children and attributes.
const char* kSS = "urn:schemas-microsoft-com:office:spreadsheet";

// A small spreadsheet in the form the localization table uses: the default namespace is the
// spreadsheet's, so only a registered prefix reaches its elements.
const char* kSheet = R"(<?xml version="1.0"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:o="urn:schemas-microsoft-com:office:office"
 xmlns:x="urn:schemas-microsoft-com:office:excel"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:html="http://www.w3.org/TR/REC-html40">
 <Worksheet ss:Name="Text">
  <Table>
   <Row><Cell><Data ss:Type="String"> ID </Data></Cell><Cell><Data ss:Type="String">en</Data></Cell></Row>
   <Row><Cell><Data ss:Type="String">comment row</Data></Cell></Row>
   <Row><Cell><Data ss:Type="Number">100</Data></Cell><Cell ss:Index="3"><Data ss:Type="String">Strike <B>now</B>!</Data></Cell></Row>
  </Table>
 </Worksheet>
 <Worksheet ss:Name="More"><Table><Row><Cell><Data>200</Data></Cell></Row></Table></Worksheet>
</Workbook>)";
}  // namespace

TEST(Xml, NamespacedQueriesReadASpreadsheet) {
  auto p = XmlDocument::parse(kSheet, "localization");
  ASSERT_TRUE(p) << p.error;
  auto& doc = *p.document;
  doc.registerNamespace("o", "urn:schemas-microsoft-com:office:office");
  doc.registerNamespace("x", "urn:schemas-microsoft-com:office:excel");
  doc.registerNamespace("ss", kSS);
  auto rows = doc.select("//ss:Worksheet/ss:Table/ss:Row", doc.root());
  ASSERT_TRUE(rows) << rows.error;
  // Three rows come from the worksheet "Text" and one from "More", so nodes[3] is the row holding
  // 200.
  ASSERT_EQ(rows.nodes.size(), 4u) << "rows of every worksheet, in document order";

  auto header = rows.nodes[0].children("Cell", kSS);
  ASSERT_EQ(header.size(), 2u);
  // The spaces around ID are kept; a caller that compares headers has to trim them itself.
  EXPECT_EQ(header[0].firstChild("Data", kSS).text(), " ID ");

  auto cells = rows.nodes[2].children("Cell", kSS);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_FALSE(cells[0].attribute("Index", kSS));
  // ss:Index puts this cell in column 3 although it is the row's second Cell element, so a cell's
  // place in children() is not its column.
  EXPECT_EQ(cells[1].attribute("Index", kSS), "3");
  EXPECT_FALSE(cells[1].attribute("Index")) << "the attribute is in the spreadsheet namespace";
  // text() joins the text of nested elements too: "Strike " + "now" + "!".
  EXPECT_EQ(cells[1].firstChild("Data", kSS).text(), "Strike now!");
  EXPECT_EQ(rows.nodes[3].name(), "Row");
  EXPECT_EQ(rows.nodes[3].namespaceUri(), kSS);

  // Relative query from a node.
  auto data = doc.select("ss:Cell/ss:Data", rows.nodes[2]);
  ASSERT_EQ(data.nodes.size(), 2u);
  EXPECT_EQ(data.nodes[0].text(), "100");
}

TEST(Xml, UnregisteredPrefixesFindNothingOrFail) {
  auto p = XmlDocument::parse(kSheet);
  ASSERT_TRUE(p);
  // Without the prefix, the default namespace's elements are not named "Row".
  auto plain = p.document->select("//Row");
  // A valid query that matches nothing is a success with an empty list, not an error.
  EXPECT_TRUE(plain);
  EXPECT_TRUE(plain.nodes.empty());
  auto unknown = p.document->select("//zz:Row");
  EXPECT_FALSE(unknown);
  EXPECT_NE(unknown.error.find("zz:Row"), std::string::npos) << unknown.error;
  auto broken = p.document->select("//ss:Row[");
  EXPECT_FALSE(broken);
  // This is valid XPath, but it yields a number, and select() can only hand back nodes.
  auto number = p.document->select("count(//*)");
  EXPECT_EQ(number.error, "XPath 'count(//*)': does not select nodes");
}

TEST(Xml, MalformedDocumentsAreErrors) {
  struct Case {
    const char* name;
    std::string text;
    std::string fragment;
  };
  // The two DOCTYPE cases are refused for the declaration itself, not for the size of what it
  // expands to: &b; here is only 4 x 10 = 40 characters.
  const Case cases[] = {
      {"empty", "", "malformed XML"},
      {"unclosed", "<a><b></a>", "malformed XML"},
      {"two roots", "<a/><b/>", "malformed XML"},
      {"bad bytes", "<a>\xC0\xAF</a>", "malformed XML"},
      {"text only", "hello", "malformed XML"},
      {"entity bomb", R"(<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><r>&b;</r>)",
       "document type declarations are not accepted"},
      {"outside entity", R"(<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><r>&x;</r>)",
       "document type declarations are not accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = XmlDocument::parse(c.text, "table");
    EXPECT_FALSE(p);
    // The second argument of parse() leads the message, which tells the reader which document
    // failed.
    EXPECT_TRUE(p.error.starts_with("table: ")) << p.error;
    EXPECT_NE(p.error.find(c.fragment), std::string::npos) << p.error;
  }
}

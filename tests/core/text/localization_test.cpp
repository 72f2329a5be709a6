// The localization table: the spreadsheet reader (gaps, worksheets, missing cells, malformed
// documents), the singleton's life across scenes and engines, the base table reader, the table
// the game ships, and spreadsheets saved by LibreOffice Calc.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/xml_localization.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"
#include "tests/support/harness.h"

namespace {

using bowl::TextAsset;
using bowl::XmlLocalization;
using bowl::XmlReader;
using Lang = XmlLocalization::Language;

// ---- building small spreadsheets ----------------------------------------------------------------

struct Cell {
  std::optional<std::string> data;  // no Data element when empty
  int index = 0;                    // ss:Index, 0 for none
  std::string rawIndex;             // an ss:Index written as is
};
// The helpers fill Cell by position (data, index, rawIndex), so reordering its fields would change
// what they build.
Cell c(std::string text) { return Cell{std::move(text)}; }
Cell at(int index, std::string text) { return Cell{std::move(text), index}; }
// Writes a Cell element with an index but no Data child; c("") differs from it in writing a Data
// element that is empty.
Cell emptyAt(int index) { return Cell{std::nullopt, index}; }
Cell bare() { return Cell{}; }
// For indexes the int field cannot express: 0 there means that no attribute is written, and "two"
// is no number at all.
Cell rawIndex(std::string index, std::string text) { return Cell{std::move(text), 0, std::move(index)}; }

using Rows = std::vector<std::vector<Cell>>;

// Cell text goes in unescaped, so a test can pass markup such as html:B; a literal ampersand
// therefore has to be given as &amp;.
std::string rowsXml(const Rows& rows) {
  std::string s;
  for (auto& row : rows) {
    s += "<Row>";
    for (auto& cell : row) {
      s += "<Cell";
      // Only one of the two index fields may be set on a cell. With both, the attribute would be
      // written twice and the XML would not be well formed.
      if (cell.index) s += " ss:Index=\"" + std::to_string(cell.index) + "\"";
      if (!cell.rawIndex.empty()) s += " ss:Index=\"" + cell.rawIndex + "\"";
      s += ">";
      if (cell.data) s += "<Data ss:Type=\"String\">" + *cell.data + "</Data>";
      s += "</Cell>";
    }
    s += "</Row>\n";
  }
  return s;
}

// The default namespace and the ss prefix name the same URI, so the unprefixed Row and Cell
// elements count as spreadsheet elements just as ss:Index does.
std::string workbook(const std::vector<Rows>& sheets) {
  std::string s =
      "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n";
  int n = 1;
  for (auto& rows : sheets) {
    s += "<Worksheet ss:Name=\"Sheet" + std::to_string(n++) + "\"><Table>\n" + rowsXml(rows) +
         "</Table><WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"/></Worksheet>\n";
  }
  return s + "</Workbook>\n";
}
// Spelling out the vector type sends the call to the overload above.
std::string workbook(const Rows& rows) { return workbook(std::vector<Rows>{rows}); }

// Header ID, Note, ko, en, ja and the notes row.
Rows withHeader(Rows data) {
  // Two rows go in front of the data, so the first data row is row 3 of the sheet. The row numbers
  // in the expected log lines below count this way: a fault in the second data row is reported as
  // row 4.
  Rows rows = {{c("ID"), c("Note"), c("ko"), c("en"), c("ja")},
               {c("ID"), c("notes"), c("Korean"), c("English"), c("Japanese")}};
  rows.insert(rows.end(), data.begin(), data.end());
  return rows;
}

// Keeps the result and the table side by side, because a failed read can still leave the rows it
// read before the fault.
struct Read {
  bool ok;
  std::map<int32_t, XmlReader::Row> table;
};
Read read(const std::string& xml) {
  Read r;
  r.ok = XmlLocalization::readTable(xml, "test table", r.table);
  return r;
}

// Gives nullopt both for an unknown id and for a column absent from the row, which keeps "left
// out" apart from a column filled with "0". It uses find, so looking never adds entries to the
// table.
std::optional<std::string> cell(const Read& r, int id, const std::string& column) {
  auto row = r.table.find(id);
  if (row == r.table.end()) return std::nullopt;
  auto it = row->second.find(column);
  if (it == row->second.end()) return std::nullopt;
  return it->second;
}

// ---- the localization reader --------------------------------------------------------------------

TEST(LocalizationReader, GapsFillTheSkippedColumnsWithZero) {
  eng::LogCapture log;
  // The second cell jumps to column 4 (en): Note and ko read "0", the cell lands under en, and ja
  // (after the last cell) stays out of the row.
  Read r = read(workbook(withHeader({{c("7"), at(4, "Strike!")}, {c("8"), c("n"), c("ko8"), c("en8"), c("ja8")}})));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(cell(r, 7, "Note"), "0");
  EXPECT_EQ(cell(r, 7, "ko"), "0");
  EXPECT_EQ(cell(r, 7, "en"), "Strike!");
  EXPECT_EQ(cell(r, 7, "ja"), std::nullopt);
  EXPECT_EQ(cell(r, 7, "ID"), "7");
  EXPECT_EQ(cell(r, 8, "ja"), "ja8");
  // A gap is ordinary input, so it must not leave a log line.
  EXPECT_TRUE(log.lines().empty());
}

TEST(LocalizationReader, EmptyOrMissingDataReadsZero) {
  // The three cells stand under ko, en and ja. The last has index 5, which is the column it would
  // take anyway, so it tests the empty cell and not a jump.
  Read r = read(workbook(withHeader({{c("1"), c("n"), bare(), c(""), emptyAt(5)}})));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(cell(r, 1, "ko"), "0");  // no Data element
  EXPECT_EQ(cell(r, 1, "en"), "0");  // empty Data
  EXPECT_EQ(cell(r, 1, "ja"), "0");  // an empty cell at its own index
}

TEST(LocalizationReader, FewerCellsLeaveTrailingColumnsOut) {
  Read r = read(workbook(withHeader({{c("3"), c("n"), c("k")}})));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(cell(r, 3, "ko"), "k");
  // Columns after the last cell are absent, not "0", in this reader; the base reader fills them
  // instead, as the TableReader tests show.
  EXPECT_EQ(cell(r, 3, "en"), std::nullopt);
  EXPECT_EQ(cell(r, 3, "ja"), std::nullopt);
}

TEST(LocalizationReader, IndexPastTheLastColumnEndsTheRow) {
  // The header has five columns. The jump to 9 fills ko, en and ja with "0" on the way, then the
  // row ends: neither the cell at 9 nor the one after it is kept, and the read still succeeds.
  Read r = read(workbook(withHeader({{c("4"), c("n"), at(9, "beside the table"), c("never read")}})));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(cell(r, 4, "ko"), "0");
  EXPECT_EQ(cell(r, 4, "en"), "0");
  EXPECT_EQ(cell(r, 4, "ja"), "0");
}

TEST(LocalizationReader, FirstRowOfAnIdWinsAndRepeatedColumnsKeepTheLast) {
  // With "en" named twice, "first" is overwritten by "second" within the row. The next row repeats
  // ID 5 and is dropped whole, without failing the read.
  Rows rows = {
      {c("ID"), c("en"), c("en")}, {c("notes")}, {c("5"), c("first"), c("second")}, {c("5"), c("dup"), c("dup")}};
  Read r = read(workbook(rows));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.table.size(), 1u);
  EXPECT_EQ(cell(r, 5, "en"), "second");
}

TEST(LocalizationReader, SecondRowIsNotesAndEverySheetAddsRows) {
  // The notes row would stop the reading if it were read (its ID is no number). The second sheet
  // has no header of its own: its first row is data.
  Rows first = withHeader({{c("1"), c("n"), c("ko1"), c("en1")}});
  // The cells are placed by the first sheet's header, so column 4 is en here too, and the jump in
  // row 3 skips ko.
  Rows second = {{c("2"), c("n"), c("ko2"), c("en2")}, {c("3"), c("n"), at(4, "en3")}};
  Read r = read(workbook({first, second}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.table.size(), 3u);
  EXPECT_EQ(cell(r, 2, "en"), "en2");
  EXPECT_EQ(cell(r, 3, "en"), "en3");
}

TEST(LocalizationReader, DataKeepsItsInnerTextAndHeadersAreTrimmed) {
  // The blanks around 11 do not stop it from being read as an id, while those around the ko text
  // are kept. In the en text the tags vanish, their contents stay and the entity is decoded.
  std::string xml = workbook(withHeader(
      {{c(" 11 "), c("n"), c("  spaced  "), c("<html:B>Strike</html:B> &amp; <html:Font>spare</html:Font>")}}));
  // A header written with padding still names its column.
  size_t en = xml.find(">en<");
  xml.replace(en, 4, ">  en\n<");
  Read r = read(xml);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(cell(r, 11, "ko"), "  spaced  ");
  EXPECT_EQ(cell(r, 11, "en"), "Strike & spare");
}

TEST(LocalizationReader, ElementsOutsideTheSpreadsheetNamespaceAreNotRows) {
  std::string xml = workbook(withHeader({{c("1"), c("n"), c("k"), c("e")}}));
  // Replacing zero characters inserts the row before the closing tag. It has the right element
  // name but a foreign namespace, so id 2 must not appear.
  xml.replace(xml.find("</Table>"), 0, "<Row xmlns=\"urn:other\"><Cell><Data>2</Data></Cell></Row>");
  Read r = read(xml);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.table.size(), 1u);
}

// One broken sheet: a label for failure messages, the number of data rows expected to survive, and
// a piece of the line that must be logged.
struct StopCase {
  const char* name;
  Rows rows;
  size_t keptRows;
  const char* logged;
};

TEST(LocalizationReader, MalformedRowsStopTheReadingAndKeepWhatWasRead) {
  // The broken row itself is never kept, even when its ID was fine: "ss:Index text" has ID 1 and
  // keeps 0 rows. Rows behind it are not read either, which is why some cases end with a good row
  // 3. The ID 4294967296 is 2 to the power of 32; cut to 32 bits it would become 0, so it has to
  // be refused, not wrapped.
  std::vector<StopCase> cases = {
      {"ss:Index 0", withHeader({{c("1"), c("n"), c("k")}, {c("2"), rawIndex("0", "x")}, {c("3")}}), 1,
       "row 4: a cell has an ss:Index that is not a column number"},
      {"ss:Index -3", withHeader({{c("1")}, {c("2")}, {c("3"), rawIndex("-3", "x")}}), 2,
       "row 5: a cell has an ss:Index"},
      {"ss:Index text", withHeader({{c("1"), rawIndex("two", "x")}}), 0, "row 3: a cell has an ss:Index"},
      {"ID not a number", withHeader({{c("1")}, {c("1b")}, {c("3")}}), 1, "row 4: ID '1b' is not a whole number"},
      {"ID past 32 bits", withHeader({{c("4294967296")}}), 0, "ID '4294967296' is not a whole number"},
      {"row without cells", withHeader({{c("1")}, {}}), 1, "row 4: the row has no ID"},
      {"header cell without data",
       {{c("ID"), bare(), c("en")}, {c("n")}, {c("1")}},
       0,
       "row 1: header cell 2 has no data"},
  };
  for (auto& tc : cases) {
    // A new capture for each case, so that a line from an earlier one cannot satisfy the check.
    eng::LogCapture log;
    Read r = read(workbook(tc.rows));
    EXPECT_FALSE(r.ok) << tc.name;
    EXPECT_EQ(r.table.size(), tc.keptRows) << tc.name;
    // The message shows what was logged instead, and guards against an empty log before it takes
    // the first line.
    EXPECT_TRUE(log.contains(tc.logged)) << tc.name << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
  }
}

TEST(LocalizationReader, DocumentsThatAreNotSpreadsheetsReadNothing) {
  std::string good = workbook(withHeader({{c("1"), c("n"), c("k"), c("e")}}));
  // Each of these must fail with an empty table and exactly one line that carries the table's
  // name, the one read() passes in.
  std::vector<std::pair<const char*, std::string>> cases = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"not XML", "ID,en\n1,Hello\n"},
      {"empty", ""},
      {"document type", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + good},
  };
  for (auto& [name, text] : cases) {
    eng::LogCapture log;
    Read r = read(text);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_TRUE(r.table.empty()) << name;
    EXPECT_EQ(log.count("localization table 'test table'"), 1) << name;
  }
  // Well-formed but without worksheets: an empty table, not an error.
  Read other = read("<root xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>");
  EXPECT_TRUE(other.ok);
  EXPECT_TRUE(other.table.empty());
}

// ---- the singleton ------------------------------------------------------------------------------

test::HarnessOptions coreFixtures() {
  test::HarnessOptions o;
  o.fixtures = "core";
  return o;
}

TEST(Localization, GetValueIsEmptyWithoutAnInstance) {
  test::Harness h(coreFixtures());
  EXPECT_EQ(XmlLocalization::Instance(), nullptr);
  // The lookup is static and has to cope with a missing instance, so callers need no check of
  // their own.
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
}

TEST(Localization, ReadsItsTableWhenCreatedAndSurvivesSceneLoads) {
  test::Harness h(coreFixtures());
  ASSERT_TRUE(h.engine().loadSceneNow("LocalizationBoot"));
  XmlLocalization* first = XmlLocalization::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(XmlLocalization::GetValue(26), "Quit the game?");

  // The next scene brings its own copy with another table: the copy removes itself, the first
  // instance keeps serving its own table.
  ASSERT_TRUE(h.engine().loadSceneNow("LocalizationLater"));
  // Stepped so that the second copy has time to remove itself before the count below.
  h.step(2);
  EXPECT_EQ(XmlLocalization::Instance(), first);
  EXPECT_EQ(XmlLocalization::GetValue(26), "Quit the game?");
  EXPECT_EQ(h.engine().findObjectsOfType<XmlLocalization>(true).size(), 1u);
  EXPECT_EQ(h.engine().find("BootOnly"), nullptr);  // the rest of the first scene is gone
  // Rejecting the copy is normal running and must not be logged as an error.
  for (auto& line : h.log().lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST(Localization, EachEngineStartsWithoutAnInstance) {
  {
    test::Harness h(coreFixtures());
    ASSERT_TRUE(h.engine().loadSceneNow("LocalizationBoot"));
    ASSERT_NE(XmlLocalization::Instance(), nullptr);
  }
  // Built after the first harness has been torn down. The instance pointer must have been cleared
  // with it, or GetValue would read a destroyed component.
  test::Harness fresh(coreFixtures());
  EXPECT_EQ(XmlLocalization::Instance(), nullptr);
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
  ASSERT_TRUE(fresh.engine().loadSceneNow("LocalizationLater"));
  // This scene's table lost to the first instance in the test above; with no instance before it,
  // the same table is now the one served.
  EXPECT_EQ(XmlLocalization::GetValue(26), "A different table");
}

TEST(Localization, QuittingTheAppClearsTheInstance) {
  test::Harness h(coreFixtures());
  ASSERT_TRUE(h.engine().loadSceneNow("LocalizationBoot"));
  // The engine is still alive here, so the instance has to be dropped by the quit itself and not
  // by the teardown.
  h.engine().applicationQuit();
  EXPECT_EQ(XmlLocalization::Instance(), nullptr);
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
}

TEST(Localization, LooksUpTheGameLanguageAndLogsEachMissingIdOnce) {
  test::Harness h(coreFixtures());
  ASSERT_TRUE(h.engine().loadSceneNow("LocalizationBoot"));
  XmlLocalization& loc = *XmlLocalization::Instance();
  EXPECT_EQ(loc.m_GameLanguage, Lang::en);
  EXPECT_EQ(XmlLocalization::GetValue(27), "Rate us!");
  // Takes effect at the next lookup, with no reload: each row holds all its columns and the
  // language only picks one.
  loc.m_GameLanguage = Lang::ko;
  EXPECT_EQ(XmlLocalization::GetValue(26), "종료할까요?");
  EXPECT_EQ(XmlLocalization::GetValue(27), "0");  // an empty translation reads "0"

  // Cleared so that the total of two lines at the end counts nothing from the scene load.
  h.log().clear();
  loc.m_GameLanguage = Lang::ja;  // the table has no ja column
  // Four lookups miss, two for each id, and give two lines. A missing column yields an empty text,
  // unlike the empty cell above that reads "0".
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
  EXPECT_EQ(XmlLocalization::GetValue(999), "");
  EXPECT_EQ(XmlLocalization::GetValue(999), "");
  EXPECT_EQ(h.log().count("localization: text 26 has no 'ja' column"), 1);
  EXPECT_EQ(h.log().count("localization: no text 999 in the table"), 1);
  EXPECT_EQ(h.log().lines().size(), 2u);
}

TEST(Localization, ComponentWithoutATableServesNothing) {
  test::Harness h(coreFixtures());
  eng::GameObject* go = h.engine().createObject("Localization");
  // The object is active and no table has been set, so the complaint is logged during this call,
  // with the object's name in it.
  go->addComponent<XmlLocalization>();
  EXPECT_TRUE(h.log().contains("localization: no table is set on 'Localization'"));
  EXPECT_EQ(XmlLocalization::GetValue(26), "");
}

TEST(Localization, LanguageNamesAreTheColumnNames) {
  // Listed in the order of the enum, because the loop casts its index to Language. A new language
  // needs its name here at the same position.
  const char* names[] = {"ko", "en", "ja", "zhs", "zht", "de", "it", "es",
                         "fr", "id", "pt", "vi",  "tr",  "th", "ru", "hi"};
  for (int i = 0; i < XmlLocalization::kLanguageCount; ++i) {
    EXPECT_EQ(XmlLocalization::languageName(Lang(i)), names[i]);
    EXPECT_EQ(XmlLocalization::languageFromName(names[i]), Lang(i));
  }
  // Matching is by exact case, and an unknown name gives nullopt, not a default language.
  EXPECT_EQ(XmlLocalization::languageFromName("EN"), std::nullopt);
}

// ---- the table the game ships -------------------------------------------------------------------

TEST(LocalizationTable, HoldsEveryTextTheGameLooksUpInEnglish) {
  test::HarnessOptions o;
  // Turns the test data off, so the path below reaches the table of the game itself.
  o.testData = false;
  test::Harness h(o);
  // Without a loader for the type the resources could not produce a TextAsset, and no scene is
  // loaded here that might register one.
  TextAsset::registerLoader(h.engine().resources());
  auto asset = h.engine().resources().load<TextAsset>("tables/localization");
  ASSERT_NE(asset, nullptr);
  std::map<int32_t, XmlReader::Row> table;
  ASSERT_TRUE(XmlLocalization::readTable(asset->text, asset->name, table));
  EXPECT_TRUE(h.log().lines().empty());

  // Together with the ranges below this makes 19 + 9 + 4 + 5 = 37 ids. The size check at the end
  // makes the list exact both ways, so a text added to the table has to be added here as well.
  std::vector<int> ids = {1, 21, 22, 23, 24, 25, 26, 27, 28, 29, 35, 36, 37, 38, 1001, 1002, 1003, 1004, 1005};
  for (int i = 2001; i <= 2009; ++i) ids.push_back(i);  // in-app packs 0 to 8
  for (int i = 2101; i <= 2104; ++i) ids.push_back(i);  // gold offers
  for (int i = 2201; i <= 2205; ++i) ids.push_back(i);  // items in the shop
  for (int id : ids) {
    auto row = table.find(id);
    ASSERT_NE(row, table.end()) << id;
    auto en = row->second.find("en");
    ASSERT_NE(en, row->second.end()) << id;
    // An empty cell reads as "0", so this value would mean that the English text was never filled
    // in.
    EXPECT_NE(en->second, "0") << id;
    EXPECT_EQ(en->second.find_first_of("\n\t"), std::string::npos) << id;
  }
  EXPECT_EQ(table.size(), ids.size());

  // Every language has its column, so a run state that picks another language finds one.
  for (int i = 0; i < XmlLocalization::kLanguageCount; ++i)
    EXPECT_TRUE(asset->text.find(">" + std::string(XmlLocalization::languageName(Lang(i))) + "</Data>") !=
                std::string::npos)
        << XmlLocalization::languageName(Lang(i));
}

// ---- spreadsheets saved by LibreOffice Calc -----------------------------------------------------

Read readResource(test::Harness& h, const std::string& path) {
  TextAsset::registerLoader(h.engine().resources());
  auto asset = h.engine().resources().load<TextAsset>(path);
  // Starts as a failure, so a resource that cannot be found looks like a read that failed with no
  // rows, and the caller's check on ok stops the test.
  Read r{false, {}};
  if (!asset) return r;
  r.ok = XmlLocalization::readTable(asset->text, asset->name, r.table);
  return r;
}

TEST(LocalizationCalc, ReadsATableSavedByLibreOffice) {
  test::Harness h(coreFixtures());
  Read r = readResource(h, "tables/calc_texts");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(h.log().lines().empty());
  EXPECT_EQ(r.table.size(), 7u);  // ids 26 to 32; the notes row is not read
  EXPECT_EQ(cell(r, 26, "en"), "Do you want to quit the game?");
  EXPECT_EQ(cell(r, 26, "ko"), "게임을 종료할까요?");
  EXPECT_EQ(cell(r, 26, "de"), "Möchtest du das Spiel beenden?");
  EXPECT_EQ(cell(r, 26, "zhs"), "0");  // Calc leaves the empty cells out and jumps with ss:Index
  EXPECT_EQ(cell(r, 27, "en"), "Enjoying the game? Please rate it, it helps us a lot!");
  EXPECT_EQ(cell(r, 27, "ko"), "0");
  // The line break inside the cell has to come through as it is; it is not folded into a blank.
  EXPECT_EQ(cell(r, 28, "en"), "You have a game in progress.\nContinue where you left off?");
  EXPECT_EQ(cell(r, 29, "ru"), "Подключено");
  EXPECT_EQ(cell(r, 29, "hi"), "0");    // Calc closes a row with an empty cell at the last column
  EXPECT_EQ(cell(r, 30, "en"), "100");  // typed as a number by Calc
  // The entities in the XML are decoded, so the text holds the plain signs.
  EXPECT_EQ(cell(r, 31, "en"), "Strike & Spare <x2>");
  EXPECT_EQ(cell(r, 32, "ko"), "시작");
  EXPECT_EQ(cell(r, 32, "hi"), "शुरू");
  EXPECT_EQ(cell(r, 32, "th"), "0");
}

TEST(LocalizationCalc, ANoteBesideTheTableLeavesTheHeaderWithAnEmptyCell) {
  // Calc widens every row, the header too, to the note's column with a cell without data; the
  // header then names no column for it, and the reading stops there with a line that says so.
  test::Harness h(coreFixtures());
  Read r = readResource(h, "tables/calc_stray");
  EXPECT_FALSE(r.ok);
  // The fault is in the header, ahead of all data rows, so nothing can have been kept.
  EXPECT_TRUE(r.table.empty());
  EXPECT_TRUE(h.log().contains("header cell 4 has no data"));
}

// ---- the base reader ----------------------------------------------------------------------------

class PlainReader : public XmlReader {
 public:
  using XmlReader::ParseTableValueToFloat;
  using XmlReader::ParseTableValueToInt;
  using XmlReader::ParseTableValueToString;
  using XmlReader::ParsetTableValueToBoolean;
};

// Files rows by their "key" column instead of the ID.
class KeyedReader : public XmlReader {
 protected:
  // Assigns, so a later row with the same key replaces the earlier one, where the base reader
  // stops at a duplicate. Returning true lets the reading go on to the next row.
  bool ProcessData(Table& big, Row& row) override {
    big[row["key"]] = row;
    return true;
  }
};

// The name "base table" is what the reader's log lines quote.
TextAsset asset(std::string text) { return TextAsset{"base table", std::move(text)}; }

TEST(TableReader, RepeatedColumnsJoinAndMissingCellsReadZero) {
  eng::LogCapture log;
  // Cells under a repeated column name are joined with "&&", where the localization reader keeps
  // the last. Row 1 gives "gold&&diamond"; row 2 ends after one value, so the second part is
  // filled with "0"; row 3 jumps to column 3, so the first part is.
  Rows rows = {{c("ID"), c("reward"), c("reward"), c("note")},
               {c("notes")},
               {c("1"), c("gold"), c("diamond"), c("n")},
               {c("2"), c("gold")},
               {c("3"), at(3, "diamond"), c("n3")}};
  PlainReader reader;
  XmlReader::Table table;
  reader.ParseData(asset(workbook(rows)), table);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table["1"]["reward"], "gold&&diamond");
  EXPECT_EQ(table["2"]["reward"], "gold&&0");  // the base reader fills the rest of a short row
  EXPECT_EQ(table["2"]["note"], "0");
  EXPECT_EQ(table["3"]["reward"], "0&&diamond");
  EXPECT_EQ(table["3"]["note"], "n3");
  EXPECT_EQ(table["1"]["ID"], "1");
  EXPECT_TRUE(log.lines().empty());
}

TEST(TableReader, WarnsOnIdZeroAndOverstepAndStopsAtADuplicate) {
  eng::LogCapture log;
  // The literal "0" and the missing ID cell both read as id 0, so two rows are dropped with a
  // warning and reading goes on. Row x jumps past its three columns, which warns once and leaves a
  // and b at "0". The second y ends the reading: the first y stays and z is not reached.
  Rows rows = {{c("ID"), c("a"), c("b")},       {c("notes")},     {c("0"), c("dropped")}, {bare(), c("dropped too")},
               {c("x"), at(7, "past the end")}, {c("y"), c("1")}, {c("y"), c("2")},       {c("z"), c("never read")}};
  PlainReader reader;
  XmlReader::Table table;
  reader.ParseData(asset(workbook(rows)), table);
  // The size is checked first because indexing the table, as the next lines do, would add a
  // missing row; count() is used for z for the same reason.
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table["x"]["a"], "0");
  EXPECT_EQ(table["x"]["b"], "0");
  EXPECT_EQ(table["y"]["a"], "1");
  EXPECT_EQ(table.count("z"), 0u);
  EXPECT_EQ(log.count("--Todo-- XmlReader->ProcessData: subTable id is 0."), 2);
  EXPECT_EQ(log.count("--Todo-- XmlReader->ParseData : Cell index overstep."), 1);
  EXPECT_EQ(log.count("id 'y' appears twice; reading stopped"), 1);
}

TEST(TableReader, ASubclassFilesRowsItsOwnWay) {
  // Both rows have ID 1, which would stop the base reader at the second; filed by "key" they do
  // not clash.
  Rows rows = {{c("ID"), c("key")}, {c("notes")}, {c("1"), c("first")}, {c("1"), c("second")}};
  KeyedReader reader;
  XmlReader::Table table;
  reader.ParseData(asset(workbook(rows)), table);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table["second"]["ID"], "1");
}

TEST(TableReader, MalformedIndexStopsTheBaseReaderToo) {
  eng::LogCapture log;
  // The second data row, row 4 of the sheet, is the broken one, so only ID 1 remains and row 5 is
  // not read.
  Rows rows = {{c("ID"), c("a")}, {c("notes")}, {c("1"), c("kept")}, {c("2"), rawIndex("0", "x")}, {c("3")}};
  PlainReader reader;
  XmlReader::Table table;
  reader.ParseData(asset(workbook(rows)), table);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_TRUE(log.contains("table 'base table': row 4: a cell has an ss:Index"));
}

TEST(TableReader, ConvertsCellTexts) {
  // A missing cell reads as "0", so exactly that text turns back into an empty string; "00" is
  // real content and stays.
  EXPECT_EQ(PlainReader::ParseTableValueToString("0"), "");
  EXPECT_EQ(PlainReader::ParseTableValueToString("00"), "00");
  EXPECT_EQ(PlainReader::ParseTableValueToString("Gold"), "Gold");
  EXPECT_EQ(PlainReader::ParseTableValueToInt(" -42 "), -42);
  EXPECT_EQ(PlainReader::ParseTableValueToInt("+7"), 7);
  EXPECT_FLOAT_EQ(PlainReader::ParseTableValueToFloat("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(PlainReader::ParseTableValueToFloat("-1e2"), -100.0f);
  EXPECT_TRUE(PlainReader::ParsetTableValueToBoolean("1"));
  // Any whole number other than zero counts as true, negative ones included.
  EXPECT_TRUE(PlainReader::ParsetTableValueToBoolean("-1"));
  EXPECT_FALSE(PlainReader::ParsetTableValueToBoolean("0"));

  // Started only now, so the four lines counted below belong to the four failed conversions. Each
  // of them logs and falls back to 0 or false; 99999999999 does not fit an int and gives 0, not
  // the largest value.
  eng::LogCapture log;
  EXPECT_EQ(PlainReader::ParseTableValueToInt("12abc"), 0);
  EXPECT_EQ(PlainReader::ParseTableValueToInt("99999999999"), 0);
  EXPECT_FLOAT_EQ(PlainReader::ParseTableValueToFloat("fast"), 0.0f);
  EXPECT_FALSE(PlainReader::ParsetTableValueToBoolean(""));
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST(TableReader, BinaryTablesReadBackWhatWasWritten) {
  test::Harness h(coreFixtures());
  // Holds multi-byte text and an empty cell, two values that a wrong length in the format would
  // damage.
  XmlReader::Table table = {{"1", {{"ID", "1"}, {"en", "Strike"}}}, {"2", {{"ID", "2"}, {"en", "빈 칸"}, {"ko", ""}}}};
  ASSERT_TRUE(XmlReader::SerializeTable(table, "texts"));
  // The file name is built from the name given to SerializeTable, under Data/Bin and with ".bytes"
  // added.
  auto bytes = h.engine().service<eng::Files>().readText("Data/Bin/texts.bytes");
  ASSERT_TRUE(bytes.has_value());
  auto back = XmlReader::DeserializeTable(TextAsset{"texts", *bytes});
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, table);

  // Names that are no file name are refused; cut or foreign bytes read as nothing.
  EXPECT_FALSE(XmlReader::SerializeTable(table, "../outside"));
  EXPECT_TRUE(h.log().contains("serialize exception : message = '../outside' is not a file name"));
  // No bytes, the leading mark alone, the last byte missing, one byte too many, and a wrong mark
  // in front of an intact body. The case with the extra byte shows that the table must use up its
  // input exactly.
  std::vector<std::string> bad = {"", "BTBL", bytes->substr(0, bytes->size() - 1), *bytes + "x",
                                  "XXXX" + bytes->substr(4)};
  for (auto& b : bad) EXPECT_FALSE(XmlReader::DeserializeTable(TextAsset{"bad", b}).has_value()) << b.size();
  // A count that promises more rows than the bytes hold is refused before anything is made.
  std::string huge = bytes->substr(0, 8) + std::string("\xff\xff\xff\x7f", 4);
  EXPECT_FALSE(XmlReader::decodeTable(huge).has_value());
}

}  // namespace

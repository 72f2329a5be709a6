#pragma once
// Tables authored in a spreadsheet program and saved as an XML Spreadsheet 2003 document: one
// header row of column names, a second row for the authors' notes (never read), then one row per
// entry. Every worksheet's rows are read as one table, so a long table may be split across sheets;
// only the first row of the first sheet is the header. Empty cells that the program leaves out are
// found through the "ss:Index" of the next cell, and read as "0", as an empty cell does.
//
// XmlReader is the base of components that read such a table: ParseData files each row, as a map
// from column name to cell text, through ProcessData, which a subclass may replace.
#include "core/text_asset.h"
#include "engine/platform/xml.h"
#include "engine/scene/component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bowl {

class XmlReader : public eng::Component {
 public:
  using Row = std::map<std::string, std::string>;  // column name -> cell text
  using Table = std::map<std::string, Row>;        // row id text -> row

  static constexpr std::string_view kOfficeNs = "urn:schemas-microsoft-com:office:office";
  static constexpr std::string_view kExcelNs = "urn:schemas-microsoft-com:office:excel";
  static constexpr std::string_view kSpreadsheetNs = "urn:schemas-microsoft-com:office:spreadsheet";
  static constexpr std::string_view kHtmlNs = "http://www.w3.org/TR/REC-html40";

  // Reads the spreadsheet `info` and files every data row into `table` through ProcessData.
  // Reading stops at the first malformed part (logged); the rows filed before it stay.
  virtual Table& ParseData(const TextAsset& info, Table& table);

  // Writes `obj` to "Data/Bin/<name>.bytes" in the app's data folder (replacing it whole), for
  // tools that prepare binary tables; false (logged) when it cannot.
  static bool SerializeTable(const Table& obj, std::string_view strBinaryAssetFileName);
  // Reads back what SerializeTable wrote; nothing (logged) when the bytes are not such a table.
  static std::optional<Table> DeserializeTable(const TextAsset& binaryAssetTable);
  // The same from bytes, as the two operations' byte form.
  static std::vector<uint8_t> encodeTable(const Table& table);
  static std::optional<Table> decodeTable(std::string_view bytes, std::string* error = nullptr);

 protected:
  XmlReader() = default;

  // Files one finished row under its "ID" text. A row whose ID is "0" (an empty ID cell reads "0")
  // is dropped with a warning. False ends the reading: a row without an ID column, or a second row
  // with an ID already filed.
  virtual bool ProcessData(Table& bigTable, Row& subTable);

  // Stores a value; a column name the row already holds (a header that repeats a name) gets the
  // new value appended after "&&".
  static void ParseRepeatKey(Row& table, const std::string& strAttributeName, const std::string& strAttributeValue);
  // The empty text for "0" (an empty cell), else the text itself.
  static std::string ParseTableValueToString(const std::string& val);
  // The cell as a number; 0 (logged) when it is not one.
  static int32_t ParseTableValueToInt(const std::string& val);
  static float ParseTableValueToFloat(const std::string& val);
  static bool ParsetTableValueToBoolean(const std::string& val);

  // ---- the spreadsheet, shared by the readers
  struct Sheet {
    std::unique_ptr<eng::XmlDocument> document;
    std::vector<eng::XmlNode> rows;    // every worksheet's, in document order
    std::vector<std::string> columns;  // the header's column names, trimmed
    bool ok = false;                   // false when the document or its header could not be read
  };
  // Parses `text`, selects the rows (prefixes o, x, ss, and html when asked) and reads the header;
  // what fails is logged, beginning with `label`.
  static Sheet openSheet(std::string_view text, std::string_view label, bool withHtml);
  // The cells of a row, in order.
  static std::vector<eng::XmlNode> cells(const eng::XmlNode& row);
  // The full text of the cell's data, or "0" for a cell without data or with empty data.
  static std::string cellValue(const eng::XmlNode& cell);
  // The cell's "ss:Index" as a 0-based column: nullopt when it has none; `malformed` set when it
  // is not a number of at least 1.
  static std::optional<int64_t> cellColumn(const eng::XmlNode& cell, bool& malformed);
  static std::optional<int32_t> parseInt32(std::string_view text);
};

}  // namespace bowl

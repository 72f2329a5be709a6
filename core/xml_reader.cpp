/*
 * Turns XML spreadsheets into tables of text rows and stores such tables in a binary form.
 * openSheet() selects the rows and takes the column names from the first; ParseData() then fills a
 * row cell by cell through ParseRepeatKey() and hands it to ProcessData(), which files it by ID or
 * stops the reading. Missing and empty cells become "0", a convention the value helpers at the end
 * rely on. encodeTable() and decodeTable() mirror each other and must change together.
 */
#include "core/xml_reader.h"

#include "engine/platform/binary.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "engine/base/log.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace bowl {

namespace {

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

const std::string kSs(XmlReader::kSpreadsheetNs);

constexpr std::string_view kTableMagic = "BTBL";
// Raise this when the layout changes: decodeTable() refuses any other version.
constexpr uint32_t kTableVersion = 1;

}  // namespace

// ---- the spreadsheet ---------------------------------------------------------------------------

XmlReader::Sheet XmlReader::openSheet(std::string_view text, std::string_view label, bool withHtml) {
  Sheet sheet;
  auto parsed = eng::XmlDocument::parse(text, label);
  if (!parsed) {
    eng::logError("{}", parsed.error);
    return sheet;
  }
  sheet.document = std::move(parsed.document);
  sheet.document->registerNamespace("o", std::string(kOfficeNs));
  sheet.document->registerNamespace("x", std::string(kExcelNs));
  sheet.document->registerNamespace("ss", std::string(kSpreadsheetNs));
  if (withHtml) sheet.document->registerNamespace("html", std::string(kHtmlNs));
  eng::XmlQuery q = sheet.document->select("//ss:Worksheet/ss:Table/ss:Row", sheet.document->root());
  if (!q) {
    eng::logError("{}: {}", label, q.error);
    return sheet;
  }
  sheet.rows = std::move(q.nodes);
  if (!sheet.rows.empty()) {
    // Every header cell must name its column; an "ss:Index" here is not honoured.
    for (const eng::XmlNode& cell : cells(sheet.rows[0])) {
      eng::XmlNode data = cell.firstChild("Data", kSs);
      if (!data) {
        eng::logError("{}: row 1: header cell {} has no data; reading stopped", label, sheet.columns.size() + 1);
        return sheet;
      }
      sheet.columns.emplace_back(trim(data.text()));
    }
  }
  sheet.ok = true;
  return sheet;
}

std::vector<eng::XmlNode> XmlReader::cells(const eng::XmlNode& row) { return row.children("Cell", kSs); }

std::string XmlReader::cellValue(const eng::XmlNode& cell) {
  eng::XmlNode data = cell.firstChild("Data", kSs);
  // A cell without Data and one with empty text both read "0". No trimming is done here, unlike
  // for the header names.
  if (!data) return "0";
  std::string text = data.text();
  return text.empty() ? "0" : text;
}

// Gives the zero-based column for the one-based ss:Index: "3" gives 2. Without an index the cell
// belongs at the caller's current position. malformed is only ever set to true, so the caller must
// start it at false.
std::optional<int64_t> XmlReader::cellColumn(const eng::XmlNode& cell, bool& malformed) {
  auto index = cell.attribute("Index", kSs);
  if (!index) return std::nullopt;
  auto n = parseInt32(*index);
  if (!n || *n <= 0) {
    malformed = true;
    return std::nullopt;
  }
  return int64_t(*n) - 1;
}

std::optional<int32_t> XmlReader::parseInt32(std::string_view text) {
  std::string_view s = trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "12a" stops at the a and is refused, and "2147483648" is out
  // of range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// ---- the base reader ---------------------------------------------------------------------------

XmlReader::Table& XmlReader::ParseData(const TextAsset& info, Table& table) {
  const std::string label = "table '" + info.name + "'";
  Sheet sheet = openSheet(info.text, label, false);
  if (!sheet.ok) return table;
  auto stop = [&](size_t row, const std::string& why) {
    eng::logError("{}: row {}: {}; reading stopped", label, row + 1, why);
  };
  const std::vector<std::string>& columns = sheet.columns;
  const int64_t count = int64_t(columns.size());
  for (size_t r = 2; r < sheet.rows.size(); ++r) {
    Row row;
    std::vector<eng::XmlNode> cs = cells(sheet.rows[r]);
    size_t j = 0;
    // k is the column and j the cell; both step together until a cell's index moves k. With
    // columns ID, A, B, C and a second cell indexed 4, A and B get "0" and the cell lands in C.
    for (int64_t k = 0; k < count; ++k, ++j) {
      if (j >= cs.size()) {
        // The row ran out of cells: the remaining columns are filled, so that each column name is
        // present in the finished row.
        for (; k < count; ++k) ParseRepeatKey(row, columns[size_t(k)], "0");
        break;
      }
      bool malformed = false;
      auto idx = cellColumn(cs[j], malformed);
      if (malformed) {
        stop(r, "a cell has an ss:Index that is not a column number");
        return table;
      }
      if (idx) {
        if (*idx >= count) {
          for (; k < count; ++k) ParseRepeatKey(row, columns[size_t(k)], "0");
          eng::logWarning("--Todo-- XmlReader->ParseData : Cell index overstep.");
          break;
        }
        for (; k < *idx; ++k) ParseRepeatKey(row, columns[size_t(k)], "0");
        k = *idx;
      }
      ParseRepeatKey(row, columns[size_t(k)], cellValue(cs[j]));
    }
    // False ends the whole table, not just this row; rows filed before it stay.
    if (!ProcessData(table, row)) return table;
  }
  return table;
}

// Files one row under its ID text. An ID of "0", which a blank cell also yields, skips the row and
// reading goes on; a missing ID column or a repeated id stops it.
bool XmlReader::ProcessData(Table& bigTable, Row& subTable) {
  auto id = subTable.find("ID");
  if (id == subTable.end()) {
    eng::logError("XmlReader->ProcessData: the table has no ID column; reading stopped");
    return false;
  }
  if (id->second == "0") {
    eng::logWarning("--Todo-- XmlReader->ProcessData: subTable id is 0.");
    return true;
  }
  if (bigTable.count(id->second)) {
    eng::logError("XmlReader->ProcessData: id '{}' appears twice; reading stopped", id->second);
    return false;
  }
  // The key is copied out first because id points into subTable, which the next line moves from.
  std::string key = id->second;
  bigTable.emplace(std::move(key), std::move(subTable));
  return true;
}

// Columns that share a name are joined in the order they are read: two columns "Item" holding 5
// and 7 give "5&&7", and an empty second one gives "5&&0".
void XmlReader::ParseRepeatKey(Row& table, const std::string& name, const std::string& value) {
  auto it = table.find(name);
  if (it == table.end())
    table.emplace(name, value);
  else
    it->second += "&&" + value;
}

// Undoes the "0" that stands for an empty cell; a cell that really holds 0 reads as empty text
// too.
std::string XmlReader::ParseTableValueToString(const std::string& val) { return val == "0" ? std::string() : val; }

int32_t XmlReader::ParseTableValueToInt(const std::string& val) {
  // A joined value such as "5&&7" or a fraction such as "1.0" fails the parse and becomes 0.
  if (auto v = parseInt32(val)) return *v;
  eng::logWarning("table value '{}' is not a whole number; read as 0", val);
  return 0;
}

float XmlReader::ParseTableValueToFloat(const std::string& val) {
  std::string_view s = trim(val);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts "inf" and "nan", which isfinite() refuses; "1e99" fails as out of
  // range for a float.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
    eng::logWarning("table value '{}' is not a number; read as 0", val);
    return 0;
  }
  return v;
}

// A word such as "true" is not a number, so it is logged and read as false.
bool XmlReader::ParsetTableValueToBoolean(const std::string& val) { return ParseTableValueToInt(val) != 0; }

// ---- binary tables -------------------------------------------------------------------------------
// "BTBL", version, row count, then per row: id, cell count, (column, text) pairs; texts as a 32-bit
// byte count and UTF-8 bytes, all little-endian.

std::vector<uint8_t> XmlReader::encodeTable(const Table& table) {
  // An empty table takes 12 bytes. One row "7" with a single cell A = x adds 4 + 1 + 4 for the id
  // and cell count and 5 + 5 for the pair, 31 in all.
  eng::BinaryWriter w;
  w.writeBytes(kTableMagic);
  w.writeUInt32(kTableVersion);
  w.writeUInt32(uint32_t(table.size()));
  for (const auto& [id, row] : table) {
    w.writeString(id);
    w.writeUInt32(uint32_t(row.size()));
    for (const auto& [column, text] : row) {
      w.writeString(column);
      w.writeString(text);
    }
  }
  return w.take();
}

std::optional<XmlReader::Table> XmlReader::decodeTable(std::string_view bytes, std::string* error) {
  eng::BinaryReader r(bytes);
  auto fail = [&](std::string why) -> std::optional<Table> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  auto magic = r.readBytes(kTableMagic.size());
  if (!magic || std::string_view(reinterpret_cast<const char*>(magic->data()), magic->size()) != kTableMagic)
    return fail("not a binary table");
  auto version = r.readUInt32();
  if (!version || *version != kTableVersion) return fail("unknown binary table version");
  Table table;
  auto rows = r.readUInt32();
  // Each row takes at least eight bytes, which bounds the count before anything is allocated.
  if (rows && *rows > r.remaining() / 8) r.fail("row count past the end");
  for (uint32_t i = 0; rows && !r.failed() && i < *rows; ++i) {
    auto id = r.readString();
    auto cellCount = r.readUInt32();
    if (!id || !cellCount) break;
    // A pair takes at least two 4-byte lengths, so with 80 bytes left a count above 10 cannot be
    // true.
    if (*cellCount > r.remaining() / 8) {
      r.fail("cell count past the end");
      break;
    }
    Row row;
    for (uint32_t c = 0; c < *cellCount && !r.failed(); ++c) {
      auto column = r.readString();
      auto text = r.readString();
      if (column && text) row[std::move(*column)] = std::move(*text);
    }
    if (!r.failed() && !table.emplace(std::move(*id), std::move(row)).second) r.fail("an id appears twice");
  }
  if (!rows || r.failed()) return fail(r.failed() ? r.error() : "truncated");
  if (!r.atEnd()) return fail("bytes after the table");
  return table;
}

bool XmlReader::SerializeTable(const Table& obj, std::string_view strBinaryAssetFileName) {
  std::string path = "Data/Bin/" + std::string(strBinaryAssetFileName) + ".bytes";
  eng::Engine* engine = eng::Engine::current();
  if (!engine) {
    eng::logError("serialize exception : message = no engine to write '{}' with, tostring = SerializeTable", path);
    return false;
  }
  // The name is checked before encoding, so a refused one is logged and nothing is written. The
  // name "items" gives Data/Bin/items.bytes.
  if (!eng::Files::normalize(path)) {
    eng::logError("serialize exception : message = '{}' is not a file name, tostring = SerializeTable('{}')",
                  strBinaryAssetFileName, strBinaryAssetFileName);
    return false;
  }
  std::vector<uint8_t> bytes = encodeTable(obj);
  if (!engine->service<eng::Files>().write(path, bytes)) {
    eng::logError("serialize exception : message = cannot write '{}', tostring = SerializeTable('{}')", path,
                  strBinaryAssetFileName);
    return false;
  }
  return true;
}

std::optional<XmlReader::Table> XmlReader::DeserializeTable(const TextAsset& binaryAssetTable) {
  std::string error;
  // The asset's text holds the raw bytes here. decodeTable() fills error whenever it returns
  // nothing, so the log has a reason to show.
  auto table = decodeTable(binaryAssetTable.text, &error);
  if (!table) eng::logError("binary table '{}': {}", binaryAssetTable.name, error);
  return table;
}

}  // namespace bowl

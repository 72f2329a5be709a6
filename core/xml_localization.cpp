/*
 * Reads the text table into a map from id to row and serves single cells of it by id and language.
 * awake() first claims the one persistent slot and only then parses, so a copy that loses the
 * claim reads nothing. readTable() walks the sheet that the base class opens, and value() picks
 * the cell whose column name is the code of the current language.
 */
#include "core/xml_localization.h"

#include "core/singleton.h"
#include <array>

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/base/log.h"

namespace bowl {

namespace {

// Indexed by the numeric value of Language, so the order must match the enum; languageFromName()
// turns the position back into the value.
constexpr std::array<std::string_view, XmlLocalization::kLanguageCount> kLanguageNames = {
    "ko", "en", "ja", "zhs", "zht", "de", "it", "es", "fr", "id", "pt", "vi", "tr", "th", "ru", "hi"};

}  // namespace

void XmlLocalization::reflect(eng::TypeBuilder<XmlLocalization>& t) {
  t.field("m_TextAsset", &XmlLocalization::m_TextAsset);
}

std::string_view XmlLocalization::languageName(Language language) {
  auto i = size_t(language);
  // A negative value becomes a huge size_t and so falls back to "en" as well.
  return i < kLanguageNames.size() ? kLanguageNames[i] : std::string_view("en");
}

std::optional<XmlLocalization::Language> XmlLocalization::languageFromName(std::string_view name) {
  for (size_t i = 0; i < kLanguageNames.size(); ++i)
    if (kLanguageNames[i] == name) return Language(int32_t(i));
  return std::nullopt;
}

XmlLocalization* XmlLocalization::Instance() { return Persistent<XmlLocalization>::get(); }

std::string XmlLocalization::GetValue(int nID) {
  XmlLocalization* instance = Instance();
  return instance ? instance->value(nID) : std::string();
}

std::string XmlLocalization::value(int nID) {
  auto row = _dicTable.find(nID);
  if (row == _dicTable.end()) {
    // insert() reports true only the first time an id is added; the missing column case below
    // shares the set.
    if (_reported.insert(nID).second) eng::logWarning("localization: no text {} in the table", nID);
    return {};
  }
  std::string_view language = languageName(m_GameLanguage);
  auto cell = row->second.find(std::string(language));
  if (cell == row->second.end()) {
    if (_reported.insert(nID).second) eng::logWarning("localization: text {} has no '{}' column", nID, language);
    return {};
  }
  return cell->second;
}

void XmlLocalization::awake() {
  if (!Persistent<XmlLocalization>::claim(this)) {
    // A later scene carries its own copy; the first one keeps serving.
    engine().destroy(this);
    return;
  }
  ParseTextAsset();
}

void XmlLocalization::onDestroy() { Persistent<XmlLocalization>::release(this); }

void XmlLocalization::onApplicationQuit() { Persistent<XmlLocalization>::release(this); }

void XmlLocalization::ParseTextAsset() {
  if (!m_TextAsset) {
    eng::logError("localization: no table is set on '{}'", gameObject().name());
    return;
  }
  readTable(m_TextAsset->text, m_TextAsset->name, _dicTable);
}

bool XmlLocalization::readTable(std::string_view text, std::string_view name, std::map<int32_t, Row>& table) {
  const std::string label = "localization table '" + std::string(name) + "'";
  // Rows count from 0 here and from 1 in the log. It returns false so that the reader can log and
  // leave in one statement.
  auto stop = [&](size_t row, const std::string& why) {
    eng::logError("{}: row {}: {}; reading stopped with {} texts", label, row + 1, why, table.size());
    return false;
  };
  Sheet sheet = openSheet(text, label, true);
  if (!sheet.ok) return false;
  const std::vector<std::string>& columns = sheet.columns;
  const int64_t count = int64_t(columns.size());

  // The second row holds the authors' notes on the columns; data starts at the third.
  for (size_t r = 2; r < sheet.rows.size(); ++r) {
    Row row;
    std::vector<eng::XmlNode> cs = cells(sheet.rows[r]);
    int64_t k = 0;
    size_t j = 0;
    // k is the column to fill and j the next cell; they part when a cell carries an index. With
    // columns ID, ko, en and a second cell indexed 3, idx is 2 and k is 1: ko gets "0" and en gets
    // the cell.
    while (k < count) {
      if (j >= cs.size()) {
        // Fewer cells than columns: the trailing columns stay out of the row.
        break;
      }
      bool malformed = false;
      auto idx = cellColumn(cs[j], malformed);
      if (malformed) return stop(r, "a cell has an ss:Index that is not a column number");
      if (idx) {
        if (*idx >= count) {
          // An index past the last column fills the rest with "0" and drops this cell and those
          // after it.
          for (; k < count; ++k) row[columns[size_t(k)]] = "0";
          break;
        }
        for (; k < *idx; ++k) row[columns[size_t(k)]] = "0";
        k = *idx;
      }
      row[columns[size_t(k)]] = cellValue(cs[j]);
      ++j;
      ++k;
    }
    auto idText = row.find("ID");
    if (idText == row.end()) return stop(r, "the row has no ID");
    auto id = parseInt32(idText->second);
    if (!id) return stop(r, "ID '" + idText->second + "' is not a whole number");
    table.emplace(*id, std::move(row));
  }
  return true;
}

ENG_REGISTER(XmlLocalization);

}  // namespace bowl

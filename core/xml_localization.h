#pragma once
// The localized texts of the game, by integer id, in the player's language. The component sits on
// an object of the first scene with `m_TextAsset` naming the table ("tables/localization"); the
// first one created registers itself, keeps its object across scene loads and reads the table
// once; a copy that a later scene brings along removes itself.
//
// The table: an XML spreadsheet (see XmlReader) with a column "ID" and one column per language
// code (ko, en, ja, zhs, zht, de, it, es, fr, id, pt, vi, tr, th, ru, hi). The first row of an id
// wins; an empty cell reads "0".
#include "core/text_asset.h"
#include "core/xml_reader.h"
#include "engine/base/object.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace bowl {

class XmlLocalization : public XmlReader {
 public:
  // The value's name is its column in the table.
  enum class Language : int32_t { ko, en, ja, zhs, zht, de, it, es, fr, id, pt, vi, tr, th, ru, hi };
  static constexpr int kLanguageCount = 16;

  static void reflect(eng::TypeBuilder<XmlLocalization>& t);

  // The registered instance, or null before one is created and after the app quits.
  static XmlLocalization* Instance();
  // The text of `nID` in the instance's language. The empty text while there is no instance, and
  // for an id (or a language column) the table lacks, which is logged once per id.
  static std::string GetValue(int nID);

  // Reads `m_TextAsset` into the table.
  virtual void ParseTextAsset();

  // Reads a localization spreadsheet into `table`, keeping rows already there (the first row of an
  // id wins). False, logged, when the document is malformed; the rows read before that stay.
  static bool readTable(std::string_view text, std::string_view name, std::map<int32_t, Row>& table);

  static std::string_view languageName(Language language);
  static std::optional<Language> languageFromName(std::string_view name);

  const std::map<int32_t, Row>& table() const { return _dicTable; }

  Language m_GameLanguage = Language::en;  // the run state sets it
  std::shared_ptr<TextAsset> m_TextAsset;

  void awake() override;
  void onDestroy() override;
  void onApplicationQuit() override;

 private:
  std::string value(int nID);

  std::map<int32_t, Row> _dicTable;
  std::set<int> _reported;  // ids already logged as missing
};

}  // namespace bowl

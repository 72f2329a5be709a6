#pragma once
// Key-value settings (ints, floats, texts) kept in one file of the data folder, "settings.json".
// Changes live in memory until save(), which writes the file atomically; the store also saves
// when the app quits. A damaged file is kept aside as "settings.json.bad" and logged, and the
// store starts empty.
#include "engine/scene/engine.h"
#include "engine/base/json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class SettingsStore : public Service {
 public:
  explicit SettingsStore(Engine& engine);  // reads the file through the Files service

  static constexpr std::string_view kFileName = "settings.json";

  // The stored value, or `fallback` when the key is missing or holds another type.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  // A key holds one value; setting another type replaces it. Keys and texts must be UTF-8 and
  // floats finite, else the call is refused with a log line.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool has(std::string_view key) const;
  void remove(std::string_view key);

  // Writes the file when something changed since the last save. False when the write failed
  // (the old file is kept and the changes stay pending).
  bool save();
  bool dirty() const { return _dirty; }

  void applicationQuit() override;

 private:
  void load();
  bool acceptKey(std::string_view key, const char* what) const;
  Json _values = Json::object();
  bool _dirty = false;
};

}  // namespace eng

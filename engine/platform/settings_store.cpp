/*
 * Keeps settings in one JSON object that is filled from the file on construction, changed in
 * memory and written back by save(). Entries are filtered both on load and in the setters, so the
 * getters need to check just the type. Each accepted change sets _dirty, which save() tests first
 * and clears only after a successful write.
 */
#include "engine/platform/settings_store.h"

#include "engine/platform/files.h"
#include "engine/platform/json_read.h"
#include "engine/base/utf8.h"
#include "engine/base/log.h"

#include <cmath>

namespace eng {

namespace {
const std::string kBadName = std::string(SettingsStore::kFileName) + ".bad";
}

SettingsStore::SettingsStore(Engine& engine) : Service(engine) { load(); }

void SettingsStore::load() {
  Files& files = engine().service<Files>();
  if (!files.exists(kFileName)) return;
  auto text = files.readText(kFileName);
  if (!text) {
    // Unreadable now is not damaged: leave the file alone and start empty.
    logError("settings: could not read '{}'; starting with defaults", kFileName);
    return;
  }
  auto doc = parseJson(*text);
  if (!doc || !doc.value->is_object()) {
    logError("settings: '{}' is damaged ({}); kept aside as '{}', starting with defaults", kFileName,
             doc ? "not an object" : doc.error, kBadName);
    // The rename frees the name for the next save. _dirty stays false, so this store writes no new
    // file until something is set.
    files.rename(kFileName, kBadName);
    return;
  }
  for (auto& [key, v] : doc.value->items()) {
    // Integers must fit the int that getInt() returns, so 5000000000 is dropped; so are booleans,
    // null, arrays and objects. A dropped entry also disappears from the file at the next write,
    // because save() writes _values whole.
    bool ok = (v.is_number_integer() && jsonIsInt32(v)) || v.is_number_float() || v.is_string();
    if (ok && v.is_number_float()) ok = std::isfinite(v.get<double>());
    if (!ok) {
      logWarning("settings: dropped '{}': {} is not a setting", key, jsonDescribe(v));
      continue;
    }
    _values[key] = v;
  }
}

bool SettingsStore::acceptKey(std::string_view key, const char* what) const {
  if (isValidUtf8(key)) return true;
  logError("settings: refused to set {} under a key that is not UTF-8", what);
  return false;
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = _values.find(std::string(key));
  return it != _values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  auto it = _values.find(std::string(key));
  // There is no conversion between number types: an integer 1 written in the file by hand is not a
  // float here and gives the fallback.
  return it != _values.end() && it->is_number_float() ? it->get<float>() : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = _values.find(std::string(key));
  return it != _values.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, int value) {
  if (!acceptKey(key, "an int")) return;
  _values[std::string(key)] = value;
  _dirty = true;
}

void SettingsStore::setFloat(std::string_view key, float value) {
  if (!acceptKey(key, "a float")) return;
  // JSON has no number form for NaN or infinity.
  if (!std::isfinite(value)) {
    logError("settings: refused to set '{}' to {}", key, value);
    return;
  }
  // Stored as a double so that 1.0 stays a float in the file (not the integer 1).
  _values[std::string(key)] = double(value);
  _dirty = true;
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
  if (!acceptKey(key, "a text")) return;
  if (!isValidUtf8(value)) {
    logError("settings: refused to set '{}' to a text that is not UTF-8", key);
    return;
  }
  _values[std::string(key)] = std::string(value);
  _dirty = true;
}

bool SettingsStore::has(std::string_view key) const { return _values.contains(std::string(key)); }

void SettingsStore::remove(std::string_view key) {
  // erase() returns the number of members removed, so removing a missing key causes no write.
  if (_values.erase(std::string(key))) _dirty = true;
}

bool SettingsStore::save() {
  if (!_dirty) return true;
  if (!engine().service<Files>().writeText(kFileName, dumpJson(_values))) {
    logError("settings: could not save; the changes are kept until the next save");
    return false;
  }
  _dirty = false;
  return true;
}

// The result is dropped, since save() has already logged a failure.
void SettingsStore::applicationQuit() { save(); }

}  // namespace eng

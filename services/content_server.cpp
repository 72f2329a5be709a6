/*
 * Reads the server's address from the project setting when the service is built and joins it with
 * paths on request. The setting and later callers both go through setAddress, which strips
 * trailing slashes and checks the text, so url() can simply concatenate.
 */
#include "services/content_server.h"

#include "engine/platform/json_read.h"
#include "engine/scene/resources.h"
#include "engine/base/log.h"

#include <cctype>

namespace bowl {

namespace {
constexpr std::string_view kSetting = "project/content_server";

bool isServerAddress(std::string_view a) {
  // The length of the matched prefix, 8 or 7, is where the host starts; 0 means neither scheme
  // matched.
  size_t scheme = a.starts_with("https://") ? 8 : a.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || a.size() == scheme) return false;
  for (unsigned char c : a.substr(scheme))
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
  return true;
}
}  // namespace

ContentServer::ContentServer(eng::Engine& engine) : Service(engine) {
  auto text = engine.resources().readText(kSetting, {".json"});
  if (!text) return;
  auto doc = eng::parseJson(*text);
  if (!doc || !doc->is_object()) {
    eng::logError("content server: '{}' is not a JSON object ({}); no address is set", kSetting,
                  doc ? "another value" : doc.error);
    return;
  }
  eng::JsonObjectReader r(*doc, std::string(kSetting));
  std::string address = r.text("address", "");
  if (!r.ok()) eng::logError("content server: {}; no address is set", r.error());
  else if (!address.empty()) setAddress(address);
}

void ContentServer::setAddress(std::string_view address) {
  while (address.ends_with('/')) address.remove_suffix(1);
  // An empty text, or one of slashes only, skips the check and clears the address without an
  // error.
  if (!address.empty() && !isServerAddress(address)) {
    eng::logError("content server: '{}' is not an http or https address of a host; no address is set", address);
    address = {};
  }
  _address = address;
}

std::optional<std::string> ContentServer::url(std::string_view path) {
  if (_address.empty()) {
    if (!_toldEmpty) eng::logInfo("content server: no address is set; nothing is fetched from it");
    _toldEmpty = true;
    return std::nullopt;
  }
  // The path has to bring its own leading '/', since the stored address never ends in one.
  return _address + std::string(path);
}

}  // namespace bowl

/*
 * Gives the game a host on the desktop, where requests such as toasts are logged and not carried
 * out. HostBridge::of() installs it when the engine has no bridge yet. The locale is parsed once
 * at construction, and deviceUuid() keeps its id in the SettingsStore service so that later runs
 * can return the same one.
 */
#include "engine/platform/host_bridge.h"

#include "engine/platform/settings_store.h"
#include "engine/base/log.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <random>

namespace eng {

// Another bridge has to be registered before the first call here, or the desktop one takes the
// place.
HostBridge& HostBridge::of(Engine& engine) {
  if (auto* b = engine.findService<HostBridge>()) return *b;
  return engine.setServiceAs<HostBridge>(std::make_unique<DesktopHost>(engine));
}

namespace {

// The usual POSIX precedence, strongest first; a variable set to nothing counts as unset.
std::string environmentLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
}

// All or nothing: a wrong length or a single non-letter gives an empty string.
std::string lowerLetters(std::string_view s, size_t minLen, size_t maxLen) {
  if (s.size() < minLen || s.size() > maxLen) return {};
  std::string out;
  for (unsigned char c : s) {
    if (!std::isalpha(c)) return {};
    out += char(std::tolower(c));
  }
  return out;
}

// A random version-4 id in the 8-4-4-4-12 form.
std::string makeDeviceId() {
  std::random_device rd;
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    uint32_t r = rd();
    // Spreads each 32-bit draw over four bytes, lowest first.
    for (int k = 0; k < 4; ++k) b[i + k] = uint8_t(r >> (8 * k));
  }
  // Puts the version 4 in the upper half of byte 6 (0xA7 becomes 0x47) and the variant bits 10 at
  // the top of byte 8 (0xFF becomes 0xBF).
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += fmt::format("{:02x}", b[i]);
  }
  return out;
}

// Checks the form only: any version digit and upper-case hex pass.
bool isDeviceId(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Names types and byte counts but no contents, for example "int, text, 12 bytes".
std::string shapeOf(std::span<const HostValue> payload) {
  std::string out;
  for (auto& v : payload) {
    if (!out.empty()) out += ", ";
    out += std::visit(
        [](auto& x) -> std::string {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, int32_t>) return "int";
          else if constexpr (std::is_same_v<T, std::string>) return "text";
          else return fmt::format("{} bytes", x.size());
        },
        v);
  }
  return out;
}

}  // namespace

DesktopHost::DesktopHost(Engine& engine) : DesktopHost(engine, environmentLocale()) {}

DesktopHost::DesktopHost(Engine& engine, std::string locale) : HostBridge(engine), _locale(parseLocale(locale)) {}

DesktopHost::Locale DesktopHost::parseLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  std::string_view head = locale.substr(0, locale.find_first_of(".@"));
  // "de_AT.UTF-8" arrives here as "de_AT" and gives "de" and "at". "C" is too short for a
  // language, so both fields stay empty.
  size_t sep = head.find_first_of("_-");
  Locale out;
  out.language = lowerLetters(head.substr(0, sep), 2, 3);
  if (!out.language.empty() && sep != std::string_view::npos) out.country = lowerLetters(head.substr(sep + 1), 2, 2);
  return out;
}

void DesktopHost::send(HostActivity, int32_t kind, std::span<const HostValue> payload) {
  logInfo("host: send kind {}{}{}", kind, payload.empty() ? "" : " with ", shapeOf(payload));
}

HostAnswer DesktopHost::deviceUuid(HostActivity) {
  auto& settings = engine().service<SettingsStore>();
  std::string id = settings.getString(kDeviceIdKey);
  if (isDeviceId(id)) return {id, {}};
  // A missing id is normal on a first run; only a malformed one is worth a warning.
  if (settings.has(kDeviceIdKey)) logWarning("host: the stored device id is not one; a new one is made");
  id = makeDeviceId();
  settings.setString(kDeviceIdKey, id);
  // A failed save does not fail the call; the caller still gets the new id.
  if (!settings.save()) logWarning("host: the device id could not be saved; the next run makes another");
  return {id, {}};
}

void DesktopHost::showToast(HostActivity, std::string_view text) { logInfo("host: toast \"{}\"", text); }

void DesktopHost::deleteOrderId(std::string_view orderId) { logInfo("host: delete order id '{}'", orderId); }

void DesktopHost::onQuit() { logInfo("host: quit"); }

void DesktopHost::toastText(std::string_view text) { logInfo("host: toast text \"{}\"", text); }

HostAnswer DesktopHost::skuInfo(std::string_view productId) {
  logInfo("host: price of '{}' asked; the desktop has no store", productId);
  return {std::string(), {}};
}

}  // namespace eng

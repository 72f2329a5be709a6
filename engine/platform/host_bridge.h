#pragma once
// Every call the game makes into the app that hosts it on a phone (the host activity and the
// publisher's plugin classes), one operation per call, so that a host can be built or replaced
// from this one place. Messages the other way (the host names a scene object, a method and one
// text) are not here: they go through Engine::sendMessage and each component type's table of
// host-message methods.
//
// Nothing throws: a failing call answers with an error text. On the desktop DesktopHost stands in
// and answers as a desktop would; tests put a recording bridge in its place with
// engine.setServiceAs<HostBridge>(...).
#include "engine/scene/engine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// One argument of a host call: a Java int, a Java string or a Java byte array.
using HostValue = std::variant<int32_t, std::string, std::vector<uint8_t>>;

// A text answer: the text (nullopt when the host answered null), or why the call failed.
struct HostAnswer {
  std::optional<std::string> text;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The host activity (what the player class's static field "currentActivity" holds); 0 is none.
struct HostActivity {
  uint64_t handle = 0;
  explicit operator bool() const { return handle != 0; }
};

class HostBridge : public Service {
 public:
  using Service::Service;
  // The bridge of the engine: the one set, else a DesktopHost made now.
  static HostBridge& of(Engine& engine);

  // The player class's static field "currentActivity".
  virtual HostActivity currentActivity() = 0;
  // The activity's instance method "send": the kind first, then the payload in order; no result.
  virtual void send(HostActivity activity, int32_t kind, std::span<const HostValue> payload) = 0;
  // The reward plugin's static "getDeviceUuid" with the activity: the device's id.
  virtual HostAnswer deviceUuid(HostActivity activity) = 0;
  // The cross-promotion plugin's static "cross_getCountry" and "cross_getLanguage".
  virtual HostAnswer crossCountry() = 0;
  virtual HostAnswer crossLanguage() = 0;
  // The activity's telephony service: "getNetworkCountryIso", the cellular network's country.
  virtual HostAnswer networkCountryIso(HostActivity activity) = 0;
  // The activity's "getApplicationContext", then "getPackageName" on it.
  virtual HostAnswer packageName(HostActivity activity) = 0;
  // A long toast, shown on the host's UI thread.
  virtual void showToast(HostActivity activity, std::string_view text) = 0;
  // The publisher plugin's order, quit, toast and price calls. The game never holds that plugin,
  // so it makes none of them; they are listed so that a host sees the whole contract.
  virtual void deleteOrderId(std::string_view orderId) = 0;
  virtual void onQuit() = 0;
  virtual void toastText(std::string_view text) = 0;
  virtual HostAnswer skuInfo(std::string_view productId) = 0;
};

// The package name the desktop answers with.
inline constexpr std::string_view kDesktopPackageName = "com.tenpin.tilt";

// The desktop as a host: a device id made once and kept in the settings store (it is never
// logged), country and language from the locale, no network country, our package name; sends and
// toasts are logged.
class DesktopHost : public HostBridge {
 public:
  // The locale from the environment (LC_ALL, then LC_MESSAGES, then LANG).
  explicit DesktopHost(Engine& engine);
  DesktopHost(Engine& engine, std::string locale);

  // The settings key that keeps the device id.
  static constexpr std::string_view kDeviceIdKey = "deviceUuid";
  // "de_AT.UTF-8" -> {"de", "at"}; "C", "POSIX" and text that is not a locale -> {"", ""}.
  struct Locale {
    std::string language, country;
  };
  static Locale parseLocale(std::string_view locale);

  HostActivity currentActivity() override { return {1}; }
  void send(HostActivity activity, int32_t kind, std::span<const HostValue> payload) override;
  HostAnswer deviceUuid(HostActivity activity) override;
  HostAnswer crossCountry() override { return {_locale.country, {}}; }
  HostAnswer crossLanguage() override { return {_locale.language, {}}; }
  HostAnswer networkCountryIso(HostActivity) override { return {std::string(), {}}; }
  HostAnswer packageName(HostActivity) override { return {std::string(kDesktopPackageName), {}}; }
  void showToast(HostActivity activity, std::string_view text) override;
  void deleteOrderId(std::string_view orderId) override;
  void onQuit() override;
  void toastText(std::string_view text) override;
  HostAnswer skuInfo(std::string_view productId) override;

 private:
  Locale _locale;
};

}  // namespace eng

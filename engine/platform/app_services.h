#pragma once
// What the game asks of the app around it: open a web or store page, quit, which kind of device
// it runs on, the screen size and the sleep time-out, and where its data folder is. The desktop
// backend sets the screen size; on a headless engine URLs are only logged and recorded.
#include "engine/scene/engine.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace eng {

enum class PlatformKind {
  Desktop,
  Phone,  // a simulated phone: the stand-ins of the phone's services act as they would there
};

struct ScreenSize {
  int width = 720;
  int height = 1280;
};

class AppServices : public Service {
 public:
  explicit AppServices(Engine& engine);

  // The store's own scheme ("market://details?id=...").
  static constexpr std::string_view kStoreScheme = "market";
  // Only http, https and the store's scheme, without spaces or control characters; anything else
  // is refused with a log line. The page opens through a launcher started without a shell.
  virtual bool openUrl(std::string_view url);
  static bool isOpenableUrl(std::string_view url);
  // What an open URL is handed to; tests and the headless engine record instead.
  using UrlLauncher = std::function<bool(const std::string& url)>;
  void setUrlLauncher(UrlLauncher launcher) { _launcher = std::move(launcher); }
  const std::vector<std::string>& openedUrls() const { return _opened; }

  // Asks the frame loop to end; the app then runs the quit hooks (settings are saved there).
  virtual void quit(int exitCode = 0);

  PlatformKind platform() const { return _platform; }
  void setPlatform(PlatformKind kind) { _platform = kind; }
  bool isPhone() const { return _platform == PlatformKind::Phone; }

  ScreenSize screenSize() const { return _screen; }
  void setScreenSize(ScreenSize size) { _screen = size; }

  // Seconds before the screen dims: kNeverSleep keeps it on, kSystemSleep follows the device.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleep = -2;
  int sleepTimeout() const { return _sleepTimeout; }
  void setSleepTimeout(int seconds) { _sleepTimeout = seconds; }

  // The persistent data folder, without a trailing "/".
  std::string dataPath() const;

  void frameBegin() override;

 private:
  bool launchDesktop(const std::string& url);
  UrlLauncher _launcher;
  std::vector<std::string> _opened;
  std::vector<pid_t> _children;
  PlatformKind _platform = PlatformKind::Desktop;
  ScreenSize _screen;
  int _sleepTimeout = kSystemSleep;
};

}  // namespace eng

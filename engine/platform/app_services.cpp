/*
 * Checks an address against the permitted schemes, records it, then passes it to the first taker
 * that applies: the installed launcher, the log on a headless engine, or a spawned desktop
 * program. Process ids of spawned programs wait in a list that frameBegin drains, so it has to
 * keep being called for finished children to be collected.
 */
#include "engine/platform/app_services.h"

#include "engine/base/log.h"

#include <algorithm>
#include <cctype>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace eng {

AppServices::AppServices(Engine& engine) : Service(engine) {}

bool AppServices::isOpenableUrl(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // A host must follow.
    if (!rest.starts_with("//") || rest.size() < 3 || rest[2] == '/') return false;
  } else if (scheme != kStoreScheme || rest.empty()) {
    return false;
  }
  return std::none_of(url.begin(), url.end(), [](char c) {
    // As a signed char, a UTF-8 byte above 0x7F would be negative and count as a control
    // character.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

bool AppServices::openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    logWarning("app: refused to open '{}': only http, https and {} addresses open", url, kStoreScheme);
    return false;
  }
  std::string u(url);
  // Recorded before the launch, so openedUrls() also lists addresses whose launch failed.
  _opened.push_back(u);
  if (_launcher) return _launcher(u);
  if (engine().headless()) {
    logInfo("app: open url {}", u);
    return true;
  }
  return launchDesktop(u);
}

bool AppServices::launchDesktop(const std::string& url) {
  // Arguments go straight to the program: nothing in the address is ever read by a shell.
  char prog[] = "xdg-open";
  std::string arg = url;
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
  if (rc != 0) {
    logError("app: could not open '{}': cannot start xdg-open", url);
    return false;
  }
  _children.push_back(pid);
  return true;
}

void AppServices::frameBegin() {
  // Reap finished launchers so they do not linger as zombies.
  std::erase_if(_children, [](pid_t pid) {
    int status;
    // 0 means still running, so the pid stays; a reaped child or an error removes it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void AppServices::quit(int exitCode) {
  logInfo("app: quit requested");
  engine().requestQuit(exitCode);
}

std::string AppServices::dataPath() const {
  std::string p = engine().dataDir().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace eng

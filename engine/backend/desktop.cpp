/*
 * Runs the window side of the main loop. Events drained from SDL go through input translation
 * first and then to the quit, resize and screenshot handling here, and present() ends the frame. A
 * screenshot request is only stored as a path; the next present() writes it, once there is a drawn
 * frame to read. The engine and window are held by reference, so both must outlive the Desktop.
 */
#include "engine/backend/desktop.h"

#include "engine/backend/sdl_input.h"
#include "engine/base/log.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace eng {

BackendSession::~BackendSession() { SDL_Quit(); }

bool displayAvailable() {
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  if (drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0)) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

Desktop::Desktop(Engine& engine, Window& window) : _engine(engine), _window(window) {
  glm::ivec2 s = window.drawableSize();
  // The engine takes ownership of the service; _render only borrows it and is valid while the
  // engine keeps it.
  _render = &engine.setService(std::make_unique<RenderService>(engine, s.x, s.y));
}

Desktop::~Desktop() = default;

void Desktop::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
}

void Desktop::handleEvent(const SDL_Event& e) {
  sdlInputEvent(_engine, e);
  switch (e.type) {
    case SDL_QUIT: _engine.requestQuit(0); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        glm::ivec2 s = _window.drawableSize();
        // SDL can send both events for a single resize. Comparing with the size the render service
        // holds avoids repeating the work, and updating the service first lets listeners of
        // resized see the new size.
        if (s != _render->screenSize()) {
          _render->setScreenSize(s.x, s.y);
          resized.raise(s);
        }
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) requestScreenshot(nextScreenshotPath());
      break;
    default: break;
  }
}

std::filesystem::path Desktop::nextScreenshotPath() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char name[64];
  std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S", &tm);
  auto dir = _engine.dataDir() / "screenshots";
  auto p = dir / (std::string(name) + ".png");
  // A second shot within the same second gets "-2" before the extension, the next "-3"; the search
  // ends at "-999".
  for (int i = 2; std::filesystem::exists(p) && i < 1000; ++i) p = dir / (std::string(name) + "-" + std::to_string(i) + ".png");
  return p;
}

bool Desktop::writeScreenshot(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  Image img = _render->readScreen();
  if (!writePng(file, img)) return false;
  logInfo("screenshot: {} ({} x {})", file.string(), img.width, img.height);
  return true;
}

void Desktop::allowScreenSaver(bool allowed) {
  if (bool(SDL_IsScreenSaverEnabled()) == allowed) return;
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

void Desktop::present() {
  if (!_pendingShot.empty()) {
    writeScreenshot(_pendingShot);
    _pendingShot.clear();
  }
  if (_window.minimised()) {
    // Nothing is shown and vsync may not hold us back: do not spin.
    SDL_Delay(50);
    return;
  }
  _window.swap();
  // Where the driver gives no vsync (offscreen, some VMs) keep to about 60 frames a second
  // instead of spinning.
  auto now = std::chrono::steady_clock::now();
  auto spent = now - _lastPresent;
  const auto period = std::chrono::microseconds(16667);
  // A zero _lastPresent marks the first frame, which is not delayed. With 5 ms spent, the wait is
  // 11.667 ms cut to 11; from about 12.7 ms on there is no wait, so a frame already held by 60 Hz
  // vsync is not delayed again.
  if (_lastPresent.time_since_epoch().count() && spent < period - std::chrono::milliseconds(4))
    SDL_Delay(Uint32(std::chrono::duration_cast<std::chrono::milliseconds>(period - spent).count()));
  _lastPresent = std::chrono::steady_clock::now();
}

}  // namespace eng

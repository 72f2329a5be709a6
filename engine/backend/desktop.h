#pragma once
// What the desktop main loop needs around the engine: the render service on the window's
// context, the event pump (input, quit, resize, F12 screenshots) and presenting frames.
//
//   auto window = eng::Window::open(options, error);
//   eng::Desktop desktop(engine, *window);
//   while (!engine.quitRequested()) {
//     desktop.pumpEvents();
//     engine.frame();
//     desktop.present();        // writes any screenshot asked for, then swaps
//   }
#include "engine/backend/window.h"
#include "engine/render/render_service.h"
#include "engine/scene/engine.h"
#include "engine/base/event.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>

namespace eng {

// Shuts SDL down when it goes. The desktop entry point makes it before the window and the
// engine (whose sound device stands on SDL too), so that it goes after both.
class BackendSession {
 public:
  BackendSession() = default;
  ~BackendSession();
  BackendSession(const BackendSession&) = delete;
  BackendSession& operator=(const BackendSession&) = delete;
};

// Whether a window can be opened here: a desktop session or SDL's offscreen/dummy video driver.
bool displayAvailable();

class Desktop {
 public:
  // Makes the engine's RenderService for the window's context (the context must be current).
  Desktop(Engine& engine, Window& window);
  ~Desktop();

  Engine& engine() const { return _engine; }
  Window& window() const { return _window; }
  RenderService& render() const { return *_render; }

  // Polls every pending event: each goes to the input translation first (sdlInputEvent: touches,
  // mouse, keys, tilt, application pause and focus), then quit, resize and F12 are handled here.
  void pumpEvents();
  // Handles one event (pumpEvents calls it; tests feed their own).
  void handleEvent(const SDL_Event& e);

  // The frame just drawn to a PNG file, read before the swap; false (logged) on failure.
  bool writeScreenshot(const std::filesystem::path& file);
  // Asks for a screenshot of the next presented frame (F12 does this, into the data folder).
  void requestScreenshot(std::filesystem::path file) { _pendingShot = std::move(file); }
  // Where F12 writes: <data folder>/screenshots/screenshot-<date>-<time>.png.
  std::filesystem::path nextScreenshotPath() const;

  // Lets the desktop's screen saver run or holds it off (the game asks for a screen that never sleeps).
  void allowScreenSaver(bool allowed);

  // Writes a requested screenshot, then swaps. While minimised it only waits a little.
  void present();

  // Raised with the drawable size when the window changes size.
  Event<glm::ivec2> resized;

 private:
  Engine& _engine;
  Window& _window;
  RenderService* _render = nullptr;
  std::filesystem::path _pendingShot;
  std::chrono::steady_clock::time_point _lastPresent{};
};

}  // namespace eng

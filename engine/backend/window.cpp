/*
 * Owns one SDL window together with its OpenGL context. open() works in stages: start video,
 * refuse an invisible driver nobody asked for, set the context attributes, create the window and
 * context, then choose the swap interval. Failing to get video, a window or a context fills the
 * error text and returns null, so a Window handed to a caller has both handles set. Missing vsync
 * is only logged.
 */
#include "engine/backend/window.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace eng {

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // When no display answers SDL falls back to its invisible drivers; a window nobody can see is
  // only wanted when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string_view current = driver ? driver : "";
  // With SDL_VIDEODRIVER unset and "dummy" running, this refuses; with SDL_VIDEODRIVER=dummy the
  // names match and opening goes on.
  if ((current == "offscreen" || current == "dummy") && !(asked && current == asked)) {
    const char* display = std::getenv("DISPLAY");
    error = std::string("no display could be opened (DISPLAY=") + (display ? display : "") +
            "); set SDL_VIDEODRIVER=offscreen to run without one";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both. The version asked for is 3.0 for ES and 3.3 otherwise.
  const bool es = o.api == GlApi::Es;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, es ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
  w->_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->_context = SDL_GL_CreateContext(w->_window);
  if (!w->_context) {
    error = std::string(es ? "cannot create an OpenGL ES 3.0 context: " : "cannot create an OpenGL 3.3 core context: ") +
            SDL_GetError();
    SDL_DestroyWindow(w->_window);
    w->_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The swap interval applies to the current context, so this has to come before vsync is chosen.
  SDL_GL_MakeCurrent(w->_window, w->_context);
  gl::keepDriverLoaded();
  // Adaptive vsync first (late frames tear instead of halving the rate), then plain vsync.
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
    logInfo("window: the driver ({}) does not offer vsync", SDL_GetCurrentVideoDriver());
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  glm::ivec2 d = w->drawableSize();
  logInfo("window: {} x {} ({} x {} pixels), video driver {}", o.width, o.height, d.x, d.y,
          SDL_GetCurrentVideoDriver());
  return w;
}

// The context goes before the window it was created for; either handle may be null if open()
// stopped early.
Window::~Window() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a screen with two pixels per point, a 720 x 1280 window gives 1440 x 2560. If SDL reports no
// drawable size the window size stands in, and each side is at least 1, so callers can divide by
// it.
glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(_window, &w, &h);
  return {std::max(1, w), std::max(1, h)};
}

// In SDL's window units rather than pixels, and without the lower bound of 1 that drawableSize()
// applies.
glm::ivec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return {w, h};
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(_window, title.c_str()); }

void Window::makeCurrent() { SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)); }

void Window::swap() { SDL_GL_SwapWindow(_window); }

// Asks SDL on each call, so no flag here has to be kept in step with window events.
bool Window::minimised() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0; }

}  // namespace eng

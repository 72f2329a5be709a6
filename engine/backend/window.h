#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, or the phone's OpenGL ES 3.0 when
// asked (the renderer draws the same on both). Works on a desktop, under Xvfb, and with
// SDL_VIDEODRIVER=offscreen (EGL pbuffers, no X server).
#include "engine/base/math.h"
#include "engine/render/gl.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

struct WindowOptions {
  std::string title = "Bowling";
  int width = 720;   // portrait by default, like the phone
  int height = 1280;
  bool resizable = true;
  bool vsync = true;
  GlApi api = GlApi::Desktop;
};

class Window {
 public:
  // Starts SDL's video, opens the window and makes its context current; null with `error` set
  // when there is no display or no context of the kind asked for.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return _window; }
  // Pixels of the GL drawable (more than the window size on high-density screens).
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;
  void setTitle(const std::string& title);
  // Current again after another window's context was.
  void makeCurrent();
  // Presents the frame. The back buffer is undefined afterwards: read pixels before this.
  void swap();
  bool minimised() const;

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
};

}  // namespace eng

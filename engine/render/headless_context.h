#pragma once
// An OpenGL 3.3 core (or OpenGL ES 3.0) context with no window (EGL on Mesa's surfaceless
// platform) and a framebuffer of a given size to draw into: rendering tests, benchmarks and tools
// use it in place of a window. The game itself gets its context from engine/backend.
#include "engine/render/gl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class HeadlessContext {
 public:
  // Makes the context current; ok() is false (with error()) when no EGL device works.
  HeadlessContext(int width, int height, GlApi api = GlApi::Desktop);
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  bool ok() const { return _ok; }
  GlApi api() const { return _api; }
  // Current again after another context was (several in one program).
  void makeCurrent();
  const std::string& error() const { return _error; }
  int width() const { return _w; }
  int height() const { return _h; }
  // The framebuffer standing in for a window's (give it to RenderService::setScreenFramebuffer).
  uint32_t framebuffer() const { return _fbo; }
  void resize(int width, int height);

 private:
  struct Egl;
  std::unique_ptr<Egl> _egl;
  bool _ok = false;
  std::string _error;
  int _w, _h;
  GlApi _api;
  uint32_t _fbo = 0, _color = 0, _depth = 0;
};

}  // namespace eng

/*
 * Brings up a windowless EGL context and gives it a framebuffer made of a colour and a depth
 * renderbuffer. The constructor goes display, context, make current, then GL objects, and stops at
 * the first failure with _error set and _ok false. The destructor works from the handles that were
 * filled in, so it also handles a half-built object.
 */
#include "engine/render/headless_context.h"

#include "engine/render/gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace eng {

namespace {
// EGL displays are shared: the last context to go terminates its display.
int g_live = 0;
}

// Defined here so that users of the header do not pull in the EGL headers.
struct HeadlessContext::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  bool initialized = false;
};

HeadlessContext::HeadlessContext(int width, int height, GlApi api)
    : _egl(std::make_unique<Egl>()), _w(width), _h(height), _api(api) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) _egl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  // Falls back to the default display when the surfaceless platform is not available.
  if (_egl->display == EGL_NO_DISPLAY) _egl->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (_egl->display == EGL_NO_DISPLAY || !eglInitialize(_egl->display, &major, &minor)) {
    _error = "no EGL display";
    return;
  }
  // Set and counted before the context exists, so the destructor balances g_live even if a later
  // step fails.
  _egl->initialized = true;
  ++g_live;
  const bool es = api == GlApi::Es;
  // eglCreateContext creates a context for the API bound at that moment, so this has to come
  // first.
  eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
  const EGLint renderable = es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
  const EGLint esAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  const EGLint desktopAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
  EGLConfig cfg = nullptr;
  EGLint n = 0;
  eglChooseConfig(_egl->display, cfgAttr, &cfg, 1, &n);
  _egl->context = eglCreateContext(_egl->display, n ? cfg : EGLConfig(nullptr), EGL_NO_CONTEXT, es ? esAttr : desktopAttr);
  if (_egl->context == EGL_NO_CONTEXT) {
    _error = es ? "cannot create an OpenGL ES 3.0 context" : "cannot create a GL 3.3 context";
    return;
  }
  // There is no surface to draw to, so drawing has to go to _fbo.
  if (!eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->context)) {
    _error = "cannot make the context current";
    return;
  }
  gl::keepDriverLoaded();
  glGenFramebuffers(1, &_fbo);
  glGenRenderbuffers(1, &_color);
  glGenRenderbuffers(1, &_depth);
  // GL calls need a current context, so the framebuffer is set up only now.
  resize(width, height);
  _ok = true;
}

void HeadlessContext::makeCurrent() {
  if (_ok) eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->context);
}

void HeadlessContext::resize(int width, int height) {
  _w = width, _h = height;
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  // New storage replaces the old, so the previous image is lost on a resize. _fbo is left bound
  // afterwards.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _w, _h);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _w, _h);
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
}

HeadlessContext::~HeadlessContext() {
  if (_egl->context != EGL_NO_CONTEXT) {
    // Zero when construction stopped before the GL objects were made.
    if (_fbo) {
      glDeleteFramebuffers(1, &_fbo);
      GLuint rb[2] = {_color, _depth};
      glDeleteRenderbuffers(2, rb);
    }
    eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(_egl->display, _egl->context);
  }
  if (_egl->initialized && --g_live == 0) eglTerminate(_egl->display);
}

}  // namespace eng

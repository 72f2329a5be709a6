#include "engine/render/gl.h"

#include "engine/base/log.h"

#include <string_view>

namespace eng::gl {

GlApi currentApi() {
#ifdef BOWL_GLES
  return GlApi::Es;
#endif
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string_view(v).starts_with("OpenGL ES") ? GlApi::Es : GlApi::Desktop;
}

const char* versionHeader() {
  if (currentApi() == GlApi::Es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

bool checkErrors(const char* where) {
  bool any = false;
  for (int i = 0; i < 16; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    logError("GL error 0x{:x} at {}", unsigned(e), where);
    any = true;
  }
  return any;
}

}  // namespace eng::gl

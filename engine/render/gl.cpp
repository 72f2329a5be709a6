#include "engine/render/gl.h"

#include "engine/base/log.h"

namespace eng::gl {

const char* versionHeader() {
#ifdef BOWL_GLES
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
  return "#version 330 core\n";
#endif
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

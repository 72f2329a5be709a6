/*
 * Tells desktop GL from ES on the current context, supplies the matching shader header and drains
 * pending GL errors.
 */
#include "engine/render/gl.h"

#include "engine/base/log.h"

#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng::gl {

GlApi currentApi() {
#ifdef BOWL_GLES
  return GlApi::Es;
#endif
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // ES contexts must begin their version string this way. With no string at all the answer is
  // Desktop.
  return v && std::string_view(v).starts_with("OpenGL ES") ? GlApi::Es : GlApi::Desktop;
}

const char* versionHeader() {
  // GLSL wants #version ahead of any other code, so this text has to come first, before any
  // #define.
  if (currentApi() == GlApi::Es) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

void keepDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The program itself has no name here; every library is only marked, none is loaded anew.
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

bool checkErrors(const char* where) {
  bool any = false;
  // Several errors can be pending, hence the loop; the limit ends it if glGetError never reports
  // GL_NO_ERROR.
  for (int i = 0; i < 16; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    logError("GL error 0x{:x} at {}", unsigned(e), where);
    any = true;
  }
  return any;
}

}  // namespace eng::gl

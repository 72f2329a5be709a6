#pragma once
// The one place that includes OpenGL. Desktop: the 3.3 core profile through libOpenGL; the phone
// build defines BOWL_GLES and gets OpenGL ES 3.0. Only the shaders' version line differs.
#ifdef BOWL_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include <string>

namespace eng::gl {

// "#version 330 core\n" on the desktop, "#version 300 es\nprecision highp float;\n" on phones.
const char* versionHeader();
// Logs the GL errors pending since the last call, with `where`; true when there were any.
bool checkErrors(const char* where);

}  // namespace eng::gl

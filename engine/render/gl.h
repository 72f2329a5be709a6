#pragma once
// The one place that includes OpenGL. The renderer draws with the subset that the desktop's 3.3
// core profile and the phone's OpenGL ES 3.0 share, so one build runs on either kind of context:
// the entry points come from libOpenGL, which hands each call to whatever context is current.
// Only the shaders' first lines differ. A build for a system with ES alone defines BOWL_GLES.
#ifdef BOWL_GLES
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include <string>

namespace eng {

// The two kinds of context the renderer runs on.
enum class GlApi { Desktop, Es };

namespace gl {

// The kind of the current context (asked of the context itself).
GlApi currentApi();
// What goes before a shader's source on the current context: "#version 330 core" on the
// desktop, "#version 300 es" and default precisions on ES.
const char* versionHeader();
// In address-sanitizer builds, keeps every library loaded now (the GL driver among them) loaded
// for good, so call it once a context is current. Mesa unloads its driver with the last context,
// before the leak check, and what the driver still held would then read as leaked. Else nothing.
void keepDriverLoaded();
// Logs the GL errors pending since the last call, with `where`; true when there were any.
bool checkErrors(const char* where);

}  // namespace gl
}  // namespace eng

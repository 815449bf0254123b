// The OpenGL entry points the window draws with (core profile, prototypes
// resolved by the GL library itself) and a small shader-program helper.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

namespace korveld::window {

// Compiles and links a vertex and a fragment shader; 0 with an error logged on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace korveld::window

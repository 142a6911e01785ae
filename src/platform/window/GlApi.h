#pragma once
// The OpenGL entry points: libepoxy loads them on the desktop; in the browser they are WebGL 2's,
// declared by the GLES 3 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

// expect: fails epoxy/gl\.h.*belongs to the backends
// The engine's own files stay free of OpenGL.
#include <epoxy/gl.h>

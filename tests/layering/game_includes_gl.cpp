// expect: fails epoxy/gl\.h.*belongs to the backends
// A game file cannot talk to OpenGL, though epoxy's headers lie in the default search path.
#include <epoxy/gl.h>

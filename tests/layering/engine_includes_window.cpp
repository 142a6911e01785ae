// expect: fails platform/window/GlWindow\.h.? (No such file|file not found)
// The engine does not depend on its backends.
#include "platform/window/GlWindow.h"

// expect: fails platform/window/GlWindow\.h: No such file
// The engine does not depend on its backends.
#include "platform/window/GlWindow.h"

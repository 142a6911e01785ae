// expect: fails platform/window/Window\.h.? (No such file|file not found)
// The game sees the engine's headers, not the backends' (main() picks those).
#include "platform/window/Window.h"

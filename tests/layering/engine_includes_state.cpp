// expect: fails state/gameEnum\.h.? (No such file|file not found)
// The engine knows no game.
#include "state/gameEnum.h"

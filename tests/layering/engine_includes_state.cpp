// expect: fails state/gameEnum\.h: No such file
// The engine knows no game.
#include "state/gameEnum.h"

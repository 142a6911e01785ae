// expect: fails level/JControlledCar\.h: No such file
// The engine knows no game.
#include "level/JControlledCar.h"

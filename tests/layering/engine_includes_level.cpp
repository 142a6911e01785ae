// expect: fails level/JControlledCar\.h.? (No such file|file not found)
// The engine knows no game.
#include "level/JControlledCar.h"

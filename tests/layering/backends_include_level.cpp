// expect: fails level/JControlledCar\.h.? (No such file|file not found)
// The backends know no game either.
#include "level/JControlledCar.h"

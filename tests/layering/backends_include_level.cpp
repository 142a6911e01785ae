// expect: fails level/JControlledCar\.h: No such file
// The backends know no game either.
#include "level/JControlledCar.h"

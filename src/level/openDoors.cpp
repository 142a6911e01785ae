#include "level/openDoors.h"

#include "platform/Registry.h"

BR_COMPONENT(openDoors) {
    c.shared("mee", &openDoors::mee);
}

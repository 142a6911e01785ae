#include "level/LevelsActivate.h"

#include "platform/Registry.h"

BR_COMPONENT(LevelsActivate) {
    c.shared("instance", &LevelsActivate::instance);
}

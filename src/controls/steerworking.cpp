#include "controls/steerworking.h"

#include "platform/Registry.h"

BR_COMPONENT(steerworking) {
    c.shared("wheelAngle", &steerworking::wheelAngle);
}

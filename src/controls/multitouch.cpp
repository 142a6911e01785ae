#include "controls/multitouch.h"

#include "platform/Registry.h"

BR_COMPONENT(multitouch) {
    c.shared("accelG", &multitouch::accelG)
        .shared("deAccelG", &multitouch::deAccelG)
        .shared("Is_Reverse", &multitouch::Is_Reverse)
        .shared("goForward", &multitouch::goForward);
}

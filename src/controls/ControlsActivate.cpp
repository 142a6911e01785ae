#include "controls/ControlsActivate.h"

#include "platform/Registry.h"

BR_COMPONENT(ControlsActivate) {
    c.shared("instance", &ControlsActivate::instance);
}

#include "controls/Handbrakebtn.h"

#include "platform/Registry.h"

BR_COMPONENT(Handbrakebtn) {
    c.shared("instance", &Handbrakebtn::instance);
}

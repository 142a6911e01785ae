#include "controls/ControlsActivate.h"

#include "platform/Registry.h"

void ControlsActivate::setPanelActive(bool active) {
    if (ControlsActivate* c = instance.get())
        if (br::GameObject* panel = c->busControls.get()) panel->setActive(active);
}

BR_COMPONENT(ControlsActivate) {
    c.shared("instance", &ControlsActivate::instance).field("busControls", &ControlsActivate::busControls);
}

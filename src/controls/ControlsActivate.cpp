/*
 * Links the panel's visibility to driving: start publishes this component and installs panelShown
 * as the vehicle controller's input check, so hiding the panel also stops input.
 */
#include "controls/ControlsActivate.h"

#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

void ControlsActivate::start() {
    instance = this;
    br::VehicleController::drivingInputAllowed = [] { return ControlsActivate::panelShown(); };
}

void ControlsActivate::setPanelActive(bool active) {
    // Only showing is refused once the outcome is decided; hiding still goes through.
    if (active && outcomeDecided && outcomeDecided()) return;
    if (ControlsActivate* c = instance.get())
        if (br::GameObject* panel = c->busControls.get()) panel->setActive(active);
}

bool ControlsActivate::panelShown() {
    ControlsActivate* c = instance.get();
    br::GameObject* panel = c ? c->busControls.get() : nullptr;
    return !panel || panel->activeInHierarchy();
}

BR_COMPONENT(ControlsActivate) {
    c.shared("instance", &ControlsActivate::instance).field("busControls", &ControlsActivate::busControls);
}

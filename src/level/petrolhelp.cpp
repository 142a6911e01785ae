/*
 * Holds the bus with high drag when its body enters the trigger, and keeps it so until Helpbtn
 * runs; no timer ends the wait. Both use the bus that Calltoplayer found by tag.
 */
#include "level/petrolhelp.h"

#include "controls/ControlsActivate.h"
#include "level/BusBody.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void petrolhelp::Calltoplayer() {
    if (br::GameObject* bus = br::engine().findWithTag("Player")) player = bus;
}

void petrolhelp::onTriggerEnter(br::Collider& other) {
    if (!busbody::isBusBody(other)) return;
    if (br::GameObject* page = petrolhelppopup.get()) page->setActive(true);
    busbody::setDrag(player.get(), 10.0f);
    ControlsActivate::setPanelActive(false);
}

void petrolhelp::Helpbtn() {
    if (br::GameObject* page = petrolhelppopup.get()) page->setActive(false);
    // After a failed level the drag stays high, although the page closes and the controls return.
    if (!JControlledCar::levelFailed()) busbody::setDrag(player.get(), 0.05f);
    ControlsActivate::setPanelActive(true);
}

BR_COMPONENT(petrolhelp) {
    c.field("petrolhelppopup", &petrolhelp::petrolhelppopup)
        .op("Calltoplayer", &petrolhelp::Calltoplayer)
        .op("Helpbtn", &petrolhelp::Helpbtn);
}

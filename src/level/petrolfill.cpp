/*
 * Refuels the bus in three timed steps: onTriggerEnter holds it and hides the controls,
 * Calltoplayerexit changes the message 1.5 s later, and CalltoplayerGo ends the hold after another
 * 0.5 s. The steps share the bus reference that Calltoplayer stores shortly after start.
 */
#include "level/petrolfill.h"

#include "controls/ControlsActivate.h"
#include "level/BusBody.h"
#include "level/JControlledCar.h"
#include "level/LevelSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void petrolfill::Calltoplayer() {
    if (br::GameObject* bus = br::engine().findWithTag("Player")) player = bus;
}

void petrolfill::setStatus(const char* text) {
    if (br::UIText* t = Statustext.get()) t->text = text;
}

void petrolfill::onTriggerEnter(br::Collider& other) {
    if (!busbody::isBusBody(other)) return;
    // The barrier is switched off on entry, not after the wait, so it is already gone when the bus
    // is released.
    if (br::GameObject* barrier = failcollider.get()) barrier->setActive(false);
    busbody::setDrag(player.get(), 10.0f);
    if (br::GameObject* page = petrolfullhelp.get()) page->setActive(true);
    ControlsActivate::setPanelActive(false);
    invoke("Calltoplayerexit", 1.5);
    setStatus("Please Wait To fill The Petrol");
    levelsounds::play(pumpSound.get());
}

void petrolfill::Calltoplayerexit() {
    setStatus("Tnakq tank full please go");
    invoke("CalltoplayerGo", 0.5);
}

void petrolfill::CalltoplayerGo() {
    // A level that failed while refuelling keeps its bus held behind the fail page.
    if (!JControlledCar::levelFailed()) busbody::setDrag(player.get(), 0.05f);
    // Controls and page are restored after a failed level too; only the drag depends on the
    // failure.
    ControlsActivate::setPanelActive(true);
    if (br::GameObject* page = petrolfullhelp.get()) page->setActive(false);
}

BR_COMPONENT(petrolfill) {
    c.field("failcollider", &petrolfill::failcollider)
        .field("petrolfullhelp", &petrolfill::petrolfullhelp)
        .field("Statustext", &petrolfill::Statustext)
        .field("pumpSound", &petrolfill::pumpSound)
        .op("Calltoplayer", &petrolfill::Calltoplayer)
        .op("Calltoplayerexit", &petrolfill::Calltoplayerexit)
        .op("CalltoplayerGo", &petrolfill::CalltoplayerGo);
}

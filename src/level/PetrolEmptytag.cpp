#include "level/PetrolEmptytag.h"

#include "controls/ControlsActivate.h"
#include "level/BusBody.h"
#include "level/JControlledCar.h"
#include "platform/core/Registry.h"

void PetrolEmptytag::onCollisionEnter(const br::Collision& collision) {
    if (!busbody::isBusBody(collision)) return;
    if (JControlledCar::levelOver()) return;  // already failed, or past the finish
    // Out of fuel is a fail like any other: the bus stays where it stopped and earns nothing more.
    if (JControlledCar* bus = JControlledCar::mee.get()) bus->holdAfterFail();
    if (br::GameObject* page = levelfail.get()) page->setActive(true);
    ControlsActivate::setPanelActive(false);
}

BR_COMPONENT(PetrolEmptytag) {
    c.field("levelfail", &PetrolEmptytag::levelfail);
}

#include "level/PetrolEmptytag.h"

#include "controls/ControlsActivate.h"
#include "level/BusBody.h"
#include "platform/Registry.h"

void PetrolEmptytag::onCollisionEnter(const br::Collision& collision) {
    if (!busbody::isBusBody(collision)) return;
    if (br::GameObject* page = levelfail.get()) page->setActive(true);
    ControlsActivate::setPanelActive(false);
}

BR_COMPONENT(PetrolEmptytag) { c.field("levelfail", &PetrolEmptytag::levelfail); }

/*
 * Spins its object by frame time and, when asked to, first swaps the child "MenuBus" for the
 * chosen bus's model.
 */
#include "screens/Turntable.h"

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"

// Each early return comes before the old bus is touched, so a missing choice, child or prefab
// leaves the scene's own bus standing.
void Turntable::awake() {
    if (!showsChosenBus || !JControlledCar::selectedbike) return;
    auto& e = br::engine();
    const std::string model = *JControlledCar::selectedbike + "_model";
    br::GameObject* shown = gameObject().findChild("MenuBus");
    if (!shown || !e.resources().prefabExists(model)) return;
    br::GameObject* bus =
        e.instantiate(model, shown->transform().position(), shown->transform().rotation(), &gameObject());
    if (!bus) return;
    shown->setActive(false);
    e.destroy(shown);
    // Takes over the old name, so a lookup of "MenuBus" still finds the bus.
    bus->name = "MenuBus";
}

void Turntable::update() {
    // Unscaled, so the backdrop keeps turning behind a paused page.
    transform().rotate({0.0f, degreesPerSecond * br::engine().unscaledDeltaTime(), 0.0f});
}

BR_COMPONENT(Turntable) {
    c.field("degreesPerSecond", &Turntable::degreesPerSecond)
        .field("showsChosenBus", &Turntable::showsChosenBus);
}

/*
 * Switches the bus's drag between a holding value of 10 and a driving value of 0.5, the latter
 * through a callback that start installs on the vehicle controller.
 */
#include "controls/Handbrakebtn.h"

#include "level/BusBody.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

#include "platform/vehicle/VehicleController.h"

void Handbrakebtn::start() {
    instance = this;
    // The bus is looked up half a second after start; until then player keeps whatever the scene
    // assigned, and a failed lookup leaves it unchanged.
    invoke("Calltoplayer", 0.5);
    br::VehicleController::onPedalPressed = [] { Handbrakebtn::pedalPressed(); };
}

void Handbrakebtn::Calltoplayer() {
    if (br::GameObject* bus = br::engine().findWithTag("Player")) player = bus;
}

void Handbrakebtn::Brakedown() {
    busbody::setDrag(player.get(), 10.0f);
}
void Handbrakebtn::Brakeup() {
    busbody::setDrag(player.get(), 10.0f);
}

void Handbrakebtn::pedalPressed() {
    if (Handbrakebtn* h = instance.get()) busbody::setDrag(h->player.get(), 0.5f);
}

BR_COMPONENT(Handbrakebtn) {
    c.shared("instance", &Handbrakebtn::instance)
        .field("player", &Handbrakebtn::player)
        .op("Calltoplayer", &Handbrakebtn::Calltoplayer)
        .op("Brakedown", &Handbrakebtn::Brakedown)
        .op("Brakeup", &Handbrakebtn::Brakeup);
}

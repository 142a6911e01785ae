#include "controls/Handbrakebtn.h"

#include "level/BusBody.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

#if __has_include("platform/VehicleController.h")
#include "platform/VehicleController.h"
#define BR_HAS_VEHICLE_CONTROLLER 1
#endif

void Handbrakebtn::start() {
    instance = this;
    invoke("Calltoplayer", 0.5);
#ifdef BR_HAS_VEHICLE_CONTROLLER
    br::VehicleController::onPedalPressed = [] { Handbrakebtn::pedalPressed(); };
#endif
}

void Handbrakebtn::Calltoplayer() {
    if (br::GameObject* bus = br::engine().findWithTag("Player")) player = bus;
}

void Handbrakebtn::Brakedown() { busbody::setDrag(player.get(), 10.0f); }
void Handbrakebtn::Brakeup() { busbody::setDrag(player.get(), 10.0f); }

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

#include "level/ParkingTrigger.h"

#include "level/JControlledCar.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

void ParkingTrigger::onTriggerStay(br::Collider& other) {
    if (!gameObject().activeInHierarchy()) return;  // the set was hidden earlier in this step
    const std::string& tag = other.gameObject().tag;
    if (tag == "BusTrigger1") BusFrontTrigger = true;
    if (tag == "BusTrigger2") BusBackTrigger = true;
    // The stop hides this zone's set in the same step, so it is reached once.
    if (BusFrontTrigger && BusBackTrigger)
        if (JControlledCar* bus = JControlledCar::mee.get()) bus->BreakButtonFun();
}

void ParkingTrigger::onTriggerExit(br::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag == "BusTrigger1") BusFrontTrigger = false;
    if (tag == "BusTrigger2") BusBackTrigger = false;
}

BR_COMPONENT(ParkingTrigger) {}

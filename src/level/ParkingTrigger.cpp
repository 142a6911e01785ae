#include "level/ParkingTrigger.h"

#include "controls/ControlSettings.h"
#include "controls/StopNotice.h"
#include "level/JControlledCar.h"
#include "level/LevelsActivate.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/motion/Physics.h"

void ParkingTrigger::onTriggerStay(br::Collider& other) {
    if (!gameObject().activeInHierarchy()) return;  // the set was hidden earlier in this step
    const std::string& tag = other.gameObject().tag;
    if (tag == "BusTrigger1") BusFrontTrigger = true;
    if (tag == "BusTrigger2") BusBackTrigger = true;
    if (!BusFrontTrigger || !BusBackTrigger) return;
    JControlledCar* bus = JControlledCar::mee.get();
    if (!bus) return;
    // Only the next stop of the four can be served. A zone outside the four sets, or one shown out
    // of turn, is never hidden by a stop: counting it would start a stop every step and pay each.
    const int next = JControlledCar::StopsReached + 1;
    const int own = LevelsActivate::instance.get() ? stopNumber() : next;
    if (next < 1 || next > 4 || own != next) {
        if (!refused_)
            br::log("ParkingTrigger \"" + gameObject().path() + "\": " +
                    (own < 1 ? std::string("not inside one of the bus stop sets 1 to 4")
                             : "serves stop " + std::to_string(own) + " but the next stop is " +
                                   std::to_string(next)) +
                    "; the bus is not stopped here");
        refused_ = true;
        return;
    }
    // Under the parking rule the bus must stand in the box: coming in faster, it is told so once
    // each time it comes in, and served as soon as it has slowed down.
    namespace cs = controlsettings;
    if (cs::stopRule(br::engine().prefs()) == cs::StopRule::Park && bus->speedKmh() > cs::kParkedKmh) {
        if (!toldToSlow_ && !JControlledCar::levelOver()) StopNotice::say("Slow down");
        toldToSlow_ = true;
        return;
    }
    // The stop hides this zone's set in the same step, so it is reached once.
    bus->BreakButtonFun();
}

int ParkingTrigger::stopNumber() const {
    const LevelsActivate* layout = LevelsActivate::instance.get();
    if (!layout) return 0;
    for (int n = 1; n <= 4; ++n)
        if (const br::GameObject* set = layout->triggerSet(n))
            for (const br::GameObject* o = &gameObject(); o; o = o->parent())
                if (o == set) return n;
    return 0;
}

void ParkingTrigger::onTriggerExit(br::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (tag == "BusTrigger1") BusFrontTrigger = false;
    if (tag == "BusTrigger2") BusBackTrigger = false;
    if (!BusFrontTrigger && !BusBackTrigger) toldToSlow_ = false;
}

BR_COMPONENT(ParkingTrigger) {}

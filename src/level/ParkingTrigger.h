#pragma once
// The parking zone of a bus stop: the stop is reached once both ends of the bus are inside at once
// (and, under the "Park" stop rule of the control settings, the bus has slowed to walking pace).
#include "platform/core/Component.h"

class ParkingTrigger : public br::Component {
public:
    void onTriggerStay(br::Collider& other) override;
    void onTriggerExit(br::Collider& other) override;

    // The stop this zone serves: the number (1 to 4) of the level's bus-stop set that holds it;
    // 0 when it lies in none of them.
    int stopNumber() const;

private:
    bool BusFrontTrigger = false;
    bool BusBackTrigger = false;
    bool refused_ = false;     // the refusal is logged once
    bool toldToSlow_ = false;  // "Slow down" is said once each time the bus comes in
};

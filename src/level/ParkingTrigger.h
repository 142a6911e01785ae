#pragma once
// The parking zone of a bus stop: the stop is reached once both ends of the bus are inside at once.
#include "platform/Component.h"

class ParkingTrigger : public br::Component {
public:
    void onTriggerStay(br::Collider& other) override;
    void onTriggerExit(br::Collider& other) override;

    bool frontInside() const { return BusFrontTrigger; }
    bool backInside() const { return BusBackTrigger; }

private:
    bool BusFrontTrigger = false;
    bool BusBackTrigger = false;
};

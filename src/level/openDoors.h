#pragma once
// The bus doors: open and close at a stop, and the fare paid when they close.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class openDoors : public br::Component {
public:
    static inline br::Ref<openDoors> mee;

    // Door leaves of the bus model; each turns about its local vertical axis.
    br::Ref<br::GameObject> frontDoor1, frontDoor2, backDoor1, backDoor2;
    // Sound objects of the bus: the doors' hiss and thump each way, and the bell of a stop served.
    br::Ref<br::GameObject> openSound, closeSound, servedSound;

    static constexpr int kFare = 1000;  // dollars paid at every stop

    void start() override { mee = this; }
    void BusDoorsOpen();
    void bus1DoorsClose();

    // One door's target of a bus model: local y angle in degrees.
    struct DoorAngle {
        br::Ref<br::GameObject> openDoors::*door;
        float angle;
    };
    static std::vector<DoorAngle> openingAngles(const std::optional<std::string>& bus);
    static std::vector<DoorAngle> closingAngles(const std::optional<std::string>& bus);

private:
    void turnDoors(const std::vector<DoorAngle>& targets);
};

#include "level/openDoors.h"

#include "level/JControlledCar.h"
#include "level/LevelSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "state/gameEnum.h"

namespace {
constexpr double kDoorSeconds = 2.0;
constexpr double kCloseAfterSeconds = 8.0;
}  // namespace

std::vector<openDoors::DoorAngle> openDoors::openingAngles(const std::optional<std::string>& bus) {
    if (!bus) return {};
    if (*bus == "truck1" || *bus == "truck3")
        return {{&openDoors::frontDoor1, 90}, {&openDoors::backDoor1, 90}, {&openDoors::backDoor2, 90}};
    // Its front door rests at 180 and swings the other way.
    if (*bus == "truck2")
        return {{&openDoors::frontDoor1, -90}, {&openDoors::backDoor1, 90}, {&openDoors::backDoor2, 90}};
    if (*bus == "truck4")
        return {{&openDoors::frontDoor1, 90},
                {&openDoors::frontDoor2, 90},
                {&openDoors::backDoor1, 90},
                {&openDoors::backDoor2, 90}};
    if (*bus == "truck5")
        return {{&openDoors::frontDoor1, 90}, {&openDoors::backDoor2, 90}, {&openDoors::backDoor1, 90}};
    return {};
}

std::vector<openDoors::DoorAngle> openDoors::closingAngles(const std::optional<std::string>& bus) {
    std::vector<DoorAngle> doors = openingAngles(bus);
    for (auto& d : doors) d.angle = (*bus == "truck2" && d.door == &openDoors::frontDoor1) ? 180.0f : 0.0f;
    return doors;
}

void openDoors::turnDoors(const std::vector<DoorAngle>& targets) {
    br::TweenArgs args;
    args.time = kDoorSeconds;
    args.ease = br::Ease::Linear;
    args.local = true;
    for (const DoorAngle& d : targets)
        if (br::GameObject* door = (this->*d.door).get())
            br::engine().tweens().to(*door, br::TweenKind::Rotation, {std::nullopt, d.angle, std::nullopt},
                                     args);
}

void openDoors::BusDoorsOpen() {
    turnDoors(openingAngles(JControlledCar::selectedbike));
    levelsounds::play(openSound.get());
    invoke("bus1DoorsClose", kCloseAfterSeconds);
}

void openDoors::bus1DoorsClose() {
    // Paid for every bus, also one whose doors did not move.
    br::PrefsStore& prefs = br::engine().prefs();
    prefs.setInt(gameEnum::myTotalDollars, br::saturatingAdd(prefs.getInt(gameEnum::myTotalDollars), kFare));
    JControlledCar::farePaid(kFare);
    turnDoors(closingAngles(JControlledCar::selectedbike));
    levelsounds::play(closeSound.get());
    levelsounds::play(servedSound.get());
}

BR_COMPONENT(openDoors) {
    c.shared("mee", &openDoors::mee)
        .field("frontDoor1", &openDoors::frontDoor1)
        .field("frontDoor2", &openDoors::frontDoor2)
        .field("backDoor1", &openDoors::backDoor1)
        .field("backDoor2", &openDoors::backDoor2)
        .field("openSound", &openDoors::openSound)
        .field("closeSound", &openDoors::closeSound)
        .field("servedSound", &openDoors::servedSound)
        .op("BusDoorsOpen", &openDoors::BusDoorsOpen)
        .op("bus1DoorsClose", &openDoors::bus1DoorsClose);
}

/*
 * Runs the door cycle of a stop: BusDoorsOpen turns the selected bus's leaves to their open angles
 * and schedules bus1DoorsClose, which pays the fare and turns them back. Both directions look the
 * angles up by JControlledCar::selectedbike at the moment they run. A bus with no catalogue entry
 * gives an empty list, so nothing turns while sounds and fare go ahead.
 */
#include "level/openDoors.h"

#include "level/JControlledCar.h"
#include "level/LevelSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "state/Catalog.h"
#include "state/gameEnum.h"

namespace {
constexpr double kDoorSeconds = 2.0;
constexpr double kCloseAfterSeconds = 8.0;
}  // namespace

namespace {
// Gives a pointer to member rather than a door, so the angle lists can be built without an
// instance; turnDoors applies them to its own object. An unknown leaf name gives nullptr, and
// angles() leaves that door out.
br::Ref<br::GameObject> openDoors::*leafField(std::string_view leaf) {
    if (leaf == "frontDoor1") return &openDoors::frontDoor1;
    if (leaf == "frontDoor2") return &openDoors::frontDoor2;
    if (leaf == "backDoor1") return &openDoors::backDoor1;
    if (leaf == "backDoor2") return &openDoors::backDoor2;
    return nullptr;
}

// The catalogue's doors of a bus, each at its open or its shut angle.
std::vector<openDoors::DoorAngle> angles(const std::optional<std::string>& bus, bool open) {
    const catalog::Bus* b = bus ? catalog::bus(*bus) : nullptr;
    std::vector<openDoors::DoorAngle> out;
    for (const catalog::Door& d : b ? b->doors : std::vector<catalog::Door>{}) {
        if (auto field = leafField(d.leaf)) out.push_back({field, open ? d.open : d.shut});
    }
    return out;
}
}  // namespace

std::vector<openDoors::DoorAngle> openDoors::openingAngles(const std::optional<std::string>& bus) {
    return angles(bus, true);
}

std::vector<openDoors::DoorAngle> openDoors::closingAngles(const std::optional<std::string>& bus) {
    return angles(bus, false);
}

void openDoors::turnDoors(const std::vector<DoorAngle>& targets) {
    br::TweenArgs args;
    args.time = kDoorSeconds;
    args.ease = br::Ease::Linear;
    args.local = true;
    // Only y gets a target angle. A leaf that is not set is skipped and the others still turn.
    for (const DoorAngle& d : targets)
        if (br::GameObject* door = (this->*d.door).get())
            br::engine().tweens().to(*door, br::TweenKind::Rotation, {std::nullopt, d.angle, std::nullopt},
                                     args);
}

void openDoors::BusDoorsOpen() {
    turnDoors(openingAngles(JControlledCar::selectedbike));
    levelsounds::play(openSound.get());
    // The delay counts from the start of opening: with a 2 s swing the doors stand open for about
    // 6 s before closing begins. The string must match the op name registered below.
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

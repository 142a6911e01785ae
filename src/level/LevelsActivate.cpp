#include "level/LevelsActivate.h"

#include <string>

#include "platform/Engine.h"
#include "platform/Registry.h"

void LevelsActivate::awake() {
    instance = this;
    const int n = br::engine().prefs().getInt("CurrentLevel");
    if (n >= 1 && n <= kLevels) {
        for (int i = 0; i < kLevels; ++i)
            if (br::GameObject* obj = level(i + 1)) obj->setActive(i + 1 == n);
    }
    // Lookups find only active objects, so each level may carry its own copies of these names.
    br::Engine& e = br::engine();
    BusStopTriggers1 = e.find("BusStop_1");
    BusStopTriggers2 = e.find("BusStop_2");
    BusStopTriggers3 = e.find("BusStop_3");
    BusStopTriggers4 = e.find("BusStop_4");
    busStopBusPosition1 = e.find("Position1");
    busStopBusPosition2 = e.find("Position2");
    busStopBusPosition3 = e.find("Position3");
    busStopBusPosition4 = e.find("Position4");
}

br::GameObject* LevelsActivate::level(int n) const {
    static constexpr br::Ref<br::GameObject> LevelsActivate::*kLevelFields[kLevels] = {
        &LevelsActivate::Level1,  &LevelsActivate::Level2,  &LevelsActivate::Level3,  &LevelsActivate::Level4,
        &LevelsActivate::Level5,  &LevelsActivate::Level6,  &LevelsActivate::Level7,  &LevelsActivate::Level8,
        &LevelsActivate::Level9,  &LevelsActivate::Level10, &LevelsActivate::Level11, &LevelsActivate::Level12,
        &LevelsActivate::Level13, &LevelsActivate::Level14, &LevelsActivate::Level15, &LevelsActivate::Level16,
        &LevelsActivate::Level17, &LevelsActivate::Level18, &LevelsActivate::Level19, &LevelsActivate::Level20};
    if (n < 1 || n > kLevels) return nullptr;
    return (this->*kLevelFields[n - 1]).get();
}

br::GameObject* LevelsActivate::triggerSet(int n) const {
    switch (n) {
        case 1: return BusStopTriggers1.get();
        case 2: return BusStopTriggers2.get();
        case 3: return BusStopTriggers3.get();
        case 4: return BusStopTriggers4.get();
        default: return nullptr;
    }
}

br::GameObject* LevelsActivate::stopPosition(int n) const {
    switch (n) {
        case 1: return busStopBusPosition1.get();
        case 2: return busStopBusPosition2.get();
        case 3: return busStopBusPosition3.get();
        case 4: return busStopBusPosition4.get();
        default: return nullptr;
    }
}

BR_COMPONENT(LevelsActivate) {
    c.shared("instance", &LevelsActivate::instance)
        .field("Level1", &LevelsActivate::Level1)
        .field("Level2", &LevelsActivate::Level2)
        .field("Level3", &LevelsActivate::Level3)
        .field("Level4", &LevelsActivate::Level4)
        .field("Level5", &LevelsActivate::Level5)
        .field("Level6", &LevelsActivate::Level6)
        .field("Level7", &LevelsActivate::Level7)
        .field("Level8", &LevelsActivate::Level8)
        .field("Level9", &LevelsActivate::Level9)
        .field("Level10", &LevelsActivate::Level10)
        .field("Level11", &LevelsActivate::Level11)
        .field("Level12", &LevelsActivate::Level12)
        .field("Level13", &LevelsActivate::Level13)
        .field("Level14", &LevelsActivate::Level14)
        .field("Level15", &LevelsActivate::Level15)
        .field("Level16", &LevelsActivate::Level16)
        .field("Level17", &LevelsActivate::Level17)
        .field("Level18", &LevelsActivate::Level18)
        .field("Level19", &LevelsActivate::Level19)
        .field("Level20", &LevelsActivate::Level20)
        .field("BusStopTriggers1", &LevelsActivate::BusStopTriggers1)
        .field("BusStopTriggers2", &LevelsActivate::BusStopTriggers2)
        .field("BusStopTriggers3", &LevelsActivate::BusStopTriggers3)
        .field("BusStopTriggers4", &LevelsActivate::BusStopTriggers4)
        .field("busStopBusPosition1", &LevelsActivate::busStopBusPosition1)
        .field("busStopBusPosition2", &LevelsActivate::busStopBusPosition2)
        .field("busStopBusPosition3", &LevelsActivate::busStopBusPosition3)
        .field("busStopBusPosition4", &LevelsActivate::busStopBusPosition4);
}

#include "state/gameEnum.h"

#include <array>

#include "platform/core/Registry.h"

namespace {
const std::string kNone;

std::array<std::string, 20> keys(const char* prefix) {
    std::array<std::string, 20> out;
    for (int n = 1; n <= 20; ++n) out[n - 1] = prefix + std::to_string(n) + "_" + std::to_string(n);
    return out;
}
}  // namespace

const std::array<std::string, 20> gameEnum::bestLevelMin = keys("one");
const std::array<std::string, 20> gameEnum::bestLevelSec = keys("onesec");

const std::string& gameEnum::bestMinKey(int level) {
    return level >= 1 && level <= 20 ? bestLevelMin[level - 1] : kNone;
}
const std::string& gameEnum::bestSecKey(int level) {
    return level >= 1 && level <= 20 ? bestLevelSec[level - 1] : kNone;
}

const std::string& gameEnum::truckKey(int bus) {
    static const std::array<const std::string*, 4> keys = {&Truck2UnLocked, &Truck3UnLocked, &Truck4UnLocked,
                                                           &Truck5UnLocked};
    return bus >= 2 && bus <= 5 ? *keys[bus - 2] : kNone;
}

const std::string& gameEnum::themeKey(int theme) {
    static const std::array<const std::string*, 4> keys = {&LevelsUnlockedTh_1, &LevelsUnlockedTh_2,
                                                           &LevelsUnlockedTh_3, &LevelsUnlockedTh_4};
    return theme >= 1 && theme <= 4 ? *keys[theme - 1] : kNone;
}

BR_COMPONENT(gameEnum) {
    c.shared("myTotalDollars", &gameEnum::myTotalDollars)
        .shared("LevelsUnlocked", &gameEnum::LevelsUnlocked)
        .shared("LevelsUnlockedTh_1", &gameEnum::LevelsUnlockedTh_1)
        .shared("LevelsUnlockedTh_2", &gameEnum::LevelsUnlockedTh_2)
        .shared("LevelsUnlockedTh_3", &gameEnum::LevelsUnlockedTh_3)
        .shared("LevelsUnlockedTh_4", &gameEnum::LevelsUnlockedTh_4)
        .shared("Truck2UnLocked", &gameEnum::Truck2UnLocked)
        .shared("Truck3UnLocked", &gameEnum::Truck3UnLocked)
        .shared("Truck4UnLocked", &gameEnum::Truck4UnLocked)
        .shared("Truck5UnLocked", &gameEnum::Truck5UnLocked);
    for (int n = 1; n <= 20; ++n) {
        c.shared("bestLevel" + std::to_string(n) + "Min", &gameEnum::bestLevelMin[n - 1]);
        c.shared("bestLevel" + std::to_string(n) + "Sec", &gameEnum::bestLevelSec[n - 1]);
    }
}

#include "state/gameEnum.h"

#include <array>

#include "platform/core/Registry.h"

namespace {
const std::string kNone;

std::array<std::string, catalog::kLevels> keys(const char* prefix) {
    std::array<std::string, catalog::kLevels> out;
    for (int n = 1; n <= catalog::kLevels; ++n)
        out[n - 1] = prefix + std::to_string(n) + "_" + std::to_string(n);
    return out;
}
}  // namespace

const std::array<std::string, catalog::kLevels> gameEnum::bestLevelMin = keys("one");
const std::array<std::string, catalog::kLevels> gameEnum::bestLevelSec = keys("onesec");

const std::string& gameEnum::bestMinKey(int level) {
    return level >= 1 && level <= catalog::kLevels ? bestLevelMin[level - 1] : kNone;
}
const std::string& gameEnum::bestSecKey(int level) {
    return level >= 1 && level <= catalog::kLevels ? bestLevelSec[level - 1] : kNone;
}

const std::string& gameEnum::truckKey(int bus) {
    static const std::array<std::string, catalog::kBusCount> keys = [] {
        std::array<std::string, catalog::kBusCount> out;
        for (int k = 2; k <= catalog::kBusCount; ++k)
            out[k - 1] = std::string(catalog::kBuses[k - 1].prefab) + "_83";
        return out;
    }();
    return bus >= 2 && bus <= catalog::kBusCount ? keys[bus - 1] : kNone;
}

const std::string& gameEnum::themeKey(int theme) {
    static const std::array<std::string, catalog::kThemes> keys = [] {
        std::array<std::string, catalog::kThemes> out;
        for (int t = 1; t <= catalog::kThemes; ++t) out[t - 1] = "th" + std::to_string(t) + "_83";
        return out;
    }();
    return theme >= 1 && theme <= catalog::kThemes ? keys[theme - 1] : kNone;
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
    for (int n = 1; n <= catalog::kLevels; ++n) {
        c.shared("bestLevel" + std::to_string(n) + "Min", &gameEnum::bestLevelMin[n - 1]);
        c.shared("bestLevel" + std::to_string(n) + "Sec", &gameEnum::bestLevelSec[n - 1]);
    }
}

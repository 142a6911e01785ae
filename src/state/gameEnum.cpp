#include "state/gameEnum.h"

#include <array>

#include "platform/Registry.h"

namespace {
const std::string kNone;

#define BR_ROW(N) &gameEnum::bestLevel##N##Min,
const std::array<const std::string*, 20> kMin = {BR_ROW(1) BR_ROW(2) BR_ROW(3) BR_ROW(4) BR_ROW(5) BR_ROW(6) BR_ROW(7)
                                                     BR_ROW(8) BR_ROW(9) BR_ROW(10) BR_ROW(11) BR_ROW(12) BR_ROW(13)
                                                         BR_ROW(14) BR_ROW(15) BR_ROW(16) BR_ROW(17) BR_ROW(18)
                                                             BR_ROW(19) BR_ROW(20)};
#undef BR_ROW
#define BR_ROW(N) &gameEnum::bestLevel##N##Sec,
const std::array<const std::string*, 20> kSec = {BR_ROW(1) BR_ROW(2) BR_ROW(3) BR_ROW(4) BR_ROW(5) BR_ROW(6) BR_ROW(7)
                                                     BR_ROW(8) BR_ROW(9) BR_ROW(10) BR_ROW(11) BR_ROW(12) BR_ROW(13)
                                                         BR_ROW(14) BR_ROW(15) BR_ROW(16) BR_ROW(17) BR_ROW(18)
                                                             BR_ROW(19) BR_ROW(20)};
#undef BR_ROW
}  // namespace

const std::string& gameEnum::bestMinKey(int level) { return level >= 1 && level <= 20 ? *kMin[level - 1] : kNone; }
const std::string& gameEnum::bestSecKey(int level) { return level >= 1 && level <= 20 ? *kSec[level - 1] : kNone; }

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
        c.shared(("bestLevel" + std::to_string(n) + "Min").c_str(), kMin[n - 1]);
        c.shared(("bestLevel" + std::to_string(n) + "Sec").c_str(), kSec[n - 1]);
    }
}

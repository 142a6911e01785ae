/*
 * Builds the progress key names and returns them by reference, with a shared empty text for
 * numbers out of range. The best-time keys are made while the class describes itself, so they
 * follow the catalogue's level count; bus keys are made on request.
 */
#include "state/gameEnum.h"

#include <array>

#include "platform/core/Registry.h"

namespace {
// Has static lifetime because the key functions return references to it.
const std::string kNone;

// Repeats the level number on both sides of the underscore: prefix "one" and level 13 give
// "one13_13".
std::vector<std::string> keys(const char* prefix) {
    std::vector<std::string> out;
    for (int n = 1; n <= catalog::levels(); ++n)
        out.push_back(prefix + std::to_string(n) + "_" + std::to_string(n));
    return out;
}
}  // namespace

// Checks the size of the key list rather than catalog::levels(), so it gives an empty text until
// the keys are made.
const std::string& gameEnum::bestMinKey(int level) {
    return level >= 1 && level <= static_cast<int>(bestLevelMin.size())
               ? bestLevelMin[static_cast<size_t>(level - 1)]
               : kNone;
}
const std::string& gameEnum::bestSecKey(int level) {
    return level >= 1 && level <= static_cast<int>(bestLevelSec.size())
               ? bestLevelSec[static_cast<size_t>(level - 1)]
               : kNone;
}

const std::string& gameEnum::truckKey(int bus) {
    const catalog::Bus* b = bus >= 2 ? catalog::bus(bus) : nullptr;
    if (!b) return kNone;
    // Kept for the references handed out; made again when the catalogue names another bus there.
    static std::vector<std::string> keys;
    // Grows to the whole catalogue at once, so asking for another bus of the same catalogue does
    // not move strings already handed out.
    if (keys.size() < catalog::buses().size()) keys.resize(catalog::buses().size());
    std::string& key = keys[static_cast<size_t>(bus - 1)];
    if (key != b->prefab + "_83") key = b->prefab + "_83";
    return key;
}

const std::string& gameEnum::themeKey(int theme) {
    // Built once on first use; kThemes is a compile-time constant, so no catalogue has to be
    // loaded.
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
    // One pair per level of the catalogue: made here, as the class describes itself again once the
    // catalogue is read.
    gameEnum::bestLevelMin = keys("one");
    gameEnum::bestLevelSec = keys("onesec");
    // The registry is given addresses of strings inside these vectors, so both must be complete
    // before the first address is taken.
    for (size_t i = 0; i < gameEnum::bestLevelMin.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        c.shared("bestLevel" + n + "Min", static_cast<const std::string*>(&gameEnum::bestLevelMin[i]));
        c.shared("bestLevel" + n + "Sec", static_cast<const std::string*>(&gameEnum::bestLevelSec[i]));
    }
}

#pragma once
// Names of the progress keys that several screens share. The other keys are written as literal
// texts where they are used.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/Catalog.h"

class gameEnum : public br::Component {
public:
    static inline const std::string myTotalDollars = "Score";
    static inline const std::string LevelsUnlocked = "00";
    static inline const std::string LevelsUnlockedTh_1 = "th1_83";
    static inline const std::string LevelsUnlockedTh_2 = "th2_83";
    static inline const std::string LevelsUnlockedTh_3 = "th3_83";
    static inline const std::string LevelsUnlockedTh_4 = "th4_83";
    static inline const std::string Truck2UnLocked = "truck2_83";
    static inline const std::string Truck3UnLocked = "truck3_83";
    static inline const std::string Truck4UnLocked = "truck4_83";
    static inline const std::string Truck5UnLocked = "truck5_83";
    // Best-time record keys of every level of the catalogue ("one13_13", "onesec13_13"); shared
    // values bestLevel1Min, bestLevel1Sec and so on. Made when the class describes itself.
    static inline std::vector<std::string> bestLevelMin, bestLevelSec;

    // Best-time record keys of level n; empty texts outside that range.
    static const std::string& bestMinKey(int level);
    static const std::string& bestSecKey(int level);
    // Ownership key of bus k (2 onwards, its prefab name and "_83"); empty for other numbers
    // (bus 1 has none).
    static const std::string& truckKey(int bus);
    // Unlocked-count key of theme t; empty outside that range.
    static const std::string& themeKey(int theme);

    void start() override {}  // the class only carries names
};

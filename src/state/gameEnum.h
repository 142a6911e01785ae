#pragma once
// Names of the progress keys that several screens share. The other keys are written as literal
// texts where they are used.
#include <array>
#include <string>

#include "platform/core/Component.h"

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
    // Best-time record keys of levels 1 to 20 ("one13_13", "onesec13_13"); shared values
    // bestLevel1Min..bestLevel20Min and bestLevel1Sec..bestLevel20Sec.
    static const std::array<std::string, 20> bestLevelMin, bestLevelSec;

    // Best-time record keys of level n (1 to 20); empty texts outside that range.
    static const std::string& bestMinKey(int level);
    static const std::string& bestSecKey(int level);
    // Ownership key of bus k (2 to 5); empty outside that range (bus 1 has none).
    static const std::string& truckKey(int bus);
    // Unlocked-count key of theme t (1 to 4); empty outside that range.
    static const std::string& themeKey(int theme);

    void start() override {}  // the class only carries names
};

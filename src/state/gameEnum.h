#pragma once
// Names of the progress keys that several screens share. The other keys are written as literal
// texts where they are used.
#include <string>

#include "platform/Component.h"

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
#define BR_BEST_TIME_KEYS(N)                                                    \
    static inline const std::string bestLevel##N##Min = "one" #N "_" #N;        \
    static inline const std::string bestLevel##N##Sec = "onesec" #N "_" #N;
    BR_BEST_TIME_KEYS(1) BR_BEST_TIME_KEYS(2) BR_BEST_TIME_KEYS(3) BR_BEST_TIME_KEYS(4) BR_BEST_TIME_KEYS(5)
    BR_BEST_TIME_KEYS(6) BR_BEST_TIME_KEYS(7) BR_BEST_TIME_KEYS(8) BR_BEST_TIME_KEYS(9) BR_BEST_TIME_KEYS(10)
    BR_BEST_TIME_KEYS(11) BR_BEST_TIME_KEYS(12) BR_BEST_TIME_KEYS(13) BR_BEST_TIME_KEYS(14) BR_BEST_TIME_KEYS(15)
    BR_BEST_TIME_KEYS(16) BR_BEST_TIME_KEYS(17) BR_BEST_TIME_KEYS(18) BR_BEST_TIME_KEYS(19) BR_BEST_TIME_KEYS(20)
#undef BR_BEST_TIME_KEYS

    // Best-time record keys of level n (1 to 20); empty texts outside that range.
    static const std::string& bestMinKey(int level);
    static const std::string& bestSecKey(int level);
    // Ownership key of bus k (2 to 5); empty outside that range (bus 1 has none).
    static const std::string& truckKey(int bus);
    // Unlocked-count key of theme t (1 to 4); empty outside that range.
    static const std::string& themeKey(int theme);

    void start() override {}  // the class only carries names
};

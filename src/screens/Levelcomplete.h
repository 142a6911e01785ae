#pragma once
// The level-complete screen: records the level's best time and the raise-only level counters,
// shows the time, the best time and the balance, and leads on to the next level, home or more
// games; "Watch replay" plays the finished run again when its recording is there.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace br {
class UIText;
}

class Levelcomplete : public br::Component {
public:
    static inline int unlocklevel = 0;
    static inline bool levelcomplete = false;

    br::Ref<br::GameObject> board, Ttle_LvlCmplt, Btn_Home, Btn_Next, Btn_Mg, Btn_Replay, Star1, Star2, Star3;
    br::Ref<br::UIText> yourTime, bestTime, totalMoneyGUI;
    // This attempt: the stops served of the level's (with the marks won) and the fares earned.
    br::Ref<br::UIText> stopsServed, dollarsEarned;
    int nextlevel = 0;

    void start() override;
    void showTime();
    void nextLevel();
    void homeFun();
    void More();
    void watchReplay();

    // Stores (m, s) as level n's record when it is not slower than the stored one.
    static void recordBestTime(int level, int minutes, int seconds);
    // "2/3  ★ 5/6": stops served of the level's, and the marks won of those possible.
    static std::string stopsText(int served, int stops, const std::vector<int>& marks);

private:
    void bestTimeAndTexts(int level);
    void introTweens();
    void offerReplay();
};

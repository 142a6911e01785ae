// The level-complete screen: best times, raise-only counters, the Next button's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "controls/newsmoothfollow.h"
#include "screens/Levelcomplete.h"
#include "screens/ScreenTestSupport.h"
#include "state/Progress.h"
#include "state/gameEnum.h"

using namespace screentest;

namespace {

// The drive's result reaches the screen through these static values, so this must be called before
// the scene is opened. The theme and its level are not set here; tests that depend on them set
// them themselves.
void finishWith(int level, int minutes, int seconds) {
    JControlledCar::CurrentLevelNew = level;
    newsmoothfollow::displayMinutes = minutes;
    newsmoothfollow::displaySeconds = seconds;
}

// The largest int, where adding one would overflow.
constexpr int kMax = std::numeric_limits<int>::max();

// Works on hidden texts too, which matters because the times stay hidden for the first second.
std::string shown(br::Engine& e, const char* name) {
    return e.findIncludingInactive(name)->getComponent<br::UIText>()->text;
}

}  // namespace

TEST(LevelcompleteTest, ADriveReplacesTheRecordWhenItIsNotSlower) {
    // The record is 2:10, and minutes count before seconds: 1:50 wins although 50 is more than 10,
    // and 3:00 loses although 0 is less. An equal 2:10 leaves the same numbers either way.
    struct Case {
        int m, s;
        int wantM, wantS;
    } cases[] = {{1, 50, 1, 50}, {2, 5, 2, 5}, {2, 10, 2, 10}, {2, 15, 2, 10}, {3, 0, 2, 10}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        // Minutes and seconds are stored under two keys, and both must change together or the
        // record would mix two drives.
        e->prefs().setInt("one7_7", 2);
        e->prefs().setInt("onesec7_7", 10);
        finishWith(7, c.m, c.s);
        open(*e, "levelcomplete");
        EXPECT_EQ(e->prefs().getInt("one7_7"), c.wantM) << c.m << ":" << c.s;
        EXPECT_EQ(e->prefs().getInt("onesec7_7"), c.wantS) << c.m << ":" << c.s;
        EXPECT_EQ(shown(*e, "yourTime"), progress::clockText(c.m, c.s));
        // The best time is shown after the record is updated. For 2:15 the screen shows that drive
        // beside the kept 2:10, and for 1:50 both texts are the same.
        EXPECT_EQ(shown(*e, "bestTime"), progress::clockText(c.wantM, c.wantS));
    }
}

TEST(LevelcompleteTest, FirstCompletionCreatesAllRecordsThenStoresThisDrive) {
    auto e = gameEngine();
    e->prefs().setInt("Score", 3000);
    finishWith(4, 1, 7);
    open(*e, "levelcomplete");
    for (int n = 1; n <= 20; ++n) {
        // Level 4 is the one just driven, so its starting record has already been replaced by
        // 1:07.
        if (n == 4) continue;
        // A level never driven starts at 100 minutes and 600 seconds, so an ordinary first drive
        // beats it without a special case.
        EXPECT_EQ(e->prefs().getInt(gameEnum::bestMinKey(n)), 100) << n;
        EXPECT_EQ(e->prefs().getInt(gameEnum::bestSecKey(n)), 600) << n;
    }
    EXPECT_EQ(e->prefs().getInt("one4_4"), 1);
    EXPECT_EQ(e->prefs().getInt("onesec4_4"), 7);
    // Opening the screen creates this key with 1 but does not raise it. That is left to the Next
    // button.
    EXPECT_EQ(e->prefs().getInt("TotalLevelsUnlocked"), 1);
    // The counter holds the level after the finished one: 4 + 1 = 5.
    EXPECT_EQ(e->prefs().getInt("00"), 5);
    EXPECT_EQ(Levelcomplete::unlocklevel, 5);
    // The texts come 1 s later, then the stars.
    EXPECT_FALSE(activeNamed(*e, "yourTime"));
    run(*e, 1.0);
    EXPECT_TRUE(activeNamed(*e, "yourTime"));
    EXPECT_EQ(shown(*e, "yourTime"), "01:07");
    EXPECT_EQ(shown(*e, "bestTime"), "01:07");
    EXPECT_EQ(shown(*e, "totalMoneyGUI"), "3000");
    // The default screen is 800 high, so the size is 800 / 25 = 32.
    EXPECT_EQ(e->findIncludingInactive("yourTime")->getComponent<br::UIText>()->fontSize, 800 / 25);
    EXPECT_EQ(JControlledCar::CurrentThemeLevel, 2);  // theme 1 moved on
    EXPECT_EQ(JControlledCar::CurrentLevelNew, 5);
    EXPECT_EQ(e->prefs().getInt("th1_83"), 2);
}

TEST(LevelcompleteTest, NextIsHiddenOnAThemesFifthLevelAndInFreeMode) {
    // The button goes from a theme's level 5 upwards, so 6 hides it as well. In the last case
    // level 2 would show it, which leaves free mode as the reason it is hidden.
    struct Case {
        int themeLevel;
        bool freeMode;
        bool nextShown;
    } cases[] = {{1, false, true}, {4, false, true}, {5, false, false}, {6, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        JControlledCar::CurrentThemeLevel = c.themeLevel;
        MenuGUI_FT::freeModeActivated = c.freeMode;
        open(*e, "levelcomplete");
        EXPECT_EQ(activeNamed(*e, "Btn_Next"), c.nextShown) << c.themeLevel << " free " << c.freeMode;
    }
}

TEST(LevelcompleteTest, FreeModeLevelTouchesNoRecordButRaisesTheFinishedCount) {
    auto e = gameEngine();
    // Level 100 lies outside the 20 levels that have records, so the time of 3:03 has nowhere to
    // go and the screen shows dashes.
    finishWith(100, 3, 3);
    JControlledCar::CurrentTheme = 0;  // no theme chosen: nothing moves on
    open(*e, "levelcomplete");
    EXPECT_EQ(e->prefs().getInt("00"), 101);
    EXPECT_EQ(shown(*e, "yourTime"), "--:--");
    // The records are still created with their starting values, and no level is left out of the
    // loop because none may have taken the time.
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(e->prefs().getInt(gameEnum::bestMinKey(n)), 100);
    EXPECT_EQ(JControlledCar::CurrentLevelNew, 100);
}

TEST(LevelcompleteTest, NextRaisesTheUnlockedCountOnlyFromTheNewestLevel) {
    // The result is the larger of the unlocked count and the current level plus one: 20 gives 21,
    // while replaying level 2 with 6 unlocked would give 3 and so stays at 6. At the largest int
    // the plus one is left out.
    struct Case {
        int current, unlocked, want;
    } cases[] = {{20, 20, 21}, {3, 3, 4}, {2, 6, 6}, {0, 1, 1}, {kMax, 5, kMax}, {kMax, kMax, kMax}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        e->prefs().setInt("CurrentLevel", c.current);
        e->prefs().setInt("TotalLevelsUnlocked", c.unlocked);
        open(*e, "levelcomplete");
        click(*e, "Btn_Next");
        EXPECT_EQ(e->prefs().getInt("TotalLevelsUnlocked"), c.want) << c.current;
        EXPECT_EQ(Loading::levelName, "LevelSelection");
        e->frame(1.0 / 60.0);
        EXPECT_EQ(e->sceneName(), "Loading");
    }
}

TEST(LevelcompleteTest, HomeLeavesTheUnlockedCountAndGoesToTheMenu) {
    auto e = gameEngine();
    // Both values are 9, the case in which Next would raise the count to 10, so an unchanged 9
    // shows that Home does not.
    e->prefs().setInt("CurrentLevel", 9);
    e->prefs().setInt("TotalLevelsUnlocked", 9);
    open(*e, "levelcomplete");
    click(*e, "Btn_Home");
    EXPECT_EQ(e->prefs().getInt("TotalLevelsUnlocked"), 9);
    EXPECT_EQ(Loading::levelName, "Menu");
}

TEST(LevelcompleteTest, CountersAtTheLimitStayThereInsteadOfWrapping) {
    auto e = gameEngine();
    finishWith(kMax, 1, 2);
    // A theme is chosen so that its own counter is raised and stored too. Each counter here starts
    // at the limit, where one more step would turn it negative or worse.
    JControlledCar::CurrentTheme = 2;
    JControlledCar::CurrentThemeLevel = kMax;
    open(*e, "levelcomplete");
    EXPECT_EQ(e->prefs().getInt("00"), kMax);
    EXPECT_EQ(Levelcomplete::unlocklevel, kMax);
    EXPECT_EQ(JControlledCar::CurrentLevelNew, kMax);
    EXPECT_EQ(JControlledCar::CurrentThemeLevel, kMax);
    EXPECT_EQ(e->prefs().getInt("th2_83"), kMax);
}

TEST(LevelcompleteTest, TimeAndBalanceTextsAreAScreenHeightDiv25OnEveryScreen) {
    struct Case {
        // The division drops the fraction: 1080 / 25 is 43.2 and gives 43. The other heights
        // divide evenly.
        int w, h;
        float want;  // screen pixels
    } cases[] = {{2560, 1600, 64}, {1280, 800, 32}, {640, 400, 16}, {1920, 1080, 43}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        e->setScreenSize(c.w, c.h);
        finishWith(3, 1, 2);
        open(*e, "levelcomplete");
        // No time is run here, so these texts are still hidden, but their size must already be
        // set.
        for (const char* name : {"yourTime", "bestTime", "totalMoneyGUI"}) {
            const auto* t = e->findIncludingInactive(name)->getComponent<br::UIText>();
            EXPECT_EQ(t->screenFontSize(), c.want) << name << " at " << c.w << "x" << c.h;
        }
        // The labels beside them are page sizes and follow the page.
        const auto* label = e->findIncludingInactive("YourTimeLabel")->getComponent<br::UIText>();
        // The page is laid out for 1280x800 and scales by the smaller ratio. At 1920x1080 that is
        // min(1.5, 1.35) = 1.35, and a size of 32 would become 43.2, so this is the case that
        // tells the two rules apart.
        EXPECT_FLOAT_EQ(label->screenFontSize(), label->fontSize * std::min(c.w / 1280.0f, c.h / 800.0f))
            << c.w << "x" << c.h;
    }
}

// The level grid (locks, pages, arrows, level buttons) and the theme pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ads/GameConfigs.h"
#include "screens/Levelbtns.h"
#include "screens/Levelselection.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {
// The grid changes page by sliding this panel: 0 is the first page, and later pages lie at ever
// lower x.
float panelX(br::Engine& e) {
    return e.findIncludingInactive("Levels")->transform().localPosition().x;
}
}  // namespace

TEST(LevelGridTest, LocksAndPageFollowTheUnlockedCount) {
    struct Case {
        // A json value, so that one table can hold a missing count, a number and a string. The
        // string "20" counts as 1, not as 20.
        nlohmann::json unlocked;  // null: missing
        int openUpTo;             // levels 2..openUpTo have no lock
        // Where the panel rests once it has slid to its page. A count of 4 stays on the first page
        // and 5 moves to the second, while 21 opens all the levels but shows the first page.
        float pageX;
    } cases[] = {{nullptr, 1, 0}, {1, 1, 0},        {4, 4, 0},   {5, 5, -2250},
                 {12, 12, -5000}, {20, 20, -10000}, {21, 20, 0}, {"20", 1, 0}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        if (c.unlocked.is_number()) e->prefs().setInt("TotalLevelsUnlocked", c.unlocked.get<int>());
        if (c.unlocked.is_string())
            e->prefs().setString("TotalLevelsUnlocked", c.unlocked.get<std::string>());
        open(*e, "LevelSelection");
        // Opening the screen with no count stored must write 1 to the store.
        if (c.unlocked.is_null()) {
            EXPECT_EQ(e->prefs().getInt("TotalLevelsUnlocked"), 1);
        }
        // Starts at 2, as level 1 is open in every case. With a count of 12, Lock12 is off and
        // Lock13 is on.
        for (int k = 2; k <= 20; ++k)
            EXPECT_EQ(activeNamed(*e, "Lock" + std::to_string(k)), k > c.openUpTo)
                << c.unlocked << " lock " << k;
        // The panel needs time to slide, and the exact comparison holds only once it has come to
        // rest.
        run(*e, 0.6);
        EXPECT_FLOAT_EQ(panelX(*e), c.pageX) << c.unlocked;
    }
}

TEST(LevelGridTest, ArrowsStepThroughThePagesAndIgnorePressesWhileSliding) {
    auto e = gameEngine();
    open(*e, "LevelSelection");
    click(*e, "LeftArrow");  // page 1: nothing
    run(*e, 0.6);
    EXPECT_FLOAT_EQ(panelX(*e), 0.0f);
    // The first step is 2250 and the later ones 2500. The last value is repeated because a press
    // on the last page must not move the panel.
    const float expected[] = {-2250, -5000, -7500, -10000, -10000};
    for (float x : expected) {
        click(*e, "RightArrow");
        // The second press comes 0.25 s into the slide, and the two waits add up to the 0.6 s a
        // slide is given elsewhere in this test.
        run(*e, 0.25);
        click(*e, "RightArrow");  // mid-slide: ignored
        run(*e, 0.35);
        EXPECT_FLOAT_EQ(panelX(*e), x);
    }
    // One press is enough to leave the last page, so the extra presses to the right were not
    // counted.
    click(*e, "LeftArrow");
    run(*e, 0.6);
    EXPECT_FLOAT_EQ(panelX(*e), -7500.0f);
}

TEST(LevelGridTest, OpenLevelsStartThroughLoadingAndLevelElevenRequestsNoAd) {
    for (int k : {1, 11, 12, 20}) {
        auto e = gameEngine();
        // Attached before the level is started, so that the ad request is in the log when it is
        // checked.
        TraceLog trace;
        trace.attach(*e);
        e->prefs().setInt("TotalLevelsUnlocked", 20);
        br::GameObject* wrapper = e->createObject("GameConfigs");
        wrapper->addComponent<GameConfigs>();
        open(*e, "LevelSelection");
        e->findComponent<Levelbtns>()->startLevel(k);
        EXPECT_EQ(trace.has("ad", {{"placement", "levelselection"}}), k != 11) << k;
        // Every level goes through the same scene, MainLevel. The stored number alone tells which
        // level it is to be.
        EXPECT_EQ(e->prefs().getInt("CurrentLevel"), k);
        EXPECT_EQ(Loading::levelName, "MainLevel");
        // The change of scene is seen after a frame, so the name is checked only then.
        e->frame(1.0 / 60.0);
        EXPECT_EQ(e->sceneName(), "Loading");
    }
}

TEST(LevelGridTest, LockedLevelsDoNothing) {
    auto e = gameEngine();
    // Makes level 3 the first locked one.
    e->prefs().setInt("TotalLevelsUnlocked", 2);
    open(*e, "LevelSelection");
    click(*e, "Level3");
    // Gives a wrongly requested scene change the chance to happen, without which the scene check
    // would prove nothing.
    e->frame(1.0 / 60.0);
    EXPECT_FALSE(e->prefs().hasKey("CurrentLevel"));
    EXPECT_EQ(e->sceneName(), "LevelSelection");
}

TEST(ThemeScreenTest, OnlyTheLevelsThePlayerHasReachedAreOpen) {
    // A theme's count opens its levels only as far as the game's own unlocked count has come:
    // on an empty store the first level of themes 2 to 4 is not open yet.
    struct Case {
        int unlocked;  // "TotalLevelsUnlocked"; 0: none stored
        int theme2Count;
        // Numbered through all themes, five to a theme. With 7 unlocked and a theme 2 count of 3,
        // the count alone would open 6, 7 and 8, but 8 is beyond 7 and stays locked.
        std::vector<int> open;  // levels 1..20
    } cases[] = {
        {0, 0, {1}},
        {6, 0, {1, 6}},
        {7, 3, {1, 6, 7}},
        {20, 2, {1, 6, 7, 11, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", theme 2 count " +
                     std::to_string(c.theme2Count));
        auto e = gameEngine();
        if (c.unlocked) e->prefs().setInt("TotalLevelsUnlocked", c.unlocked);
        if (c.theme2Count) e->prefs().setInt("th2_83", c.theme2Count);
        open(*e, "LevelSelection");
        click(*e, "ThemesButton");
        e->frame(1.0 / 60.0);
        // Opening the theme page raises a missing count to 1 and leaves a stored one alone.
        EXPECT_EQ(e->prefs().getInt("th2_83"), std::max(c.theme2Count, 1));
        EXPECT_EQ(e->prefs().getInt("Score"), 0);
        for (int t = 1; t <= 4; ++t)
            for (int l = 1; l <= 5; ++l) {
                // Theme 3, level 1 is 5 * 2 + 1 = 11.
                const int n = 5 * (t - 1) + l;
                const bool open = std::find(c.open.begin(), c.open.end(), n) != c.open.end();
                EXPECT_EQ(e->findIncludingInactive("Th" + std::to_string(t) + "Lock" + std::to_string(l))
                              ->activeSelf(),
                          !open)
                    << t << "/" << l;
            }
        EXPECT_FALSE(activeNamed(*e, "GridPage"));
        // A locked tile's handler starts nothing.
        e->findComponent<Levelselection>()->call("Theme3Level1");
        e->frame(1.0 / 60.0);
        // Level 11 is open only in the last case. There the same call must lead on to the bus
        // selection, which shows that the handler works when the tile is open.
        const bool thirdOpen = std::find(c.open.begin(), c.open.end(), 11) != c.open.end();
        EXPECT_EQ(e->sceneName(), thirdOpen ? "BusSelection" : "LevelSelection");
    }
}

TEST(ThemeScreenTest, ThemeArrowsStayWithinOneToFour) {
    auto e = gameEngine();
    open(*e, "LevelSelection");
    click(*e, "ThemesButton");
    e->frame(1.0 / 60.0);
    auto* ts = e->findComponent<Levelselection>();
    // Called on the first theme, where it must not go below 1.
    ts->selectthemeprev();
    EXPECT_EQ(ts->indexTheme, 1);
    // Two calls more than the three needed to get from theme 1 to 4.
    for (int i = 0; i < 5; ++i) ts->selectthemenext();
    EXPECT_EQ(ts->indexTheme, 4);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(activeNamed(*e, "Theme" + std::to_string(t) + "Group"), t == 4);
}

TEST(ThemeScreenTest, ALevelOfAThemeIsOpenUpToItsCount) {
    auto e = gameEngine();
    // The game's own count is at its full 20, so only the theme's count can lock a level here.
    e->prefs().setInt("TotalLevelsUnlocked", 20);
    e->prefs().setInt("th3_83", 2);
    open(*e, "LevelSelection");
    click(*e, "ThemesButton");
    e->frame(1.0 / 60.0);
    auto* ts = e->findComponent<Levelselection>();
    ts->call("Theme3Level3");  // locked
    e->frame(1.0 / 60.0);
    EXPECT_EQ(e->sceneName(), "LevelSelection");
    // These values are static and outlive the scene, so the locked call must not have set them.
    EXPECT_FALSE(JControlledCar::myLevelname.has_value());
    ts->call("Theme3Level2");
    EXPECT_EQ(JControlledCar::myLevelname, "LEVEL3_2");
    EXPECT_EQ(JControlledCar::CurrentTheme, 3);
    EXPECT_EQ(JControlledCar::CurrentThemeLevel, 2);
    // The number across all themes: 5 * (3 - 1) + 2 = 12.
    EXPECT_EQ(JControlledCar::CurrentLevelNew, 12);
    e->frame(1.0 / 60.0);
    EXPECT_EQ(e->sceneName(), "BusSelection");
}

TEST(LevelChoiceTest, ChoosingALevelStartsANewAttemptWithoutCrashes) {
    struct Case {
        const char* what;
        void (*choose)(br::Engine&);
        // Null skips the locked check for that case.
        const char* locked;  // a locked level's button changes nothing
    } cases[] = {
        {"grid", [](br::Engine& e) { e.findComponent<Levelbtns>()->startLevel(3); }, "Level3"},
        {"theme page", [](br::Engine& e) { e.findComponent<Levelselection>()->call("Theme2Level1"); },
         nullptr},
    };
    for (const Case& c : cases) {
        auto e = gameEngine();
        open(*e, "LevelSelection");
        if (c.locked) {
            JControlledCar::crashPointsNum = 2;
            click(*e, c.locked);
            EXPECT_EQ(JControlledCar::crashPointsNum, 2) << c.what << ": a locked level";
        }
        // Raised before the theme page opens, since the first level of theme 2 is number 6 and
        // needs a count of at least that.
        e->prefs().setInt("TotalLevelsUnlocked", 20);
        click(*e, "ThemesButton");
        e->frame(1.0 / 60.0);
        // Set again right before the choice, so that a 0 afterwards can come only from choosing
        // the level and not from opening the theme page.
        JControlledCar::crashPointsNum = 2;
        c.choose(*e);
        EXPECT_EQ(JControlledCar::crashPointsNum, 0) << c.what;
    }
}

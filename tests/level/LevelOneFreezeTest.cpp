// A level waits frozen behind its help page until the page's button; a missing scene leaves the bus
// controller harmless.
#include <gtest/gtest.h>

#include "BusStopSceneFixture.h"
#include "LevelTestSupport.h"
#include "controls/helpnew.h"

namespace {

using leveltest::LevelTest;

// Checks that the help page's visibility, not CurrentLevelNew, decides whether a level starts
// frozen, and that a bus without its usual scene objects still runs. The first test builds a new
// scene for each case, lets two frames pass and reads the time scale and the driving controls,
// then presses the page's button where the page is shown. The second drives a lone JControlledCar
// through a stop, a fail and a refused stop.
TEST_F(LevelTest, ALevelIsFrozenExactlyWhileItsHelpPageIsShown) {
    struct Case {
        const char* what;
        int currentLevelNew;  // left by the last theme-page choice, or 100 at app start
        bool pageShown;
    } cases[] = {
        {"level 1 chosen on the theme page", 1, true},
        {"level 1 chosen on the grid, theme page not used", 100, true},
        {"another level after level 1 on the theme page", 1, false},
    };
    for (const Case& c : cases) {
        nlohmann::json scene = leveltest::busStopScene();
        scene["objects"].push_back(nlohmann::json::parse(R"({"name": "HelpCtl",
            "components": [{"type": "helpnew", "Help": "/HelpPage"}]})"));
        scene["objects"].push_back({{"name", "HelpPage"}, {"active", c.pageShown}});
        startWith(scene);
        // Set after startWith(), which resets the shared state, and before the first frames run.
        JControlledCar::CurrentLevelNew = c.currentLevelNew;
        run(2);
        EXPECT_EQ(engine->timeScale(), c.pageShown ? 0.0f : 1.0f) << c.what;
        EXPECT_EQ(find("busControls")->activeSelf(), !c.pageShown) << c.what << ": controls behind the page";
        if (!c.pageShown) continue;
        // No frame runs after this call, so time, page and controls must all change within it.
        find("HelpCtl")->getComponent<helpnew>()->Helpbtn();
        EXPECT_EQ(engine->timeScale(), 1.0f) << c.what;
        EXPECT_FALSE(find("HelpPage")->activeSelf()) << c.what;
        EXPECT_TRUE(find("busControls")->activeSelf()) << c.what;
    }
}

TEST_F(LevelTest, ABusInAnEmptySceneStartsFailsAndStopsWithoutAnything) {
    start();
    br::GameObject* bus =
        spawn(nlohmann::json::parse(R"({"name": "Bus", "components": [{"type": "JControlledCar"}]})"));
    run(2);
    auto* car = bus->getComponent<JControlledCar>();
    car->BreakButtonFun();
    runSeconds(11);
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    car->LevelFail();
    car->BreakButtonFun();  // a failed level serves no stop
    runSeconds(11);
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    // SetUp() provides a "levelcomplete" scene, so a level end would show here as a changed name.
    EXPECT_EQ(engine->sceneName(), "Test");
}

}  // namespace

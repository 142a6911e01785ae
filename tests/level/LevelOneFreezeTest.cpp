// Level 1 starts frozen until the help page's button; a missing scene leaves the bus controller
// harmless.
#include <gtest/gtest.h>

#include "BusStopSceneFixture.h"
#include "LevelTestSupport.h"
#include "controls/helpnew.h"

namespace {

using leveltest::LevelTest;

TEST_F(LevelTest, LevelOneStartsFrozenAndTheHelpButtonResumesIt) {
    nlohmann::json scene = leveltest::busStopScene();
    scene["objects"].push_back(nlohmann::json::parse(R"({"name": "HelpCtl",
        "components": [{"type": "helpnew", "Help": "/HelpPage"}]})"));
    scene["objects"].push_back({{"name", "HelpPage"}});
    startWith(scene);
    JControlledCar::CurrentLevelNew = 1;
    run(2);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    find("busControls")->setActive(false);
    find("HelpCtl")->getComponent<helpnew>()->Helpbtn();
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_FALSE(find("HelpPage")->activeSelf());
    EXPECT_TRUE(find("busControls")->activeSelf());
}

TEST_F(LevelTest, ABusInAnEmptySceneStartsFailsAndStopsWithoutAnything) {
    start();
    br::GameObject* bus = spawn(nlohmann::json::parse(R"({"name": "Bus", "components": [{"type": "JControlledCar"}]})"));
    run(2);
    auto* car = bus->getComponent<JControlledCar>();
    car->BreakButtonFun();
    runSeconds(11);
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    car->LevelFail();
    car->BreakButtonFun();  // a failed level serves no stop
    runSeconds(11);
    EXPECT_EQ(JControlledCar::StopsReached, 1);
    EXPECT_EQ(engine->sceneName(), "Test");
}

}  // namespace

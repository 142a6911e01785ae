// Level activation by the stored level number, and the health bar's pictures.
#include <gtest/gtest.h>

#include <optional>

#include "LevelTestSupport.h"
#include "level/HealthBar.h"
#include "state/Catalog.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Builds a LevelRoot with one child per catalog level, in order, and points the LevelsActivate
// fields Level1, Level2 and so on at them by path. Only Level3 starts active, so a test that picks
// another level can tell switching from doing nothing.
json levelScene() {
    json levels = json::array();
    json fields = {{"type", "LevelsActivate"}};
    for (int n = 1; n <= catalog::levels(); ++n) {
        const std::string l = "Level" + std::to_string(n);
        fields[l] = "/LevelRoot/" + l;
        json kids = json::array();
        // These names repeat in each level, so a stop's own name does not tell which level it came
        // from; the tests look at its parent instead.
        for (int k = 1; k <= 4; ++k) {
            kids.push_back({{"name", "BusStop_" + std::to_string(k)}});
            kids.push_back({{"name", "Position" + std::to_string(k)}});
        }
        levels.push_back({{"name", l}, {"active", n == 3}, {"children", kids}});
    }
    return {{"objects", {{{"name", "LevelRoot"}, {"components", {fields}}, {"children", levels}}}}};
}

class LevelLayoutTest : public leveltest::LevelTest {
protected:
    // With a level, the number is in the preferences before the scene loads; with nullopt, the key
    // is never written and the scene loads through startWith.
    void startAt(std::optional<int> level) {
        if (level) {
            assets.scene("Boot", {{"objects", json::array()}});
            // The store is written before the scene is created, as the level grid does.
            engine.reset();
            // start() is not used here because it loads "Test" at once, leaving no moment to write
            // the preference first.
            engine = assets.engine();
            engine->prefs().setInt("CurrentLevel", *level);
            assets.scene("Test", levelScene());
            ASSERT_TRUE(engine->loadSceneNow("Test"));
        } else {
            startWith(levelScene());
        }
    }
    // Stops are direct children of their level, so the parent's name identifies the level.
    br::GameObject* levelOf(br::GameObject* o) { return o ? o->parent() : nullptr; }
};

TEST_F(LevelLayoutTest, OnlyTheChosenLevelIsShownAndItsStopsAreFound) {
    for (int n : {7, 1, 20}) {
        startAt(n);
        // Children were added from level 1 up, so level m is child m - 1: level 7 is at index 6.
        for (int m = 1; m <= catalog::levels(); ++m)
            EXPECT_EQ(find("LevelRoot")->child(static_cast<size_t>(m - 1))->activeSelf(), m == n)
                << n << "/" << m;
        LevelsActivate* layout = LevelsActivate::instance.get();
        ASSERT_NE(layout, nullptr);
        const std::string name = "Level" + std::to_string(n);
        for (int k = 1; k <= 4; ++k) {
            // Checked first because the lines below read through the parent's name.
            ASSERT_NE(layout->triggerSet(k), nullptr);
            EXPECT_EQ(levelOf(layout->triggerSet(k))->name, name);
            EXPECT_EQ(levelOf(layout->stopPosition(k))->name, name);
        }
    }
}

TEST_F(LevelLayoutTest, AMissingLevelNumberLeavesTheLevelsAsTheSceneHasThem) {
    startAt(std::nullopt);  // never written: reads 0
    for (int m = 1; m <= catalog::levels(); ++m)
        EXPECT_EQ(find("LevelRoot")->child(static_cast<size_t>(m - 1))->activeSelf(), m == 3);
    // The stops come from the level that is active in the scene, here Level3.
    EXPECT_EQ(levelOf(LevelsActivate::instance.get()->triggerSet(1))->name, "Level3");
}

TEST_F(LevelTest, HealthBarTable) {
    start();
    br::GameObject* bar = spawn(json::parse(R"({"name": "GUI_Health",
        "components": [{"type": "HealthBar", "Bars": ["/GUI_Health/B0", "/GUI_Health/B1", "/GUI_Health/B2"]}],
        "children": [{"name": "B0"}, {"name": "B1"}, {"name": "B2", "active": false}]})"));
    auto* health = bar->getComponent<HealthBar>();
    // The rows share one bar and run in order, so each starts from the pictures the previous one
    // left. With no crashes the picture depends on live; with one or two it shows either way. The
    // last row must leave B2 on, because the check after the loop relies on it.
    const struct {
        int crashes;
        bool live;
        bool b0, b1, b2;
    } cases[] = {{0, true, true, false, false},  {0, false, false, false, false},
                 {1, true, false, true, false},  {1, false, false, true, false},
                 {2, false, false, false, true}, {2, true, false, false, true}};
    for (auto c : cases) {
        JControlledCar::crashPointsNum = c.crashes;
        JControlledCar::Is_PlayGUI = c.live;
        // Called directly, so the result depends only on the two statics set above and no frame
        // has to run.
        health->update();
        EXPECT_EQ(find("B0")->activeSelf(), c.b0) << c.crashes << c.live;
        EXPECT_EQ(find("B1")->activeSelf(), c.b1) << c.crashes << c.live;
        EXPECT_EQ(find("B2")->activeSelf(), c.b2) << c.crashes << c.live;
    }
    // Any other count leaves the pictures as they are.
    JControlledCar::crashPointsNum = 3;
    health->update();
    EXPECT_TRUE(find("B2")->activeSelf());
    EXPECT_FALSE(find("B0")->activeSelf());
}

}  // namespace

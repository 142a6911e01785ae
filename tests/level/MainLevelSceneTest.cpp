// The shipped level scene: it loads for every level, spawns the bus at the level's spawn point,
// finds the level's own stops, and carries enough passengers for every stop of levels 1 to 3.
#include <gtest/gtest.h>

#include <filesystem>

#include "level/LevelTestSupport.h"
#include "state/Catalog.h"

namespace {

// Sets the level preference before any scene is loaded, so the load that follows in each test
// already finds it. The shared registry is reset before the engine is constructed, so that one
// test's engine does not start on what an earlier one left there. The caller still has to load the
// scene and run frames.
std::unique_ptr<br::Engine> levelEngine(int level) {
    br::Registry::instance().resetShared();
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    auto e = std::make_unique<br::Engine>(cfg);
    e->prefs().setInt("CurrentLevel", level);
    return e;
}

TEST(MainLevelScene, IsSmallAndLoadsForEveryLevel) {
    const auto path = std::filesystem::path(BUSRIDE_ASSETS_DIR) / "scenes" / "MainLevel.json";
    // The bound is strict, at 3145728 bytes. A missing file makes file_size throw, which fails the
    // test here, before an engine is made.
    EXPECT_LT(std::filesystem::file_size(path), 3u * 1024 * 1024);
    for (int level : {1, 2, 3, 4, 7, 20, 0}) {
        auto e = levelEngine(level);
        ASSERT_TRUE(e->loadSceneNow("MainLevel")) << level;
        brtest::frames(*e, 90);
        br::GameObject* bus = e->findWithTag("Player");
        ASSERT_NE(bus, nullptr) << level;
        EXPECT_EQ(bus->name, "truck5");
        EXPECT_TRUE(JControlledCar::started);
        // A level outside the catalog falls back to the first: 0 fails the lower bound, so shown
        // is 1 and the stops must sit under "Level1".
        const int shown = level >= 1 && level <= catalog::levels() ? level : 1;
        const std::string name = "Level" + std::to_string(shown);
        LevelsActivate* layout = LevelsActivate::instance.get();
        ASSERT_NE(layout, nullptr);
        for (int k = 1; k <= 4; ++k) {
            ASSERT_NE(layout->stopPosition(k), nullptr) << level << " stop " << k;
            // The stop's grandparent is the level's root, so this catches a stop taken from
            // another level.
            EXPECT_EQ(layout->stopPosition(k)->parent()->parent()->name, name);
        }
        for (const char* needed :
             {"Main Camera", "Controller Buttons", "GUI_Health", "Pause", "StationSound", "ButtonSound",
              "Sound_LevalFail", "CubeCamara", "levelCompCam", "topviewcamera"})
            EXPECT_NE(e->findIncludingInactive(needed), nullptr) << needed;
        EXPECT_NE(e->find(name)->findChild("Route"), nullptr);
        EXPECT_NE(e->find(name)->findChild("Destination"), nullptr);
    }
}

// The level scene holds all twenty levels; a process that plays one builds that one only, also when
// it starts the scene again for another level.
TEST(MainLevelScene, BuildsOnlyTheLevelThatIsPlayed) {
    auto e = levelEngine(3);
    // One engine serves all three loads: 3 to 17 changes the level, and the second 17 starts the
    // same level again, which must leave it built just as before.
    for (int level : {3, 17, 17}) {
        e->prefs().setInt("CurrentLevel", level);
        ASSERT_TRUE(e->loadSceneNow("MainLevel")) << level;
        brtest::frames(*e, 3);
        LevelsActivate* layout = LevelsActivate::instance.get();
        ASSERT_NE(layout, nullptr);
        for (int n = 1; n <= catalog::levels(); ++n) {
            // With level 17 loaded, only n = 17 may have its children built and be active; every
            // other root must still be pending and inactive.
            EXPECT_EQ(layout->level(n)->childrenPending(), n != level) << level << ": level " << n;
            EXPECT_EQ(layout->level(n)->activeInHierarchy(), n == level) << level << ": level " << n;
        }
        EXPECT_EQ(layout->stopPosition(1)->parent()->parent(), layout->level(level));
        EXPECT_NE(e->findWithTag("Player"), nullptr);
    }
}

TEST(MainLevelScene, LevelsOneToThreeHaveTheirPassengers) {
    for (int level = 1; level <= 3; ++level) {
        auto e = levelEngine(level);
        ASSERT_TRUE(e->loadSceneNow("MainLevel"));
        brtest::frames(*e, 3);
        LevelCharController* people = LevelCharController::mee.get();
        ASSERT_NE(people, nullptr);
        // The stop counts are indexed by level from 0, so level 1 reads entry 0. The passenger
        // tables below are indexed by stop alone.
        const int stops = LevelCharController::NumberOfBusStops[static_cast<size_t>(level - 1)];
        for (int k = 1; k <= stops; ++k) {
            // Spare passengers are allowed; too few at a stop fail.
            EXPECT_GE(people->boarding(k)->size(),
                      static_cast<size_t>(LevelCharController::numberOfPersonsIntoBus[k - 1]));
            EXPECT_GE(people->leaving(k)->size(),
                      static_cast<size_t>(LevelCharController::numberOfPersonsOutBus[k - 1]));
        }
    }
}

TEST(MainLevelScene, EachBusPrefabSpawnsWithItsDoorsAndTriggers) {
    auto e = levelEngine(2);
    ASSERT_TRUE(e->loadSceneNow("MainLevel"));
    for (const char* name : {"truck1", "truck2", "truck3", "truck4", "truck5"}) {
        // The level has a bus of its own, so the checks use the returned pointer rather than a
        // search by tag.
        br::GameObject* bus = e->instantiate(name, {0, 0.3f, 500}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(bus, nullptr) << name;
        EXPECT_EQ(bus->tag, "Player");
        EXPECT_NE(bus->getComponent<openDoors>(), nullptr);
        EXPECT_NE(bus->findChild("frontDoor1"), nullptr);
        EXPECT_EQ(bus->findChild("BusTrigger1")->tag, "BusTrigger1");
        EXPECT_EQ(bus->findChild("BusTrigger2")->tag, "BusTrigger2");
        EXPECT_NE(bus->findChild("Model"), nullptr);
        // Each bus is removed and a frame run before the next one spawns at the same spot.
        e->destroy(bus);
        brtest::frames(*e, 1);
    }
}

}  // namespace

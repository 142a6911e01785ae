// A replay session in the engine, as a viewer drives it: start, frames, restart (a seek), stop.
#include "replay/ReplaySession.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/runner/Automation.h"
#include "replay/RunRecord.h"

namespace {

class ReplaySessionTest : public ::testing::Test {
protected:
    static br::EngineConfig config() {
        br::EngineConfig c;
        c.assetsDir = BUSRIDE_ASSETS_DIR;
        c.logToStderr = false;
        return c;
    }
    void TearDown() override { runs::ReplaySession::stop(); }

    // Level 3 by the built-in driver, recorded as every attempt is.
    std::optional<runs::RunRecord> recordLevel3() {
        engine_.prefs().setInt("CurrentLevel", 3);
        engine_.prefs().setInt("Score", 700);
        if (!engine_.loadSceneNow("MainLevel")) return std::nullopt;
        for (int i = 0; i < 60; ++i) engine_.frame(1.0 / 60.0);
        std::string why;
        if (!br::AutomationHooks::instance().autopilot(true, why)) return std::nullopt;
        for (int i = 0; i < 60 * 600 && engine_.sceneName() == "MainLevel"; ++i) engine_.frame(1.0 / 60.0);
        return runs::bestRun(engine_.prefs(), 3, "truck5");
    }
    glm::vec3 busPosition() const {
        br::GameObject* bus = engine_.findWithTag("Player");
        return bus ? bus->transform().position() : glm::vec3(-1e9f);
    }

    br::Engine engine_{config()};
    bool installed_ = (runs::installRecorder(engine_), true);
};

TEST_F(ReplaySessionTest, AReplayPlaysOnACopyAndStopGivesEverythingBack) {
    const auto run = recordLevel3();
    ASSERT_TRUE(run) << "level 3 was not recorded";
    // The level's stops at rising level times, all before the finish.
    ASSERT_FALSE(run->stopSeconds.empty());
    EXPECT_TRUE(std::is_sorted(run->stopSeconds.begin(), run->stopSeconds.end()));
    EXPECT_GT(run->stopSeconds.front(), 0);
    EXPECT_LT(run->stopSeconds.back(), run->finishSeconds + 1);
    EXPECT_GT(run->poses.size(), static_cast<size_t>(run->finishSeconds * 10) - 20);
    br::PrefsStore* real = &engine_.prefs();
    real->setInt("Marker", 1);  // written after the run: the replay's copy does not have it
    const br::Engine::Clock clockBefore = engine_.clock();
    engine_.setScreenSize(900, 600);

    ASSERT_TRUE(runs::ReplaySession::start(engine_, *run, true));
    runs::ReplaySession* s = runs::ReplaySession::active();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(&engine_.prefs(), real);
    EXPECT_FALSE(engine_.prefs().hasKey("Marker"));
    EXPECT_EQ(engine_.screenWidth(), run->screenWidth);
    EXPECT_EQ(engine_.clock(), run->clock);
    EXPECT_EQ(s->frameIndex(), 0u);
    EXPECT_GT(s->frameCount(), 1000u);
    EXPECT_FALSE(s->finished());

    // A seek: start again and run to the same frame without rendering; the bus is where it was.
    const size_t seekTo = s->frameCount() / 2;
    while (s->frameIndex() < seekTo) engine_.frame(1.0 / 60.0);
    const glm::vec3 first = busPosition();
    ASSERT_TRUE(runs::ReplaySession::start(engine_, *run, true));
    s = runs::ReplaySession::active();
    while (s->frameIndex() < seekTo) engine_.frame(1.0 / 60.0);
    EXPECT_EQ(busPosition(), first);

    while (!s->finished()) engine_.frame(1.0 / 30.0);  // the driver's delta does not count
    EXPECT_EQ(s->frameIndex(), s->frameCount());
    EXPECT_EQ(engine_.sceneName(), "levelcomplete");
    EXPECT_EQ(engine_.inputPlayback(), nullptr);

    runs::ReplaySession::stop();
    EXPECT_EQ(runs::ReplaySession::active(), nullptr);
    EXPECT_EQ(&engine_.prefs(), real);
    EXPECT_EQ(engine_.prefs().getInt("Marker"), 1);
    EXPECT_EQ(engine_.clock(), clockBefore);
    EXPECT_EQ(engine_.screenWidth(), 900);
    // The replay's finish was offered to no store: the stored run is the recorded one.
    EXPECT_EQ(runs::bestRun(engine_.prefs(), 3, "truck5")->inputs, run->inputs);
}

TEST_F(ReplaySessionTest, ARunWhoseFramesCannotBePlayedDoesNotStart) {
    runs::RunRecord run;
    run.level = 3;
    run.bus = "truck5";
    run.inputs = {0x20};
    EXPECT_FALSE(runs::ReplaySession::start(engine_, run, true));
    EXPECT_EQ(runs::ReplaySession::active(), nullptr);
    EXPECT_EQ(engine_.inputPlayback(), nullptr);
}

}  // namespace

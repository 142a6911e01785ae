// The level's sounds on its render: the fail page's sting and the station chime at the destination are
// heard at their moment, the ambience is the theme's, and traffic cars and waiting people are heard
// from where they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include "LevelTestSupport.h"
#include "audio/LevelAmbience.h"
#include "level/CarSound.h"
#include "platform/audio/MixedAudio.h"
#include "platform/content/sound/SoundClips.h"
#include "platform/motion/Physics.h"
#include "support/AudioMeasure.h"

namespace {

using namespace brtest::audio;

// A shipped level played in this process, its sound rendered to a file and its sound objects'
// starts noted with the run time.
struct LevelRender {
    std::unique_ptr<br::Engine> engine;
    std::string wav;
    std::vector<std::pair<double, std::string>> played;

    explicit LevelRender(int level) {
        static int counter = 0;
        // Named for this process too: ctest runs this file's tests side by side.
        wav = testing::TempDir() + "level-sounds-" + std::to_string(::getpid()) + "-" +
              std::to_string(++counter) + ".wav";
        br::Registry::instance().resetShared();
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        engine = std::make_unique<br::Engine>(cfg);
        std::string why;
        auto render = br::RenderedAudio::open(wav, why);
        EXPECT_TRUE(render) << why;
        if (render) engine->setAudioBackend(std::move(render));
        engine->traceSink = [this](const std::string& event, const nlohmann::json& f) {
            if (event == "sound" && f["action"] == "play")
                played.emplace_back(engine->unscaledTime(), f["object"]);
        };
        engine->prefs().setInt("CurrentLevel", level);
        EXPECT_TRUE(engine->loadSceneNow("MainLevel"));
        seconds(0.1);
        if (helpnew::closeShownPage()) seconds(0.1);
    }
    void seconds(double s) { brtest::frames(*engine, static_cast<int>(s * 60 + 0.5)); }
    // Ends the run: the file is complete once the engine is gone.
    Wav finish() {
        engine->traceSink = nullptr;
        engine.reset();
        Wav w = readWav(wav);
        std::remove(wav.c_str());
        return w;
    }
    double when(const std::string& object) const {
        for (const auto& [t, o] : played)
            if (o == object) return t;
        return -1;
    }
};

TEST(LevelSounds, TheFailStingAndTheStationChimeAreHeardAtTheirMoment) {
    const struct {
        const char* what;
        const char* object;
        const char* clip;
        bool arrive;  // else fail
    } cases[] = {{"a failed level", "FailSting", "level_fail", false},
                 {"the bus at the destination", "StationSound", "station_chime", true}};
    for (const auto& c : cases) {
        LevelRender r(3);
        r.seconds(2);
        auto* bus = JControlledCar::mee.get();
        ASSERT_NE(bus, nullptr);
        if (c.arrive) {
            br::GameObject* destination = r.engine->find("Destination");
            ASSERT_NE(destination, nullptr);
            JControlledCar::StopsReached =
                LevelCharController::NumberOfBusStops[2];  // every stop of level 3 served
            bus->onTriggerEnter(*destination->getComponent<br::BoxCollider>());
        } else {
            bus->LevelFail();
        }
        r.seconds(2);
        const double at = r.when(c.object);
        const Wav w = r.finish();
        ASSERT_GT(at, 0) << c.what << ": " << c.object << " never played";
        const Found f = findClip(w, br::synthesizeClip(c.clip, br::RenderedAudio::kRate).samples, at, 0.3);
        std::printf("%-26s %-12s at %6.3f s: heard at %6.3f s (%+4.0f ms), match %.2f\n", c.what, c.object,
                    at, f.at, (f.at - at) * 1000, f.score);
        EXPECT_NEAR(f.at, at, 0.1) << c.what;
        EXPECT_GT(f.score, 0.3) << c.what << ": buried under the level's other sounds";
    }
}

TEST(LevelSounds, EachThemeHasItsOwnAmbienceAndEachLevelItsOwnShade) {
    LevelAmbience a;
    const struct {
        int level;
        const char* clip;
    } cases[] = {{1, "ambience_town"},   {5, "ambience_town"},   {6, "ambience_sea"},
                 {11, "ambience_hills"}, {16, "ambience_night"}, {20, "ambience_night"},
                 {100, "ambience_town"}};
    for (const auto& c : cases) EXPECT_EQ(LevelAmbience::clipFor(a, c.level), c.clip) << c.level;
    for (int n = 1; n < 5; ++n) EXPECT_NE(LevelAmbience::pitchFor(n), LevelAmbience::pitchFor(n + 1));
    // In the scene: the level's ambience object plays its theme's loop.
    LevelRender r(8);
    auto* amb = r.engine->find("Sound_PlayAreaAmb")->getComponent<br::AudioSource>();
    EXPECT_EQ(amb->clip, "ambience_sea");
    EXPECT_TRUE(amb->isPlaying());
    r.finish();
}

TEST(LevelSounds, TrafficAndWaitingPeopleAreHeardFromWhereTheyAre) {
    LevelRender r(3);
    // Every traffic car and every stop with people plays its own spatial loop.
    int cars = 0, stops = 0;
    for (br::AudioSource* s : r.engine->findAllComponents<br::AudioSource>()) {
        if (s->clip != "car_engine" && s->clip != "chatter") continue;
        EXPECT_TRUE(s->spatial) << s->gameObject().name;
        EXPECT_TRUE(s->isPlaying()) << s->gameObject().name;
        (s->clip == "car_engine" ? cars : stops)++;
    }
    EXPECT_GE(cars, 2);
    EXPECT_EQ(stops, 4);
    // A car that drives sounds higher than it does standing.
    r.seconds(4);
    float rise = 0;
    for (br::AudioSource* s : r.engine->findAllComponents<br::AudioSource>())
        if (s->clip == "car_engine") {
            auto* car = s->gameObject().getComponent<CarSound>();
            ASSERT_NE(car, nullptr) << s->gameObject().name;
            rise = std::max(rise, s->pitch / (car->basePitch() * car->idlePitch));
        }
    EXPECT_GT(rise, 1.15f) << "no car's engine rose with its speed";
    std::printf("traffic: the fastest car sounds %.2f x its standing pitch\n", rise);
    r.finish();
}

}  // namespace

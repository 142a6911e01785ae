// What a player hears, measured on the headless render (--audio-out): a drive of level 3 with a crash,
// every stop, the fuel station and the finish is loud enough for a phone and does not clip, its
// events sound where the trace says they happen, the engine revs with the speed; the menus click,
// knock and play their music; a pause holds the level's sounds and lets them go on where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/content/sound/SoundClips.h"
#include "support/AudioMeasure.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

using namespace brtest::audio;

constexpr int kRate = 48000;

struct Render {
    brtest::RunResult result;
    Wav wav;
    std::vector<nlohmann::json> trace;
};

Render render(const brtest::TestAssets& dir, const std::string& name, const std::string& script,
              double exitAfter) {
    const std::string d = dir.dir();
    brtest::writeQuietAds(d + "/ads.json");
    std::ofstream(d + "/" + name + ".jsonl") << script;
    Render r;
    r.result =
        brtest::runGame({"--headless", "--trace", "--seed", "7", "--prefs", d + "/" + name + ".db", "--ads",
                         d + "/ads.json", "--script", d + "/" + name + ".jsonl", "--exit-after",
                         std::to_string(exitAfter), "--audio-out", d + "/" + name + ".wav"});
    r.wav = readWav(d + "/" + name + ".wav");
    r.trace = r.result.trace();
    return r;
}

// Run times at which the trace says a sound object started.
std::vector<double> played(const Render& r, const std::string& object) {
    std::vector<double> at;
    for (const auto& e : r.trace)
        if (e["event"] == "sound" && e["action"] == "play" && e["object"] == object) at.push_back(e["t"]);
    return at;
}

std::vector<float> clip(const std::string& name) {
    return br::synthesizeClip(name, kRate).samples;
}

// Level 3 from a fresh store: the bus is steered into the oncoming car, then the built-in driver
// takes it through the four stops and the fuel station to the level-complete screen.
const char* kDriveScript = R"({"at": 0, "prefs": {"CurrentLevel": 3, "Score": 700}}
{"at": 1.5, "load": "MainLevel"}
{"at": 2.5, "key": "Up", "down": true}
{"at": 4.0, "key": "Left", "down": true}
{"at": 5.0, "key": "Left", "down": false}
{"at": 12, "key": "Up", "down": false}
{"at": 12, "autopilot": true}
)";

const brtest::TestAssets& drivePlaces() {
    static brtest::TestAssets dir;
    return dir;
}

const Render& drive() {
    const brtest::TestAssets& dir = drivePlaces();
    static const Render r = [&dir] {
        std::string script = kDriveScript;
        // The bus's place four times a second, for its speed.
        for (int i = 0; i < 4 * 200; ++i)
            script += R"({"at": )" + std::to_string(2.0 + i * 0.25) + R"(, "dump": ")" + dir.dir() + "/pos" +
                      std::to_string(i) + R"(.json", "objects": ["truck5"]})" + "\n";
        std::string out = script + R"({"at": 210, "exit": true})" + "\n";
        return render(dir, "drive", out, 220);
    }();
    return r;
}

double sceneAt(const Render& r, const std::string& scene) {
    for (const auto& e : r.trace)
        if (e["event"] == "scene" && e["name"] == scene) return e["t"];
    return -1;
}

TEST(SoundRender, TheDriveIsLoudEnoughForAPhoneWithoutClippingOrBoom) {
    const Render& r = drive();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    ASSERT_GT(sceneAt(r, "levelcomplete"), 0) << "the drive did not finish";
    // The file runs in run time: one frame's worth of sound per frame.
    EXPECT_NEAR(r.wav.seconds(), 210.0, 0.02);
    // From the level's start to the level-complete screen's first seconds.
    const Wav level = slice(r.wav, 1.5, sceneAt(r, "levelcomplete") + 2.5);
    const double lufs = integratedLufs(level), peak = truePeakDbtp(level), low = energyShareBelow(level, 150);
    std::printf("drive of level 3: %.1f LUFS, true peak %.2f dBTP, %.1f %% of the energy below 150 Hz\n",
                lufs, peak, low * 100);
    EXPECT_NEAR(lufs, -16.0, 2.0);
    EXPECT_LT(peak, -1.0);
    EXPECT_EQ(fullScaleSamples(level), 0);
    EXPECT_LE(low, 0.35);
}

TEST(SoundRender, EveryEventOfTheDriveSoundsWhereTheTraceSaysItHappens) {
    const Render& r = drive();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const struct {
        const char* object;
        const char* clip;
        size_t times;  // how often the drive has it
    } events[] = {
        {"DoorOpenSound", "doors_open", 4},
        {"DoorCloseSound", "doors_close", 4},
        {"StopServedSound", "stop_bell", 4},
        {"PumpSound", "fuel_pump", 1},
        {"Sound_LF", "crash", 1},
        {"LevelCompleteSound", "level_complete", 1},
    };
    for (const auto& ev : events) {
        const std::vector<double> at = played(r, ev.object);
        EXPECT_EQ(at.size(), ev.times) << ev.object;
        const std::vector<float> c = clip(ev.clip);
        for (double t : at) {
            const Found f = findClip(r.wav, c, t, 0.3);
            std::printf("%-18s at %8.3f s: heard at %8.3f s (%+5.0f ms), match %.2f\n", ev.object, t, f.at,
                        (f.at - t) * 1000, f.score);
            EXPECT_NEAR(f.at, t, 0.1) << ev.object << " at " << t;
            EXPECT_GT(f.score, 0.3) << ev.object << " at " << t << " is buried in the mix";
        }
    }
}

// Speed of the bus from its dumped places, at the dumps' times.
std::vector<std::pair<double, double>> speeds(const brtest::TestAssets& dir, int count) {
    std::vector<std::pair<double, double>> out;
    std::vector<double> x, z;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(dir.dir() + "/pos" + std::to_string(i) + ".json");
        if (!in) break;
        const auto j = nlohmann::json::parse(in);
        const auto& o = j["objects"]["truck5"];
        if (o.is_null()) {
            x.push_back(NAN);
            z.push_back(NAN);
            continue;
        }
        x.push_back(o["position"][0]);
        z.push_back(o["position"][2]);
    }
    for (size_t i = 1; i < x.size(); ++i)
        out.push_back({2.0 + 0.25 * (static_cast<double>(i) - 0.5),
                       std::hypot(x[i] - x[i - 1], z[i] - z[i - 1]) / 0.25});
    return out;
}

double rmsDb(const Wav& w) {
    double sum = 0;
    for (size_t i = 0; i < w.left.size(); ++i) sum += (w.left[i] * w.left[i] + w.right[i] * w.right[i]) / 2;
    return 10 * std::log10(sum / static_cast<double>(std::max<size_t>(1, w.left.size())) + 1e-20);
}

TEST(SoundRender, TheMenusClickKnockAndPlayTheirMusicBelowTheGame) {
    static brtest::TestAssets dir;
    // The career button, then two locked tiles of the level grid in a fresh store.
    const Render r = render(dir, "menus", R"({"at": 2.0, "press": "menubtns.Carrermode"}
{"at": 5.0, "press": "Levelbtns.Level2"}
{"at": 6.0, "press": "Levelbtns.Level3"}
)",
                            7);
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const struct {
        const char* object;
        const char* clip;
    } events[] = {
        {"UiClick", "click"}, {"Level2", "locked"}, {"Level3", "locked"}, {"MenuMusic", "music_menu"}};
    for (const auto& ev : events) {
        const std::vector<double> at = played(r, ev.object);
        ASSERT_FALSE(at.empty()) << ev.object << " never played";
        const Found f = findClip(r.wav, clip(ev.clip), at.front(), 0.3);
        std::printf("%-10s at %6.3f s: heard at %6.3f s (%+4.0f ms), match %.2f\n", ev.object, at.front(),
                    f.at, (f.at - at.front()) * 1000, f.score);
        EXPECT_NEAR(f.at, at.front(), 0.1) << ev.object;
        EXPECT_GT(f.score, 0.3) << ev.object;
    }
    EXPECT_EQ(played(r, "UiClick").size(), 1u) << "a locked tile knocks instead of clicking";
    // The music of the level grid, between the clicks: well below the drive's loudness.
    const double music = integratedLufs(slice(r.wav, 3.5, 4.9));
    std::printf("menu music: %.1f LUFS\n", music);
    EXPECT_LT(music, -20.0);
    EXPECT_GT(music, -30.0) << "and still heard";
}

// Level 3 driven by the built-in driver, with or without the UI pause menu for three seconds.
Render pauseRun(const brtest::TestAssets& dir, bool pause) {
    std::string script = R"({"at": 0, "prefs": {"CurrentLevel": 3, "Score": 700}}
{"at": 1.5, "load": "MainLevel"}
{"at": 2.5, "autopilot": true}
)";
    if (pause)
        script += R"({"at": 16.0, "press": "pausemenu.OnButtonClick:Pause"}
{"at": 19.0, "press": "pausemenu.OnButtonClick:Resume"}
)";
    return render(dir, pause ? "paused" : "straight", script, pause ? 27 : 24);
}

TEST(SoundRender, APauseHoldsTheLevelsSoundsAndResumesThemWhereTheyWere) {
    static brtest::TestAssets dir;
    const Render straight = pauseRun(dir, false), paused = pauseRun(dir, true);
    ASSERT_EQ(straight.result.status, 0) << straight.result.err;
    ASSERT_EQ(paused.result.status, 0) << paused.result.err;
    for (const auto& e : paused.trace) {
        const double t = e["t"];
        if (t < 15.9 || t > 19.1) continue;
        EXPECT_NE(e["event"], "volume") << "the pause leaves the volume alone";
        if (e["event"] == "sound") {
            EXPECT_EQ(e["object"], "UiClick") << "only the buttons' clicks: " << e.dump();
        }
    }
    // The buttons click while the game stands still; the level's loops are held.
    ASSERT_EQ(played(paused, "UiClick").size(), 2u);
    for (double t : played(paused, "UiClick"))
        EXPECT_GT(findClip(paused.wav, clip("click"), t, 0.1).score, 0.3);
    const double hold = rmsDb(slice(paused.wav, 16.2, 18.9));
    std::printf("while paused: %.1f dBFS (driving before: %.1f dBFS)\n", hold,
                rmsDb(slice(paused.wav, 14, 16)));
    EXPECT_LT(hold, -70.0);
    // Game time stood still for exactly three seconds: after the pause the sound goes on as it would
    // have without it, three seconds later (the resume's click aside).
    const Wav before = slice(straight.wav, 16.2, 21), after = slice(paused.wav, 19.2, 24);
    ASSERT_EQ(before.left.size(), after.left.size());
    double diff = 0, energy = 0;
    for (size_t i = 0; i < before.left.size(); ++i) {
        diff += std::pow(before.left[i] - after.left[i], 2) + std::pow(before.right[i] - after.right[i], 2);
        energy += std::pow(before.left[i], 2) + std::pow(before.right[i], 2);
    }
    std::printf("after the pause: %.1f dB from the sound without one\n",
                10 * std::log10(diff / energy + 1e-20));
    EXPECT_LT(diff, energy * 1e-3) << "the sound after the pause is not the one the pause held";
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i] / n;
        mb += b[i] / n;
    }
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

TEST(SoundRender, TheEngineRevsWithTheSpeedOfTheBus) {
    const Render& r = drive();
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    const double end = sceneAt(r, "levelcomplete");
    std::vector<double> speed, hz;
    double lowest = 1e9, highest = 0;
    for (auto [t, v] : speeds(drivePlaces(), 800)) {
        if (t < 3.0 || t > end - 0.5 || std::isnan(v)) continue;
        const double f = fundamentalHz(r.wav, t - 0.125, 0.25, 30, 130);
        speed.push_back(v);
        hz.push_back(f);
        if (v < 0.5) lowest = std::min(lowest, f);
        if (v > 10) highest = std::max(highest, f);
    }
    ASSERT_GT(speed.size(), 100u);
    const double c = correlation(speed, hz);
    std::printf(
        "engine: fundamental against speed over %zu moments: correlation %.3f; idle %.0f Hz, fast %.0f Hz\n",
        speed.size(), c, lowest, highest);
    EXPECT_GT(c, 0.9);
}

}  // namespace

// Level 1 through the runner with pages over the HUD: a page's shade catches every touch that lands
// on it, so nothing under it reacts (the camera button, the pedals, the wheel, the pause button),
// and once the page is gone the same touches work again. An advertisement card opened by the pause
// button holds every button under it until it is closed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

using nlohmann::json;

struct Played {
    std::map<std::string, json> dumps;  // by name
};

// Plays `actions` (script lines without dumps) on level 1 at 1280 x 800 and dumps at each of `at`.
Played play(const std::string& name, const std::string& actions, const std::map<std::string, double>& at,
            const std::string& adsPath) {
    static brtest::TestAssets dir;  // only for a scratch folder
    std::ostringstream s;
    s << R"({"at": 0, "prefs": {"CurrentLevel": 1, "Score": 500}})"
      << "\n"
      << R"({"at": 1.5, "load": "MainLevel"})"
      << "\n"
      << actions;
    double last = 0;
    for (const auto& [dump, t] : at) {
        s << R"({"at": )" << t << R"(, "dump": ")" << dir.dir() << "/" << name << "-" << dump
          << R"(.json", "objects": ["PausePanel", "GDrivee"]})"
          << "\n";
        last = std::max(last, t);
    }
    const std::string script = dir.dir() + "/" + name + ".jsonl";
    std::ofstream(script) << s.str();
    const auto r = brtest::runGame({"--headless", "--screen", "1280x800", "--prefs", ":memory:", "--ads",
                                    adsPath, "--script", script, "--exit-after", std::to_string(last + 0.2)});
    EXPECT_EQ(r.status, 0) << r.err;
    Played run;
    for (const auto& [dump, t] : at)
        run.dumps[dump] = brtest::readJson(dir.dir() + "/" + name + "-" + dump + ".json");
    return run;
}

std::string quietAds() {
    static brtest::TestAssets dir;
    const std::string path = dir.dir() + "/ads.json";
    brtest::writeQuietAds(path);
    return path;
}

// The camera button of the HUD sits in the top left corner: its centre at 1280 x 800 (screen
// pixels, origin bottom left).
constexpr const char* kCameraButton = "[50, 750]";
// A drag a quarter of the way round the steering wheel's rim.
constexpr const char* kWheelDrag = R"({"id": 1, "from": [284, 187], "to": [184, 287], "seconds": 0.5})";

TEST(ModalPagesRun, NothingUnderThePausePageOrTheHelpPageReacts) {
    std::ostringstream a;
    // The help page holds the level: a tap on the pause button under its shade opens nothing.
    a << R"({"at": 2.5, "tap": [1216, 736]})"
      << "\n"
      << R"({"at": 3.5, "press": "HelpPlay"})"
      << "\n"
      << R"({"at": 4.5, "press": "pausemenu.OnButtonClick:Pause"})"
      << "\n"
      // Paused: the camera button, the accelerator and the wheel, all under the pause page's shade.
      << R"({"at": 5.0, "tap": )" << kCameraButton << "}\n"
      << R"({"at": 5.5, "hold": "GDrivee", "seconds": 1.2})"
      << "\n"
      << R"({"at": 5.6, "drag": )" << kWheelDrag << "}\n"
      << R"({"at": 7.5, "press": "pausemenu.OnButtonClick:Resume"})"
      << "\n"
      // Playing again: the same touches work.
      << R"({"at": 8.0, "tap": )" << kCameraButton << "}\n"
      << R"({"at": 8.5, "hold": "GDrivee", "seconds": 1.2})"
      << "\n"
      << R"({"at": 8.6, "drag": )" << kWheelDrag << "}\n";
    Played run = play("pause", a.str(), {{"help", 3.0}, {"paused", 6.0}, {"playing", 9.0}}, quietAds());

    const json& help = run.dumps["help"];
    EXPECT_FALSE(help["objects"]["PausePanel"]["active"].get<bool>())
        << "the pause button worked under the help page";

    const json& paused = run.dumps["paused"];
    ASSERT_TRUE(paused["objects"]["PausePanel"]["active"].get<bool>());
    EXPECT_EQ(paused["timescale"], 0);
    EXPECT_EQ(paused["state"]["JControlledCar.camview"], 1)
        << "the camera button worked under the pause page";
    EXPECT_FALSE(paused["state"]["multitouch.accelG"].get<bool>())
        << "the accelerator took a touch under the page";
    EXPECT_EQ(paused["objects"]["GDrivee"]["texture"], "AccelUp") << "the accelerator looked pressed";
    EXPECT_EQ(paused["state"]["steerworking.wheelAngle"].get<double>(), 0.0)
        << "the wheel turned under the page";

    const json& playing = run.dumps["playing"];
    EXPECT_FALSE(playing["objects"]["PausePanel"]["active"].get<bool>());
    EXPECT_EQ(playing["state"]["JControlledCar.camview"], 3) << "the camera button works on the HUD";
    EXPECT_TRUE(playing["state"]["multitouch.accelG"].get<bool>());
    EXPECT_GT(std::abs(playing["state"]["steerworking.wheelAngle"].get<double>()), 20.0);
}

// An advertisement that the house network has ready at once, shown by the pause button: the card
// lies over the pause page and holds its buttons until its close mark is tapped.
TEST(ModalPagesRun, AnAdvertisementCardHoldsThePausePageUntilItIsClosed) {
    static brtest::TestAssets dir;
    const std::string ads = dir.dir() + "/ads.json";
    json nets;
    for (const char* n : {"A", "C", "video"})
        nets[n] = {{"ready", false}, {"loadSeconds", -1}, {"showSeconds", 4}};
    nets["B"] = {{"ready", true}, {"loadSeconds", 0}, {"showSeconds", 4}};
    std::ofstream(ads) << json{{"networks", nets}}.dump();

    std::ostringstream a;
    a << R"({"at": 3.5, "press": "HelpPlay"})"
      << "\n"
      << R"({"at": 4.5, "press": "pausemenu.OnButtonClick:Pause"})"
      << "\n"
      << R"({"at": 5.0, "press": "pausemenu.OnButtonClick:Resume"})"
      << "\n"
      << R"({"at": 5.5, "tap": )" << kCameraButton << "}\n"
      << R"({"at": 9.0, "press": "AdClose"})"
      << "\n"
      << R"({"at": 9.5, "press": "pausemenu.OnButtonClick:Resume"})"
      << "\n";
    Played run = play("card", a.str(), {{"card", 6.0}, {"closed", 9.3}, {"resumed", 10.0}}, ads);

    const json& card = run.dumps["card"];
    EXPECT_TRUE(card["objects"]["PausePanel"]["active"].get<bool>()) << "Resume worked through the card";
    EXPECT_EQ(card["timescale"], 0);
    EXPECT_EQ(card["state"]["JControlledCar.camview"], 1);
    EXPECT_TRUE(run.dumps["closed"]["objects"]["PausePanel"]["active"].get<bool>());
    const json& resumed = run.dumps["resumed"];
    EXPECT_FALSE(resumed["objects"]["PausePanel"]["active"].get<bool>());
    EXPECT_EQ(resumed["timescale"], 1);
}

}  // namespace

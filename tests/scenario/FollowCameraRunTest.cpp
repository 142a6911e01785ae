// The follow camera through the runner. Reversed up to a wall, it never enters the bus or the wall:
// it rises and looks over the bus. And in the first level of each theme driven by the built-in
// driver, whenever a stop releases the bus, the camera leaves the stop view and is back behind the
// bus within half a second, swinging round it at a distance instead of passing close beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

constexpr double kFrom = 10.0, kTo = 150.0, kEvery = 0.05;

struct Moment {
    double at = 0;
    int camview = 0;
    glm::vec3 bus, cam, anchor;
    glm::quat busRotation;
};

glm::vec3 vec(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// How far `p` stands outside the 13.5 m x 2.55 m x 2.95 m body of bus 5 (m).
float outsideBody(const Moment& m, const glm::vec3& p) {
    const glm::vec3 local = glm::inverse(m.busRotation) * (p - m.bus);
    const glm::vec3 lo{-1.275f, 0.5f, -6.75f}, hi{1.275f, 3.45f, 6.75f};
    const glm::vec3 out = glm::max(lo - local, local - hi);
    const float inside = std::max({out.x, out.y, out.z});
    return inside <= 0 ? inside : glm::length(glm::max(out, glm::vec3(0)));
}

// Level 1 with a wall across the road 2.45 m behind the spawned bus's rear, 8 m high; the bus is
// reversed into it and held there.
TEST(FollowCameraRun, ReversedUpToAWallTheCameraRisesOverTheBus) {
    brtest::TestAssets dir;
    const std::filesystem::path assets = std::filesystem::path(dir.dir()) / "game";
    std::filesystem::copy(BUSRIDE_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path level = assets / "scenes" / "MainLevel" / "Level1.json";
    nlohmann::json j = brtest::readJson(level.string());
    constexpr float kWallZ = 5.0f, kHalfThickness = 0.3f, kWallTop = 8.0f;
    j["children"].push_back(nlohmann::json::parse(R"({"name": "TestWall", "position": [1.8, 0, 5],
        "components": [{"type": "BoxCollider", "size": [16, 8, 0.6], "center": [0, 4, 0]}]})"));
    std::ofstream(level) << j.dump();
    const std::string ads = dir.dir() + "/ads.json", script = dir.dir() + "/wall.jsonl";
    brtest::writeQuietAds(ads);
    std::ostringstream s;
    s << R"({"at": 0, "prefs": {"CurrentLevel": 1}})"
      << "\n"
      << R"({"at": 1.5, "load": "MainLevel"})"
      << "\n"
      << R"({"at": 2.5, "press": "HelpPlay"})"
      << "\n"
      << R"({"at": 3, "key": "Down", "down": true})"
      << "\n";
    const std::vector<double> times{3.0, 5.0, 7.0, 9.0, 11.0};
    for (size_t i = 0; i < times.size(); ++i)
        s << R"({"at": )" << times[i] << R"(, "dump": ")" << dir.dir() << "/wall" << i
          << R"(.json", "objects": ["truck5", "Main Camera", "CubeCamara"]})"
          << "\n";
    std::ofstream(script) << s.str();
    const auto r = brtest::runGame({"--headless", "--assets", assets.string(), "--prefs", ":memory:", "--ads",
                                    ads, "--script", script, "--exit-after", "11.2"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < times.size(); ++i) {
        SCOPED_TRACE("at " + std::to_string(times[i]) + " s");
        const nlohmann::json o =
            brtest::readJson(dir.dir() + "/wall" + std::to_string(i) + ".json")["objects"];
        Moment m;
        m.bus = vec(o["truck5"]["position"]);
        m.cam = vec(o["Main Camera"]["position"]);
        m.anchor = vec(o["CubeCamara"]["position"]);
        m.busRotation = glm::quat(glm::radians(vec(o["truck5"]["rotation"])));
        EXPECT_GT(outsideBody(m, m.cam), 1.5f) << "in or against the bus";
        // Past the wall's face only above its top, its near plane clear of it.
        if (m.cam.z < kWallZ + kHalfThickness + 0.3f) {
            EXPECT_GT(m.cam.y, kWallTop + 0.3f) << "in the wall";
        }
        // The anchor is behind the wall all along: the camera stands higher than it.
        EXPECT_GT(m.cam.y, m.anchor.y + 1.0f) << "pulled in, not risen";
        if (i + 1 == times.size()) {
            EXPECT_LT(m.bus.z - 6.75f, kWallZ + kHalfThickness + 0.2f) << "not at the wall";
        }
    }
}

class StopReleaseCameraRun : public ::testing::TestWithParam<int> {};

TEST_P(StopReleaseCameraRun, TheCameraIsBackBehindTheBusWithinHalfASecondWithoutACloseUp) {
    brtest::TestAssets dir;  // only for a scratch folder
    const std::string ads = dir.dir() + "/ads.json", script = dir.dir() + "/level.jsonl";
    brtest::writeQuietAds(ads);
    std::ostringstream s;
    s << R"({"at": 0, "prefs": {"CurrentLevel": )" << GetParam() << "}}\n"
      << R"({"at": 1.5, "load": "MainLevel"})"
      << "\n"
      << R"({"at": 2.5, "autopilot": true})"
      << "\n";
    int n = 0;
    for (double t = kFrom; t <= kTo + 1e-9; t += kEvery, ++n)
        s << R"({"at": )" << t << R"(, "dump": ")" << dir.dir() << "/at" << n
          << R"(.json", "objects": ["truck5", "Main Camera", "CubeCamara"]})"
          << "\n";
    std::ofstream(script) << s.str();
    const auto r =
        brtest::runGame({"--headless", "--prefs", ":memory:", "--ads", ads, "--script", script,
                         "--exit-on-scene", "levelcomplete", "--exit-after", std::to_string(kTo + 0.1)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Moment> moments;
    for (int i = 0; i < n; ++i) {
        std::ifstream in(dir.dir() + "/at" + std::to_string(i) + ".json");
        const nlohmann::json snap = nlohmann::json::parse(in, nullptr, false);
        if (!snap.is_object() || snap.value("scene", "") != "MainLevel") break;  // the level is over
        const nlohmann::json& o = snap["objects"];
        Moment m;
        m.at = snap["runtime"];
        m.camview = snap["state"]["JControlledCar.camview"];
        m.bus = vec(o["truck5"]["position"]);
        m.cam = vec(o["Main Camera"]["position"]);
        m.anchor = vec(o["CubeCamara"]["position"]);
        m.busRotation = glm::quat(glm::radians(vec(o["truck5"]["rotation"])));
        moments.push_back(m);
    }
    int releases = 0;
    for (size_t i = 1; i < moments.size(); ++i) {
        if (moments[i - 1].camview != 4 || moments[i].camview == 4) continue;
        ++releases;
        const double heldUntil = moments[i - 1].at;  // the release came after this moment
        SCOPED_TRACE("released after " + std::to_string(heldUntil) + " s");
        bool back = false;
        for (size_t k = i; k < moments.size() && moments[k].at <= heldUntil + 0.55; ++k) {
            const Moment& m = moments[k];
            EXPECT_GT(outsideBody(m, m.cam), 6.0f) << "a close-up of the bus at " << m.at << " s";
            if (m.at >= heldUntil + 0.5) {
                EXPECT_LT(glm::length(m.cam - m.anchor), 1.0f) << "not behind the bus at " << m.at << " s";
                back = true;
            }
        }
        EXPECT_TRUE(back) << "no moment half a second after the release";
    }
    EXPECT_GE(releases, 1) << "no stop released the bus";
}

INSTANTIATE_TEST_SUITE_P(FirstOfEachTheme, StopReleaseCameraRun, ::testing::Values(1, 6, 11, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace

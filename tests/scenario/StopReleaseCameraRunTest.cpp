// The first level of each theme driven by the built-in driver through the runner: whenever a stop
// releases the bus, the camera leaves the stop view and is back behind the bus within half a
// second, swinging round it at a distance instead of passing close beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

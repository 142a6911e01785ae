// Level 1 driven by the built-in driver through the runner, as an outside check sees it: the HUD's
// next-stop indicator names the stop the bus must serve next, points to its parking box as the
// camera looks, and counts the metres down on the way; only that stop's marker floats over its
// box, and once the stop is served the next stop's marker and indicator take over.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

constexpr double kFirstDump = 4.0, kLastDump = 70.0, kEvery = 2.0;

struct Moment {
    double at = 0;
    int stopsReached = 0;
    int camview = 0;
    nlohmann::json o;  // the dumped objects
};

double angleDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

double ground(const nlohmann::json& a, const nlohmann::json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

class StopGuidanceRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static brtest::TestAssets dir;  // only for a scratch folder
        const std::string ads = dir.dir() + "/ads.json", script = dir.dir() + "/level1.jsonl";
        brtest::writeQuietAds(ads);
        std::ostringstream s;
        s << R"({"at": 0, "prefs": {"CurrentLevel": 1, "Score": 500}})"
          << "\n"
          << R"({"at": 1.5, "load": "MainLevel"})"
          << "\n"
          << R"({"at": 2.5, "press": "HelpPlay"})"
          << "\n"
          << R"({"at": 3, "autopilot": true})"
          << "\n";
        std::vector<double> times;
        for (double t = kFirstDump; t <= kLastDump + 1e-9; t += kEvery) {
            times.push_back(t);
            s << R"({"at": )" << t << R"(, "dump": ")" << dir.dir() << "/at" << times.size()
              << R"(.json", "objects": ["truck5", "Main Camera", "NextStopIndicator.target", "NextStopBody", )"
              << R"("NextStopName", "NextStopDistance", "NextStopArrow", "BusStop_1", "BusStop_2", )"
              << R"("StopMarker1", "StopMarker2"]})"
              << "\n";
        }
        std::ofstream(script) << s.str();
        const auto r = brtest::runGame({"--headless", "--prefs", dir.dir() + "/progress.db", "--ads", ads,
                                        "--script", script, "--exit-after", std::to_string(kLastDump + 0.5)});
        ASSERT_EQ(r.status, 0) << r.err;
        for (size_t i = 0; i < times.size(); ++i) {
            const auto snap = brtest::readJson(dir.dir() + "/at" + std::to_string(i + 1) + ".json");
            Moment m;
            m.at = times[i];
            m.stopsReached = snap["state"]["JControlledCar.StopsReached"];
            m.camview = snap["state"]["JControlledCar.camview"];
            m.o = snap["objects"];
            moments().push_back(m);
        }
    }
    static std::vector<Moment>& moments() {
        static std::vector<Moment> m;
        return m;
    }
    // The moments of driving (the follow camera behind) towards stop `n`.
    static std::vector<const Moment*> drivingTo(int n) {
        std::vector<const Moment*> out;
        for (const Moment& m : moments())
            if (m.stopsReached == n - 1 && m.camview == 1) out.push_back(&m);
        return out;
    }
};

TEST_F(StopGuidanceRunTest, TheIndicatorPointsToTheNextStopAndCountsItsMetresDown) {
    for (int n : {1, 2}) {
        SCOPED_TRACE("towards stop " + std::to_string(n));
        const auto driving = drivingTo(n);
        ASSERT_GE(driving.size(), 3u) << "the driver never drove towards this stop";
        const std::string set = "BusStop_" + std::to_string(n);
        double last = 1e9;
        for (const Moment* m : driving) {
            SCOPED_TRACE("at " + std::to_string(m->at) + " s");
            const auto& o = m->o;
            ASSERT_TRUE(o["NextStopBody"]["active"]);
            EXPECT_EQ(o["NextStopName"]["text"], "STOP " + std::to_string(n));
            // The box pointed at is the stop's own (its set lies at the middle of the box).
            ASSERT_TRUE(o["NextStopIndicator.target"].is_object());
            EXPECT_LT(ground(o["NextStopIndicator.target"]["position"], o[set]["position"]), 0.01);
            // The metres shown are the bus's distance to the box, and they shrink as it drives on.
            const double metres = ground(o["NextStopIndicator.target"]["position"], o["truck5"]["position"]);
            const std::string text = o["NextStopDistance"]["text"];
            EXPECT_EQ(text, std::to_string(static_cast<long>(std::lround(metres))) + " m");
            EXPECT_LE(metres, last + 0.5);
            last = metres;
            // The arrow points where the box lies as the camera sees the ground: turned counter-
            // clockwise (to the left) by the box's bearing left of the view.
            const auto& to = o["NextStopIndicator.target"]["position"];
            const auto& bus = o["truck5"]["position"];
            const double bearing = std::atan2(to[0].get<double>() - bus[0].get<double>(),
                                              to[2].get<double>() - bus[2].get<double>()) *
                                   180.0 / 3.14159265358979;
            const double viewHeading = o["Main Camera"]["rotation"][1];
            const double arrow = o["NextStopArrow"]["rotation"][2];
            EXPECT_NEAR(angleDiff(arrow, viewHeading - bearing), 0.0, 1.0);
        }
        EXPECT_LT(last, ground(driving.front()->o["NextStopIndicator.target"]["position"],
                               driving.front()->o["truck5"]["position"]) -
                            20.0);
    }
    // On the first straight the stop lies dead ahead: the arrow points straight up.
    EXPECT_NEAR(angleDiff(drivingTo(1).front()->o["NextStopArrow"]["rotation"][2], 0.0), 0.0, 3.0);
    // After the first stop the second lies beyond the bend to the right: the arrow turns clockwise.
    const double second = drivingTo(2).front()->o["NextStopArrow"]["rotation"][2];
    EXPECT_LT(angleDiff(second, 0.0), -20.0);
    EXPECT_GT(angleDiff(second, 0.0), -90.0);
}

TEST_F(StopGuidanceRunTest, OnlyTheNextStopShowsItsMarker) {
    bool sawFirst = false, sawSecond = false;
    for (const Moment& m : moments()) {
        SCOPED_TRACE("at " + std::to_string(m.at) + " s, stops reached " + std::to_string(m.stopsReached));
        if (m.stopsReached == 0) {
            sawFirst = true;
            EXPECT_TRUE(m.o["StopMarker1"]["active"]);
            EXPECT_FALSE(m.o["StopMarker2"]["active"]);
            // It floats over the middle of its box.
            EXPECT_LT(ground(m.o["StopMarker1"]["position"], m.o["BusStop_1"]["position"]), 0.01);
        } else if (m.stopsReached == 1) {
            sawSecond = true;
            EXPECT_FALSE(m.o["StopMarker1"]["active"]);
            EXPECT_TRUE(m.o["StopMarker2"]["active"]);
            EXPECT_LT(ground(m.o["StopMarker2"]["position"], m.o["BusStop_2"]["position"]), 0.01);
        }
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
}

}  // namespace

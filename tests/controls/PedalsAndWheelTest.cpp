// The touch pedals and the steering wheel: hit order of fingers, keys, the wheel's area on the
// design page, turning by a circling finger, its dead zone, limits and return to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "level/LevelTestSupport.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Each test gets a scene with one multitouch component and the three ScreenTexture children it
// names by path. The results are static flags on multitouch, so tests read them through the class,
// while pictures are looked up by object name.
class PedalTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Written before the scene starts, because the scene names these textures. The 100 by 100
        // sizes also fix the touch areas: on the 1280 by 800 screen used here, gas is centred at
        // 0.8 * 1280 + 50 = 1074 and 0.1 * 800 + 50 = 130.
        assets.write("resources/textures_test.json",
                     R"({"Up": {"size": [100, 100]}, "Down": {"size": [100, 100]},
            "BUp": {"size": [100, 100]}, "BDown": {"size": [100, 100]}, "RUp": {"size": [100, 100]}, "RDown": {"size": [100, 100]}})");
        startWith(json::parse(R"({"objects": [{"name": "Pedals",
          "components": [{"type": "multitouch", "GDrivee": "/Pedals/Gas", "Gbrake": "/Pedals/Brake", "GReverse": "/Pedals/Rev",
            "AccelUp": "Up", "AccelDown": "Down", "BreakUp": "BUp", "BreakDown": "BDown", "ReverseUp": "RUp", "ReverseDown": "RDown"}],
          "children": [
            {"name": "Gas", "position": [0.8, 0.1, 0], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "texture": "Up"}]},
            {"name": "Rev", "position": [0.6, 0.1, 0], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "texture": "RUp"}]},
            {"name": "Brake", "position": [0.4, 0.1, 0], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "texture": "BUp"}]}]}]})"));
        // The first frame gives the pictures their pixel size; their scale is zero, so the touch
        // positions below depend on it.
        run(1);
        pedals = find("Pedals")->getComponent<multitouch>();
    }
    // Touch positions: gas at (1074, 130), reverse texture at (818, 130), brake picture at (562, 130).
    void touches(std::vector<glm::vec2> at, br::TouchPhase phase = br::TouchPhase::Stationary) {
        engine->input().touches.clear();
        int id = 0;
        // Ids follow the order of the list, so a test chooses which finger comes first by the
        // order in which it writes the positions.
        for (auto p : at) engine->input().touches.push_back({id++, phase, p, {0, 0}});
        // Updates the component directly instead of running a frame, so the flags can be checked
        // as soon as this returns.
        pedals->update();
    }
    br::ScreenTexture* tex(const char* n) { return find(n)->getComponent<br::ScreenTexture>(); }
    multitouch* pedals = nullptr;
    const glm::vec2 gas{1074, 130}, reverse{818, 130}, brake{562, 130}, nowhere{20, 700};
};

TEST_F(PedalTest, TexturesAreSizedOnTheFirstFrame) {
    EXPECT_EQ(tex("Gas")->pixelInset, (br::Rect{0, 0, 100, 100}));
    EXPECT_EQ(tex("Brake")->pixelInset, (br::Rect{0, 0, 100, 100}));
}

TEST_F(PedalTest, NoTouchRestsEverything) {
    touches({nowhere});
    EXPECT_FALSE(multitouch::accelG || multitouch::deAccelG || multitouch::Is_Reverse);
    EXPECT_EQ(tex("Gas")->texture->name, "Up");
    EXPECT_EQ(tex("Rev")->texture->name, "RUp");
    EXPECT_EQ(tex("Brake")->texture->name, "BUp");
    EXPECT_EQ(tex("Gas")->color, glm::vec4(0.4f));
    EXPECT_EQ(tex("Rev")->color, glm::vec4(0.4f));
}

TEST_F(PedalTest, FingerOrderDecidesBetweenGasAndTheBrakingTexture) {
    // Order matters because a finger on the reverse texture sets deAccelG and clears accelG, while
    // one on gas sets accelG and leaves deAccelG alone. Gas then reverse therefore ends as false,
    // true, and reverse then gas as true, true.
    const struct {
        std::vector<glm::vec2> fingers;
        bool accel, decel;
    } cases[] = {{{gas}, true, false},
                 {{reverse}, false, true},
                 {{gas, reverse}, false, true},
                 {{reverse, gas}, true, true},
                 {{brake}, false, false}};
    // The brake case runs right after one that left both flags true, so it also shows that an
    // update does not carry them over.
    for (const auto& c : cases) {
        touches(c.fingers);
        EXPECT_EQ(multitouch::accelG, c.accel) << c.fingers.size();
        EXPECT_EQ(multitouch::deAccelG, c.decel) << c.fingers.size();
    }
    touches({gas, reverse});
    // The accelerator stays lit although the second finger has cleared accelG: picture and flag
    // are separate results.
    EXPECT_EQ(tex("Gas")->texture->name, "Down");
    EXPECT_EQ(tex("Gas")->color, glm::vec4(0.2f));
    EXPECT_EQ(tex("Rev")->texture->name, "BDown");
    EXPECT_EQ(tex("Brake")->color, glm::vec4(0.5f));  // never tinted
}

TEST_F(PedalTest, ALiftedFingerStillHoldsItsPedalThisFrame) {
    // The phase does not matter to the hit test; a touch counts as long as it is in the list.
    touches({gas}, br::TouchPhase::Ended);
    EXPECT_TRUE(multitouch::accelG);
    touches({gas}, br::TouchPhase::Canceled);
    EXPECT_TRUE(multitouch::accelG);
}

TEST_F(PedalTest, GasAsksForReverseWhileNotGoingForward) {
    multitouch::goForward = false;
    touches({gas});
    EXPECT_TRUE(multitouch::Is_Reverse);
    multitouch::goForward = true;
    touches({gas});
    EXPECT_FALSE(multitouch::Is_Reverse);
}

TEST_F(PedalTest, KeysAfterTheFingers) {
    engine->input().keyHeld[static_cast<size_t>(br::Key::Up)] = true;
    // The finger alone would leave accelG false. It ends up true because the held key is applied
    // afterwards, and deAccelG from the finger survives. Held keys stay set across calls, since
    // touches() replaces only the fingers.
    touches({reverse});
    EXPECT_TRUE(multitouch::accelG);
    EXPECT_TRUE(multitouch::deAccelG);
    // The key lights the accelerator it presses.
    EXPECT_EQ(tex("Gas")->texture->name, "Down");
    EXPECT_EQ(tex("Gas")->color, glm::vec4(0.2f));
    engine->input().keyHeld[static_cast<size_t>(br::Key::Up)] = false;
    engine->input().keyHeld[static_cast<size_t>(br::Key::Down)] = true;
    touches({});
    EXPECT_TRUE(multitouch::accelG && multitouch::Is_Reverse);
    // With no bus backing, Down brakes: the brake lights, not a reverse picture in its place.
    EXPECT_EQ(tex("Rev")->texture->name, "BDown");
    EXPECT_EQ(tex("Brake")->texture->name, "BUp");
    EXPECT_EQ(tex("Gas")->texture->name, "Up");
}

class WheelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start();
        wheel = spawn(json::parse(R"({"name": "W", "components": [{"type": "steerworking"}]})"))
                    ->getComponent<steerworking>();
        run(1);
    }
    // One frame with a single finger 0 at `p` (screen coordinates).
    void finger(glm::vec2 p, br::TouchPhase phase) {
        engine->input().touches = {{0, phase, p, {0, 0}}};
        wheel->update();
    }
    // Zero is straight up and positive angles run clockwise, with y growing upwards: around(90)
    // lies 100 px to the right of the centre.
    glm::vec2 around(float degreesFromUp, float radius = 100) const {
        const float a = degreesFromUp * br::kPi / 180.0f;
        return wheel->wheelCenter + radius * glm::vec2(std::sin(a), std::cos(a));
    }
    steerworking* wheel = nullptr;
};

TEST_F(WheelTest, AreaOnTheDesignPage) {
    EXPECT_FLOAT_EQ(wheel->wheelPosition.x, 42.0f);
    EXPECT_NEAR(wheel->wheelPosition.y, 470.59f, 0.01f);
    EXPECT_NEAR(wheel->wheelPosition.width, 284.44f, 0.01f);
    EXPECT_NEAR(wheel->wheelPosition.height, 284.44f, 0.01f);
    // The page measures y from the top and touches from the bottom: 42 + 142.22 = 184.22, and 800
    // - (470.59 + 142.22) = 187.19.
    EXPECT_NEAR(wheel->wheelCenter.x, 184.22f, 0.01f);
    EXPECT_NEAR(wheel->wheelCenter.y, 187.19f, 0.01f);
    EXPECT_FLOAT_EQ(steerworking::GetAngle(), 0.0f);
}

TEST_F(WheelTest, ClockwiseOnTheRightLowersAndCounterClockwiseOnTheLeftRaises) {
    finger(around(10), br::TouchPhase::Began);
    finger(around(40), br::TouchPhase::Moved);
    EXPECT_NEAR(steerworking::wheelAngle, -30.0f, 1e-3);
    // The lifting touch still turns the wheel: going back from 40 to 10 adds the 30 that was taken
    // away, which gives 0.
    finger(around(10), br::TouchPhase::Ended);
    EXPECT_NEAR(steerworking::wheelAngle, 0.0f, 1e-3);
    EXPECT_FALSE(wheel->wheelBeingHeld);
    finger(around(-10), br::TouchPhase::Began);
    // On the left half a growing angle from the top raises the wheel: 10 to 60 gives +50.
    finger(around(-60), br::TouchPhase::Moved);
    EXPECT_NEAR(steerworking::wheelAngle, 50.0f, 1e-3);
}

TEST_F(WheelTest, CrossingTheTopAddsAboutNothing) {
    finger(around(-3), br::TouchPhase::Began);
    finger(around(3), br::TouchPhase::Moved);  // unsigned angle 3 -> 3, right half now
    EXPECT_NEAR(steerworking::wheelAngle, 0.0f, 1e-3);
}

TEST_F(WheelTest, DeadZoneKeepsTheAngleAndTheNextMoveStartsFromItsLastAngle) {
    finger(around(20), br::TouchPhase::Began);
    finger(around(90, 10), br::TouchPhase::Moved);  // inside 20 px
    EXPECT_NEAR(steerworking::wheelAngle, 0.0f, 1e-3);
    // The move through the dead zone changed the remembered angle but not the wheel. Had 20 still
    // been remembered, this move would give -80 instead of -10.
    finger(around(100), br::TouchPhase::Moved);  // measured from 90
    EXPECT_NEAR(steerworking::wheelAngle, -10.0f, 1e-3);
}

TEST_F(WheelTest, AFingerSlidingOntoTheWheelDoesNotGrabIt) {
    // Only a touch that begins on the wheel takes hold of it; this one begins far to the right of
    // its area.
    finger({900, 400}, br::TouchPhase::Began);
    finger(around(40), br::TouchPhase::Moved);
    EXPECT_FALSE(wheel->wheelBeingHeld);
}

TEST_F(WheelTest, TurningStopsAtTheLimitAndAReleasedWheelReturnsAt350PerSecond) {
    finger(around(-1), br::TouchPhase::Began);
    // Counter-clockwise, round and round: down the left half, up the right half.
    for (int turn = 0; turn < 3; ++turn) {
        // Each half turn adds 178 degrees, and crossing the top or bottom adds nothing. Three
        // turns would make 1068, well past the limit of 400.
        for (float a = -1; a >= -179; a -= 2) finger(around(a), br::TouchPhase::Moved);
        for (float a = 179; a >= 1; a -= 2) finger(around(a), br::TouchPhase::Moved);
    }
    EXPECT_FLOAT_EQ(steerworking::wheelAngle, 400.0f);
    finger(around(1), br::TouchPhase::Ended);
    // Without this the frames below would keep seeing the ended finger.
    engine->input().touches.clear();
    const double t0 = engine->time();
    while (steerworking::wheelAngle > 0 && engine->time() - t0 < 3) engine->frame(1.0 / 60.0);
    // 400 / 350 is about 1.14 s; the tolerance of one and a half frames covers the whole steps in
    // which time advances.
    EXPECT_NEAR(engine->time() - t0, 400.0 / 350.0, 1.5 / 60.0);
}

}  // namespace

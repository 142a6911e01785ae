// The browser's orientation angles as the roll of the screen the player holds: the same tilt of the
// right edge reads the same whichever way the screen is turned and however far it leans back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/TiltSensor.h"

TEST(TiltSensor, TheRollOfTheScreensRightEdgeInEveryOrientation) {
    const struct {
        double beta, gamma;
        int angle;
        float roll;
        const char* what;
    } cases[] = {
        {0, 0, 0, 0, "lying flat"},
        {90, 0, 0, 0, "upright, portrait"},
        {0, 20, 0, 20, "flat, portrait, right edge down"},
        {0, -20, 0, -20, "flat, portrait, left edge down"},
        {45, 20, 0, 14.0f, "leaning back by 45 degrees: the edge drops less"},
        // Landscape, turned counter-clockwise: the screen's right edge is the device's bottom.
        {20, 0, 90, 20, "landscape, right edge down"},
        {-20, 0, 90, -20, "landscape, right edge up"},
        {20, 0, 270, -20, "the other landscape"},
        {20, 0, -90, -20, "the other landscape, as window.orientation gives it"},
        {0, 20, 180, -20, "upside down"},
        {0, 0, 90, 0, "flat in landscape"},
        {NAN, 10, 0, 0, "no reading"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(br::screenRollDegrees(c.beta, c.gamma, c.angle), c.roll, 0.1f) << c.what;
}

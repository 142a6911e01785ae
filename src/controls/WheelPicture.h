#pragma once
// Turns the steering wheel picture with the steering the bus really gets: the touch wheel's own
// angle while a finger holds it or it springs back, otherwise the bus's actual steer (keys, a game
// controller, the built-in driver).
#include "controls/steerworking.h"
#include "platform/core/Component.h"

class WheelPicture : public br::Component {
public:
    // The picture's turn at full lock from keys or a controller. The touch wheel takes a whole
    // turn to full lock, which would look the same as none; this reads at a glance.
    static constexpr float kDegreesAtFullLock = 120.0f;

    br::Ref<steerworking> touchWheel;  // the touch wheel this picture shows

    // Degrees the picture turns, counter-clockwise (a left turn): the touch wheel's angle while it
    // is held or off its rest, else the bus's steer (-1 full left .. 1 full right).
    static float pictureDegrees(bool touchHeld, float touchDegrees, float busSteer);

    void update() override;
};

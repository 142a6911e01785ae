#pragma once
// The touch steering wheel: a square area in the lower left that turns with one finger and springs
// back to rest when released. Its picture is a separate scene element placed over the area.
#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/MathUtil.h"

class steerworking : public br::Component {
public:
    // Degrees from rest; positive is counter-clockwise (a left turn).
    static inline float wheelAngle = 0;

    float maximumAngle = 400.0f;    // degrees either way
    float wheelFreeSpeed = 350.0f;  // degrees per second back to rest
    br::Rect wheelPosition;         // GUI coordinates (origin top left)
    glm::vec2 wheelCenter{0.0f};    // screen coordinates (origin bottom left)
    bool wheelBeingHeld = false;
    int touchId = -1;
    glm::vec2 touchPosition{0.0f};
    float wheelTempAngle = 0.0f;

    static float GetAngle() { return wheelAngle; }
    // Unsigned angle, 0 to 180 degrees, between straight up and the point seen from the centre.
    float fingerAngle(glm::vec2 screenPoint) const;

    void start() override;
    void update() override;
};

#pragma once
// The touch steering wheel.
#include "platform/Component.h"

class steerworking : public br::Component {
public:
    // Degrees from rest; positive is counter-clockwise (a left turn).
    static inline float wheelAngle = 0;
};

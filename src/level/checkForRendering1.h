#pragma once
// A traffic car's blocking check: looks 10 units ahead every frame; an obstacle, another traffic
// car or a body tagged "mainBus" in the way freezes the car, a clear way lets it drive on, and a
// car that stays blocked for 10 s is taken out of the level, as soon as the player's camera does
// not see it: a car never vanishes in view (one the bus has hit stays where it came to rest).
#include <glm/glm.hpp>

#include "platform/core/Component.h"

class checkForRendering1 : public br::Component {
public:
    static constexpr float kLookAhead = 10.0f;
    static constexpr double kRemoveAfter = 10.0;
    static constexpr double kRemoveRetry = 1.0;  // s between looks while the camera sees the car

    // Whether the main camera sees a car at `position` (a car's length of slack around the view,
    // whose width is taken as that of the widest phone screen).
    static bool seenByCamera(const glm::vec3& position);

    void update() override;
    void StopMe();
    void StartMe();
    void tryingToRemoveMe();
};

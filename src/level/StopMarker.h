#pragma once
// The marker that floats over the parking box of the active bus stop, high enough to be seen over
// the bus from the follow camera while the bus covers the box: it bobs and turns slowly so the eye
// finds it. It lives in the stop's trigger set, so it shows exactly while that stop is the next.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

class StopMarker : public br::Component {
public:
    float bobHeight = 0.35f;  // metres up and down
    float bobSeconds = 1.6f;  // one bob
    float turnDegreesPerSecond = 90.0f;

    void start() override;
    void update() override;

private:
    glm::vec3 rest_{0.0f};
    float heading_ = 0.0f;
};

#pragma once
// A free-look camera on the three mouse buttons: rotate, pan and zoom.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class MoveCamera : public br::Component {
public:
    float turnSpeed = 4.0f;  // degrees per unit of pointer travel
    float panSpeed = 4.0f;   // m per frame while held, per screen of drag
    float zoomSpeed = 4.0f;  // m per frame while held, per screen of drag
    glm::vec3 mouseOrigin{0.0f};
    bool isRotating = false, isPanning = false, isZooming = false;

    void update() override;
};

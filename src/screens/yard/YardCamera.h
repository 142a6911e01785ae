#pragma once
// Destruction mode's camera: trails the bus from behind and above, easing after it.
#include "platform/core/Component.h"

class YardCamera : public br::Component {
public:
    br::Ref<br::GameObject> target;
    float distance = 18.0f;  // metres behind
    float height = 8.0f;     // metres above
    float follow = 3.0f;     // how quickly it catches up, 1/s

    void start() override;
    void lateUpdate() override;

private:
    glm::vec3 wanted() const;
};

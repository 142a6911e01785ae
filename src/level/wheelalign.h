#pragma once
// Places and spins a visible wheel model after its wheel collider.
#include "platform/core/Component.h"
#include "platform/motion/Physics.h"

class wheelalign : public br::Component {
public:
    br::Ref<br::WheelCollider> corresponding;
    float rotationvalue = 0.0f;  // accumulated spin, degrees

    void update() override;
    void onCollisionEnter(const br::Collision& collision) override;
};

#pragma once
// Places and spins a visible wheel model after its wheel collider.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/motion/Physics.h"

class wheelalign : public br::Component {
public:
    br::Ref<br::WheelCollider> corresponding;
    float rotationvalue = 0.0f;  // accumulated spin, degrees

    void update() override;
    void onCollisionEnter(const br::Collision& collision) override;

private:
    // What the wheel was last placed from and where it was put; the spin-and-steer turn made
    // from those angles.
    struct Kept {
        bool valid = false;
        float spin = 0.0f, steer = 0.0f;
        glm::vec3 position{0.0f};
        glm::quat base{1, 0, 0, 0};
        const br::Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1, 0, 0, 0};
        glm::quat turn{1, 0, 0, 0};
    } kept_;
};

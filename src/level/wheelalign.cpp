#include "level/wheelalign.h"

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

namespace {
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void wheelalign::update() {
    br::WheelCollider* c = corresponding.get();
    if (!c) return;
    const br::Transform& ct = c->gameObject().transform();
    rotationvalue += c->rpm * 6.0f * br::engine().deltaTime();
    br::Transform& own = transform();
    const glm::quat base = ct.rotation();
    const br::Transform* parent = own.parent();
    const uint64_t parentVersion = parent ? parent->worldVersion() : 0;
    // A grounded wheel of a car standing still would be given the same pose again: nothing it is
    // placed from changed (the suspension's wheel, the collider's turn, the spin and steer, the
    // frame it is placed in, and its own pose since it was placed).
    if (c->isGrounded && kept_.valid && kept_.parent == parent && kept_.parentVersion == parentVersion &&
        sameBits(kept_.position, c->worldPosition) && sameBits(kept_.base, base) &&
        sameBits(kept_.spin, rotationvalue) && sameBits(kept_.steer, c->steerAngle) &&
        sameBits(kept_.localPosition, own.localPosition()) &&
        sameBits(kept_.localRotation, own.localRotation()))
        return;
    // A wheel on the ground sits where the vehicle's own suspension put it in the last step; a ray
    // of our own finds only a wheel in the air or one that is not simulated.
    if (c->isGrounded) {
        own.setPosition(c->worldPosition);
    } else {
        const glm::vec3 centre = ct.transformPoint(c->center);
        const glm::vec3 up = ct.up();
        br::RaycastHit hit;
        if (br::engine().physics().raycast(centre, -up, c->suspensionDistance + c->radius, hit))
            own.setPosition(hit.point + up * c->radius);
        else
            own.setPosition(centre - up * c->suspensionDistance);
    }
    if (!kept_.valid || !sameBits(kept_.spin, rotationvalue) || !sameBits(kept_.steer, c->steerAngle))
        kept_.turn = br::eulerToQuat({rotationvalue, c->steerAngle, 0.0f});
    own.setRotation(base * kept_.turn);
    kept_.valid = true;
    kept_.spin = rotationvalue;
    kept_.steer = c->steerAngle;
    kept_.position = c->worldPosition;
    kept_.base = base;
    kept_.parent = parent;
    kept_.parentVersion = parentVersion;
    kept_.localPosition = own.localPosition();
    kept_.localRotation = own.localRotation();
}

void wheelalign::onCollisionEnter(const br::Collision& collision) {
    if (collision.other) collision.other->setParent(&gameObject());
}

BR_COMPONENT(wheelalign) {
    c.field("corresponding", &wheelalign::corresponding).field("rotationvalue", &wheelalign::rotationvalue);
}

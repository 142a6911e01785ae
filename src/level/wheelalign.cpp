#include "level/wheelalign.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

void wheelalign::update() {
    br::WheelCollider* c = corresponding.get();
    if (!c) return;
    const br::Transform& ct = c->gameObject().transform();
    // A wheel on the ground sits where the vehicle's own suspension put it in the last step; a ray
    // of our own finds only a wheel in the air or one that is not simulated.
    if (c->isGrounded) {
        transform().setPosition(c->worldPosition);
    } else {
        const glm::vec3 centre = ct.transformPoint(c->center);
        const glm::vec3 up = ct.up();
        br::RaycastHit hit;
        if (br::engine().physics().raycast(centre, -up, c->suspensionDistance + c->radius, hit))
            transform().setPosition(hit.point + up * c->radius);
        else
            transform().setPosition(centre - up * c->suspensionDistance);
    }
    rotationvalue += c->rpm * 6.0f * br::engine().deltaTime();
    transform().setRotation(ct.rotation() * br::eulerToQuat({rotationvalue, c->steerAngle, 0.0f}));
}

void wheelalign::onCollisionEnter(const br::Collision& collision) {
    if (collision.other) collision.other->setParent(&gameObject());
}

BR_COMPONENT(wheelalign) {
    c.field("corresponding", &wheelalign::corresponding).field("rotationvalue", &wheelalign::rotationvalue);
}

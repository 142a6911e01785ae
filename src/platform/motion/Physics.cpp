/*
 * Finds the rigid body a collider belongs to and registers the fields of the body, collider and
 * wheel components by name. The Bullet backend looks the collider and wheel classes up in the
 * registry and compares exact classes, so a subclass of one would not be simulated.
 */
#include "platform/motion/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace br {

// The nearest body wins, the collider's own object first. Nothing is cached, so a changed parent
// shows at the next call; null makes the backend treat the collider as fixed.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

BR_COMPONENT(Rigidbody) {
    // The centre of mass is not registered; while centerOfMassSet is false the backend fills it
    // from the shape's bounds.
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("velocity", &Rigidbody::velocity);
}

BR_COMPONENT(BoxCollider) {
    // Inherited Collider fields are listed per shape, so a new shared one needs a line in each
    // block that should offer it.
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness)
        .field("size", &BoxCollider::size);
}
BR_COMPONENT(SphereCollider) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness)
        .field("radius", &SphereCollider::radius);
}
BR_COMPONENT(CapsuleCollider) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}
BR_COMPONENT(MeshCollider) {
    c.field("isTrigger", &Collider::isTrigger)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}

BR_COMPONENT(WheelCollider) {
    // rpm, isGrounded and the world pose are left out, being results the backend writes.
    c.field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
        .field("center", &WheelCollider::center)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace br

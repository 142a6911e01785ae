/*
 * Finds a bus's rigid body by climbing its parents, changes its drag or kinematic flag, and tells
 * by tags whether a collider or contact belongs to the bus.
 */
#include "level/BusBody.h"

namespace busbody {

br::Rigidbody* rigidbodyOf(br::GameObject* object) {
    for (br::GameObject* o = object; o; o = o->parent())
        if (auto* rb = o->getComponent<br::Rigidbody>()) return rb;
    return nullptr;
}

void setDrag(br::GameObject* bus, float drag) {
    if (br::Rigidbody* rb = rigidbodyOf(bus)) rb->drag = drag;
}

void setKinematic(br::GameObject* bus, bool kinematic) {
    if (br::Rigidbody* rb = rigidbodyOf(bus)) rb->isKinematic = kinematic;
}

namespace {
// A "mainBus" tag alone is not enough: the body it hangs on must be tagged "Player", so a collider
// without a body fails.
bool isBus(const std::string& tag, const br::GameObject* body) {
    return tag == "Player" || (tag == "mainBus" && body && body->tag == "Player");
}
}  // namespace

bool isBusBody(const br::Collider& collider) {
    const br::Rigidbody* rb = collider.attachedRigidbody();
    return isBus(collider.gameObject().tag, rb ? &rb->gameObject() : nullptr);
}

bool isBusBody(const br::Collision& collision) {
    return isBus(collision.otherTag, collision.otherBody);
}

}  // namespace busbody

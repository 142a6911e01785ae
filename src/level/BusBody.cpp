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

}  // namespace busbody

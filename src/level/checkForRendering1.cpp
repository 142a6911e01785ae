/*
 * Casts a ray ahead each frame and stops or restarts the car by the result. The rigidbody's
 * kinematic flag doubles as the memory of being stopped, so StopMe and StartMe must keep setting
 * it.
 */
#include "level/checkForRendering1.h"

#include "level/AICarScript.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

void checkForRendering1::update() {
    br::Rigidbody* rb = getComponent<br::Rigidbody>();
    const bool kinematic = rb && rb->isKinematic;
    br::RaycastHit hit;
    const br::Transform& t = transform();
    if (br::engine().physics().raycast(t.position(), t.forward(), kLookAhead, hit)) {
        const std::string& tag = hit.collider->gameObject().tag;
        // A hit with a different tag neither stops nor restarts the car; a frozen one waits until
        // the ray hits nothing at all. The bus stops only a car that is not already frozen.
        if (tag == "obstacle" || tag == "AIcars" || (tag == "mainBus" && !kinematic)) StopMe();
    } else if (kinematic) {
        StartMe();
    }
}

void checkForRendering1::StopMe() {
    if (auto* rb = getComponent<br::Rigidbody>()) rb->isKinematic = true;
    if (auto* driver = getComponent<AICarScript>()) {
        driver->enabled = false;
        driver->makeMeStop();
    }
    invoke("tryingToRemoveMe", kRemoveAfter);
}

void checkForRendering1::StartMe() {
    if (auto* rb = getComponent<br::Rigidbody>()) rb->isKinematic = false;
    if (auto* driver = getComponent<AICarScript>()) {
        driver->enabled = true;
        driver->makeMeMove();
    }
    // Without this, a car that got moving again would still vanish when the earlier delay ran out.
    cancelInvoke("tryingToRemoveMe");
}

void checkForRendering1::tryingToRemoveMe() {
    // Hides the parent, and with it everything below; a car without a parent stays.
    if (br::GameObject* parent = gameObject().parent()) parent->setActive(false);
}

BR_COMPONENT(checkForRendering1) {
    c.op("StopMe", &checkForRendering1::StopMe)
        .op("StartMe", &checkForRendering1::StartMe)
        .op("tryingToRemoveMe", &checkForRendering1::tryingToRemoveMe);
}

/*
 * Stops a car when a ray ahead meets something it must wait for, and lets it go once the ray is
 * clear. The body's isKinematic flag doubles as the stopped state. Stopping also schedules a
 * removal, which is put off while the camera may see the car and cancelled when it drives on.
 */
#include "level/checkForRendering1.h"

#include <cmath>

#include "level/AICarScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"

namespace {
// The width is tested for a wide screen whatever the real one is, so on a narrower screen a car
// just outside the picture still counts as seen.
constexpr float kWidestAspect = 2340.0f / 1080.0f;
constexpr float kCarSlack = 4.5f;  // m
}  // namespace

void checkForRendering1::update() {
    br::Rigidbody* rb = getComponent<br::Rigidbody>();
    const bool kinematic = rb && rb->isKinematic;
    br::RaycastHit hit;
    const br::Transform& t = transform();
    if (br::engine().physics().raycast(t.position(), t.forward(), kLookAhead, hit)) {
        const std::string& tag = hit.collider->gameObject().tag;
        // The bus halts only a moving car. While any hit remains, even one with another tag, a
        // stopped car stays stopped, because StartMe() needs a clear ray.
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
    // Without this, a car that is driving again could still be hidden by the removal set up when
    // it stopped.
    cancelInvoke("tryingToRemoveMe");
}

bool checkForRendering1::seenByCamera(const glm::vec3& position) {
    const br::Camera* cam = br::Camera::main();
    // With no main camera nothing counts as seen, so the removal goes ahead.
    if (!cam) return false;
    const br::Transform& t = cam->transform();
    const glm::vec3 d = position - t.position();
    const float ahead = glm::dot(d, t.forward());
    if (ahead < -kCarSlack || glm::length(d) > cam->farClipPlane + kCarSlack) return false;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // A car slightly behind the camera gets depth 0 and is judged by the slack alone. With a 60
    // degree view and 20 m ahead, the limits are about 16 m up or down and 29.5 m sideways.
    const float depth = std::max(ahead, 0.0f);
    return std::abs(glm::dot(d, t.up())) <= depth * tanHalf + kCarSlack &&
           std::abs(glm::dot(d, t.right())) <= depth * tanHalf * kWidestAspect + kCarSlack;
}

void checkForRendering1::tryingToRemoveMe() {
    if (seenByCamera(transform().position())) {
        cancelInvoke("tryingToRemoveMe");  // one look at a time
        invoke("tryingToRemoveMe", kRemoveRetry);
        return;
    }
    // The parent is what gets hidden; a car without one stays.
    if (br::GameObject* parent = gameObject().parent()) parent->setActive(false);
}

BR_COMPONENT(checkForRendering1) {
    c.op("StopMe", &checkForRendering1::StopMe)
        .op("StartMe", &checkForRendering1::StartMe)
        .op("tryingToRemoveMe", &checkForRendering1::tryingToRemoveMe);
}

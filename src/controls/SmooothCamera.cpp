/*
 * Each late update eases the camera's heading and height toward the target's, passes the resulting
 * position through the clearance check and aims at the target. No smoothing state is stored: the
 * current values are read back from the camera's own transform, so anything else that moves the
 * camera changes where the next step starts.
 */
#include "controls/SmooothCamera.h"

#include <algorithm>
#include <cmath>

#include "controls/CameraClearance.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

void SmooothCamera::lateUpdate() {
    // The search by name repeats each frame until it succeeds; without a target the camera stays
    // where it is.
    if (!target)
        if (br::GameObject* look = br::engine().find("CamLookAt")) target = look;
    br::GameObject* t = target.get();
    if (!t) return;
    const float dt = br::engine().deltaTime();
    br::Transform& cam = transform();
    const glm::vec3 targetPos = t->transform().position();
    const float wantedHeading = t->transform().eulerAngles().y;
    const float wantedHeight = targetPos.y + height;

    // The cap stops a long frame from overshooting: 3 per second over 0.5 s would be 1.5.
    const float fr = std::min(rotationDamping * dt, 1.0f);
    const float a1 = br::lerpAngle(cam.eulerAngles().y, wantedHeading, fr);
    const float a2 = br::lerpAngle(a1, wantedHeading, fr);
    const float fh = std::min(heightDamping * dt, 1.0f);
    const float h = cam.position().y + fh * (wantedHeight - cam.position().y);

    const float r1 = a1 * br::kPi / 180.0f, r2 = a2 * br::kPi / 180.0f;
    const glm::vec3 wanted{targetPos.x - distance * std::cos(r2) * std::sin(r1), h,
                           targetPos.z - distance * std::cos(r2) * std::cos(r1)};
    // The height eases from where the camera was put, so after a pull-in it glides back out.
    cam.setPosition(camclear::clearPosition(targetPos, wanted));
    // Must follow setPosition, because the aim depends on where the camera finally stands.
    cam.lookAt(targetPos);
}

BR_COMPONENT(SmooothCamera) {
    c.field("target", &SmooothCamera::target)
        .field("distance", &SmooothCamera::distance)
        .field("height", &SmooothCamera::height)
        .field("heightDamping", &SmooothCamera::heightDamping)
        .field("rotationDamping", &SmooothCamera::rotationDamping);
}

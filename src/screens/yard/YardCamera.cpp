/*
 * Puts the camera straight at its trailing point in start, then moves it part of the way there in
 * each late update.
 */
#include "screens/yard/YardCamera.h"

#include <cmath>

#include "platform/core/Engine.h"

glm::vec3 YardCamera::wanted() const {
    const br::Transform& t = target.get()->transform();
    glm::vec3 back = -t.forward();
    back.y = 0;
    // A target facing straight up or down leaves no level direction to normalize, so world -z
    // counts as behind.
    if (glm::length(back) < 1e-3f) back = {0, 0, -1};
    return t.position() + glm::normalize(back) * distance + glm::vec3(0, height, 0);
}

void YardCamera::start() {
    if (!target.use("YardCamera.target")) return;
    transform().setPosition(wanted());
    transform().lookAt(target.get()->transform().position() + glm::vec3(0, 1.5f, 0));
}

void YardCamera::lateUpdate() {
    if (!target.get()) return;
    // Keeps the easing independent of frame rate: with follow 3, a 1/60 s frame closes about 5% of
    // the gap.
    const float k = 1.0f - std::exp(-follow * br::engine().deltaTime());
    transform().setPosition(glm::mix(transform().position(), wanted(), k));
    transform().lookAt(target.get()->transform().position() + glm::vec3(0, 1.5f, 0));
}

BR_COMPONENT(YardCamera) {
    c.field("target", &YardCamera::target)
        .field("distance", &YardCamera::distance)
        .field("height", &YardCamera::height)
        .field("follow", &YardCamera::follow);
}

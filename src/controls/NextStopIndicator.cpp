/*
 * Once per frame, works out which parking box comes next from the shared stop count, then hides
 * the whole display or turns the arrow and refreshes the two texts. The arrow and the distance
 * both use the same bus-to-box vector, measured along the ground. The box is looked up again every
 * frame, so a newly reached stop or a switched-off trigger set takes effect on the next update.
 */
#include "controls/NextStopIndicator.h"

#include <cmath>
#include <cstdio>

#include "level/JControlledCar.h"
#include "level/LevelsActivate.h"
#include "level/ParkingTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

// The signed angle comes from the 2D cross and dot products. Looking along +z at a target toward
// +x gives atan2(1, 0), 90 degrees to the right, returned as -90 because positive turns are
// counter-clockwise.
float NextStopIndicator::pointerDegrees(glm::vec3 viewForward, glm::vec3 toTarget) {
    const glm::vec2 f{viewForward.x, viewForward.z}, d{toTarget.x, toTarget.z};
    // A vector that is nearly vertical or zero has no direction on the ground, so the arrow stays
    // straight up.
    if (glm::length(f) < 1e-4f || glm::length(d) < 1e-4f) return 0.0f;
    // Seen from above with +x to the right of +z: positive `right` lies to the viewer's right.
    const float right = std::atan2(f.y * d.x - f.x * d.y, f.x * d.x + f.y * d.y);
    return -glm::degrees(right);
}

std::string NextStopIndicator::distanceText(float metres) {
    if (!std::isfinite(metres) || metres < 0.0f) metres = 0.0f;
    char text[32];
    // The limit matches the rounding: 999.4 gives "999 m", while 999.5 would round to 1000 and so
    // becomes "1.0 km".
    if (metres < 999.5f)
        std::snprintf(text, sizeof text, "%d m", static_cast<int>(std::lround(metres)));
    else
        std::snprintf(text, sizeof text, "%.1f km",
                      static_cast<double>(std::min(metres, 99999.0f) / 1000.0f));
    return text;
}

br::GameObject* NextStopIndicator::nextStopBox() {
    const LevelsActivate* layout = LevelsActivate::instance.get();
    if (!layout || JControlledCar::levelOver()) return nullptr;
    // Stops count from 1, so with none reached the next one is stop 1.
    const int next = JControlledCar::StopsReached + 1;
    if (next > JControlledCar::stopsOfLevel()) return nullptr;
    br::GameObject* set = layout->triggerSet(next);
    if (!set || !set->activeInHierarchy()) return nullptr;
    auto* zone = set->getComponentInChildren<ParkingTrigger>();
    return zone ? &zone->gameObject() : nullptr;
}

void NextStopIndicator::start() {
    camera_ = br::Camera::main();
}

void NextStopIndicator::update() {
    br::GameObject* box = nextStopBox();
    const JControlledCar* bus = JControlledCar::mee.get();
    target = box;
    if (br::GameObject* b = body.get()) b->setActive(box && bus);
    if (!box || !bus) return;

    const glm::vec3 from = bus->transform().position();
    const glm::vec3 to = box->transform().position() - from;
    // Looks the camera up again whenever the reference is empty, since start() may have found
    // none.
    if (!camera_.get()) camera_ = br::Camera::main();
    // Up on screen is where the camera looks; straight down, it is the camera's own up.
    glm::vec3 view = bus->transform().forward();
    if (const br::Camera* cam = camera_.get()) {
        const br::Transform& t = cam->transform();
        // Beyond about 78 degrees up or down, the forward vector keeps too little ground direction
        // to steer the arrow steadily.
        view = std::abs(t.forward().y) < 0.98f ? t.forward() : t.up();
    }
    if (br::GameObject* p = pointer.get())
        p->transform().setLocalEulerAngles({0.0f, 0.0f, pointerDegrees(view, to)});
    if (br::UIText* name = stopName.get()) {
        std::string text = "STOP " + std::to_string(JControlledCar::StopsReached + 1);
        if (name->text != text) name->text = std::move(text);
    }
    if (br::UIText* d = distance.get()) {
        std::string text = distanceText(std::hypot(to.x, to.z));
        if (d->text != text) d->text = std::move(text);
    }
}

BR_COMPONENT(NextStopIndicator) {
    c.field("body", &NextStopIndicator::body)
        .field("pointer", &NextStopIndicator::pointer)
        .field("stopName", &NextStopIndicator::stopName)
        .field("distance", &NextStopIndicator::distance)
        .state("target", &NextStopIndicator::target);
}

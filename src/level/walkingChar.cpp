/*
 * Keeps a pedestrian pacing: moveFront and getBack each start one walk and schedule the other by
 * name. By default a 4 s walk starts every 6 s, which leaves 2 s of standing at each end.
 */
#include "level/walkingChar.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

void walkingChar::walkTo(br::GameObject* place, float heading) {
    transform().setLocalRotation(br::eulerToQuat({0.0f, heading, 0.0f}));
    // Without a place the character only turns, and the schedule carries on.
    if (place) {
        const glm::vec3 p = place->transform().position();
        br::TweenArgs args;
        args.time = timeFront;
        args.ease = br::Ease::Linear;
        // Height gets no target.
        br::engine().tweens().to(gameObject(), br::TweenKind::Position, {p.x, std::nullopt, p.z}, args);
    }
}

void walkingChar::moveFront() {
    walkTo(place2.get(), 0.0f);
    invoke("getBack", timeBack);
}

void walkingChar::getBack() {
    walkTo(place1.get(), 180.0f);
    invoke("moveFront", timeBack);
}

BR_COMPONENT(walkingChar) {
    c.field("place1", &walkingChar::place1)
        .field("place2", &walkingChar::place2)
        .field("timeFront", &walkingChar::timeFront)
        .field("timeBack", &walkingChar::timeBack)
        .op("moveFront", &walkingChar::moveFront)
        .op("getBack", &walkingChar::getBack);
}

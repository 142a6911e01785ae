/*
 * Turns the object about its own z axis while the first touch is moving; further touches are
 * ignored.
 */
#include "level/SwipeRotate.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void SwipeRotate::update() {
    const br::Input& in = br::engine().input();
    if (in.touches.empty()) return;
    const br::Touch& first = in.touches.front();
    if (first.phase != br::TouchPhase::Moved) return;
    // Moves of 2 and then 3 turn it by 2 and then by 5.
    angle += first.deltaPosition.y;
    transform().rotate({0.0f, 0.0f, angle}, br::Space::Self);
}

BR_COMPONENT(SwipeRotate) {
    c.field("angle", &SwipeRotate::angle);
}

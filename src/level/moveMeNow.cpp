/*
 * Rewrites only local x each frame from the shared steering offset, keeping y and z.
 */
#include "level/moveMeNow.h"

#include "level/JControlledCar.h"
#include "platform/core/Registry.h"

void moveMeNow::update() {
    glm::vec3 p = transform().localPosition();
    p.x = 3.0f * JControlledCar::moveCamPos;
    transform().setLocalPosition(p);
}

BR_COMPONENT(moveMeNow) {}

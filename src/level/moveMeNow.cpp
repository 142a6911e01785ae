#include "level/moveMeNow.h"

#include "level/JControlledCar.h"
#include "platform/Registry.h"

void moveMeNow::update() {
    transform().localPosition.x = 3.0f * JControlledCar::moveCamPos;
}

BR_COMPONENT(moveMeNow) {}

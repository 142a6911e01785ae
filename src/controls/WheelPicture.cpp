/*
 * Each frame picks between the touch wheel's angle and the vehicle's steer, and turns this
 * object's picture to match.
 */
#include "controls/WheelPicture.h"

#include "level/JControlledCar.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

float WheelPicture::pictureDegrees(bool touchHeld, float touchDegrees, float busSteer) {
    // The comparison with zero is exact, so the bus's steer takes over only once the released
    // wheel's angle is precisely 0.
    if (touchHeld || touchDegrees != 0.0f) return touchDegrees;
    // Negated because positive turns are counter-clockwise: steer 0.5 to the right gives -60.
    return -busSteer * kDegreesAtFullLock;
}

void WheelPicture::update() {
    const steerworking* wheel = touchWheel.get();
    float steer = 0.0f;
    if (const JControlledCar* bus = JControlledCar::mee.get())
        if (const auto* vehicle = bus->getComponent<br::VehicleController>()) steer = vehicle->steer();
    const float degrees = pictureDegrees(wheel && wheel->wheelBeingHeld, steerworking::wheelAngle, steer);
    transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
}

BR_COMPONENT(WheelPicture) {
    c.field("touchWheel", &WheelPicture::touchWheel);
}

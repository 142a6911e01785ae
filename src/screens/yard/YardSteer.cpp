/*
 * Turns the two buttons' held state into one static wheel angle each frame, which the vehicle
 * controller reads through a callback.
 */
#include "screens/yard/YardSteer.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

void YardSteer::start() {
    wheelDegrees = 0;
    // The callback captures no instance, only the static angle, which onDestroy returns to 0.
    br::VehicleController::steeringWheelDegrees = [] { return YardSteer::wheelDegrees; };
}

bool YardSteer::held(const br::UIElement* e) {
    if (!e || !e->gameObject().activeInHierarchy()) return false;
    const br::Input& in = br::engine().input();
    for (const br::Touch& t : in.touches)
        if (t.phase != br::TouchPhase::Ended && t.phase != br::TouchPhase::Canceled && e->hitTest(t.position))
            return true;
    return in.pointerHeld(0) && e->hitTest(in.mousePosition);
}

void YardSteer::update() {
    const bool l = held(left.get()), r = held(right.get());
    // Both buttons together cancel out to 0, the same as neither.
    wheelDegrees = l == r ? 0.0f : (l ? 1.0f : -1.0f) * br::VehicleController::kWheelDegreesAtFullLock;
}

BR_COMPONENT(YardSteer) {
    c.field("left", &YardSteer::left).field("right", &YardSteer::right);
}

/*
 * Steers and powers a car once per frame along an ordered list of points gathered at start. Each
 * update first picks the steering input from the current point, then derives engine speed from the
 * front wheels, lets the gearbox choose a gear, and writes torque, braking and steering to the
 * wheels. The stop and move calls only change the stored torque and brake values, which reach the
 * wheels at the next update.
 */
#include "level/AICarScript.h"

#include <cmath>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void AICarScript::start() {
    if (auto* rb = getComponent<br::Rigidbody>()) {
        // Only the height is replaced; the sideways and lengthwise balance stays as the body has
        // it.
        const glm::vec3 c = rb->centerOfMass;
        rb->setCenterOfMass({c.x, vehicleCenterOfMass, c.z});
    }
    GetWaypoints();
}

void AICarScript::GetWaypoints() {
    waypoints.clear();
    br::GameObject* root = waypointContainer.use("AICarScript.waypointContainer");
    if (!root) return;
    // Depth first, each parent before its children, so hierarchy order is route order. An inactive
    // object drops its whole subtree, and the container itself is no waypoint.
    std::function<void(br::GameObject&)> visit = [&](br::GameObject& o) {
        for (auto& child : o.children()) {
            if (!child->activeInHierarchy()) continue;
            waypoints.emplace_back(child.get());
            visit(*child);
        }
    };
    visit(*root);
}

void AICarScript::NavigateTowardsWaypoint() {
    if (waypoints.empty()) return;
    // The index is a public field and the list can be rebuilt shorter, so it is checked before
    // use.
    if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
    br::GameObject* target = waypoints[static_cast<size_t>(currentWaypoint)].get();
    if (!target) return;
    glm::vec3 p = target->transform().position();
    p.y = transform().position().y;  // the waypoint's height does not count
    // In the car's own space x is the sideways offset, so x over distance is the sine of the
    // bearing: 3 right and 4 ahead gives 0.6, or 7.2 degrees at a sharpness of 12.
    const glm::vec3 r = transform().inverseTransformPoint(p);
    const float distance = glm::length(r);
    // Standing exactly on the waypoint gives no direction: keep straight.
    inputSteer = distance > 1e-6f ? r.x / distance : 0.0f;
    if (distance < 20.0f) {
        ++currentWaypoint;
        if (currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
    }
}

// Tries gears against the front left wheel's speed alone. With ratios 4, 2, 1 and the wheel at 8
// rpm, first gear gives 32, over the limit of 20, so second is taken at 16. If no gear fits, the
// current one stays.
void AICarScript::ShiftGears() {
    br::WheelCollider* fl = FrontLeftWheel.get();
    if (!fl || GearRatio.empty()) return;
    const int n = static_cast<int>(GearRatio.size());
    const float rpmBefore = EngineRPM;
    if (EngineRPM >= MaxEngineRPM) {
        for (int i = 0; i < n; ++i)
            if (fl->rpm * GearRatio[static_cast<size_t>(i)] < MaxEngineRPM) {
                CurrentGear = i;
                break;
            }
    }
    if (rpmBefore <= MinEngineRPM) {
        for (int j = n - 1; j >= 0; --j)
            if (fl->rpm * GearRatio[static_cast<size_t>(j)] > MinEngineRPM) {
                CurrentGear = j;
                break;
            }
    }
}

void AICarScript::makeMeStop() {
    EngineTorque = 0;
    BrakePower = 200;
}

void AICarScript::makeMeMove() {
    EngineTorque = 100;
    BrakePower = 0;
}

void AICarScript::update() {
    br::Rigidbody* rb = getComponent<br::Rigidbody>();
    if (rb) rb->drag = rb->speed() / 10.0f;
    NavigateTowardsWaypoint();

    br::WheelCollider* fl = FrontLeftWheel.get();
    br::WheelCollider* fr = FrontRightWheel.get();
    // Without gears or wheels the car cannot drive.
    if (GearRatio.empty() || !fl || !fr) return;
    // Must precede the engine speed line, which indexes the ratios with it.
    if (CurrentGear < 0 || CurrentGear >= static_cast<int>(GearRatio.size())) CurrentGear = 0;
    EngineRPM = (fl->rpm + fr->rpm) / 2.0f * GearRatio[static_cast<size_t>(CurrentGear)];
    ShiftGears();

    const float ratio = GearRatio[static_cast<size_t>(CurrentGear)];
    // A higher ratio gives less wheel torque here: 20 at ratio 4 yields 7.5. A zero ratio gives
    // none instead of dividing by zero.
    const float torque = ratio != 0 ? EngineTorque / ratio * 1.5f : 0.0f;
    fl->motorTorque = torque;
    fr->motorTorque = torque;
    if (auto* rl = RearLeftWheel.get()) rl->brakeTorque = BrakePower;
    if (auto* rr = RearRightWheel.get()) rr->brakeTorque = BrakePower;
    fl->steerAngle = steeringSharpness * inputSteer;
    fr->steerAngle = steeringSharpness * inputSteer;

    // Tested after the wheels are written, so the front brakes act this frame while the zeroed
    // engine torque counts from the next.
    if (currentWaypoint == 100) {
        EngineTorque = 0;
        fl->brakeTorque = 50;
        fr->brakeTorque = 50;
        if (rb) rb->isKinematic = true;
    }
}

BR_COMPONENT(AICarScript) {
    c.field("FrontLeftWheel", &AICarScript::FrontLeftWheel)
        .field("FrontRightWheel", &AICarScript::FrontRightWheel)
        .field("RearLeftWheel", &AICarScript::RearLeftWheel)
        .field("RearRightWheel", &AICarScript::RearRightWheel)
        .field("vehicleCenterOfMass", &AICarScript::vehicleCenterOfMass)
        .field("steeringSharpness", &AICarScript::steeringSharpness)
        .field("GearRatio", &AICarScript::GearRatio)
        .field("CurrentGear", &AICarScript::CurrentGear)
        .field("EngineTorque", &AICarScript::EngineTorque)
        .field("BrakePower", &AICarScript::BrakePower)
        .field("waypointContainer", &AICarScript::waypointContainer)
        .field("waypoints", &AICarScript::waypoints)
        .field("EngineRPM", &AICarScript::EngineRPM)
        .field("currentWaypoint", &AICarScript::currentWaypoint)
        .field("inputSteer", &AICarScript::inputSteer)
        .op("GetWaypoints", &AICarScript::GetWaypoints)
        .op("makeMeStop", &AICarScript::makeMeStop)
        .op("makeMeMove", &AICarScript::makeMeMove);
}

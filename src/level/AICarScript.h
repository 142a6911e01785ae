#pragma once
// A traffic car's driver: steers towards the next waypoint of its route, keeps an automatic
// gearbox and drives the front wheels with a fixed torque per gear. The route loops.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/motion/Physics.h"

class AICarScript : public br::Component {
public:
    br::Ref<br::WheelCollider> FrontLeftWheel, FrontRightWheel;  // driven and steered
    br::Ref<br::WheelCollider> RearLeftWheel, RearRightWheel;    // braked
    float vehicleCenterOfMass = 0.0f;                            // height of the centre of mass, body units
    float steeringSharpness = 12.0f;                             // degrees at full steering input
    std::vector<float> GearRatio;                                // first gear first
    int CurrentGear = 0;
    float EngineTorque = 20.0f;  // N m before the gear ratio
    float BrakePower = 0.0f;     // N m on each rear wheel
    br::Ref<br::GameObject> waypointContainer;
    std::vector<br::Ref<br::GameObject>> waypoints;  // built on the first frame

    // The gearbox shifts around these.
    static constexpr float MaxEngineRPM = 20.0f;  // revolutions per minute
    static constexpr float MinEngineRPM = 20.0f;  // revolutions per minute
    float EngineRPM = 0.0f;                       // revolutions per minute
    int currentWaypoint = 0;
    float inputSteer = 0.0f;  // -1 .. 1

    void start() override;
    void update() override;

    void GetWaypoints();
    void NavigateTowardsWaypoint();
    void ShiftGears();
    void makeMeStop();
    void makeMeMove();
};

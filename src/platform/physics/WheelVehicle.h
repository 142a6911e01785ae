#pragma once
// One Bullet raycast vehicle: the wheel colliders below a rigid body acting on its chassis. Inputs
// are read from the WheelCollider components before each step (torques in N m, brake torque in
// N m, steering in degrees, positive to the right) and their state is written back after it.
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/motion/Physics.h"

namespace br::physics {

class SceneWorld;

class WheelVehicle {
public:
    // `chassisFromObject`: the chassis body's frame relative to the rigid body's object (the
    // centre-of-mass offset), so that wheel positions can be expressed in the chassis frame.
    WheelVehicle(SceneWorld& world, btRigidBody& chassis, const std::vector<WheelCollider*>& wheels,
                 float mass);
    ~WheelVehicle();
    WheelVehicle(const WheelVehicle&) = delete;
    WheelVehicle& operator=(const WheelVehicle&) = delete;

    // Same wheels, in the same order, as this vehicle was built from.
    bool sameWheels(const std::vector<WheelCollider*>& wheels) const;
    void applyInputs(float dt);
    void writeBack(float dt);

private:
    class Raycaster;
    SceneWorld& world_;
    btRigidBody& chassis_;
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<Ref<WheelCollider>> wheels_;
    std::vector<WheelCollider*> keys_;
};

}  // namespace br::physics

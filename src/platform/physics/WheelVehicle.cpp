#include "platform/physics/WheelVehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/SceneWorld.h"

namespace br::physics {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

// Wheel rays find the first solid surface: trigger volumes (parking zones, fuel stations) and the
// vehicle's own chassis are passed through, or the wheels would take them for the ground. A wheel
// reaches only what is near it: the rays test the static bodies kept near the wheels.
class WheelVehicle::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(SceneWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {}
            const btCollisionObject* self;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == self || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        } cb(from, to, &self_);
        near_.rayTest(world_, from, to, cb, moversFor(from, to));
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

    void setVehicle(const btRaycastVehicle* vehicle) { vehicle_ = vehicle; }

private:
    // The world's solid movers that a wheel ray of this step may reach. The wheels cast after the
    // step's boxes are settled: the movers are sorted out once a step against a box holding every
    // wheel's ray, a little widened for rounding. A ray outside that box (which the wheels' poses
    // should not allow) or outside a step is tested against all of them.
    const std::vector<btCollisionObject*>& moversFor(const btVector3& from, const btVector3& to) {
        const uint64_t pass = world_.settledBoxes();
        if (pass == 0 || !vehicle_) return world_.solidMovers();
        if (pass != pass_) {
            pass_ = pass;
            const btTransform& chassis = vehicle_->getChassisWorldTransform();
            lo_ = hi_ = chassis.getOrigin();
            for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
                const btWheelInfo& w = vehicle_->getWheelInfo(i);
                const btVector3 source = chassis(w.m_chassisConnectionPointCS);
                const btVector3 target = source + chassis.getBasis() * w.m_wheelDirectionCS *
                                                      (w.getSuspensionRestLength() + w.m_wheelsRadius);
                lo_.setMin(source);
                lo_.setMin(target);
                hi_.setMax(source);
                hi_.setMax(target);
            }
            const btVector3 pad(kPad, kPad, kPad);
            lo_ -= pad;
            hi_ += pad;
            movers_.clear();
            if (const SceneWorld::MoverBoxes* boxes = world_.moverBoxes(true)) {
                for (size_t k = 0; k < boxes->objects.size(); ++k)
                    if (SceneWorld::NearRays::boxesMeet(boxes->lo[k], boxes->hi[k], lo_, hi_))
                        movers_.push_back(boxes->objects[k]);
            } else {
                for (btCollisionObject* o : world_.solidMovers())
                    if (SceneWorld::NearRays::mayReach(*o, lo_, hi_)) movers_.push_back(o);
            }
        }
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        if (lo.x() < lo_.x() || lo.y() < lo_.y() || lo.z() < lo_.z() || hi.x() > hi_.x() ||
            hi.y() > hi_.y() || hi.z() > hi_.z())
            return world_.solidMovers();
        return movers_;
    }

    static constexpr btScalar kPad = 0.05f;  // m
    SceneWorld& world_;
    const btCollisionObject& self_;
    const btRaycastVehicle* vehicle_ = nullptr;
    // A wheel moves at most about half a metre a step; one kept list per part of a long bus.
    SceneWorld::NearRays near_{2.5f, 8};
    uint64_t pass_ = 0;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    std::vector<btCollisionObject*> movers_;
};

WheelVehicle::WheelVehicle(SceneWorld& world, btRigidBody& chassis, const std::vector<WheelCollider*>& wheels,
                           float mass)
    : world_(world), chassis_(chassis), keys_(wheels) {
    raycaster_ = std::make_unique<Raycaster>(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    raycaster_->setVehicle(vehicle_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);

    const btTransform chassisInv = chassis.getWorldTransform().inverse();
    const int n = std::max<int>(1, static_cast<int>(wheels.size()));
    for (WheelCollider* w : wheels) {
        Transform& t = w->gameObject().transform();
        const btVector3 centreWS = toBt(t.transformPoint(w->center));
        const btVector3 downWS = toBt(-t.up());
        const btVector3 connection = chassisInv * centreWS;
        const btVector3 down = (chassisInv.getBasis() * downWS).normalized();
        const btVector3 axle(-1, 0, 0);
        const float travel = std::max(w->suspensionDistance, 0.02f);

        // Bullet scales the spring and the dampers by the chassis mass, so these are per kilogram.
        // Chosen so that the body sags about 40% of the travel at rest (a soft ~1.4 Hz ride).
        float k = w->suspensionStiffness > 0 ? w->suspensionStiffness / std::max(mass, 1.0f)
                                             : kGravity / (n * 0.4f * travel);
        k = std::clamp(k, 5.0f, 400.0f);
        const float critical = 2.0f * std::sqrt(k / n);
        tuning.m_suspensionStiffness = k;
        tuning.m_suspensionCompression = 0.45f * critical;
        tuning.m_suspensionDamping = 0.65f * critical;
        tuning.m_maxSuspensionTravelCm = travel * 100.0f;
        tuning.m_frictionSlip = 1.6f;
        // The default limit (6000 N) cannot carry a bus: allow three times the static load.
        tuning.m_maxSuspensionForce = 3.0f * mass * kGravity / n;
        btWheelInfo& info = vehicle_->addWheel(connection, down, axle, travel, w->radius, tuning, false);
        info.m_rollInfluence = 0.1f;
        wheels_.emplace_back(w);
    }
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->updateWheelTransform(i, false);
    world_.addVehicle(vehicle_.get());
}

WheelVehicle::~WheelVehicle() {
    // The world holds a plain pointer to the vehicle, so it must let go before vehicle_ is freed.
    world_.removeVehicle(vehicle_.get());
}

// Compares addresses without following them; another order or count is a difference too.
bool WheelVehicle::sameWheels(const std::vector<WheelCollider*>& wheels) const {
    return wheels == keys_;
}

void WheelVehicle::applyInputs(float dt) {
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        if (!w) continue;
        btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        const float radius = std::max(w->radius, 0.05f);
        info.m_engineForce = w->motorTorque / radius;
        // Bullet's brake is the largest impulse per step that the wheel's rolling resistance may take.
        info.m_brake = std::max(0.0f, w->brakeTorque) / radius * dt;
        // Bullet looks at the brake only when the engine force is zero.
        if (info.m_brake > 0 && info.m_engineForce != 0) info.m_engineForce = 0;  // braking wins
        info.m_steering = glm::radians(w->steerAngle);
    }
}

void WheelVehicle::writeBack(float dt) {
    const btQuaternion chassisRot = chassis_.getWorldTransform().getRotation();
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        if (!w) continue;
        const int wi = static_cast<int>(i);
        btWheelInfo& info = vehicle_->getWheelInfo(wi);
        w->isGrounded = info.m_raycastInfo.m_isInContact;  // read first: the pose update clears it
        // Where Bullet's wheel pose puts the wheel's centre (its basis is not needed: the next step
        // makes every wheel's pose again before anything reads it).
        vehicle_->updateWheelTransformsWS(info, false);
        info.m_raycastInfo.m_isInContact = w->isGrounded;
        const btVector3 pos = info.m_raycastInfo.m_hardPointWS +
                              info.m_raycastInfo.m_wheelDirectionWS * info.m_raycastInfo.m_suspensionLength;
        w->worldPosition = toGlm(pos);
        const btQuaternion steer(btVector3(0, 1, 0), info.m_steering);
        const btQuaternion rot = chassisRot * steer;
        w->worldRotation = toGlm(rot);
        const float radius = std::max(w->radius, 0.05f);
        if (w->isGrounded) {
            const btVector3 fwd = quatRotate(rot, btVector3(0, 0, 1));
            const btVector3 v = chassis_.getVelocityInLocalPoint(pos - chassis_.getCenterOfMassPosition());
            w->rpm = v.dot(fwd) / radius * 60.0f / kTwoPi;
        } else {
            // A wheel in the air keeps spinning and slowly runs down.
            w->rpm *= std::max(0.0f, 1.0f - 0.5f * dt);
            if (w->motorTorque != 0) w->rpm += w->motorTorque * dt * 0.1f;
        }
    }
}

}  // namespace br::physics

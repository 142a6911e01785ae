#include "platform/physics/WheelVehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/GameObject.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/SceneWorld.h"

namespace br::physics {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

// Wheel rays find the first solid surface: trigger volumes (parking zones, fuel stations) and the
// vehicle's own chassis are passed through, or the wheels would take them for the ground.
//
// A wheel reaches only what is near it, so rather than walking the whole broadphase for each ray,
// the rays test the plain static bodies found once near where the wheels are (kept until the
// wheels leave that place or a static body changes), and every moving object. Each object is let
// through by the same test of its broadphase box as Bullet's ray walk makes, so the same objects
// are tested, with the same callback, as world.rayTest would.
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
        const Ray ray(from, to);
        // Bullet walks the tree of moving boxes before the resting one, where the static bodies are.
        for (btCollisionObject* o : world_.movers()) test(ray, *o, cb);
        for (btCollisionObject* o : near(ray.lo, ray.hi).fixed) test(ray, *o, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    // A ray as Bullet's ray walk sets it up.
    struct Ray {
        Ray(const btVector3& a, const btVector3& b) : from(a) {
            btVector3 dir = b - a;
            dir.normalize();
            for (int i = 0; i < 3; ++i) {
                inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                signs[i] = inverse[i] < btScalar(0);
            }
            lambdaMax = dir.dot(b - a);
            lo = a;
            lo.setMin(b);
            hi = a;
            hi.setMax(b);
            fromPose.setIdentity();
            fromPose.setOrigin(a);
            toPose.setIdentity();
            toPose.setOrigin(b);
        }
        btVector3 from, inverse;
        btVector3 lo, hi;  // the ray's own box
        unsigned int signs[3];
        btScalar lambdaMax;
        btTransform fromPose, toPose;
    };

    static void test(const Ray& ray, btCollisionObject& o, btCollisionWorld::RayResultCallback& cb) {
        if (cb.m_closestHitFraction == btScalar(0)) return;  // nothing can come closer
        if (!o.hasContactResponse()) return;                 // the callback passes it over
        auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
        if (!proxy || !proxy->leaf) return;
        const btDbvtVolume& box = proxy->leaf->volume;
        // Far from the ray's own box (by more than any rounding): the walk's test fails too.
        const btScalar slack = 0.01f;
        if (box.Mins().x() > ray.hi.x() + slack || box.Mins().y() > ray.hi.y() + slack ||
            box.Mins().z() > ray.hi.z() + slack || box.Maxs().x() < ray.lo.x() - slack ||
            box.Maxs().y() < ray.lo.y() - slack || box.Maxs().z() < ray.lo.z() - slack)
            return;
        const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0, ray.lambdaMax)) return;
        if (cb.needsCollision(proxy))
            btCollisionWorld::rayTestSingle(ray.fromPose, ray.toPose, &o, o.getCollisionShape(),
                                            o.getWorldTransform(), cb);
    }

    // The plain static bodies whose broadphase boxes reach into a box around some of the wheels.
    struct Near {
        btVector3 lo, hi;
        uint64_t version = 0, used = 0;
        std::vector<btCollisionObject*> fixed;  // in the order Bullet's walk of their tree meets them
    };
    // How far around the rays a kept list reaches (m): a wheel moves at most about half a metre a step.
    static constexpr btScalar kReach = 2.5f;
    // One kept list per part of the vehicle, so that a long bus needs no list around every wheel.
    static constexpr size_t kLists = 8;

    const Near& near(const btVector3& lo, const btVector3& hi) {
        ++uses_;
        for (Near& n : near_)
            if (n.version == world_.fixedVersion() && n.lo.x() <= lo.x() && n.lo.y() <= lo.y() &&
                n.lo.z() <= lo.z() && hi.x() <= n.hi.x() && hi.y() <= n.hi.y() && hi.z() <= n.hi.z()) {
                n.used = uses_;
                return n;
            }
        Near& n = near_.size() < kLists ? near_.emplace_back()
                                        : *std::min_element(near_.begin(), near_.end(),
                                                            [](auto& a, auto& b) { return a.used < b.used; });
        const btVector3 reach(kReach, kReach, kReach);
        n.lo = lo - reach;
        n.hi = hi + reach;
        n.version = world_.fixedVersion();
        n.used = uses_;
        n.fixed.clear();
        struct Collect : btBroadphaseAabbCallback {
            std::vector<btCollisionObject*>* out = nullptr;
            const btCollisionObject* self = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (o && o != self && SceneWorld::plainStatic(*o)) out->push_back(o);
                return true;
            }
        } collect;
        collect.out = &n.fixed;
        collect.self = &self_;
        world_.getBroadphase()->aabbTest(n.lo, n.hi, collect);
        return n;
    }

    SceneWorld& world_;
    const btCollisionObject& self_;
    std::vector<Near> near_;
    uint64_t uses_ = 0;
};

WheelVehicle::WheelVehicle(SceneWorld& world, btRigidBody& chassis, const std::vector<WheelCollider*>& wheels,
                           float mass)
    : world_(world), chassis_(chassis), keys_(wheels) {
    raycaster_ = std::make_unique<Raycaster>(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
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
    world_.removeVehicle(vehicle_.get());
}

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
        if (info.m_brake > 0 && info.m_engineForce != 0) info.m_engineForce = 0;  // braking wins
        info.m_steering = glm::radians(w->steerAngle);
    }
}

void WheelVehicle::writeBack(float dt) {
    const btTransform& chassisT = chassis_.getWorldTransform();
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
        const btQuaternion rot = chassisT.getRotation() * steer;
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

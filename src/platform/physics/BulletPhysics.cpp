#include "platform/physics/BulletPhysics.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <tuple>
#include <unordered_map>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/SceneWorld.h"
#include "platform/physics/WheelVehicle.h"

namespace br {

using namespace physics;

namespace {

constexpr float kGravity = 9.81f;
// Solid bodies closer than this count as touching (Bullet keeps contact points a little apart).
constexpr float kTouchDistance = 0.02f;

enum class Kind { Rigid, Static, Sensor };

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Broadphase groups. Like common engines, two objects only meet when at least one has a rigid
// body: static colliders and static triggers never test against each other.
enum Group : int {
    kDynamicGroup = btBroadphaseProxy::DefaultFilter,
    kStaticGroup = btBroadphaseProxy::StaticFilter,
    kKinematicGroup = btBroadphaseProxy::KinematicFilter,
    kStaticSensorGroup = 1 << 6,
    kMovingSensorGroup = 1 << 7,
};
// Bullet pairs two objects when the mask of each holds the other's group, so a ban on one side is
// enough. Static and kinematic: the static mask lacks the kinematic group, hence no pair. Static
// and moving sensor: the static mask names it and the sensor accepts all, hence a pair. A new
// group has to be entered on both sides.
int maskOf(int group) {
    switch (group) {
        case kDynamicGroup:
            return btBroadphaseProxy::AllFilter;
        case kKinematicGroup:
            return kDynamicGroup | kStaticSensorGroup | kMovingSensorGroup;
        case kStaticGroup:
            return kDynamicGroup | kMovingSensorGroup;
        case kStaticSensorGroup:
            return kDynamicGroup | kKinematicGroup | kMovingSensorGroup;
        default:
            return btBroadphaseProxy::AllFilter;
    }
}

bool samePose(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1, const glm::quat& q1) {
    return glm::all(glm::lessThanEqual(glm::abs(p0 - p1), glm::vec3(1e-6f))) &&
           glm::all(glm::lessThanEqual(
               glm::abs(glm::vec4(q0.x - q1.x, q0.y - q1.y, q0.z - q1.z, q0.w - q1.w)), glm::vec4(1e-7f)));
}

// The classes the backend simulates, found by their registration (cheaper than casts over every
// component of the scene, every step).
struct Classes {
    // rescan() compares these by pointer, so a component with a different ClassInfo is passed
    // over, even if its class derives from one of these.
    const ClassInfo* box = Registry::instance().find(typeid(BoxCollider));
    const ClassInfo* sphere = Registry::instance().find(typeid(SphereCollider));
    const ClassInfo* capsule = Registry::instance().find(typeid(CapsuleCollider));
    const ClassInfo* mesh = Registry::instance().find(typeid(MeshCollider));
    const ClassInfo* wheel = Registry::instance().find(typeid(WheelCollider));
};

struct Body {
    Kind kind = Kind::Static;
    uint64_t serial = 0;  // creation order: keeps event order and Bullet's order repeatable
    uint64_t stamp = 0;   // last sync that saw it
    Ref<GameObject> object;
    Ref<Rigidbody> rigidbody;
    std::vector<Ref<Collider>> colliders;  // by compound child index
    std::vector<Collider*> keys;           // what the shape was built from
    glm::vec3 scale{1.0f};
    std::unique_ptr<CompoundShape> shape;
    std::unique_ptr<btRigidBody> body;          // rigid and static
    std::unique_ptr<btCollisionObject> sensor;  // triggers
    std::unique_ptr<WheelVehicle> vehicle;
    int group = kStaticGroup;
    glm::vec3 com{0.0f};  // chassis origin in the object's frame
    // What the backend last wrote or took over, to notice the game's own writes.
    glm::vec3 lastPos{0.0f};
    glm::quat lastRot{1, 0, 0, 0};
    uint64_t lastWorldVersion = 0;  // of the collider's transform when last placed
    bool fixedList = false;         // kept by the pass over the colliders with no rigid body
    glm::vec3 lastVel{0.0f}, lastAngVel{0.0f}, lastCom{0.0f};
    bool lastKinematic = false;
    float lastMass = 0.0f;

    btCollisionObject* object_() const {
        return body ? static_cast<btCollisionObject*>(body.get()) : sensor.get();
    }
    // Bullet names a hit by child index. An index out of range, such as the -1 for a shape without
    // parts, means the first collider; the result may still be null.
    Collider* colliderAt(int index) const {
        if (colliders.empty()) return nullptr;
        if (index < 0 || index >= static_cast<int>(colliders.size())) index = 0;
        return colliders[static_cast<size_t>(index)].get();
    }
    // Bullet puts a body's origin at its centre of mass, the scene at the object's own origin.
    // Object pose times this gives the body pose, and writeBack() applies the inverse: an unturned
    // object at (10, 0, 0) with its centre at (0, 0.5, 0) has its body at (10, 0.5, 0).
    btTransform objectToBody() const { return btTransform(btQuaternion::getIdentity(), toBt(com)); }
};

using PairKey = std::tuple<uint64_t, int, uint64_t, int>;
struct Pair {
    Ref<Collider> a, b;
    uint64_t lastStep = 0;  // last step in which the two touched
};
// A contact that lapses for fewer steps than this (a bounce, a bump in the road) is the same
// contact: it does not begin again.
constexpr uint64_t kContactGraceSteps = 5;

}  // namespace

struct BulletPhysics::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    CountingBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SceneWorld world{&dispatcher, &broadphase, &solver, &config};
    // The game's rays: look-ahead rays of the traffic, wheels in the air, the driver's checks.
    SceneWorld::NearRays rays{4.0f, 16};

    std::vector<std::unique_ptr<Body>> bodies;  // creation order
    // The bodies not kept by the pass over the fixed colliders (rigid bodies and their triggers),
    // in creation order; made again after a sync in which bodies came, went or changed pass.
    std::vector<Body*> loose;
    bool looseStale = true;
    std::unordered_map<const Rigidbody*, Body*> byRigidbody;
    std::unordered_map<const Collider*, Body*> byCollider;  // static and trigger colliders
    uint64_t byColliderVersion = 1;  // counts changes of byCollider, so that lookups can be kept
    std::map<PairKey, Pair> triggerPairs, contactPairs;
    uint64_t stamp = 0, serial = 0, stepCount = 0;
    uint64_t syncedFrame = ~0ull;  // frame of the last sync (a step's or a ray cast's)
    bool inStep = false;
    bool countLibraryStep = false;
    double libraryStep = 0;     // s
    int rebuildAfterSteps = 0;  // steps until the resting tree is built again (0: no rebuild due)

    Impl() {
        world.setGravity(btVector3(0, -kGravity, 0));
        // 10 solver iterations per step; each step advances the caller's dt once, with no substeps
        // and no interpolation.
        world.getSolverInfo().m_numIterations = 10;
        // Static bodies rest (Bullet puts them to sleep as they join): their boxes are handed to the
        // broadphase when they join or the game moves them, not before every step.
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() { clear(); }

    void clear() {
        for (auto& b : bodies) detach(*b);
        bodies.clear();
        loose.clear();
        looseStale = true;
        byRigidbody.clear();
        byCollider.clear();
        ++byColliderVersion;
        triggerPairs.clear();
        contactPairs.clear();
    }

    void detach(Body& b) {
        if (b.kind == Kind::Static && b.body) wakeAround(*b.body);  // what rested on it falls
        b.vehicle.reset();
        if (b.body) world.removeRigidBody(b.body.get());
        if (b.sensor) world.removeCollisionObject(b.sensor.get());
        b.body.reset();
        b.sensor.reset();
        b.shape.reset();
    }

    // Loose bodies resting in the box of `o` wake up: it has moved, or is about to go.
    void wakeAround(const btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        struct Callback : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* p) override {
                auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
                if (other && !other->isActive() &&
                    other->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                    !other->isStaticOrKinematicObject())
                    other->activate();
                return true;
            }
        } cb;
        broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, cb);
    }

    Body& newBody(Kind kind) {
        auto b = std::make_unique<Body>();
        b->kind = kind;
        b->serial = ++serial;
        bodies.push_back(std::move(b));
        looseStale = true;
        return *bodies.back();
    }

    // --- building ---

    // The compound of `colliders` in the frame of `frameObject`; the colliders that made it in.
    std::unique_ptr<CompoundShape> buildShape(const Transform& frame, const std::vector<Collider*>& colliders,
                                              bool dynamic, std::vector<Ref<Collider>>& used) {
        auto shape = std::make_unique<CompoundShape>();
        const btTransform inv = toBt(frame.position(), frame.rotation()).inverse();
        used.clear();
        for (Collider* c : colliders) {
            const Transform& t = c->gameObject().transform();
            // A collider that is refused takes no child index, so `used` and the compound's
            // children stay in the same order and colliderAt() can map one to the other.
            if (shape->add(*c, t.lossyScale(), inv * toBt(t.position(), t.rotation()), dynamic))
                used.emplace_back(c);
        }
        return shape;
    }

    // Builds the body from nothing, for a new record or after a change of colliders or scale. The
    // old body leaves the world before its shape is replaced; pose and velocity are then taken
    // from the scene, so motion carries on. With no usable collider there is no body, and
    // syncRigid() tries again at the next sync.
    void placeRigid(Body& b, Rigidbody& rb, const std::vector<Collider*>& colliders) {
        GameObject& obj = rb.gameObject();
        Transform& t = obj.transform();
        b.vehicle.reset();
        if (b.body) world.removeRigidBody(b.body.get());
        b.body.reset();
        b.shape = buildShape(t, colliders, true, b.colliders);
        b.keys = colliders;
        b.scale = t.lossyScale();
        if (b.shape->childCount() == 0) return;
        b.com = rb.centerOfMassSet ? rb.centerOfMass : b.shape->boundsCentre();
        if (!rb.centerOfMassSet) rb.centerOfMass = b.com;  // the game reads the centre it got
        // Puts the centre of mass at the compound's origin, where Bullet takes it to be.
        // objectToBody() offsets the pose by the same amount, so the colliders stay where the
        // scene has them.
        b.shape->shift(toBt(-b.com));
        b.lastCom = rb.centerOfMass;

        const bool kinematic = rb.isKinematic;
        // Bullet takes a mass of zero for an immovable body, so a moving one gets at least 0.001,
        // even if the game sets 0.
        const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) b.shape->shape()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, b.shape->shape(), inertia);
        ci.m_startWorldTransform = toBt(t.position(), t.rotation()) * b.objectToBody();
        ci.m_friction = 0.6f;
        ci.m_restitution = 0.05f;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserPointer(&b);
        if (kinematic)
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // addRigidBody() hands the world's gravity to a body unless this flag is set, so it is set
        // before the body is added.
        if (!rb.useGravity) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // Bullet would otherwise put a resting body to sleep, and a velocity the game writes later
        // would not wake it.
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.group = kinematic ? kKinematicGroup : kDynamicGroup;
        world.addRigidBody(b.body.get(), b.group, maskOf(b.group));
        if (!rb.useGravity) b.body->setGravity(btVector3(0, 0, 0));
        if (!kinematic) {
            b.body->setLinearVelocity(toBt(rb.velocity));
            b.body->setAngularVelocity(toBt(rb.angularVelocity));
        }
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        b.lastVel = rb.velocity;
        b.lastAngVel = rb.angularVelocity;
        b.lastKinematic = kinematic;
        b.lastMass = rb.mass;
    }

    void placeStatic(Body& b, Collider& c) {
        Transform& t = c.gameObject().transform();
        detach(b);
        b.shape = buildShape(t, {&c}, false, b.colliders);
        b.keys = {&c};
        b.scale = t.lossyScale();
        if (b.shape->childCount() == 0) return;
        const btTransform pose = toBt(t.position(), t.rotation());
        if (b.kind == Kind::Sensor) {
            b.sensor = std::make_unique<btCollisionObject>();
            b.sensor->setCollisionShape(b.shape->shape());
            b.sensor->setWorldTransform(pose);
            b.sensor->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            b.sensor->setActivationState(DISABLE_DEACTIVATION);
            b.sensor->setUserPointer(&b);
            b.group = c.attachedRigidbody() ? kMovingSensorGroup : kStaticSensorGroup;
            world.addCollisionObject(b.sensor.get(), b.group, maskOf(b.group));
        } else {
            btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, b.shape->shape());
            ci.m_startWorldTransform = pose;
            ci.m_friction = c.friction >= 0.0f ? c.friction : 0.8f;
            ci.m_restitution = c.bounciness >= 0.0f ? c.bounciness : 0.05f;
            b.body = std::make_unique<btRigidBody>(ci);
            b.body->setUserPointer(&b);
            b.group = kStaticGroup;
            world.addRigidBody(b.body.get(), b.group, maskOf(b.group));
            rebuildAfterSteps = btDbvtBroadphase::STAGECOUNT;
        }
        b.lastPos = t.position();
        b.lastRot = t.rotation();
    }

    // --- keeping up with the scene ---

    void syncRigid(Rigidbody& rb, const std::vector<Collider*>& colliders) {
        auto it = byRigidbody.find(&rb);
        Body* b = it != byRigidbody.end() ? it->second : nullptr;
        if (b && b->rigidbody.get() != &rb) b = nullptr;  // a stale entry for a reused address
        Transform& t = rb.gameObject().transform();
        if (!b) {
            b = &newBody(Kind::Rigid);
            b->object = &rb.gameObject();
            b->rigidbody = &rb;
            byRigidbody[&rb] = b;
            placeRigid(*b, rb, colliders);
        } else if (b->keys != colliders || b->scale != t.lossyScale() || !b->body) {
            placeRigid(*b, rb, colliders);
        }
        b->stamp = stamp;
        if (!b->body) return;
        btRigidBody& body = *b->body;

        if (rb.centerOfMass != b->lastCom) {
            // The game moved the centre of mass: the chassis origin moves, the object stays put.
            const glm::vec3 newCom = rb.centerOfMass;
            b->shape->shift(toBt(b->com - newCom));
            b->com = newCom;
            b->lastCom = newCom;
            const btTransform pose = toBt(t.position(), t.rotation()) * b->objectToBody();
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            if (!rb.isKinematic) {
                btVector3 inertia;
                b->shape->shape()->calculateLocalInertia(std::max(rb.mass, 1e-3f), inertia);
                body.setMassProps(std::max(rb.mass, 1e-3f), inertia);
                body.updateInertiaTensor();
            }
            b->vehicle.reset();  // wheel mounts are in the chassis frame: rebuilt below
            body.activate();
        }
        if (rb.isKinematic != b->lastKinematic) setKinematic(*b, rb);
        if (!rb.isKinematic && rb.mass != b->lastMass) {
            const float mass = std::max(rb.mass, 1e-3f);
            btVector3 inertia;
            b->shape->shape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            b->lastMass = rb.mass;
            body.activate();
        }
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        // Most bodies are where the last step left them: their pose is made only when moved.
        const bool moved = !samePose(pos, rot, b->lastPos, b->lastRot);
        if (rb.isKinematic) {
            // Bullet derives the kinematic body's velocity from this move.
            if (moved) body.setWorldTransform(toBt(pos, rot) * b->objectToBody());
        } else {
            // Whatever the game does to a resting body wakes it.
            if (moved) {
                const btTransform pose = toBt(pos, rot) * b->objectToBody();
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate();
            }
            if (rb.velocity != b->lastVel) {
                body.setLinearVelocity(toBt(rb.velocity));
                body.activate();
            }
            if (rb.angularVelocity != b->lastAngVel) {
                body.setAngularVelocity(toBt(rb.angularVelocity));
                body.activate();
            }
            const bool gravityOff = (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
            if (gravityOff == rb.useGravity) {
                body.setFlags(rb.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                            : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
                body.activate();
            }
        }
        b->lastPos = pos;
        b->lastRot = rot;
        b->lastVel = rb.velocity;
        b->lastAngVel = rb.angularVelocity;
    }

    // Group, mask and Bullet's treatment as moving or fixed are settled when a body is added, so
    // it is taken out, changed and added again. Velocities are zeroed in the body and the
    // component alike: a switched body starts from rest until the game writes a new velocity.
    void setKinematic(Body& b, Rigidbody& rb) {
        btRigidBody& body = *b.body;
        world.removeRigidBody(&body);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        rb.velocity = glm::vec3(0.0f);
        rb.angularVelocity = glm::vec3(0.0f);
        if (rb.isKinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.group = kKinematicGroup;
        } else {
            const float mass = std::max(rb.mass, 1e-3f);
            btVector3 inertia;
            b.shape->shape()->calculateLocalInertia(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, inertia);
            b.group = kDynamicGroup;
            b.lastMass = rb.mass;
        }
        body.updateInertiaTensor();
        // Otherwise the next step could take an older pose for the start of a kinematic move and
        // derive a false velocity.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        world.addRigidBody(&body, b.group, maskOf(b.group));
        body.setActivationState(DISABLE_DEACTIVATION);
        if (!rb.isKinematic && !rb.useGravity) body.setGravity(btVector3(0, 0, 0));
        b.lastKinematic = rb.isKinematic;
    }

    // A collider's entry in byCollider, as last looked up.
    struct Lookup {
        // The counter starts at 1, so a fresh lookup is never taken for a current one. `body` may
        // be followed only while the versions agree.
        uint64_t version = 0;
        Body* body = nullptr;
    };

    void syncCollider(Collider& c, Kind kind, Lookup* kept = nullptr) {
        Body* b;
        if (kept && kept->version == byColliderVersion) {
            b = kept->body;
        } else {
            auto it = byCollider.find(&c);
            b = it != byCollider.end() ? it->second : nullptr;
            if (kept) *kept = {byColliderVersion, b};
        }
        if (b &&
            (b->colliders.empty() ? b->keys.front() != &c || !b->object : b->colliders.front().get() != &c))
            b = nullptr;
        if (b && b->kind != kind) {
            detach(*b);
            b->stamp = 0;  // swept below
            b = nullptr;
        }
        Transform& t = c.gameObject().transform();
        const uint64_t key = t.worldVersion();
        if (!b) {
            b = &newBody(kind);
            b->object = &c.gameObject();
            byCollider[&c] = b;
            ++byColliderVersion;
            placeStatic(*b, c);
            b->lastWorldVersion = key;
        } else if (key != b->lastWorldVersion && b->scale != t.lossyScale()) {
            placeStatic(*b, c);
        }
        b->stamp = stamp;
        b->fixedList = kept != nullptr;
        btCollisionObject* o = b->object_();
        if (!o || key == b->lastWorldVersion) return;
        b->lastWorldVersion = key;
        const glm::vec3 pos = t.position();
        const glm::quat rot = t.rotation();
        if (!samePose(pos, rot, b->lastPos, b->lastRot)) {
            if (b->body) wakeAround(*o);  // what rested on it, where it was
            o->setWorldTransform(toBt(pos, rot));
            if (b->body) b->body->setInterpolationWorldTransform(toBt(pos, rot));
            world.updateSingleAabb(o);
            if (b->body) {
                world.fixedMoved();
                wakeAround(*o);  // and what it now pushes
            }
            b->lastPos = pos;
            b->lastRot = rot;
        }
    }

    static Rigidbody* rigidbodyAbove(GameObject& o) {
        for (GameObject* p = &o; p; p = p->parent())
            if (auto* rb = p->getComponent<Rigidbody>()) return rb;
        return nullptr;
    }

    // What the scene holds changes rarely (activations, spawns); the scan of colliders, bodies and
    // wheels is kept until the engine reports a change.
    struct SceneScan {
        uint64_t version = 0;
        std::vector<Collider*> sensorsAndStatics;
        std::vector<Lookup> staticLookups;  // beside sensorsAndStatics
        struct Group {
            Rigidbody* body;
            std::vector<Collider*> colliders;
            std::vector<Collider*> solid;  // this sync's enabled solid colliders
        };
        std::vector<Group> groups;
        struct Wheels {
            std::vector<WheelCollider*> all;
            std::vector<WheelCollider*> enabled;  // this sync's
        };
        std::unordered_map<Rigidbody*, Wheels> wheels;
    } scan;

    // What the last full pass over sensorsAndStatics saw. While the scan, every watched transform
    // (theirs and all above them), the collider lookups and each collider's enabled and trigger
    // flags are as then, the pass would change nothing, and its bodies stay as they are.
    struct FixedPass {
        uint64_t scanVersion = 0, watchedChanges = 0, lookupVersion = 0, stamp = 0;
        std::vector<uint8_t> flags;  // enabled | isTrigger << 1, beside sensorsAndStatics
    } fixedPass;
    static uint8_t flagsOf(const Collider& c) {
        return static_cast<uint8_t>((c.enabled ? 1 : 0) | (c.isTrigger ? 2 : 0));
    }
    bool fixedPassUnchanged() const {
        if (fixedPass.scanVersion != scan.version ||
            fixedPass.watchedChanges != Transform::watchedChanges() ||
            fixedPass.lookupVersion != byColliderVersion)
            return false;
        for (size_t i = 0; i < scan.sensorsAndStatics.size(); ++i)
            if (flagsOf(*scan.sensorsAndStatics[i]) != fixedPass.flags[i]) return false;
        return true;
    }

    void rescan(Engine& e) {
        static const Classes classes;
        std::vector<Collider*> colliders;
        std::vector<WheelCollider*> wheelList;
        e.forEachObject(
            [&](GameObject& o) {
                for (auto& c : o.components()) {
                    if (c->isDestroyed()) continue;
                    const ClassInfo* ci = &c->classInfo();
                    if (ci == classes.box || ci == classes.sphere || ci == classes.capsule ||
                        ci == classes.mesh)
                        colliders.push_back(static_cast<Collider*>(c.get()));
                    else if (ci == classes.wheel)
                        wheelList.push_back(static_cast<WheelCollider*>(c.get()));
                }
            },
            false);
        scan.sensorsAndStatics.clear();
        scan.staticLookups.clear();
        scan.groups.clear();
        scan.wheels.clear();
        std::unordered_map<Rigidbody*, size_t> groupIndex;
        for (Collider* c : colliders) {
            Rigidbody* rb = c->attachedRigidbody();
            if (!rb) {
                scan.sensorsAndStatics.push_back(c);
                for (Transform* t = &c->gameObject().transform(); t; t = t->parent()) t->watch();
                continue;
            }
            // A trigger child of a body is still told apart each step (isTrigger may change).
            auto [it, fresh] = groupIndex.try_emplace(rb, scan.groups.size());
            if (fresh) scan.groups.push_back({rb, {}, {}});
            scan.groups[it->second].colliders.push_back(c);
        }
        // Wheels belong to the nearest rigid body above them.
        for (WheelCollider* w : wheelList)
            if (Rigidbody* rb = rigidbodyAbove(w->gameObject())) scan.wheels[rb].all.push_back(w);
        scan.version = e.structureVersion();
    }

    // A body's vehicle and whether it may rest, as its wheels and kind now say.
    void keepUp(Body& b) {
        if (b.kind != Kind::Rigid || !b.body) return;
        Rigidbody* rb = b.rigidbody.get();
        auto wit = rb ? scan.wheels.find(rb) : scan.wheels.end();
        if (wit == scan.wheels.end() || wit->second.enabled.empty()) {
            b.vehicle.reset();
        } else if (!b.vehicle || !b.vehicle->sameWheels(wit->second.enabled)) {
            b.vehicle.reset();
            b.vehicle =
                std::make_unique<WheelVehicle>(world, *b.body, wit->second.enabled, std::max(rb->mass, 1.0f));
        }
        // A loose body without wheels may fall asleep once it has come to rest (Bullet wakes it when
        // anything touches it; the game's writes wake it above). Vehicles and kinematic bodies stay
        // awake.
        const bool mayRest = !b.vehicle && rb && !rb->isKinematic;
        const int state = b.body->getActivationState();
        if (!mayRest && state != DISABLE_DEACTIVATION) {
            b.body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (mayRest && state == DISABLE_DEACTIVATION) {
            b.body->forceActivationState(ACTIVE_TAG);
            b.body->setDeactivationTime(0);
        }
    }

    void sync() {
        ++stamp;
        Engine& e = engine();
        if (scan.version != e.structureVersion()) rescan(e);
        scan.staticLookups.resize(scan.sensorsAndStatics.size());
        if (!fixedPassUnchanged()) {
            fixedPass.flags.resize(scan.sensorsAndStatics.size());
            for (size_t i = 0; i < scan.sensorsAndStatics.size(); ++i) {
                Collider* c = scan.sensorsAndStatics[i];
                fixedPass.flags[i] = flagsOf(*c);
                if (!c->enabled) continue;
                syncCollider(*c, c->isTrigger ? Kind::Sensor : Kind::Static, &scan.staticLookups[i]);
            }
            fixedPass.scanVersion = scan.version;
            fixedPass.watchedChanges = Transform::watchedChanges();
            fixedPass.lookupVersion = byColliderVersion;
            fixedPass.stamp = stamp;
            looseStale = true;  // which bodies the pass keeps may have changed
        }
        // The containers are kept from sync to sync: only their contents are this sync's.
        for (auto& g : scan.groups) {
            g.solid.clear();
            for (Collider* c : g.colliders) {
                if (!c->enabled) continue;
                if (c->isTrigger)
                    syncCollider(*c, Kind::Sensor);
                else
                    g.solid.push_back(c);
            }
        }
        for (auto& g : scan.groups)
            if (!g.solid.empty()) syncRigid(*g.body, g.solid);

        for (auto& [rb, w] : scan.wheels) {
            w.enabled.clear();
            for (WheelCollider* c : w.all)
                if (c->enabled) w.enabled.push_back(c);
        }

        // While the fixed pass is skipped its bodies all stand: only the others need a look.
        const bool sweep = looseStale || std::any_of(loose.begin(), loose.end(),
                                                     [&](const Body* b) { return b->stamp != stamp; });
        if (!sweep) {
            for (Body* b : loose) keepUp(*b);
        } else {
            for (size_t i = 0; i < bodies.size();) {
                Body& b = *bodies[i];
                if (b.stamp != stamp && !(b.fixedList && b.stamp == fixedPass.stamp)) {
                    detach(b);
                    if (Rigidbody* rb = b.rigidbody.get();
                        rb && byRigidbody.count(rb) && byRigidbody[rb] == &b)
                        byRigidbody.erase(rb);
                    std::erase_if(byRigidbody, [&](auto& kv) { return kv.second == &b; });
                    if (std::erase_if(byCollider, [&](auto& kv) { return kv.second == &b; }) > 0)
                        ++byColliderVersion;
                    bodies.erase(bodies.begin() + static_cast<long>(i));
                    continue;
                }
                keepUp(b);
                ++i;
            }
            loose.clear();
            for (auto& b : bodies)
                if (!b->fixedList) loose.push_back(b.get());
            looseStale = false;
        }
        syncedFrame = e.frameCount();
    }

    // --- after the step ---

    void writeBack(float dt) {
        for (Body* bp : loose) {
            Body& b = *bp;
            if (b.kind != Kind::Rigid || !b.body) continue;
            Rigidbody* rb = b.rigidbody.get();
            if (!rb) continue;
            if (b.vehicle) b.vehicle->writeBack(dt);
            if (rb->isKinematic) continue;
            btRigidBody& body = *b.body;
            // The drag rule of the game: each step the velocity loses drag x step of itself.
            const btVector3 v = body.getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag * dt);
            const btVector3 w = body.getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag * dt);
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
            const btTransform pose = body.getWorldTransform() * b.objectToBody().inverse();
            Transform& t = rb->gameObject().transform();
            t.setPosition(toGlm(pose.getOrigin()));
            t.setRotation(toGlm(pose.getRotation()));
            b.lastPos = t.position();
            b.lastRot = t.rotation();
            rb->velocity = toGlm(v);
            rb->angularVelocity = toGlm(w);
            b.lastVel = rb->velocity;
            b.lastAngVel = rb->angularVelocity;
        }
    }

    static PairKey keyOf(const Body& b0, int i0, const Body& b1, int i1) {
        // Bullet may list two bodies in either order; the lower serial goes first, so the pair
        // keeps one key: (7, 0) with (3, 2) becomes 3, 2, 7, 0.
        if (std::tie(b0.serial, i0) <= std::tie(b1.serial, i1)) return {b0.serial, i0, b1.serial, i1};
        return {b1.serial, i1, b0.serial, i0};
    }

    // One touch found in this step's manifolds. The colliders are plain pointers while the
    // manifolds are read (nothing is destroyed then); what is handed to the game holds Refs.
    struct Touch {
        PairKey key;
        Collider *a, *b;
        glm::vec3 point;
    };
    std::vector<Touch> triggerTouches, contactTouches;  // kept from step to step for their storage

    // In key order, the first touch of each pair as the manifolds gave them.
    static void firstOfEachPair(std::vector<Touch>& touches) {
        const auto sameKey = [](const Touch& x, const Touch& y) { return x.key == y.key; };
        // A manifold's points come in a row: of a run with one key only the first can be its pair's first.
        touches.erase(std::unique(touches.begin(), touches.end(), sameKey), touches.end());
        std::stable_sort(touches.begin(), touches.end(),
                         [](const Touch& x, const Touch& y) { return x.key < y.key; });
        touches.erase(std::unique(touches.begin(), touches.end(), sameKey), touches.end());
    }

    void report() {
        triggerTouches.clear();
        contactTouches.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* b0 = static_cast<Body*>(m->getBody0()->getUserPointer());
            auto* b1 = static_cast<Body*>(m->getBody1()->getUserPointer());
            if (!b0 || !b1) continue;
            const bool sensor = b0->kind == Kind::Sensor || b1->kind == Kind::Sensor;
            // A manifold's points mostly name the same two colliders, and no hierarchy changes
            // while the manifolds are read: each collider's body is looked up once in a row.
            Collider *last0 = nullptr, *last1 = nullptr;
            Rigidbody *body0 = nullptr, *body1 = nullptr;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() >= (sensor ? 0.0f : kTouchDistance)) continue;
                const int i0 = b0->colliders.size() > 1 ? pt.m_index0 : 0;
                const int i1 = b1->colliders.size() > 1 ? pt.m_index1 : 0;
                Collider* c0 = b0->colliderAt(i0);
                Collider* c1 = b1->colliderAt(i1);
                if (!c0 || !c1) continue;
                if (c0 != last0) {
                    last0 = c0;
                    body0 = c0->attachedRigidbody();
                }
                if (body0 && c1 != last1) {
                    last1 = c1;
                    body1 = c1->attachedRigidbody();
                }
                if (body0 && body0 == body1) continue;  // parts of one body never meet
                const PairKey key = keyOf(*b0, i0, *b1, i1);
                const bool forward = key == PairKey{b0->serial, i0, b1->serial, i1};
                const Touch touch{key, forward ? c0 : c1, forward ? c1 : c0, toGlm(pt.getPositionWorldOnA())};
                (sensor ? triggerTouches : contactTouches).push_back(touch);
            }
        }
        firstOfEachPair(triggerTouches);
        firstOfEachPair(contactTouches);
        std::map<PairKey, Pair> triggersNow;
        for (const Touch& t : triggerTouches)
            triggersNow.emplace_hint(triggersNow.end(), t.key, Pair{t.a, t.b});

        Engine& e = engine();
        using Phase = Engine::TriggerPhase;
        auto both = [&](const Pair& p, Phase phase) {
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (!a || !b) return;
            e.dispatchTrigger(*a, *b, phase);
            if ((a = p.a.get()) && (b = p.b.get())) e.dispatchTrigger(*b, *a, phase);
        };
        const auto before = std::move(triggerPairs);
        triggerPairs = triggersNow;
        for (auto& [key, pair] : before)
            if (!triggersNow.count(key)) both(pair, Phase::Exit);
        for (auto& [key, pair] : triggersNow)
            if (!before.count(key)) both(pair, Phase::Enter);
        for (auto& [key, pair] : triggersNow) both(pair, Phase::Stay);

        ++stepCount;
        struct Begun {
            Pair pair;
            glm::vec3 point;
        };
        std::vector<Begun> begun;
        for (const Touch& t : contactTouches) {
            auto it = contactPairs.lower_bound(t.key);
            if (it == contactPairs.end() || it->first != t.key) {
                it = contactPairs.emplace_hint(it, t.key, Pair{t.a, t.b});
                begun.push_back({it->second, t.point});
            }
            it->second.lastStep = stepCount;
        }
        std::erase_if(contactPairs, [&](const auto& kv) {
            return kv.second.lastStep + kContactGraceSteps <= stepCount || !kv.second.a.get() ||
                   !kv.second.b.get();
        });
        for (const Begun& entry : begun) {
            const Pair& pair = entry.pair;
            auto deliver = [&](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
                Collider* self = selfRef.get();
                Collider* other = otherRef.get();
                if (!self || !other) return;
                Collision c;
                c.other = &other->gameObject();
                c.otherName = c.other->name;
                c.otherTag = c.other->tag;
                Rigidbody* orb = other->attachedRigidbody();
                Rigidbody* srb = self->attachedRigidbody();
                c.otherBody = orb ? &orb->gameObject() : nullptr;
                c.point = entry.point;
                c.relativeVelocity =
                    (srb ? srb->velocity : glm::vec3(0)) - (orb ? orb->velocity : glm::vec3(0));
                e.dispatchCollision(*self, c);
            };
            deliver(pair.a, pair.b);
            deliver(pair.b, pair.a);
        }
    }

    // Objects placed or moved since the last step are found by queries too.
    void syncForQuery() {
        // Syncs when none has run in this frame, so what moves after that is seen by queries from
        // the next sync on.
        if (!inStep && Engine::current() && syncedFrame != engine().frameCount()) {
            sync();
            world.updateChangedAabbs();
        }
    }

    void step(float dt) {
        inStep = true;
        sync();
        for (Body* b : loose)
            if (b->vehicle) b->vehicle->applyInputs(dt);
        const double start = countLibraryStep ? threadSeconds() : 0.0;
        world.stepSimulation(dt, 0, dt);
        if (countLibraryStep) libraryStep += threadSeconds() - start;
        if (rebuildAfterSteps > 0 && --rebuildAfterSteps == 0) {
            // New static boxes reach the broadphase's resting tree one by one over the first steps;
            // built again from all of them at once, it is the balanced tree the wheel rays need.
            broadphase.m_sets[1].optimizeTopDown();
            broadphase.m_fixedleft = 0;
        }
        writeBack(dt);
        report();
        inStep = false;
    }
};

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::step(float dt) {
    impl_->step(dt);
}

void BulletPhysics::clear() {
    impl_->clear();
}

size_t BulletPhysics::bodyCount() const {
    return impl_->bodies.size();
}

void BulletPhysics::countLibraryStep(bool on) {
    impl_->countLibraryStep = on;
}

double BulletPhysics::libraryStepSeconds() const {
    return impl_->libraryStep;
}

size_t BulletPhysics::restingCount() const {
    return static_cast<size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) {
        return b->kind == Kind::Rigid && b->body && !b->body->isActive();
    }));
}

size_t BulletPhysics::vehicleCount() const {
    return static_cast<size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                             [](const auto& b) { return b->vehicle != nullptr; }));
}

namespace {
// What a query found, as the game sees it; false for an object that is no collider of the scene.
bool fillHit(const btCollisionObject* o, int child, const btVector3& point, const btVector3& normal,
             float distance, RaycastHit& hit) {
    auto* b = static_cast<Body*>(o->getUserPointer());
    Collider* c = b ? b->colliderAt(b->colliders.size() > 1 ? child : 0) : nullptr;
    if (!c) return false;
    hit.collider = c;
    hit.point = toGlm(point);
    hit.normal = toGlm(normal.normalized());
    hit.distance = distance;
    return true;
}
}  // namespace

void BulletPhysics::syncForQuery() {
    Impl& im = *impl_;
    im.syncForQuery();
}

bool BulletPhysics::sphereCastScenery(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                      float maxDistance, RaycastHit& hit) {
    if (maxDistance <= 0 || radius <= 0 || glm::length(direction) < 1e-9f) return false;
    Impl& im = *impl_;
    // Fixed scenery seldom moves: what the last step saw will do, which spares a camera's cast
    // every frame a sync of the whole scene on the frames without a step.
    if (im.syncedFrame == ~0ull) syncForQuery();
    const glm::vec3 dir = glm::normalize(direction);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        int child = 0;
        // The base class keeps the nearest hit but not which child it was. Bullet calls this for
        // hits no farther than the nearest so far, so the last child noted belongs to the kept
        // hit.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } cb(from.getOrigin(), to.getOrigin());
    // Only the static group passes the broadphase: no moving body, no trigger.
    cb.m_collisionFilterGroup = kDynamicGroup;
    // The filter works both ways, like the pairing: the static mask accepts the dynamic group, so
    // the sweep poses as a dynamic body.
    cb.m_collisionFilterMask = kStaticGroup;
    const btSphereShape sphere(radius);
    im.world.convexSweepTest(&sphere, from, to, cb);
    // The distance is how far the sphere's centre travelled, not the distance from the origin to
    // the point touched.
    return cb.hasHit() && fillHit(cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                                  cb.m_closestHitFraction * maxDistance, hit);
}

bool BulletPhysics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            RaycastHit& hit, bool hitTriggers) {
    if (maxDistance <= 0 || glm::length(direction) < 1e-9f) return false;
    Impl& im = *impl_;
    syncForQuery();
    const glm::vec3 dir = glm::normalize(direction);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, bool t)
            : ClosestRayResultCallback(a, b), triggers(t) {}
        bool triggers;
        int child = 0;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!triggers && !o->hasContactResponse()) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } cb(from, to, hitTriggers);
    im.rays.rayTest(im.world, from, to, cb, !hitTriggers);
    return cb.hasHit() && fillHit(cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                                  cb.m_closestHitFraction * maxDistance, hit);
}

bool BulletPhysics::mayHitInBox(const glm::vec3& lo, const glm::vec3& hi, const Rigidbody* ignore,
                                bool hitTriggers) {
    // False is a firm no for rays that stay inside the box; true may be a false alarm, since a
    // bounding box can be larger than its shape.
    Impl& im = *impl_;
    syncForQuery();  // the same world state the rays would see
    // The broadphase boxes hold every shape, and a ray only reaches shapes whose box it crosses, so
    // a box with none of them in it cannot be hit by a ray inside it.
    struct Callback : btBroadphaseAabbCallback {
        const Rigidbody* ignore = nullptr;
        bool triggers = false, found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!o || (!triggers && !o->hasContactResponse())) return true;
            const auto* b = static_cast<const Body*>(o->getUserPointer());
            // Static and trigger records hold no rigidbody, so they are not passed over and count
            // as a possible hit even on the caller's object.
            if (const Rigidbody* r = b && ignore ? b->rigidbody.get() : nullptr;
                r && &r->gameObject() == &ignore->gameObject())
                return true;  // the rays pass over what belongs to the caller's own object
            found = true;
            return false;
        }
    } cb;
    cb.ignore = ignore;
    cb.triggers = hitTriggers;
    im.broadphase.aabbTest(toBt(lo), toBt(hi), cb);
    return cb.found;
}

}  // namespace br

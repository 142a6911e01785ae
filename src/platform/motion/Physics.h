#pragma once
// Physics as the game sees it: rigid bodies, colliders (solid or trigger), wheel colliders, ray
// casts, and the events they raise. The simulation itself sits behind PhysicsWorld; the engine
// runs it at a fixed step of 0.02 s of game time and delivers its events to the components of the
// collider's own object and of the object that owns its rigid body.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace br {

class Rigidbody : public Component {
public:
    float mass = 1.0f;  // kg
    // Each fixed step the velocity is multiplied by max(0, 1 - drag x step).
    float drag = 0.0f;          // 1/s
    float angularDrag = 0.05f;  // 1/s, the same rule for the angular velocity
    bool isKinematic = false;
    bool useGravity = true;
    glm::vec3 velocity{0.0f};         // m/s, world axes
    glm::vec3 angularVelocity{0.0f};  // rad/s, world axes
    glm::vec3 centerOfMass{0.0f};     // m, local
    bool centerOfMassSet = false;

    void setCenterOfMass(const glm::vec3& c) {
        centerOfMass = c;
        centerOfMassSet = true;
    }
    float speed() const { return glm::length(velocity); }  // m/s
    // Set by the physics backend so that it can notice writes from the game.
    void* backendBody = nullptr;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};
    // Surface of a fixed collider, as a body meets it; negative: the usual (0.8 and 0.05). Low
    // friction lets a bus slide along a wall instead of sticking to it.
    float friction = -1.0f;
    float bounciness = -1.0f;
    // The rigid body this collider belongs to: on its object or the nearest parent.
    Rigidbody* attachedRigidbody() const;
    void* backendShape = nullptr;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // m
};
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // m
};
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, end to end
    int direction = 1;    // 0 x, 1 y, 2 z
};
// A static collider shaped like the object's mesh (roads, curbs, buildings).
class MeshCollider : public Collider {};

class WheelCollider : public Component {
public:
    float radius = 0.5f;               // m
    float suspensionDistance = 0.3f;   // m of spring travel
    float suspensionStiffness = 0.0f;  // N/m; 0: chosen from the body's mass
    float motorTorque = 0.0f;          // N m, negative drives backwards
    float brakeTorque = 0.0f;          // N m
    float steerAngle = 0.0f;           // degrees
    glm::vec3 center{0.0f};            // m, local
    // Written by the physics backend.
    float rpm = 0.0f;  // revolutions per minute
    bool isGrounded = false;
    glm::vec3 worldPosition{0.0f};
    glm::quat worldRotation{1, 0, 0, 0};
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0;  // m from the ray origin
};

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    // One step of `dt` seconds; events are reported through the engine's dispatch functions.
    virtual void step(float dt) = 0;
    // First collider hit along the ray (triggers included only when asked).
    virtual bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         RaycastHit& hit, bool hitTriggers = false) = 0;
    // False when no ray cast inside the box [lo, hi] can hit anything but the colliders of `ignore`'s
    // body (triggers count only when asked): lets a caller skip a bundle of rays. True may be a guess.
    virtual bool mayHitInBox(const glm::vec3& lo, const glm::vec3& hi, const Rigidbody* ignore,
                             bool hitTriggers = false) {
        (void)lo, (void)hi, (void)ignore, (void)hitTriggers;
        return true;
    }
    // First fixed scenery (a collider with no rigid body above it: houses, walls, canopies) that a
    // sphere of `radius` touches when swept along the ray; bodies that move and triggers are
    // passed through. hit.distance is how far the sphere's centre got.
    virtual bool sphereCastScenery(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                   float maxDistance, RaycastHit& hit) = 0;
    // The scene has changed: forget everything that belonged to it.
    virtual void clear() = 0;
};

// Nothing moves; ray casts hit nothing. Used until a scene needs real physics.
class NullPhysics : public PhysicsWorld {
public:
    void step(float) override {}
    bool raycast(const glm::vec3&, const glm::vec3&, float, RaycastHit&, bool) override { return false; }
    bool mayHitInBox(const glm::vec3&, const glm::vec3&, const Rigidbody*, bool) override { return false; }
    bool sphereCastScenery(const glm::vec3&, float, const glm::vec3&, float, RaycastHit&) override {
        return false;
    }
    void clear() override {}
};

}  // namespace br

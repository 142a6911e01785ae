#pragma once
// The physics world on Bullet. Each fixed step it brings Bullet up to date with the scene (bodies
// for the active colliders: a Rigidbody and the colliders of its object and children form one
// body, colliders with no Rigidbody above them are static, trigger colliders are sensors), takes
// over what the game wrote (velocity, kinematic flag, drag, mass, centre of mass, moved objects),
// steps Bullet once by dt, applies the drag rule and writes poses and velocities back. Then it
// reports trigger enter/stay/exit and collision-begin events through the engine.
#include <memory>

#include "platform/motion/Physics.h"

namespace br {

class BulletPhysics : public PhysicsWorld {
public:
    BulletPhysics();
    ~BulletPhysics() override;

    void step(float dt) override;
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false) override;
    bool mayHitInBox(const glm::vec3& lo, const glm::vec3& hi, const Rigidbody* ignore,
                     bool hitTriggers = false) override;
    bool sphereCastScenery(const glm::vec3& origin, float radius, const glm::vec3& direction,
                           float maxDistance, RaycastHit& hit) override;
    void clear() override;

    // What Bullet holds now (for tests and benchmarks).
    size_t bodyCount() const;
    size_t vehicleCount() const;
    // Loose bodies asleep now (Bullet's rest: not simulated until something wakes them).
    size_t restingCount() const;
    // Processor time of this thread spent in Bullet's own step while counted (from
    // `countLibraryStep(true)` on), in seconds: the part of a run that the game's feeding of the
    // physics cannot make cheaper.
    void countLibraryStep(bool on);
    double libraryStepSeconds() const;

private:
    void syncForQuery();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace br

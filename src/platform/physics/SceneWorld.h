#pragma once
// The dynamics world of a scene: Bullet's own, with the broadphase box work whose outcome is known
// spared. Fixed objects (static bodies and plain collision objects such as triggers) mostly keep
// their pose for a whole level, so the box of one whose pose and shape are unchanged is the one
// computed before, to the bit.
//
// What the broadphase sees stays exactly what Bullet's pass gives it: its stage lists and trees (and
// so the order of pairs, contacts and the whole simulation) depend on every box handed over, in
// order. A fixed object's shape must not change in place while it is in the world (give it a new
// shape object instead).
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace br::physics {

// Bullet's broadphase, counting the calls that may change a box it holds: proxies made, moved or
// removed, and the search for pairs (which moves resting proxies from one tree to the other).
class CountingBroadphase : public btDbvtBroadphase {
public:
    using btDbvtBroadphase::btDbvtBroadphase;
    uint64_t changes() const { return changes_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    uint64_t changes_ = 0;
};

class SceneWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's pass before a step: every object's box to the broadphase, in order.
    void updateAabbs() override;
    // Before queries between steps. The next step's pass hands every box over again before the
    // broadphase next finds pairs, so here a box the broadphase already holds would change
    // nothing it keeps (neither tree nor pairs) and is not handed over; the rest are, as above.
    void updateChangedAabbs();

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

    // Counts changes of the plain static bodies' boxes (added, removed, moved by `fixedMoved`), so
    // that a list of those near a place can be kept until one changes.
    uint64_t fixedVersion() const { return fixedVersion_; }
    // A plain static body was given a new pose and box.
    void fixedMoved() { ++fixedVersion_; }
    // Every object but the plain static bodies (moving, kinematic, triggers), in the order added;
    // and those of them with a contact response (an object's response must not change while it is
    // in the world).
    const std::vector<btCollisionObject*>& movers() const { return movers_; }
    const std::vector<btCollisionObject*>& solidMovers() const { return solidMovers_; }
    static bool plainStatic(const btCollisionObject& o) {
        return o.isStaticObject() && !o.isKinematicObject();
    }

    // The movers' (or the solid movers') broadphase boxes side by side, kept until the broadphase
    // changes any box or an object joins or leaves; null unless the broadphase counts its changes.
    struct MoverBoxes {
        std::vector<btCollisionObject*> objects;
        std::vector<btVector3> lo, hi;  // an object without a box in the broadphase: lo above hi
        uint64_t changes = 0, members = 0;
        bool made = false;
    };
    const MoverBoxes* moverBoxes(bool solidOnly);

    // Within a step, once the broadphase has its boxes and pairs, no box changes until the step
    // ends: what is found from the boxes holds for the rest of it (the vehicles' wheel rays). A
    // number for each such stretch, or 0 outside one.
    uint64_t settledBoxes() const { return settled_ ? settledPasses_ : 0; }

    // Ray tests near where earlier rays of the same caller went. Rather than walking the whole
    // broadphase, a ray tests every mover and the plain static bodies kept near those rays (kept
    // until rays leave that place or a static body changes). Each object passes the same test of
    // its broadphase box as in Bullet's ray walk, so the callback is offered the same objects as
    // through rayTest (movers first, as Bullet walks the tree of moving boxes first).
    class NearRays {
    public:
        // `reach`: how far around a ray a kept list reaches (m); `lists`: how many are kept.
        NearRays(btScalar reach, size_t lists) : reach_(reach), lists_(lists) {}
        // `solidOnly`: the callback takes nothing without a contact response (triggers).
        void rayTest(SceneWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& cb, bool solidOnly = false);
        // The same with the caller's own list of movers: those of the world's movers (in their
        // order) that the ray's box may reach; the others would fail the box test anyway.
        void rayTest(SceneWorld& world, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& cb, const std::vector<btCollisionObject*>& movers);

        // Slack of the box tests (m): more than any rounding of a box or of a ray.
        static constexpr btScalar kSlack = 0.01f;
        // Whether an object's broadphase box may be reached by a ray whose box is lo..hi (false
        // means the ray's test of it fails before anything else is asked).
        static bool mayReach(const btCollisionObject& o, const btVector3& lo, const btVector3& hi);
        // The same for a box boxLo..boxHi held by the broadphase.
        static bool boxesMeet(const btVector3& boxLo, const btVector3& boxHi, const btVector3& lo,
                              const btVector3& hi);

    private:
        struct Near {
            btVector3 lo, hi;
            uint64_t version = 0, used = 0;
            std::vector<btCollisionObject*> fixed;  // in the order Bullet's walk of their tree meets them
        };
        const Near& near(SceneWorld& world, const btVector3& lo, const btVector3& hi);

        btScalar reach_;
        size_t lists_;
        std::vector<Near> near_;
        uint64_t uses_ = 0;
    };

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void performDiscreteCollisionDetection() override;

private:
    struct Kept {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        btTransform pose;
        btScalar threshold = 0;
        btVector3 min, max;
    };
    // A fixed object's box as Bullet computes it, from `kept_` when its inputs are unchanged.
    // False for other objects (their box is left to Bullet).
    bool fixedBox(int index, btCollisionObject* object, btVector3& min, btVector3& max);
    // What Bullet's update of one object does with a box computed for it.
    void handOver(btCollisionObject* object, const btVector3& min, const btVector3& max);
    // The movers and the static bodies' version, as an object joins or leaves.
    void joined(btCollisionObject* object);
    void left(btCollisionObject* object);

    std::vector<Kept> kept_;  // by the object's index in the world
    std::vector<btCollisionObject*> movers_, solidMovers_;
    uint64_t fixedVersion_ = 1;
    MoverBoxes moverBoxes_, solidMoverBoxes_;
    uint64_t members_ = 0;  // counts joins and leaves
    const btBroadphaseInterface* castFrom_ = nullptr;
    CountingBroadphase* counting_ = nullptr;
    uint64_t settledPasses_ = 0;
    bool inStep_ = false, settled_ = false;
};

}  // namespace br::physics

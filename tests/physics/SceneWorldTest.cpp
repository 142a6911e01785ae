// The scene's dynamics world spares box work; what it leaves in the broadphase (trees, stage lists,
// pairs) and what the simulation makes of it must be exactly what Bullet's own world gives, step
// by step, through queries between steps, frames without a step, fixed objects moved, removed and
// added.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "platform/physics/SceneWorld.h"

namespace {

enum Group : int {
    kDynamic = btBroadphaseProxy::DefaultFilter,
    kStatic = btBroadphaseProxy::StaticFilter,
    kKinematic = btBroadphaseProxy::KinematicFilter,
    kSensor = 1 << 6,
};

// One world and everything in it; the same calls build and drive each of the two compared. The
// game's broadphase counts its changes, which lets our world keep the movers' boxes between them.
template <class World, class Broadphase = br::physics::CountingBroadphase>
struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    int nextIndex = 0;

    Scene() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~Scene() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    // A box inside a compound, as the game builds every collider.
    btCompoundShape* box(const btVector3& half) {
        auto child = std::make_unique<btBoxShape>(half);
        auto compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, 0.1f, 0)), child.get());
        shapes.push_back(std::move(child));
        shapes.push_back(std::move(compound));
        return static_cast<btCompoundShape*>(shapes.back().get());
    }
    btRigidBody* body(float mass, const btVector3& half, const btTransform& pose, int group) {
        btCompoundShape* shape = box(half);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = pose;
        auto b = std::make_unique<btRigidBody>(ci);
        b->setUserIndex(nextIndex++);
        if (group == kKinematic)
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
        const int mask = group == kStatic ? int(kDynamic) : int(btBroadphaseProxy::AllFilter);
        world.addRigidBody(b.get(), group, mask);
        btRigidBody* raw = b.get();
        objects.push_back(std::move(b));
        return raw;
    }
    btCollisionObject* sensor(const btVector3& half, const btTransform& pose) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box(half));
        o->setWorldTransform(pose);
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setUserIndex(nextIndex++);
        world.addCollisionObject(o.get(), kSensor, kDynamic | kKinematic);
        btCollisionObject* raw = o.get();
        objects.push_back(std::move(o));
        return raw;
    }
    btCollisionObject* byIndex(int userIndex) {
        for (int i = 0; i < world.getNumCollisionObjects(); ++i)
            if (world.getCollisionObjectArray()[i]->getUserIndex() == userIndex)
                return world.getCollisionObjectArray()[i];
        return nullptr;
    }
    // A fixed object placed anew, as the game's glue does it.
    void place(int userIndex, const btTransform& pose) {
        btCollisionObject* o = byIndex(userIndex);
        o->setWorldTransform(pose);
        world.updateSingleAabb(o);
    }
    void remove(int userIndex) { world.removeCollisionObject(byIndex(userIndex)); }

    void build() {
        const btQuaternion flat(0, 0, 0, 1);
        body(0, btVector3(60, 0.5f, 60), btTransform(flat, btVector3(0, -0.5f, 0)), kStatic);
        for (int i = 0; i < 24; ++i) {
            const btVector3 at(-20.0f + 8.0f * (i % 6), 1.0f, -12.0f + 8.0f * (i / 6));
            body(0, btVector3(1.0f + 0.1f * i, 1, 1),
                 btTransform(btQuaternion(btVector3(0, 1, 0), 0.2f * i), at), kStatic);
        }
        for (int i = 0; i < 4; ++i)
            sensor(btVector3(2, 2, 2), btTransform(flat, btVector3(-16.0f + 10.0f * i, 2, 0)));
        for (int i = 0; i < 6; ++i) {
            btRigidBody* b =
                body(50, btVector3(0.6f, 0.6f, 0.6f),
                     btTransform(flat, btVector3(-18.0f + 7.0f * i, 3.0f + i, -10.0f)), kDynamic);
            b->setLinearVelocity(btVector3(1.5f * (i % 3) - 1.5f, 0, 6.0f + i));
        }
        body(0, btVector3(1, 1, 1), btTransform(flat, btVector3(0, 1, -20)), kKinematic);
    }
};

template <class T>
void bits(std::ostringstream& out, const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) out << static_cast<int>(c) << ',';
}
void bits3(std::ostringstream& out, const btVector3& v) {
    for (int i = 0; i < 3; ++i) bits(out, v[i]);
}
int indexOf(const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
}
void tree(std::ostringstream& out, const btDbvtNode* n) {
    if (!n) return;
    bits3(out, n->volume.Mins());
    bits3(out, n->volume.Maxs());
    if (n->isleaf()) {
        out << 'L' << indexOf(static_cast<const btDbvtProxy*>(n->data)) << ' ';
        return;
    }
    out << '(';
    tree(out, n->childs[0]);
    tree(out, n->childs[1]);
    out << ')';
}

// Everything a step or a query could depend on: poses and velocities, every proxy with its box,
// stage and leaf, the stage lists and trees in order, the pairs and contacts in order. Not the
// broadphase's update counters: statistics it reads for nothing. `stages`: false between a query
// pass and the next step, whose full pass puts every proxy in the current stage anew.
template <class S>
std::string state(S& s, bool stages = true) {
    std::ostringstream out;
    btCollisionObjectArray& objects = s.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        out << "object " << o->getUserIndex() << ':';
        bits3(out, o->getWorldTransform().getOrigin());
        for (int r = 0; r < 3; ++r) bits3(out, o->getWorldTransform().getBasis()[r]);
        if (const btRigidBody* b = btRigidBody::upcast(o)) {
            bits3(out, b->getLinearVelocity());
            bits3(out, b->getAngularVelocity());
        }
        const auto* p = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (stages) out << " stage " << p->stage;
        out << " box ";
        bits3(out, p->m_aabbMin);
        bits3(out, p->m_aabbMax);
        out << " leaf ";
        bits3(out, p->leaf->volume.Mins());
        bits3(out, p->leaf->volume.Maxs());
        out << '\n';
    }
    btDbvtBroadphase& bp = s.broadphase;
    out << "current " << bp.m_stageCurrent << " cid " << bp.m_cid << " pid " << bp.m_pid << '\n';
    for (int st = 0; stages && st <= btDbvtBroadphase::STAGECOUNT; ++st) {
        out << "stage " << st << ':';
        for (const btDbvtProxy* p = bp.m_stageRoots[st]; p; p = p->links[1]) out << ' ' << indexOf(p);
        out << '\n';
    }
    for (int t = 0; t < 2; ++t) {
        out << "tree " << t << ':';
        tree(out, bp.m_sets[t].m_root);
        out << '\n';
    }
    const btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    out << "pairs:";
    for (int i = 0; i < pairs.size(); ++i)
        out << ' ' << indexOf(pairs[i].m_pProxy0) << '-' << indexOf(pairs[i].m_pProxy1);
    out << "\ncontacts:";
    for (int i = 0; i < s.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        out << ' ' << m->getBody0()->getUserIndex() << '-' << m->getBody1()->getUserIndex() << '#'
            << m->getNumContacts();
        for (int c = 0; c < m->getNumContacts(); ++c) bits3(out, m->getContactPoint(c).m_positionWorldOnB);
    }
    return out.str();
}

template <class S>
std::string rays(S& s, int step) {
    std::ostringstream out;
    for (int i = 0; i < 6; ++i) {
        const btVector3 from(-20.0f + 8.0f * i + 0.01f * step, 10, -12.0f + 0.05f * step);
        const btVector3 to = from + btVector3(0.5f, -15, 3);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        s.world.rayTest(from, to, cb);
        out << (cb.hasHit() ? cb.m_collisionObject->getUserIndex() : -1) << '@';
        bits(out, cb.m_closestHitFraction);
    }
    return out.str();
}

}  // namespace

TEST(SceneWorldTest, BroadphaseAndSimulationMatchBulletsOwnPassesBitForBit) {
    auto bullet = std::make_unique<Scene<btDiscreteDynamicsWorld, btDbvtBroadphase>>();
    auto ours = std::make_unique<Scene<br::physics::SceneWorld>>();
    bullet->build();
    ours->build();
    const btQuaternion flat(0, 0, 0, 1);
    const float dt = 0.02f;
    for (int step = 0; step < 160; ++step) {
        auto bothWorlds = [&](auto&& change) {
            change(*bullet);
            change(*ours);
        };
        // Moved without its box: the next pass, a query's or the step's, must find it.
        if (step == 119 || step == 121)
            bothWorlds([&](auto& s) {
                s.byIndex(10)->setWorldTransform(btTransform(flat, btVector3(-4, 1.0f + step % 2, 9)));
            });
        // Between steps the game queries the world: a frame's first query brings the boxes up to
        // date (Bullet's whole pass there, ours a sparing one); some frames have no step at all.
        const int queryFrames = step % 3 == 0 ? 0 : (step % 5 == 0 ? 2 : 1);
        for (int f = 0; f < queryFrames; ++f) {
            bullet->world.updateAabbs();
            ours->world.updateChangedAabbs();
            ASSERT_EQ(rays(*bullet, step), rays(*ours, step)) << "rays before step " << step;
        }
        ASSERT_EQ(state(*bullet, false), state(*ours, false)) << "after the queries before step " << step;

        if (step == 40)
            bothWorlds([&](auto& s) {
                s.place(5, btTransform(btQuaternion(btVector3(0, 1, 0), 1.0f), btVector3(3, 1, 2)));
            });
        if (step == 55) bothWorlds([&](auto& s) { s.remove(8); });
        if (step == 70)
            bothWorlds([&](auto& s) {
                s.body(0, btVector3(2, 1, 1), btTransform(flat, btVector3(6, 1, 6)), kStatic);
            });
        if (step == 90) bothWorlds([&](auto& s) { s.place(26, btTransform(flat, btVector3(-1, 2, -9))); });
        if (step == 100) bothWorlds([&](auto& s) { s.remove(25); });
        // The kinematic body is moved by the game each step.
        bothWorlds([&](auto& s) {
            s.byIndex(35)->setWorldTransform(btTransform(flat, btVector3(0.2f * step - 16.0f, 1, -12)));
        });

        bullet->world.stepSimulation(dt, 0, dt);
        ours->world.stepSimulation(dt, 0, dt);
        ASSERT_EQ(state(*bullet), state(*ours)) << "after step " << step;
    }
    // The run must have had contacts and moving pairs for the comparison to mean anything.
    EXPECT_GT(bullet->dispatcher.getNumManifolds(), 0);
}

namespace {
// A ray's outcome to the bit: what it hit, where along it, and the surface's normal.
std::string hitOf(const btCollisionWorld::ClosestRayResultCallback& cb) {
    std::ostringstream out;
    out << (cb.hasHit() ? cb.m_collisionObject->getUserIndex() : -1) << '@';
    bits(out, cb.m_closestHitFraction);
    bits3(out, cb.m_hitNormalWorld);
    return out.str();
}
}  // namespace

// Rays through the kept lists of nearby static bodies (and, with a counting broadphase, the kept
// boxes of the movers) end exactly as Bullet's walk of the whole broadphase: in a world whose static
// bodies rest (as the game's do), through steps, static bodies moved, removed and added, and rays
// that do or do not stop at triggers.
template <class Broadphase>
void nearRaysMatchBulletsWalk() {
    Scene<br::physics::SceneWorld, Broadphase> s;
    s.build();
    s.world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < s.world.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = s.world.getCollisionObjectArray()[i];
        if (br::physics::SceneWorld::plainStatic(*o)) o->forceActivationState(ISLAND_SLEEPING);
    }
    // A small reach and few lists make them be built again often; a wide one keeps them long.
    br::physics::SceneWorld::NearRays tight(0.5f, 2), wide(6.0f, 8);
    struct TriggersToo : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
    };
    struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    const btQuaternion flat(0, 0, 0, 1);
    int hits = 0;
    std::vector<btVector3> aimed;  // rays also go down through these points
    for (int step = 0; step < 120; ++step) {
        if (step == 30) {
            s.place(5, btTransform(btQuaternion(btVector3(0, 1, 0), 1.0f), btVector3(3, 1, 2)));
            s.world.fixedMoved();
        }
        if (step == 50) s.remove(8);
        // As the game's glue takes bodies out: a moving one and a static one, with rays kept
        // going through where they were.
        for (int gone : {31, 12})
            if (step == (gone == 31 ? 60 : 80)) {
                btRigidBody* b = btRigidBody::upcast(s.byIndex(gone));
                aimed.push_back(b->getWorldTransform().getOrigin());
                s.world.removeRigidBody(b);
            }
        if (step == 70) s.body(0, btVector3(2, 1, 1), btTransform(flat, btVector3(6, 1, 6)), kStatic);
        for (int i = 0; i < 40 + static_cast<int>(aimed.size()); ++i) {
            // Short rays straight down (as wheels cast them) and long slanted ones (look-ahead rays).
            const bool down = i % 2 == 0 || i >= 40;
            const btVector3 from = i >= 40 ? aimed[static_cast<size_t>(i - 40)] + btVector3(0, 2.5f, 0)
                                           : btVector3(-22.0f + 1.1f * i + 0.07f * step, down ? 2.5f : 1.2f,
                                                       -14.0f + 0.6f * (i % 7) + 0.1f * step);
            const btVector3 to = from + (down ? btVector3(0, -2.5f, 0) : btVector3(9, -0.3f, 12));
            for (bool triggers : {false, true}) {
                auto walk = [&](auto& cb) { s.world.rayTest(from, to, cb); };
                auto viaTight = [&](auto& cb) { tight.rayTest(s.world, from, to, cb); };
                auto viaWide = [&](auto& cb) { wide.rayTest(s.world, from, to, cb, !triggers); };
                auto outcome = [&](auto&& cast) {
                    if (triggers) {
                        TriggersToo cb(from, to);
                        cast(cb);
                        return hitOf(cb);
                    }
                    SolidOnly cb(from, to);
                    cast(cb);
                    return hitOf(cb);
                };
                const std::string expected = outcome(walk);
                hits += expected[0] != '-';
                ASSERT_EQ(outcome(viaTight), expected) << "step " << step << " ray " << i;
                ASSERT_EQ(outcome(viaWide), expected) << "step " << step << " ray " << i;
            }
        }
        s.world.stepSimulation(0.02f, 0, 0.02f);
    }
    EXPECT_GT(hits, 1000) << "the rays must hit things for the comparison to mean anything";
}

TEST(SceneWorldTest, NearRaysHitWhatBulletsRayWalkHits) {
    {
        SCOPED_TRACE("Bullet's own broadphase");
        nearRaysMatchBulletsWalk<btDbvtBroadphase>();
    }
    SCOPED_TRACE("the counting broadphase");
    nearRaysMatchBulletsWalk<br::physics::CountingBroadphase>();
}

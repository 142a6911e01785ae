// Every engine simulates with Bullet, in a window and headless alike.
#include "platform/core/Engine.h"
#include "platform/physics/BulletPhysics.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    br::Engine::physicsFactory = [] {
        return std::unique_ptr<br::PhysicsWorld>(std::make_unique<br::BulletPhysics>());
    };
    return true;
}();
}  // namespace
